// painting.h - the page font and the masked transfers the program's art is
// drawn with, shared by the main window, the pages and the warning lines.
#ifndef CORVANE_PLATFORM_PAINTING_H
#define CORVANE_PLATFORM_PAINTING_H

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>

class QPainter;

namespace corvane {

// One fixed-pitch font near 8 x 12 pixels, chosen by family and pixel size
// (DejaVu Sans Mono from fonts-dejavu-core) so every machine lays the pages
// out alike.
QFont FixedFont();
// Width and height of the font's "8", from which the layouts are computed.
QSize FixedCharSize();

// Combines `mask` into the target with a bitwise AND, then `picture` with a
// bitwise OR, both at `at`: the art's masks are white where the background
// shows and its pictures black there.  Without a mask the picture is drawn
// as it is.
void DrawMasked(QPainter& painter, QPoint at, const QImage& mask, const QImage& picture);

}  // namespace corvane

#endif  // CORVANE_PLATFORM_PAINTING_H
