// skin.h - the program's art by resource id, the fixed-pitch page font, and
// the AND/OR transfers the masked pictures are drawn with.
#ifndef CORVANE_UI_FRAME_SKIN_H
#define CORVANE_UI_FRAME_SKIN_H

#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>

class QPainter;

namespace corvane {

// ":/res/bitmap/<id>.png" and friends; a null image when the art is missing.
QImage BitmapImage(int id);
QPixmap Bitmap(int id);
QIcon Icon(int id);
QCursor Cursor(int id);  // hot spot (0, 0)

// One fixed-pitch font near 8 x 12 pixels, chosen by family and pixel size
// so every machine lays the pages out alike.
QFont FixedFont();
// Width and height of the font's "8".
QSize FixedCharSize();

// Combines `mask` into the target with a bitwise AND, then `picture` with a
// bitwise OR, both at `at`, the way the art is made: the mask is white where
// the background shows and the picture black there.
void DrawMasked(QPainter& painter, QPoint at, const QImage& mask, const QImage& picture);

}  // namespace corvane

#endif  // CORVANE_UI_FRAME_SKIN_H
