// skin.h - the program's art by name (res/art_ids.h).
#ifndef CORVANE_UI_CONTROLS_SKIN_H
#define CORVANE_UI_CONTROLS_SKIN_H

#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/painting.h"
#include "res/art_ids.h"

class QPainter;
class QWidget;

namespace corvane {

// The picture of res/bitmap/ and friends; a null image when the art is missing.
QImage BitmapImage(res::BitmapId id);
QPixmap Bitmap(res::BitmapId id);
QIcon Icon(res::IconId id);
QCursor Cursor(res::CursorId id);  // hot spot (0, 0)

// A small style sheet for the window's stock controls (drop-down lists and
// sliders), so they sit in the dark skin instead of showing the desktop's
// white.  It sets no colour of the texts, boxes and read-outs the pages
// colour themselves, and leaves a slider's own background to its page.  Its
// groove starts a few pixels into the control, clear of the caption that
// ends right at the control's left edge.
QString ControlStyleSheet();
// Gives one slider or drop-down list that style.  Set on each control rather
// than on the window, so the window's many other widgets keep the plain
// style and carry none of the style sheet's per-widget rules.
void StyleControl(QWidget* control);

}  // namespace corvane

#endif  // CORVANE_UI_CONTROLS_SKIN_H
