/*
 * Loads the program's art by resource id from the paths res builds, as Qt images, pixmaps, icons
 * and cursors.
 */
#include "skin.h"

#include "resource_paths.h"

#include <QFile>

namespace corvane {

QImage BitmapImage(int id) { return QImage(res::BitmapPath(id)); }

QPixmap Bitmap(int id) { return QPixmap(res::BitmapPath(id)); }

QIcon Icon(int id) {
    QIcon icon;
    // Only sizes whose file exists are added, so no file gives an empty icon.
    for (int size : {32, 16, 22}) {
        QString path = res::IconPath(id, size);
        if (QFile::exists(path)) {
            icon.addFile(path);
        }
    }
    return icon;
}

QCursor Cursor(int id) {
    QPixmap picture(res::CursorPath(id));
    // Missing art falls back to the vertical-resize cursor.
    return picture.isNull() ? QCursor(Qt::SizeVerCursor) : QCursor(picture, 0, 0);
}

}  // namespace corvane
