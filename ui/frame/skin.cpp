#include "skin.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace corvane {

namespace {

QString ResourcePath(const char* kind, int id) {
    return QStringLiteral(":/res/%1/%2.png").arg(QLatin1String(kind)).arg(id);
}

}  // namespace

QImage BitmapImage(int id) { return QImage(ResourcePath("bitmap", id)); }

QPixmap Bitmap(int id) { return QPixmap(ResourcePath("bitmap", id)); }

QIcon Icon(int id) {
    QIcon icon;
    for (const char* suffix : {"", "-16", "-22"}) {
        QString path = QStringLiteral(":/res/icon/%1%2.png").arg(id).arg(QLatin1String(suffix));
        if (QFile::exists(path)) {
            icon.addFile(path);
        }
    }
    return icon;
}

QCursor Cursor(int id) {
    QPixmap picture(ResourcePath("cursor", id));
    return picture.isNull() ? QCursor(Qt::SizeVerCursor) : QCursor(picture, 0, 0);
}

QFont FixedFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    font.setStyleHint(QFont::TypeWriter, QFont::PreferBitmap);
    font.setFixedPitch(true);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QSize FixedCharSize() {
    QFontMetrics metrics(FixedFont());
    return {metrics.horizontalAdvance(QLatin1Char('8')), metrics.height()};
}

void DrawMasked(QPainter& painter, QPoint at, const QImage& mask, const QImage& picture) {
    if (mask.isNull() || picture.isNull()) {
        if (!picture.isNull()) {
            painter.drawImage(at, picture);
        }
        return;
    }
    QPainter::CompositionMode old = painter.compositionMode();
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.drawImage(at, mask.convertToFormat(QImage::Format_RGB32));
    painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    painter.drawImage(at, picture.convertToFormat(QImage::Format_RGB32));
    painter.setCompositionMode(old);
}

}  // namespace corvane
