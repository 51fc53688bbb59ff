// skin.h - the program's art by resource id.
#ifndef CORVANE_UI_FRAME_SKIN_H
#define CORVANE_UI_FRAME_SKIN_H

#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "painting.h"

class QPainter;

namespace corvane {

// ":/res/bitmap/<id>.png" and friends; a null image when the art is missing.
QImage BitmapImage(int id);
QPixmap Bitmap(int id);
QIcon Icon(int id);
QCursor Cursor(int id);  // hot spot (0, 0)

}  // namespace corvane

#endif  // CORVANE_UI_FRAME_SKIN_H
