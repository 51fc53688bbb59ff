// The main window's skin, the page backdrop, the Basic-view picture, the
// side panel still, and the push-button faces.
#include "tools/artgen/artkit.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace artgen {
namespace {

// Dark side of the engraving pairs used on the skin; the grooves around the page area and the
// product name take this as their shadow colour.
const QColor kEngraveDark(18, 20, 23);

// The light plate under the interval rows, in backdrop coordinates (the
// backdrop sits at (20, 60) of the window): from just below the tab strip to
// just above the charts, wide enough for the rows at every font width.
const QRect kIntervalPlate(34, 63, 412, 65);
// Its extension down to the page canvas, under the caption rows of the disk
// and memory usage pages; it stays right of the CPU usage page's white scale.
const QRect kUsageRowsPlate(42, 63, 404, 100);
// Its top strip, almost the backdrop's width, under the memory usage page's
// "Total physical memory is ..." line, which is centred and grows to 66
// characters for 16 TiB; it ends above the CPU usage page's scale.
const QRect kTotalLinePlate(8, 63, 471, 25);
// Light side of the same pairs, drawn next to the dark line so a groove reads as cut in rather
// than painted on.
const QColor kEngraveLight(104, 110, 118);

// Splits the area into slotCount equal pitches by integer division, so any remainder is left empty
// at the right. Each slot starts 2 px into its pitch and is pitch - 5 wide. For the bottom strip,
// a width of 160 with 16 slots gives a pitch of 10 and slots 5 px wide at left + 2, left + 12, and
// so on.
void vent(QPainter& p, const QRect& area, int slotCount) {
    // Pressed-in cooling slots with a shadowed upper lip.
    const int pitch = area.width() / slotCount;
    for (int i = 0; i < slotCount; ++i) {
        const QRectF s(area.left() + i * pitch + 2, area.top(), pitch - 5, area.height());
        p.setPen(Qt::NoPen);
        // A faint white copy shifted 0.8 px right and 1 px down is drawn first, so only its
        // lower-right sliver shows past the dark slot as a lit edge.
        p.setBrush(QColor(255, 255, 255, 26));
        p.drawRoundedRect(s.translated(0.8, 1.0), 2.2, 2.2);
        QLinearGradient g(s.topLeft(), s.bottomLeft());
        g.setColorAt(0, QColor(8, 9, 11));
        g.setColorAt(1, QColor(26, 28, 32));
        p.setBrush(g);
        p.drawRoundedRect(s, 2.2, 2.2);
    }
}

// save() and restore() keep the antialiasing, pen and brush changes made here from leaking into
// the caller's later drawing.
void emblem(QPainter& p, const QPointF& c, double r) {
    // The product mark: a ring with a pulse line through it.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Moving the gradient centre up-left by 0.3 r lights the disc from the upper left, matching
    // the light from above on the rest of the skin.
    QRadialGradient g(c + QPointF(-r * 0.3, -r * 0.3), r * 1.5);
    g.setColorAt(0, QColor(96, 104, 116));
    g.setColorAt(1, QColor(30, 33, 38));
    p.setPen(QPen(QColor(16, 18, 21), 1.2));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(120, 128, 140, 160), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r - 2.5, r - 2.5);
    QPainterPath pulse;
    // The line starts and ends 3 px inside the rim. With r = 13 it runs from c.x - 10 to c.x + 10,
    // with its spike reaching 0.55 r (about 7 px) above the centre.
    pulse.moveTo(c.x() - r + 3, c.y());
    pulse.lineTo(c.x() - r * 0.35, c.y());
    pulse.lineTo(c.x() - r * 0.15, c.y() - r * 0.55);
    pulse.lineTo(c.x() + r * 0.1, c.y() + r * 0.5);
    pulse.lineTo(c.x() + r * 0.3, c.y() - r * 0.15);
    pulse.lineTo(c.x() + r * 0.42, c.y());
    pulse.lineTo(c.x() + r - 3, c.y());
    // The same path is stroked twice: first wide and translucent as a glow, then thin and bright
    // on top. Reversing the order would bury the bright line under the glow.
    p.setPen(QPen(QColor(60, 230, 120, 70), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(pulse);
    p.setPen(QPen(QColor(120, 255, 160), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(pulse);
    p.restore();
}

// Builds the full 640x480 window skin in layers: metal, lighting, recess grooves, control column
// plate, rivets, marks and texts, then vents. Grain is added only after the painter has ended, so
// it lies over every layer.
QImage skin() {
    QImage img = brushedMetal(640, 480, skinTone(), 2.0, 200);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);

    // Light falls from above: the plate darkens towards the bottom.
    QLinearGradient light(0, 0, 0, 480);
    // White fades out by the middle and black fades in towards the bottom. Over a plate of any
    // tone this gives the top-lit, darker-below look.
    light.setColorAt(0, QColor(255, 255, 255, 22));
    light.setColorAt(0.5, QColor(0, 0, 0, 0));
    light.setColorAt(1, QColor(0, 0, 0, 50));
    p.fillRect(img.rect(), light);

    // Recess around the page area; the frame paints its own bevel inside.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Antialiasing is off for these grooves so each 1 px line lands on whole pixels. Together they
    // outline the page area from (14, 54) to (506, 432).
    groove(p, {14, 54}, {506, 54}, kEngraveDark, kEngraveLight);
    groove(p, {14, 54}, {14, 432}, kEngraveDark, kEngraveLight);
    groove(p, {14, 432}, {506, 432}, kEngraveDark, kEngraveLight);
    groove(p, {506, 54}, {506, 433}, kEngraveDark, kEngraveLight);

    // The control column is a separate plate screwed onto the case.
    const QRect plate(509, 10, 114, 460);
    {
        // The column gets its own metal with a separate noise key. This keeps its streaks from
        // lining up with the case's streaks under it, and keeps the output repeatable.
        QImage col = brushedMetal(plate.width(), plate.height(), shade(skinTone(), 7), 1.8, 201);
        p.drawImage(plate.topLeft(), col);
        QLinearGradient g(0, plate.top(), 0, plate.bottom());
        g.setColorAt(0, QColor(255, 255, 255, 18));
        g.setColorAt(1, QColor(0, 0, 0, 40));
        p.fillRect(plate, g);
        // Translucent white and black bevel colours work over whatever metal tone the plate has.
        bevel(p, plate, 2, QColor(255, 255, 255, 70), QColor(0, 0, 0, 140));
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    // Each rivet sits 5.5 px in from a plate corner. The plate spans x 509 to 623 and y 10 to 470,
    // giving 514.5 and 617.5 across and 15.5 and 464.5 down. The .5 places each centre on a pixel
    // centre.
    for (const QPointF& c :
         {QPointF(514.5, 15.5), QPointF(617.5, 15.5), QPointF(514.5, 464.5), QPointF(617.5, 464.5)})
        rivet(p, c, 2.4, skinTone());

    // Below the side panel: the product mark and name.
    emblem(p, QPointF(531, 449), 13);
    // The emblem at x 531 with radius 13 ends at x 544, so the name starts at 546, just clear of
    // it.
    engravedText(p, QRect(546, 433, 74, 20), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("Corvane"), sansFont(13, true), QColor(150, 158, 170), kEngraveDark,
                 QColor(110, 116, 124));
    engravedText(p, QRect(546, 451, 74, 12), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("HW MONITOR"), sansFont(8, false), QColor(112, 120, 130),
                 kEngraveDark, QColor(90, 96, 104));

    // Title between the group buttons of the Advanced view.
    {
        // The title box spans x 136 to 384. An absolute letter spacing of 6 px widens the word
        // without changing the font size.
        const QRect r(136, 18, 248, 34);
        QFont f = sansFont(24, true);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 6);
        engravedText(p, r, Qt::AlignCenter, QStringLiteral("CORVANE"), f, shade(skinTone(), 12),
                     QColor(10, 11, 13), QColor(112, 118, 128));
        // A dark line at y 51 with a light line right under it at y 52 scores a rule beneath the
        // title, from x 150 to 370.
        p.setPen(QPen(QColor(10, 11, 13, 120), 1));
        p.drawLine(150, 51, 370, 51);
        p.setPen(QPen(QColor(120, 126, 134, 90), 1));
        p.drawLine(150, 52, 370, 52);
    }

    // Bottom strip: cooling slots either side of a small name plate.
    vent(p, QRect(26, 442, 160, 22), 16);
    // The two vent strips (x 26–186 and 334–494) each sit 14 px from the name plate (x 200–320),
    // so the strip is symmetric about the plate.
    vent(p, QRect(334, 442, 160, 22), 16);
    {
        const QRect np(200, 441, 120, 24);
        QLinearGradient g(0, np.top(), 0, np.bottom());
        g.setColorAt(0, QColor(92, 98, 108));
        g.setColorAt(1, QColor(54, 58, 65));
        p.setPen(QPen(QColor(16, 18, 21), 1));
        p.setBrush(g);
        // Insetting by half a pixel keeps the 1 px outline inside the plate rect and on whole
        // pixels.
        p.drawRoundedRect(QRectF(np).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        // The dark colour has zero alpha, so only the light offset shows. The dark face with a
        // light edge below-right reads as lettering stamped into the plate.
        engravedText(p, np, Qt::AlignCenter, QStringLiteral("SYSTEM MONITOR"), sansFont(9, true),
                     QColor(40, 44, 50), QColor(20, 22, 25, 0), QColor(150, 156, 166));
        // Small rivets hold each end of the name plate, vertically centred on it.
        rivet(p, QPointF(np.left() + 6, np.center().y() + 0.5), 1.8, QColor(90, 96, 104));
        rivet(p, QPointF(np.right() - 5, np.center().y() + 0.5), 1.8, QColor(90, 96, 104));
    }

    // Case rivets at the four corners of the main plate, left of the control column.
    for (const QPointF& c :
         {QPointF(11, 11), QPointF(497, 11), QPointF(11, 469), QPointF(497, 469)})
        rivet(p, c, 3.0, skinTone());
    p.end();
    // Grain comes after p.end(), so it is applied to the finished picture rather than to an image
    // a painter is still drawing on.
    addGrain(img, 1.2, 2001);
    return img;
}

// Draws the 480x366 page backdrop. It is kept low in contrast, apart from the light steel plate
// that carries the black text rows.
QImage pageBackdrop() {
    // Pages write yellow and white text and draw charts straight onto this,
    // so it stays quiet: a faint brushed grain and a faint ruling grid.
    const int w = 480, h = 366;
    // A low amplitude keeps the streaks fainter than on the skin, because text and charts are
    // drawn straight on top.
    QImage img = brushedMetal(w, h, pageBackdropTone(), 0.9, 2010);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Grid lines at alpha 7 are barely visible. Antialiasing is off so each one stays exactly 1 px
    // wide, at x 10, 30, 50 and so on, and y 13, 33, 53 and so on.
    p.setPen(QColor(255, 255, 255, 7));
    for (int x = 10; x < w; x += 20)
        p.drawLine(x, 0, x, h);
    for (int y = 13; y < h; y += 20)
        p.drawLine(0, y, w, y);

    // Darker towards the rim, as if set into the case.
    QRadialGradient vignette(QPointF(w / 2.0, h / 2.0), w * 0.75);
    vignette.setColorAt(0, QColor(0, 0, 0, 0));
    vignette.setColorAt(0.7, QColor(0, 0, 0, 10));
    vignette.setColorAt(1, QColor(0, 0, 0, 55));
    p.fillRect(img.rect(), vignette);
    // A 16 px shadow band at the top edge darkens from alpha 60 to nothing.
    QLinearGradient top(0, 0, 0, 16);
    top.setColorAt(0, QColor(0, 0, 0, 60));
    top.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRect(0, 0, w, 16), top);

    // The sensor pages write their "Update screen per ... seconds" rows and
    // the setting page its interval rows in black and blue straight onto the
    // backdrop, between the tab strip and the charts.  A light steel plate
    // under those rows keeps black text above 4.5:1 contrast; the rest of the
    // backdrop stays dark for the white and yellow texts.
    const QRect plate = kIntervalPlate.united(kUsageRowsPlate).united(kTotalLinePlate);
    // The union of the three plate rects is x 8–478 and y 63–162, so one 471x100 sheet of steel
    // covers them all before clipping.
    QImage steel = brushedMetal(plate.width(), plate.height(), QColor(172, 178, 186), 1.4, 2012);
    QPainterPath outline;
    // Each part is inset by half a pixel so its outline stroke falls on whole pixels.
    outline.addRoundedRect(QRectF(kIntervalPlate).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    QPainterPath lower;
    lower.addRoundedRect(QRectF(kUsageRowsPlate).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    QPainterPath strip;
    strip.addRoundedRect(QRectF(kTotalLinePlate).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    // Uniting and then simplifying turns the three overlapping rounded rects into a single
    // contour. Without this, the stroke below would also trace the inner edges where the parts
    // overlap.
    outline = outline.united(lower).united(strip).simplified();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The steel image and the sheen are rectangles; the clip trims them to the rounded, stepped
    // shape of the plate.
    p.setClipPath(outline);
    p.drawImage(plate.topLeft(), steel);
    QLinearGradient sheen(plate.topLeft(), plate.bottomLeft());
    sheen.setColorAt(0, QColor(255, 255, 255, 28));
    sheen.setColorAt(1, QColor(0, 0, 0, 14));
    p.fillRect(plate, sheen);
    // Clipping is turned off before the outline is stroked. Otherwise the clip would cut away the
    // outer half of the stroke.
    p.setClipping(false);
    // Set into the backdrop: shadowed above and to the left, lit below.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(14, 16, 19, 200), 1.0));
    p.drawPath(outline);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1.0));
    // plate.bottom() is 162, so this lit edge runs at y 163.5, just below the outline, from x 47
    // to 440 under the widest lower part.
    p.drawLine(QPointF(kUsageRowsPlate.left() + 5, plate.bottom() + 1.5),
               QPointF(kUsageRowsPlate.right() - 5, plate.bottom() + 1.5));
    p.end();
    // As with the skin, grain follows p.end() and covers both the backdrop and the plate.
    addGrain(img, 0.9, 2011);
    return img;
}

// Board lettering in a pale tint at alpha 200. save() and restore() leave the caller's font and
// pen unchanged.
void silk(QPainter& p, const QRectF& r, const QString& text, int px = 8,
          int flags = Qt::AlignCenter) {
    p.save();
    p.setFont(sansFont(px, true));
    p.setPen(QColor(225, 232, 220, 200));
    p.drawText(r, flags, text);
    p.restore();
}

// Pins are drawn before the body, so the body covers their inner ends. Pins run 3 px apart,
// starting 3 px in and stopping 2 px before the far edge. Side pins are added only when
// pinsAllSides is set.
void chip(QPainter& p, const QRectF& r, const QString& label, bool pinsAllSides) {
    p.save();
    p.setPen(QPen(QColor(180, 170, 120), 1.0));
    const double step = 3.0;
    for (double x = r.left() + 3; x < r.right() - 2; x += step) {
        p.drawLine(QPointF(x, r.top() - 2.5), QPointF(x, r.top()));
        p.drawLine(QPointF(x, r.bottom()), QPointF(x, r.bottom() + 2.5));
    }
    if (pinsAllSides)
        for (double y = r.top() + 3; y < r.bottom() - 2; y += step) {
            p.drawLine(QPointF(r.left() - 2.5, y), QPointF(r.left(), y));
            p.drawLine(QPointF(r.right(), y), QPointF(r.right() + 2.5, y));
        }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(46, 48, 54));
    g.setColorAt(1, QColor(18, 19, 22));
    p.setPen(QPen(QColor(8, 8, 10), 1));
    p.setBrush(g);
    p.drawRect(r);
    p.setPen(QColor(200, 200, 205, 170));
    // The label size is the height divided by 2.2, capped at 9 px. The 18 px high HWM chip gets 8
    // px, the 16 px BIOS chip 7 px, and the 56 px NB chip 9 px.
    p.setFont(sansFont(std::min(9, int(r.height() / 2.2)), true));
    p.drawText(r, Qt::AlignCenter, label);
    p.restore();
}

// A dark copy offset by (1.2, 1.5) forms the drop shadow. The cross scored on top spans 0.6 r each
// way.
void capacitor(QPainter& p, const QPointF& c, double r) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(c + QPointF(1.2, 1.5), r, r);
    QRadialGradient g(c + QPointF(-r * 0.35, -r * 0.35), r * 1.4);
    g.setColorAt(0, QColor(170, 180, 200));
    g.setColorAt(1, QColor(50, 62, 96));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(30, 34, 44), 0.9));
    p.drawLine(c + QPointF(-r * 0.6, 0), c + QPointF(r * 0.6, 0));
    p.drawLine(c + QPointF(0, -r * 0.6), c + QPointF(0, r * 0.6));
    p.restore();
}

// The slot has a 4 px latch at each end, reaching 1 px past the slot above and below.
void dimm(QPainter& p, const QRectF& slot, bool filled) {
    p.save();
    p.setPen(QPen(QColor(20, 20, 24), 1));
    p.setBrush(QColor(36, 38, 44));
    p.drawRect(slot);
    p.setBrush(QColor(210, 205, 190));
    p.drawRect(QRectF(slot.left() - 4, slot.top() - 1, 4, slot.height() + 2));
    p.drawRect(QRectF(slot.right(), slot.top() - 1, 4, slot.height() + 2));
    if (filled) {
        // The stick is inset 3 px at each side, rises 3 px above the slot and stops 2 px short of
        // its bottom. For an 8 px slot it is 9 px tall.
        const QRectF stick = slot.adjusted(3, -3, -3, -2);
        QLinearGradient g(stick.topLeft(), stick.bottomLeft());
        g.setColorAt(0, QColor(30, 110, 70));
        g.setColorAt(1, QColor(18, 70, 46));
        p.setBrush(g);
        p.drawRect(stick);
        for (int i = 0; i < 8; ++i) {
            // Eight chips share the stick width minus 12 px. For the 250 px slots the stick is 244
            // wide, so the pitch is 29 px and each chip is 25 px wide and 4 px tall.
            const QRectF c(stick.left() + 6 + i * (stick.width() - 12) / 8.0, stick.top() + 2,
                           (stick.width() - 12) / 8.0 - 4, stick.height() - 5);
            p.setBrush(QColor(24, 24, 28));
            p.setPen(Qt::NoPen);
            p.drawRect(c);
        }
    }
    p.restore();
}

void traces(QPainter& p, const QRect& area, std::uint32_t noiseKey, int count) {
    // All positions come from an Rng with a fixed key. Changing count, or the number or order of
    // unit() calls per trace, shifts every later trace.
    Rng rng(noiseKey);
    p.save();
    for (int i = 0; i < count; ++i) {
        // Start points snap to a 4 px grid inside the area. The path is not clamped, so it may run
        // past the right or lower edge, where the image edge cuts it off.
        const double x = area.left() + std::floor(rng.unit() * area.width() / 4) * 4;
        const double y = area.top() + std::floor(rng.unit() * area.height() / 4) * 4;
        // Each trace is a flat run a (20–110), a 45° jog of b (10–60) up or down chosen by dir,
        // and a flat run c (10–80).
        const double a = 20 + rng.unit() * 90, b = 10 + rng.unit() * 50, c = 10 + rng.unit() * 70;
        const double dir = rng.unit() < 0.5 ? 1 : -1;
        QPainterPath path;
        path.moveTo(x, y);
        path.lineTo(x + a, y);
        path.lineTo(x + a + b, y + dir * b);
        path.lineTo(x + a + b + c, y + dir * b);
        // About 12% of traces are lit. These get a wide cyan glow and a bright core; the rest get
        // one dim green line.
        const bool lit = rng.unit() < 0.12;
        p.setBrush(Qt::NoBrush);
        if (lit) {
            p.setPen(
                QPen(QColor(60, 220, 200, 60), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(path);
            p.setPen(
                QPen(QColor(150, 255, 235, 200), 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        } else {
            p.setPen(
                QPen(QColor(60, 140, 110, 120), 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        // Round pads mark both ends of every trace, cyan on lit ones and brass otherwise.
        p.setBrush(lit ? QColor(170, 255, 240) : QColor(170, 160, 100, 200));
        p.drawEllipse(QPointF(x, y), 1.6, 1.6);
        p.drawEllipse(QPointF(x + a + b + c, y + dir * b), 1.6, 1.6);
    }
    p.restore();
}

// A shadow offset by (2, 2), a top-lit ring, then the inside colour inset 3 px. The inner radius
// is one less so the corners follow the ring.
void bezel(QPainter& p, const QRectF& r, double radius, const QColor& inside = QColor(14, 16, 18)) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRoundedRect(r.translated(2, 2), radius, radius);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(120, 126, 136));
    g.setColorAt(1, QColor(46, 50, 56));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(inside);
    p.drawRoundedRect(r.adjusted(3, 3, -3, -3), radius - 1, radius - 1);
    p.restore();
}

// The board is drawn opaque in RGB32 at 468x354, then reduced to 256 colours on output.
QImage basicPicture() {
    const int w = 468, h = 354;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);

    QLinearGradient board(0, 0, w, h);
    board.setColorAt(0, QColor(16, 58, 50));
    board.setColorAt(1, QColor(8, 32, 30));
    p.fillRect(img.rect(), board);
    // Ninety traces with key 1600 go down first, so every part below is drawn over them.
    traces(p, QRect(0, 0, w, h), 1600, 90);

    // Memory slots along the top edge.
    for (int i = 0; i < 4; ++i)
        dimm(p, QRectF(22, 8 + i * 12, 250, 8), i < 2);
    // Slots sit at y 8, 20, 32 and 44. The two labels mark the first and last rows.
    silk(p, QRectF(278, 8, 40, 12), QStringLiteral("DIMM1"), 7, Qt::AlignLeft);
    silk(p, QRectF(278, 30, 40, 12), QStringLiteral("DIMM4"), 7, Qt::AlignLeft);

    // Processor with its cooler.
    {
        // The socket is 140 px square. The heatsink, inset 14 px, is 112 px square, large enough
        // to hold the 44 px radius fan.
        const QRectF socket(34, 74, 140, 140);
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(QColor(206, 198, 170));
        p.drawRect(socket);
        p.setBrush(QColor(170, 160, 130));
        p.drawRect(socket.adjusted(8, 8, -8, -8));
        const QRectF sink = socket.adjusted(14, 14, -14, -14);
        QLinearGradient g(sink.topLeft(), sink.bottomRight());
        g.setColorAt(0, QColor(220, 225, 232));
        g.setColorAt(1, QColor(110, 116, 128));
        p.setBrush(g);
        p.drawRoundedRect(sink, 4, 4);
        p.setPen(QPen(QColor(80, 86, 96), 1));
        for (double y = sink.top() + 6; y < sink.bottom() - 4; y += 6)
            p.drawLine(QPointF(sink.left() + 5, y), QPointF(sink.right() - 5, y));
        // Fan on the cooler.
        const QPointF c = sink.center();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 22, 26, 230));
        p.drawEllipse(c, 44, 44);
        // Seven blades, each rotated 360/7 ≈ 51.4° plus 10°. save() and restore() around each one
        // keep the rotations from adding up.
        for (int b = 0; b < 7; ++b) {
            p.save();
            p.translate(c);
            p.rotate(b * 360.0 / 7 + 10);
            QPainterPath blade;
            blade.moveTo(8, -4);
            blade.cubicTo(22, -14, 38, -10, 41, 2);
            blade.cubicTo(30, 0, 20, 4, 9, 5);
            blade.closeSubpath();
            // The gradient is set in the rotated coordinates, so each blade gets the same shading
            // along its own length.
            QLinearGradient bg(0, -10, 40, 6);
            bg.setColorAt(0, QColor(90, 150, 200));
            bg.setColorAt(1, QColor(40, 70, 110));
            p.setBrush(bg);
            p.drawPath(blade);
            p.restore();
        }
        QRadialGradient hub(c + QPointF(-3, -3), 12);
        hub.setColorAt(0, QColor(200, 205, 215));
        hub.setColorAt(1, QColor(60, 64, 72));
        p.setBrush(hub);
        p.drawEllipse(c, 9, 9);
        // The label sits 2 px under the socket, whose bottom is at y 214.
        silk(p, QRectF(socket.left(), socket.bottom() + 2, socket.width(), 12),
             QStringLiteral("CPU SOCKET"));
    }

    // Chipset and the monitoring chip, joined by lit traces.
    chip(p, QRectF(200, 90, 56, 56), QStringLiteral("NB"), true);
    chip(p, QRectF(206, 180, 40, 40), QStringLiteral("SB"), true);
    chip(p, QRectF(262, 196, 26, 18), QStringLiteral("HWM"), false);
    p.setPen(QPen(QColor(150, 255, 235, 180), 1.2));
    // This trace joins SB's right edge (206 + 40 = 246) to HWM's left edge (262) at y 205, within
    // the heights of both chips.
    p.drawLine(QPointF(246, 205), QPointF(262, 205));
    // This one starts at the socket's right edge, x 174, and ends at x 200.
    p.drawLine(QPointF(174, 150), QPointF(200, 150));

    // Read-out window that frames the summary values.
    bezel(p, QRectF(296, 55, 138, 67), 6);
    // The caption sits directly under the readout bezel, whose bottom is at y 122.
    silk(p, QRectF(296, 122, 138, 12), QStringLiteral("SENSOR READOUT"), 7);

    // Trend screen with a live-looking trace.
    {
        // The inner screen, 5 px inside the bezel, is 140 wide with its centre line at y 186.
        const QRectF scr(304, 140, 150, 92);
        bezel(p, scr, 5);
        const QRectF in = scr.adjusted(5, 5, -5, -5);
        p.setPen(QPen(QColor(30, 90, 60), 1));
        for (double x = in.left() + 10; x < in.right(); x += 14)
            p.drawLine(QPointF(x, in.top()), QPointF(x, in.bottom()));
        for (double y = in.top() + 9; y < in.bottom(); y += 14)
            p.drawLine(QPointF(in.left(), y), QPointF(in.right(), y));
        QPainterPath trace;
        // One point per pixel column, 141 in all for i = 0 to 140. Two sine waves give up to 14 px
        // of swing. From i 81 to 95 a half-sine bump lifts the line by up to 22 px, peaking at i
        // 88.
        for (int i = 0; i <= int(in.width()); ++i) {
            const double x = in.left() + i;
            double y = in.center().y() + std::sin(i * 0.09) * 10 + std::sin(i * 0.31) * 4;
            if (i > 80 && i < 96)
                y -= std::sin((i - 80) / 16.0 * 3.14159) * 22;
            if (i == 0)
                trace.moveTo(x, y);
            else
                trace.lineTo(x, y);
        }
        // Again a wide translucent glow first, then the bright core on top.
        p.setPen(QPen(QColor(80, 255, 140, 70), 4));
        p.drawPath(trace);
        p.setPen(QPen(QColor(170, 255, 190), 1.3));
        p.drawPath(trace);
    }

    // Expansion slots, BIOS chip, battery and capacitors in the lower left.
    for (int i = 0; i < 3; ++i) {
        // Slots at y 246, 266 and 286. Each label sits just below its 8 px slot.
        const QRectF slot(22, 246 + i * 20, 230, 8);
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(QColor(225, 222, 212));
        p.drawRect(slot);
        p.setBrush(QColor(60, 60, 60));
        p.drawRect(slot.adjusted(4, 2.5, -4, -2.5));
        silk(p, QRectF(22, 255 + i * 20, 60, 10), QStringLiteral("PCI%1").arg(i + 1), 7,
             Qt::AlignLeft);
    }
    chip(p, QRectF(110, 318, 40, 16), QStringLiteral("BIOS"), false);
    {
        // The coin cell is a radius 14 disc lit from the upper left, labelled at its centre.
        const QPointF c(208, 326);
        QRadialGradient g(c + QPointF(-5, -5), 20);
        g.setColorAt(0, QColor(235, 238, 242));
        g.setColorAt(1, QColor(120, 126, 136));
        p.setPen(QPen(QColor(40, 44, 50), 1));
        p.setBrush(g);
        p.drawEllipse(c, 14, 14);
        silk(p, QRectF(c.x() - 10, c.y() - 6, 20, 12), QStringLiteral("3V"), 8);
    }
    // Five capacitors at x 186 to 258, alternating between y 230 and y 226.
    for (int i = 0; i < 5; ++i)
        capacitor(p, QPointF(186 + i * 18, 70 - (i % 2) * 4 + 160), 6);
    // A second row of four smaller capacitors at y 324, near the left edge.
    for (int i = 0; i < 4; ++i)
        capacitor(p, QPointF(30 + i * 16, 324), 5.5);

    // Panel behind the selector buttons of the summary.
    bezel(p, QRectF(284, 250, 152, 98), 7, QColor(38, 42, 48));
    // The board name in the lower-left corner, left aligned.
    silk(p, QRectF(18, 338, 90, 12), QStringLiteral("CORVANE  MB-7"), 8, Qt::AlignLeft);
    p.end();
    // Grain key 1601 differs from the trace key 1600, so grain and traces do not draw on the same
    // random stream.
    addGrain(img, 1.5, 1601);
    return img;
}

// A 99x310 opaque picture. Unlike the other large pictures here, it gets no grain.
QImage sidePanelStill() {
    const int w = 99, h = 310;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(10, 22, 44));
    bg.setColorAt(0.5, QColor(14, 40, 70));
    bg.setColorAt(1, QColor(6, 14, 30));
    p.fillRect(img.rect(), bg);
    // The trace area begins 40 px left of the picture, so some traces start off-image and run into
    // it.
    traces(p, QRect(-40, 0, w + 40, h), 2020, 24);

    // A glowing expansion card, the still counterpart of the 3D model.
    p.save();
    // The card is centred on the origin, so the -8° rotation turns it about its own centre at
    // (49.5, 142).
    p.translate(49.5, 142);
    p.rotate(-8);
    const QRectF card(-30, -92, 60, 184);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 200, 255, 40));
    // A translucent blue shape 6 px larger on each side gives the card its glow.
    p.drawRoundedRect(card.adjusted(-6, -6, 6, 6), 10, 10);
    QLinearGradient cg(card.topLeft(), card.topRight());
    cg.setColorAt(0, QColor(20, 100, 70));
    cg.setColorAt(1, QColor(12, 60, 44));
    p.setBrush(cg);
    p.setPen(QPen(QColor(120, 220, 180), 1));
    p.drawRoundedRect(card, 3, 3);
    for (int i = 0; i < 4; ++i)
        chip(p, QRectF(-18, -80 + i * 40, 36, 26), i == 0 ? QStringLiteral("CPU") : QString(),
             true);
    p.setPen(QPen(QColor(230, 190, 80), 1.4));
    // Gold edge fingers every 4 px stick out 5 px past the card's right edge, from y -86 to 84.
    for (double y = -86; y < 88; y += 4)
        p.drawLine(QPointF(card.right() - 1, y), QPointF(card.right() + 4, y));
    // restore() undoes the translation and rotation before the gears, which use plain picture
    // coordinates.
    p.restore();

    // Two small gears, the still counterpart of the spinning models.
    for (const QPointF& c : {QPointF(18, 26), QPointF(80, 262)}) {
        QPainterPath gear;
        const int teeth = 8;
        // The path has 16 segments of π/8 (22.5°) each. Even segments lie at radius 12 (tooth
        // tops) and odd ones at 9 (gaps), with straight sides where the radius changes.
        for (int i = 0; i < teeth * 2; ++i) {
            const double a0 = i * M_PI / teeth, a1 = (i + 1) * M_PI / teeth;
            const double r = (i % 2) ? 9.0 : 12.0;
            if (i == 0)
                gear.moveTo(c + QPointF(std::cos(a0) * r, std::sin(a0) * r));
            gear.lineTo(c + QPointF(std::cos(a0) * r, std::sin(a0) * r));
            gear.lineTo(c + QPointF(std::cos(a1) * r, std::sin(a1) * r));
        }
        gear.closeSubpath();
        // A QPainterPath fills with the odd-even rule by default, so this inner circle is cut out
        // as a hole showing the background.
        gear.addEllipse(c, 3.5, 3.5);
        QRadialGradient g(c + QPointF(-4, -4), 16);
        g.setColorAt(0, QColor(250, 220, 120));
        g.setColorAt(1, QColor(150, 100, 30));
        p.setPen(QPen(QColor(60, 40, 10), 0.8));
        p.setBrush(g);
        p.drawPath(gear);
    }
    p.end();
    return img;
}

// A metal push-button face; 'pressed' sinks it into the plate.
QImage groupButtonFace(bool pressed) {
    // A 100x20 opaque face, reduced to 16 colours on output.
    const int w = 100, h = 20;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, h);
    // A pressed face reverses the lighting, dark at the top and light at the bottom, so it reads
    // as sunk.
    if (pressed) {
        g.setColorAt(0, QColor(70, 75, 84));
        g.setColorAt(1, QColor(112, 118, 128));
    } else {
        g.setColorAt(0, QColor(176, 182, 192));
        g.setColorAt(0.45, QColor(132, 138, 148));
        g.setColorAt(1, QColor(92, 97, 106));
    }
    p.fillRect(img.rect(), g);
    p.setPen(QColor(16, 17, 20));
    p.drawRect(0, 0, w - 1, h - 1);
    if (pressed) {
        // The bevel colours also swap: dark top-left and light bottom-right when pressed.
        bevel(p, QRect(1, 1, w - 2, h - 2), 2, QColor(20, 22, 26), QColor(150, 156, 166));
    } else {
        bevel(p, QRect(1, 1, w - 2, h - 2), 2, QColor(230, 234, 240), QColor(46, 49, 55));
    }
    // Grip ridges in the middle; they move with the face when pressed.
    const int off = pressed ? 1 : 0;
    for (int i = -2; i <= 2; ++i) {
        const int x = w / 2 + i * 4 + off;
        p.setPen(QColor(44, 47, 53));
        p.drawLine(x, 6 + off, x, 13 + off);
        p.setPen(QColor(200, 205, 212));
        p.drawLine(x + 1, 6 + off, x + 1, 13 + off);
    }
    p.end();
    return img;
}

// An elliptic metal button on transparency, for the mask/frame pairs.
QImage ellipseButton(int w, int h, bool pressed, const QColor& tint,
                     const std::function<void(QPainter&, bool)>& face) {
    QImage img = newArgb(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The half-pixel inset keeps the 1 px rim stroke inside the image.
    const QRectF outer(0.5, 0.5, w - 1.0, h - 1.0);
    QLinearGradient ring(0, 0, 0, h);
    ring.setColorAt(0, pressed ? QColor(40, 43, 48) : QColor(200, 206, 214));
    ring.setColorAt(1, pressed ? QColor(150, 156, 166) : QColor(34, 37, 42));
    p.setPen(QPen(QColor(12, 13, 15), 1.0));
    p.setBrush(ring);
    p.drawEllipse(outer);
    // The ring is 9% of the shorter side, at least 2.5 px: 3.42 px for the 100x38 help button and
    // 3.15 px for the 35x58 setting buttons.
    const double inset = std::max(2.5, std::min(w, h) * 0.09);
    const QRectF inner = outer.adjusted(inset, inset, -inset, -inset);
    QLinearGradient body(0, inner.top(), 0, inner.bottom());
    if (pressed) {
        body.setColorAt(0, mix(tint, Qt::black, 0.55));
        body.setColorAt(1, mix(tint, Qt::black, 0.2));
    } else {
        body.setColorAt(0, mix(tint, Qt::white, 0.35));
        body.setColorAt(0.5, tint);
        body.setColorAt(1, mix(tint, Qt::black, 0.45));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(inner);
    if (!pressed) {
        // Specular highlight across the upper half.
        QLinearGradient gloss(0, inner.top(), 0, inner.center().y());
        gloss.setColorAt(0, QColor(255, 255, 255, 120));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(gloss);
        // The gloss covers the middle 76% of the width (12% margin each side) and the top half of
        // the body.
        p.drawEllipse(QRectF(inner.left() + inner.width() * 0.12, inner.top() + 1,
                             inner.width() * 0.76, inner.height() * 0.5));
    }
    // When pressed, the face callback draws 1 px down and right, moving its content the way the
    // group button's ridges move. The rim and body stay in place, so the outline does not change.
    p.translate(pressed ? 1 : 0, pressed ? 1 : 0);
    // The face is drawn last, over the body and gloss. The painter ends right after, so pen, brush
    // or font changes made by the face need no undoing.
    face(p, pressed);
    p.end();
    return img;
}

// The font and pen are left set on p afterwards: the pen ends up as c.
void shadowedText(QPainter& p, const QRectF& r, const QString& text, const QFont& font,
                  const QColor& c) {
    p.setFont(font);
    // A black copy at alpha 170, offset by (1, 1), is drawn first so the coloured text sits on its
    // shadow.
    p.setPen(QColor(0, 0, 0, 170));
    p.drawText(r.translated(1, 1), Qt::AlignCenter, text);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

// Builds the help button's unpressed and pressed frames and its mask. All are split against the
// same background tone.
void makeHelpButton(Sink& out) {
    const QColor tint(70, 104, 150);
    auto face = [](QPainter& p, bool pressed) {
        // A question-mark disc and the word.
        const QPointF c(30, 19);
        p.setPen(QPen(QColor(0, 0, 0, 120), 1));
        p.setBrush(pressed ? QColor(200, 170, 60) : QColor(255, 214, 80));
        p.drawEllipse(c, 8, 8);
        p.setFont(sansFont(12, true));
        p.setPen(QColor(40, 30, 0));
        p.drawText(QRectF(c.x() - 8, c.y() - 8.5, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        shadowedText(p, QRectF(40, 9, 44, 20), QStringLiteral("Help"), sansFont(14, true),
                     pressed ? QColor(210, 220, 235) : QColor(255, 255, 255));
    };
    QImage frame, mask, pressedFrame, pressedMask;
    // The background is the same tone as the control column plate. Per the header, it is the
    // colour the rim's anti-aliased edge is blended towards.
    splitMasked(ellipseButton(100, 38, false, tint, face), shade(skinTone(), 7), frame, mask);
    splitMasked(ellipseButton(100, 38, true, tint, face), shade(skinTone(), 7), pressedFrame,
                pressedMask);
    out.picture(bitmapPath(174), frame, Depth::Rgb24);
    out.picture(bitmapPath(175), pressedFrame, Depth::Rgb24);
    // The mask reserves exact black and white, so palette reduction cannot shift the AND/OR
    // values.
    out.picture(bitmapPath(176), mask, Depth::Indexed4, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
}

// Four 35x58 buttons share one mask. Apply and Default each come in unpressed and pressed forms.
void makeSettingButtons(Sink& out) {
    auto applyFace = [](QPainter& p, bool pressed) {
        QPainterPath tick;
        tick.moveTo(10, 24);
        tick.lineTo(16, 31);
        tick.lineTo(26, 16);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 0, 0, 130), 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick.translated(0.8, 0.8));
        p.setPen(QPen(pressed ? QColor(150, 230, 150) : QColor(190, 255, 170), 3.4, Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        QFont f = sansFont(8, true);
        f.setStretch(QFont::SemiCondensed);
        // The word sits in the lower band, y 36 to 47, below the tick. A semi-condensed 8 px font
        // keeps it within the 35 px width.
        shadowedText(p, QRectF(0, 36, 35, 11), QStringLiteral("Apply"), f, QColor(240, 245, 240));
    };
    auto defaultFace = [](QPainter& p, bool pressed) {
        // A circular arrow: back to the chip's values.
        QPainterPath arc;
        // The arc starts at 110° and sweeps 280°, leaving an 80° gap. The arrowhead is drawn near
        // the arc's start.
        arc.arcMoveTo(QRectF(9.5, 13, 16, 16), 110);
        arc.arcTo(QRectF(9.5, 13, 16, 16), 110, 280);
        const QColor c = pressed ? QColor(230, 200, 120) : QColor(255, 226, 140);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 0, 0, 130), 3.4, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(arc.translated(0.8, 0.8));
        p.setPen(QPen(c, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(arc);
        QPainterPath head;
        head.moveTo(11.5, 9.5);
        head.lineTo(17.5, 14.5);
        head.lineTo(10.5, 17.5);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPath(head);
        QFont f = sansFont(7, true);
        f.setStretch(QFont::Condensed);
        // "Default" is longer than "Apply", so it uses a smaller 7 px, fully condensed font in the
        // same band.
        shadowedText(p, QRectF(0, 36, 35, 11), QStringLiteral("Default"), f, QColor(245, 240, 230));
    };
    // Per the header, the setting buttons sit on the page backdrop, so their edges are blended
    // towards its mean tone.
    const QColor bg = pageBackdropTone();
    QImage frame, mask, unused;
    splitMasked(ellipseButton(35, 58, false, QColor(60, 120, 80), applyFace), bg, frame, mask);
    // Only the mask from the unpressed Apply button is written. The later calls send their masks
    // to 'unused'.
    out.picture(bitmapPath(205), mask, Depth::Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
    out.picture(bitmapPath(207), frame, Depth::Rgb24);
    // 'frame' is reused, so each frame must be written before the next split overwrites it.
    splitMasked(ellipseButton(35, 58, true, QColor(60, 120, 80), applyFace), bg, frame, unused);
    out.picture(bitmapPath(206), frame, Depth::Rgb24);
    splitMasked(ellipseButton(35, 58, false, QColor(150, 110, 50), defaultFace), bg, frame, unused);
    out.picture(bitmapPath(209), frame, Depth::Rgb24);
    splitMasked(ellipseButton(35, 58, true, QColor(150, 110, 50), defaultFace), bg, frame, unused);
    out.picture(bitmapPath(208), frame, Depth::Rgb24);
}

}  // namespace

void makeFrameArt(Sink& out) {
    // The four large pictures go out as 256-colour palettes and the two group button faces as
    // 16-colour ones: 203 pressed and 204 unpressed.
    out.picture(bitmapPath(200), skin(), Depth::Indexed8);
    out.picture(bitmapPath(201), pageBackdrop(), Depth::Indexed8);
    out.picture(bitmapPath(160), basicPicture(), Depth::Indexed8);
    out.picture(bitmapPath(202), sidePanelStill(), Depth::Indexed8);
    out.picture(bitmapPath(203), groupButtonFace(true), Depth::Indexed4);
    out.picture(bitmapPath(204), groupButtonFace(false), Depth::Indexed4);
    // The help and setting buttons write their own frames and masks.
    makeHelpButton(out);
    makeSettingButtons(out);
}

}  // namespace artgen
