/*
 * Loads the program's art from the paths the resource module gives, and builds the style sheet for
 * sliders and drop-down lists. Images, pixmaps and cursors are made straight from one path each,
 * so art that fails to load gives a null picture that callers test with isNull. Icons gather
 * whichever size files exist.
 */
#include "ui/controls/skin.h"

#include "res/resource_paths.h"

#include <QFile>
#include <QWidget>

namespace corvane {

QImage BitmapImage(res::BitmapId id) { return QImage(res::BitmapPath(id)); }

QPixmap Bitmap(res::BitmapId id) { return QPixmap(res::BitmapPath(id)); }

QIcon Icon(res::IconId id) {
    QIcon icon;
    // Only sizes whose files exist are added; when none exists the icon stays empty and null.
    for (int size : {32, 16, 22}) {
        QString path = res::IconPath(id, size);
        if (QFile::exists(path)) {
            icon.addFile(path);
        }
    }
    return icon;
}

QString ControlStyleSheet() {
    // The sub-page keeps the groove's 10-pixel left margin so the green fill starts where the
    // groove does; the handle's -7px vertical margin lets it stand 7 pixels above and below the
    // 6-pixel groove.
    return QStringLiteral(
        "QSlider::groove:horizontal {"
        " height: 6px; margin: 0px 4px 0px 10px; border: 1px solid #15171b; border-radius: 3px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1f2227, stop:1 #4a5059); }"
        "QSlider::sub-page:horizontal {"
        " margin: 0px 0px 0px 10px; border: 1px solid #15171b; border-radius: 3px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2e6b3a, stop:1 #4fae5e); }"
        "QSlider::handle:horizontal {"
        " width: 10px; margin: -7px 0px; border: 1px solid #202329; border-radius: 3px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #eef0f3, stop:0.5 #a8aeb7, stop:1 #767d87); }"
        "QSlider::handle:horizontal:hover { border-color: #4fae5e; }"
        "QComboBox {"
        " color: #f2f2f2; border: 1px solid #15171b; border-radius: 3px; padding: 1px 4px 1px 6px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6a717b, stop:1 #3c4149); }"
        "QComboBox:on { background: #3c4149; }"
        "QComboBox QAbstractItemView {"
        " color: #f2f2f2; background: #3c4149; border: 1px solid #15171b;"
        " selection-color: #ffffff; selection-background-color: #2e6b3a; outline: 0px; }");
}

void StyleControl(QWidget* control) {
    // Built on the first call only; every later control gets the same sheet string.
    static const QString sheet = ControlStyleSheet();
    control->setStyleSheet(sheet);
}

QCursor Cursor(res::CursorId id) {
    QPixmap picture(res::CursorPath(id));
    // A missing cursor picture falls back to the stock vertical-resize cursor rather than a null
    // cursor.
    return picture.isNull() ? QCursor(Qt::SizeVerCursor) : QCursor(picture, 0, 0);
}

}  // namespace corvane
