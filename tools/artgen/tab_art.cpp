// The pictures of the eleven page tabs: four animation frames each, and a
// mask per frame for the AND/OR transfer onto the tab background.  The tab
// strip plays the frames 0, 1, 2, 3, 2, 1, so every motion here swings to an
// extreme at frame 3 and comes back.
#include "tools/artgen/artkit.h"

#include <algorithm>

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace artgen {
namespace {

// One tab picture: the canvas size in pixels and the routine that draws a given frame, 0 to 3.
// makeTabArt passes the same width and height back to it as doubles.
struct TabPicture {
    int width;
    int height;
    void (*paint)(QPainter&, int frame, double w, double h);
};

QPen pen(const QColor& c, double width) {
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Casing for the voltmeter, fan, hard disk and drive bay: a vertical gradient body with a
// near-black one-pixel outline. A translucent white line one pixel inside it forms a bevel
// highlight, with radius - 1; callers pass radii of 3 to 6.
void metalBody(QPainter& p, const QRectF& r, double radius, const QColor& top,
               const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(pen(QColor(14, 15, 18), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    p.setPen(pen(QColor(255, 255, 255, 90), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
}

// A lit light gets a translucent halo 1.6 pixels wider than itself. Its fill is a radial gradient
// from white through the colour to a darker shade, centred up and left. An unlit light is a flat
// fill of the colour darkened by a factor of 3.4.
void led(QPainter& p, const QPointF& c, double r, const QColor& on, bool lit) {
    p.setPen(pen(QColor(0, 0, 0, 180), 0.8));
    if (lit) {
        p.setBrush(QColor(on.red(), on.green(), on.blue(), 90));
        p.drawEllipse(c, r + 1.6, r + 1.6);
        QRadialGradient g(c + QPointF(-r * 0.3, -r * 0.3), r * 1.3);
        g.setColorAt(0, Qt::white);
        g.setColorAt(0.4, on);
        g.setColorAt(1, on.darker(140));
        p.setBrush(g);
    } else {
        p.setBrush(on.darker(340));
    }
    p.drawEllipse(c, r, r);
}

// Green board with a dark outline; radius defaults to 1.5, and dmi passes 3.
void pcb(QPainter& p, const QRectF& r, double radius = 1.5) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(40, 150, 90));
    g.setColorAt(1, QColor(20, 96, 58));
    p.setPen(pen(QColor(8, 40, 24), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
}

// A lit chip uses lighter greys and gets a cyan stripe 1.5 pixels inside its top edge.
void blackChip(QPainter& p, const QRectF& r, bool lit) {
    p.setPen(pen(QColor(0, 0, 0), 0.8));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, lit ? QColor(80, 90, 110) : QColor(52, 54, 60));
    g.setColorAt(1, lit ? QColor(40, 46, 60) : QColor(20, 21, 24));
    p.setBrush(g);
    p.drawRect(r);
    if (lit) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 220, 255, 200));
        p.drawRect(QRectF(r.left() + 1.5, r.top() + 1.5, r.width() - 3, 1.5));
    }
}

// Places a contact at each pitch from x0 while a whole contact, 60 % of the pitch wide, still fits
// before x1. For memoryUsage (x0 = 5, x1 = 52, pitch 2.5) that gives 19 contacts 1.5 wide, the
// last at x = 50.
void goldFingers(QPainter& p, double x0, double x1, double y, double h, double pitch) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 190, 70));
    for (double x = x0; x + pitch * 0.6 <= x1; x += pitch)
        p.drawRect(QRectF(x, y, pitch * 0.6, h));
}

void voltmeter(QPainter& p, int f, double w, double h) {
    metalBody(p, QRectF(1, 1, w - 2, h - 2), 5, QColor(120, 128, 140), QColor(44, 48, 56));
    const QRectF face(5, 4, w - 10, 28);
    QLinearGradient fg(face.topLeft(), face.bottomLeft());
    fg.setColorAt(0, QColor(250, 246, 226));
    fg.setColorAt(1, QColor(214, 208, 182));
    p.setPen(pen(QColor(30, 30, 30), 0.8));
    p.setBrush(fg);
    p.drawRoundedRect(face, 2, 2);

    // The needle pivots at the bottom of the face (y = 31, face from 4 to 32) over a 22-pixel
    // scale radius.
    const QPointF pivot(w / 2, 31);
    const double r = 22;
    // Scale: black ticks with a red zone at the top end.
    for (int i = 0; i <= 10; ++i) {
        // Eleven ticks run from 150° down to 30° in 12° steps, with y negated because screen y
        // grows downwards. Ticks 0, 5 and 10 are longer and thicker. Ticks 8 to 10 (54° to 30°)
        // form the red zone.
        const double a = (150 - i * 12) * M_PI / 180;
        const QPointF d(std::cos(a), -std::sin(a));
        const double inner = (i % 5 == 0) ? r - 5 : r - 3;
        p.setPen(pen(i >= 8 ? QColor(210, 20, 20) : QColor(30, 30, 30), i % 5 == 0 ? 1.2 : 0.8));
        p.drawLine(pivot + d * inner, pivot + d * r);
    }
    p.setFont(sansFont(8, true));
    p.setPen(QColor(20, 40, 140));
    p.drawText(QRectF(pivot.x() - 8, 18, 16, 10), Qt::AlignCenter, QStringLiteral("V"));

    // The needle turns 30° a frame, from 140° at frame 0 to 50° at frame 3, which lies inside the
    // red zone starting at 54°.
    const double angle = (140 - f * 30) * M_PI / 180;
    const QPointF tip = pivot + QPointF(std::cos(angle), -std::sin(angle)) * (r - 1);
    // A translucent copy offset by 0.7 pixels is drawn first as a drop shadow under the red
    // needle.
    p.setPen(pen(QColor(0, 0, 0, 90), 1.6));
    p.drawLine(pivot + QPointF(0.7, 0.7), tip + QPointF(0.7, 0.7));
    p.setPen(pen(QColor(200, 16, 16), 1.5));
    p.drawLine(pivot, tip);
    p.setPen(pen(QColor(20, 20, 20), 0.8));
    p.setBrush(QColor(60, 60, 66));
    p.drawEllipse(pivot, 2.6, 2.6);

    // Terminals under the dial.
    for (const auto& [x, c] :
         {std::pair{12.0, QColor(220, 30, 30)}, std::pair{w - 12.0, QColor(30, 30, 30)}}) {
        // Red and black terminals sit at x = 12 and w - 12 = 48. Each gradient centre is a pixel
        // up and left of its terminal, giving a highlight.
        QRadialGradient g(QPointF(x - 1, 36), 4);
        g.setColorAt(0, c.lighter(180));
        g.setColorAt(1, c);
        p.setPen(pen(QColor(0, 0, 0), 0.8));
        p.setBrush(g);
        p.drawEllipse(QPointF(x, 37), 3.2, 3.2);
    }
}

void thermometer(QPainter& p, int f, double w, double) {
    // h is unused; the tube is laid out in fixed pixels for the 43-pixel height in kTabs.
    const double cx = w / 2;
    // Glass tube and bulb.
    QLinearGradient glass(cx - 6, 0, cx + 6, 0);
    glass.setColorAt(0, QColor(170, 190, 210));
    glass.setColorAt(0.4, QColor(240, 248, 255));
    glass.setColorAt(1, QColor(130, 150, 175));
    p.setPen(pen(QColor(30, 36, 50), 1.0));
    p.setBrush(glass);
    QPainterPath tube;
    tube.addRoundedRect(QRectF(cx - 5, 1.5, 10, 32), 5, 5);
    tube.addEllipse(QPointF(cx, 35.5), 6.5, 6.5);
    // simplified() merges the rounded tube and the bulb into one outline, so no seam is stroked
    // where they overlap.
    p.drawPath(tube.simplified());

    // The column rises as the animation runs.
    const double top = 27 - f * 6.5;
    QLinearGradient red(cx - 2, 0, cx + 2, 0);
    red.setColorAt(0, QColor(170, 10, 10));
    red.setColorAt(0.5, QColor(255, 70, 50));
    red.setColorAt(1, QColor(150, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawRoundedRect(QRectF(cx - 2, top, 4, 36 - top), 2, 2);
    QRadialGradient bulb(QPointF(cx - 1.5, 34), 6);
    bulb.setColorAt(0, QColor(255, 150, 130));
    bulb.setColorAt(0.5, QColor(235, 30, 20));
    bulb.setColorAt(1, QColor(140, 0, 0));
    p.setBrush(bulb);
    p.drawEllipse(QPointF(cx, 35.5), 4.8, 4.8);

    // Scale either side: blue for cold, red for hot.
    for (int i = 0; i < 7; ++i) {
        // Seven ticks every 4 pixels from y = 28 up to 4, coloured by mix with a weight stepping
        // 0, 1/6, ..., 1 from the cold colour to the hot one. Odd ticks are 3 pixels long and even
        // ones 5.
        const double y = 28 - i * 4;
        const QColor c = mix(QColor(90, 170, 255), QColor(255, 90, 60), i / 6.0);
        p.setPen(pen(c, 1.2));
        p.drawLine(QPointF(cx + 7, y), QPointF(cx + (i % 2 ? 10 : 12), y));
        p.drawLine(QPointF(cx - 7, y), QPointF(cx - (i % 2 ? 10 : 12), y));
    }
}

QPainterPath bladePath(double hub, double tipRadius) {
    QPainterPath b;
    b.moveTo(hub * 0.8, -hub * 0.5);
    b.cubicTo(tipRadius * 0.5, -tipRadius * 0.45, tipRadius * 0.95, -tipRadius * 0.25, tipRadius,
              tipRadius * 0.05);
    b.cubicTo(tipRadius * 0.7, tipRadius * 0.02, tipRadius * 0.4, tipRadius * 0.2, hub * 0.8,
              hub * 0.6);
    b.closeSubpath();
    return b;
}

void fan(QPainter& p, int f, double w, double h) {
    // A square of side h - 2 centred across the canvas. For 51 x 43 it is (5, 1, 41, 41), with its
    // centre at (25.5, 21.5).
    const QRectF frame((w - h) / 2 + 1, 1, h - 2, h - 2);
    metalBody(p, frame, 6, QColor(110, 116, 126), QColor(40, 43, 50));
    const QPointF c = frame.center();
    p.setPen(pen(QColor(10, 10, 12), 1));
    p.setBrush(QColor(16, 18, 22));
    p.drawEllipse(c, 18, 18);
    for (const QPointF& s :
         {frame.topLeft() + QPointF(4, 4), frame.topRight() + QPointF(-4, 4),
          frame.bottomLeft() + QPointF(4, -4), frame.bottomRight() + QPointF(-4, -4)}) {
        p.setBrush(QColor(190, 196, 206));
        p.setPen(pen(QColor(20, 20, 20), 0.7));
        p.drawEllipse(s, 1.8, 1.8);
    }
    const int blades = 7;
    // Each frame turns the blades a quarter of their 360 / 7 ≈ 51.4° spacing, about 12.9°, so by
    // frame 3 they have turned about 38.6°.
    const double step = 360.0 / blades / 4.0;
    for (int i = 0; i < blades; ++i) {
        p.save();
        p.translate(c);
        p.rotate(f * step + i * 360.0 / blades);
        // The gradient is defined after rotate, so each blade's shading turns with it.
        QLinearGradient g(0, -8, 17, 4);
        g.setColorAt(0, QColor(140, 200, 255));
        g.setColorAt(1, QColor(40, 90, 170));
        p.setPen(pen(QColor(10, 30, 70), 0.7));
        p.setBrush(g);
        p.drawPath(bladePath(5, 17));
        p.restore();
    }
    QRadialGradient hub(c + QPointF(-1.5, -1.5), 6);
    hub.setColorAt(0, QColor(220, 225, 235));
    hub.setColorAt(1, QColor(70, 76, 86));
    p.setPen(pen(QColor(10, 10, 12), 0.8));
    p.setBrush(hub);
    p.drawEllipse(c, 5, 5);
}

// Width is unused. The 33 x 33 body and the load bar at x = 44 to 56 fit the 59-pixel canvas,
// which makeTabArt draws at 52 / 59 of full size.
void cpu(QPainter& p, int f, double, double h) {
    const QRectF body(4, 4, 33, 33);
    p.setPen(pen(QColor(230, 190, 80), 1.0));
    // Pins every 3.5 pixels from 7 while below 36 give nine a side. Each runs from the body out to
    // pixel 1 or to 40 (h - 1 at the bottom, right() + 3 at the right).
    for (double t = body.left() + 3; t < body.right() - 1; t += 3.5) {
        p.drawLine(QPointF(t, 1), QPointF(t, body.top()));
        p.drawLine(QPointF(t, body.bottom()), QPointF(t, h - 1));
    }
    for (double t = body.top() + 3; t < body.bottom() - 1; t += 3.5) {
        p.drawLine(QPointF(1, t), QPointF(body.left(), t));
        p.drawLine(QPointF(body.right(), t), QPointF(body.right() + 3, t));
    }
    QLinearGradient g(body.topLeft(), body.bottomRight());
    g.setColorAt(0, QColor(90, 96, 110));
    g.setColorAt(1, QColor(30, 33, 40));
    p.setPen(pen(QColor(6, 6, 8), 1.0));
    p.setBrush(g);
    p.drawRect(body);
    const QRectF die = body.adjusted(7, 7, -7, -7);
    QLinearGradient dg(die.topLeft(), die.bottomRight());
    dg.setColorAt(0, QColor(225, 230, 238));
    dg.setColorAt(1, QColor(130, 138, 150));
    p.setBrush(dg);
    p.drawRect(die);
    p.setFont(sansFont(7, true));
    p.setPen(QColor(30, 34, 44));
    p.drawText(die, Qt::AlignCenter, QStringLiteral("CPU"));

    // Load bar beside the chip, pulsing with the frames.
    const QRectF bar(44, 3, 12, h - 6);
    p.setPen(pen(QColor(10, 10, 12), 1));
    p.setBrush(QColor(14, 16, 20));
    p.drawRoundedRect(bar, 2, 2);
    const int segments = 8;
    // Segments light from the bottom up: 2 at frame 0, 6 at frame 2 and all 8 at frame 3. Frame 3
    // is the only frame that lights the red pair at the top.
    const int lit = 2 + f * 2;
    // With h = 41 the bar is 35 tall, so each slot is (35 - 4) / 8 = 3.875 pixels, with 0.6 of
    // padding above and below the segment.
    const double segH = (bar.height() - 4) / segments;
    for (int i = 0; i < segments; ++i) {
        const QRectF s(bar.left() + 2, bar.bottom() - 2 - (i + 1) * segH + 0.6, bar.width() - 4,
                       segH - 1.2);
        QColor c =
            i < 4 ? QColor(60, 230, 90) : (i < 6 ? QColor(250, 220, 40) : QColor(255, 60, 40));
        // Unlit segments keep their colour, darkened by a factor of 3.8.
        if (i >= lit)
            c = c.darker(380);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRect(s);
    }
}

void hardDisk(QPainter& p, int f, double w, double h) {
    metalBody(p, QRectF(1, 1, w - 2, h - 2), 4, QColor(200, 206, 214), QColor(96, 102, 112));
    const QPointF c(21, h / 2);
    QRadialGradient platter(c + QPointF(-4, -4), 20);
    platter.setColorAt(0, QColor(250, 252, 255));
    platter.setColorAt(0.6, QColor(150, 160, 180));
    platter.setColorAt(1, QColor(90, 100, 120));
    p.setPen(pen(QColor(30, 34, 40), 1));
    p.setBrush(platter);
    p.drawEllipse(c, 17, 17);
    // A reflection that turns with the platter.
    p.save();
    p.translate(c);
    // The conical gradient has two narrow highlights half a turn apart, at 0.08 and 0.58 of the
    // circle. Rotating the painter 30° a frame turns them, and their 16-pixel disc stays inside
    // the 17-pixel platter outline.
    p.rotate(f * 30.0);
    QConicalGradient sheen(QPointF(0, 0), 0);
    sheen.setColorAt(0, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.08, QColor(255, 255, 255, 170));
    sheen.setColorAt(0.16, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.58, QColor(120, 200, 255, 140));
    sheen.setColorAt(0.66, QColor(255, 255, 255, 0));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(QPointF(0, 0), 16, 16);
    p.restore();
    p.setPen(pen(QColor(60, 70, 90, 120), 0.6));
    p.setBrush(Qt::NoBrush);
    // Faint track rings at radii 7, 10 and 13.
    for (double r = 7; r < 16; r += 3)
        p.drawEllipse(c, r, r);
    p.setPen(pen(QColor(20, 20, 24), 0.8));
    p.setBrush(QColor(170, 176, 186));
    p.drawEllipse(c, 4, 4);

    // Head arm sweeping over the tracks.
    const QPointF pivot(w - 8, h - 8);
    const double a = (200 + f * 8) * M_PI / 180;
    const QPointF head = pivot + QPointF(std::cos(a), std::sin(a)) * 22;
    // A thick dark stroke under a thinner light one gives the arm an outline.
    p.setPen(pen(QColor(20, 20, 24), 3.2));
    p.drawLine(pivot, head);
    p.setPen(pen(QColor(210, 214, 222), 1.8));
    p.drawLine(pivot, head);
    p.setBrush(QColor(60, 64, 72));
    p.setPen(pen(QColor(10, 10, 12), 0.8));
    p.drawEllipse(pivot, 4, 4);
    // The activity light is lit on frames 1 and 3.
    led(p, QPointF(w - 7, 7), 2.3, QColor(60, 255, 80), f % 2 == 1);
}

// Two sticks at y = 2 and 18, each a 12-pixel board with contacts below and five chips. A chip is
// lit when (i + 2 s + f) mod 4 is 0. At frame 0 that lights chips 0 and 4 of the first stick and
// chip 2 of the second, and each frame the lit chip steps one place left.
void memoryUsage(QPainter& p, int f, double w, double) {
    for (int s = 0; s < 2; ++s) {
        const double y = 2 + s * 16;
        pcb(p, QRectF(2, y, w - 4, 12));
        goldFingers(p, 5, w - 5, y + 12, 2.5, 2.5);
        for (int i = 0; i < 5; ++i) {
            const bool lit = (i + s * 2 + f) % 4 == 0;
            blackChip(p, QRectF(5 + i * 10, y + 2.5, 7.5, 6.5), lit);
        }
        p.setPen(pen(QColor(230, 230, 230), 0.7));
    }
}

// Each tooth has four vertices: steps with i mod 4 of 1 or 2 lie on the outer radius, and 0 or 3
// on the inner, so teeth are flat-topped trapezoids. The loop runs to i = steps to return to the
// start. For 10 teeth that is 40 steps of 9°. The hole is added as a second subpath.
QPainterPath gearPath(const QPointF& c, double outer, double inner, int teeth, double rotationDeg,
                      double hole) {
    QPainterPath g;
    const double rot = rotationDeg * M_PI / 180;
    const int steps = teeth * 4;
    for (int i = 0; i <= steps; ++i) {
        const double a = rot + i * 2 * M_PI / steps;
        const double r = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
        const QPointF pt = c + QPointF(std::cos(a) * r, std::sin(a) * r);
        if (i == 0)
            g.moveTo(pt);
        else
            g.lineTo(pt);
    }
    g.closeSubpath();
    g.addEllipse(c, hole, hole);
    return g;
}

void gear(QPainter& p, const QPointF& c, double outer, int teeth, double rot, const QColor& light,
          const QColor& dark) {
    QRadialGradient g(c + QPointF(-outer * 0.4, -outer * 0.4), outer * 1.6);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setPen(pen(QColor(10, 10, 12), 0.9));
    p.setBrush(g);
    p.setBrush(g);
    QPainterPath path = gearPath(c, outer, outer * 0.76, teeth, rot, outer * 0.28);
    // Odd-even fill leaves the hole from gearPath unpainted.
    path.setFillRule(Qt::OddEvenFill);
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(QColor(0, 0, 0, 70), 0.8));
    p.drawEllipse(c, outer * 0.55, outer * 0.55);
}

void setting(QPainter& p, int f, double, double) {
    // The large gear (10 teeth, 36° pitch) turns 9° a frame and the small one (8 teeth, 45° pitch)
    // -11.25°. Both therefore move a quarter tooth per frame, in opposite directions. The small
    // gear's extra 10° sets where its teeth start.
    gear(p, QPointF(15.5, 15.5), 14, 10, f * 9.0, QColor(235, 238, 245), QColor(90, 96, 110));
    gear(p, QPointF(22.5, 34), 8.5, 8, -f * 11.25 + 10, QColor(255, 220, 120),
         QColor(150, 100, 30));
}

void storage(QPainter& p, int f, double w, double h) {
    // Drive bay behind the disc.
    const QRectF bay(24, 6, w - 26, h - 14);
    metalBody(p, bay, 3, QColor(170, 176, 186), QColor(80, 86, 96));
    for (int i = 0; i < 2; ++i) {
        // Two slots at y = 12 and 24, each with a light near its right end. Green is lit on even
        // frames and amber on odd ones, so they alternate.
        const QRectF slot(bay.left() + 12, bay.top() + 6 + i * 12, bay.width() - 18, 7);
        p.setPen(pen(QColor(10, 10, 12), 0.8));
        p.setBrush(QColor(30, 32, 38));
        p.drawRoundedRect(slot, 1.5, 1.5);
        led(p, QPointF(slot.right() - 3, slot.center().y()), 1.6,
            i ? QColor(255, 170, 40) : QColor(60, 255, 80), (f + i) % 2 == 0);
    }
    // Optical disc in front, its rainbow turning.
    const QPointF c(16, h / 2 + 1);
    p.save();
    p.translate(c);
    p.rotate(f * 25.0);
    QConicalGradient rainbow(QPointF(0, 0), 0);
    // The first and last stops share a colour, so the conical gradient has no seam where it wraps.
    // The stops are spread at fifths of the turn.
    const QColor stops[] = {QColor(210, 220, 235), QColor(255, 160, 200), QColor(255, 240, 150),
                            QColor(140, 255, 200), QColor(130, 180, 255), QColor(210, 220, 235)};
    for (int i = 0; i < 6; ++i)
        rainbow.setColorAt(i / 5.0, stops[i]);
    p.setPen(pen(QColor(40, 44, 56), 1));
    p.setBrush(rainbow);
    p.drawEllipse(QPointF(0, 0), 15, 15);
    p.restore();
    // The ring, label and hole are drawn after restore, so they stay still while the rainbow turns
    // 25° a frame.
    p.setPen(pen(QColor(255, 255, 255, 160), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 11, 11);
    p.setPen(pen(QColor(60, 64, 80), 0.8));
    p.setBrush(QColor(235, 238, 244));
    p.drawEllipse(c, 5, 5);
    p.setBrush(QColor(40, 44, 56));
    p.drawEllipse(c, 2, 2);
}

void memoryModule(QPainter& p, int f, double w, double h) {
    // With h = 43 the board runs from (2, 8) to (53, 33). The chips sit 4 pixels below its top,
    // and the label fills its lowest 9 pixels.
    const QRectF board(2, 8, w - 4, h - 18);
    pcb(p, board);
    goldFingers(p, 5, w - 5, board.bottom() + 0.5, 5, 2.6);
    for (int i = 0; i < 4; ++i)
        blackChip(p, QRectF(5 + i * 12.5, board.top() + 4, 9.5, 11), false);
    p.setFont(sansFont(6, true));
    p.setPen(QColor(240, 240, 240));
    p.drawText(QRectF(board.left(), board.bottom() - 9, board.width(), 8), Qt::AlignCenter,
               QStringLiteral("256MB DDR"));
    // A light sweep moving along the module.
    const double x = board.left() + 4 + f * (board.width() - 8) / 3.0;
    QLinearGradient sweep(x - 8, 0, x + 8, 0);
    sweep.setColorAt(0, QColor(255, 255, 255, 0));
    sweep.setColorAt(0.5, QColor(255, 255, 255, 75));
    sweep.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(sweep);
    p.drawRect(QRectF(x - 8, board.top() + 1, 16, board.height() - 2)
                   .intersected(board.adjusted(1, 1, -1, -1)));
    // The light comes on at frames 2 and 3.
    led(p, QPointF(w - 6, 4), 2.2, QColor(80, 200, 255), f >= 2);
}

void device(QPainter& p, int f, double w, double h) {
    // Bracket on the left, card to the right with an edge connector.
    QLinearGradient br(0, 0, 7, 0);
    br.setColorAt(0, QColor(230, 234, 240));
    br.setColorAt(1, QColor(120, 126, 136));
    p.setPen(pen(QColor(20, 22, 26), 0.8));
    p.setBrush(br);
    p.drawRect(QRectF(1, 1, 6, h - 3));
    p.setBrush(QColor(20, 22, 26));
    p.drawRoundedRect(QRectF(2.5, 8, 3, 10), 1.2, 1.2);
    led(p, QPointF(4, 24), 1.8, QColor(60, 255, 80), f % 2 == 0);
    led(p, QPointF(4, 30), 1.8, QColor(255, 180, 40), f % 2 == 1);

    // The card runs from x = 7 to w - 2 = 58 and down to y = 33. Its contacts are split into runs
    // from 12 to 30 and 34 to 54, with a gap between them.
    const QRectF card(7, 4, w - 9, h - 14);
    pcb(p, card);
    goldFingers(p, 12, 30, card.bottom() + 0.5, 5, 2.5);
    goldFingers(p, 34, w - 6, card.bottom() + 0.5, 5, 2.5);
    blackChip(p, QRectF(14, 9, 18, 18), false);
    p.setFont(sansFont(6, true));
    p.setPen(QColor(220, 220, 225));
    p.drawText(QRectF(14, 9, 18, 18), Qt::AlignCenter, QStringLiteral("PCI"));
    blackChip(p, QRectF(37, 8, 8, 6), false);
    blackChip(p, QRectF(37, 17, 8, 6), false);
    // Traces lighting up one after the other, as if data were flowing.
    for (int i = 0; i < 4; ++i) {
        const double y = 11 + i * 4.5;
        const bool lit = i == f;
        p.setPen(pen(lit ? QColor(160, 255, 220) : QColor(90, 190, 130), lit ? 1.3 : 0.8));
        p.drawLine(QPointF(33, y), QPointF(36, y));
        p.drawLine(QPointF(46, y), QPointF(w - 4, y));
    }
}

void dmi(QPainter& p, int f, double w, double h) {
    const QRectF board(1, 5, w - 2, h - 8);
    pcb(p, board, 3);
    // The BIOS chip that holds the table.
    const QRectF chip(7, 11, 26, 16);
    p.setPen(pen(QColor(200, 200, 205), 1.0));
    // Pins every 3.5 pixels from x = 9.5 while below 32 give seven above and seven below, each 2.5
    // long.
    for (double x = chip.left() + 2.5; x < chip.right() - 1; x += 3.5) {
        p.drawLine(QPointF(x, chip.top() - 2.5), QPointF(x, chip.top()));
        p.drawLine(QPointF(x, chip.bottom()), QPointF(x, chip.bottom() + 2.5));
    }
    blackChip(p, chip, false);
    p.setFont(sansFont(8, true));
    p.setPen(QColor(250, 230, 120));
    p.drawText(chip, Qt::AlignCenter, QStringLiteral("DMI"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 240, 240));
    p.drawEllipse(QPointF(chip.left() + 2.5, chip.top() + 2.5), 1, 1);

    // Information badge.
    const QPointF ic(w - 10, 13);
    QRadialGradient g(ic + QPointF(-2, -2), 9);
    g.setColorAt(0, QColor(140, 200, 255));
    g.setColorAt(1, QColor(20, 70, 170));
    p.setPen(pen(QColor(5, 20, 60), 0.8));
    p.setBrush(g);
    p.drawEllipse(ic, 7, 7);
    p.setFont(QFont(sansFont(10, true)));
    p.setPen(Qt::white);
    p.drawText(QRectF(ic.x() - 7, ic.y() - 7.5, 14, 14), Qt::AlignCenter, QStringLiteral("i"));

    // Data bits being read out in turn.
    for (int i = 0; i < 6; ++i) {
        // Lights f and f + 3 are lit, so frames 0 to 2 each light two of the six lights. Frame 3
        // lights only light 3, because 6 is past the end.
        const bool lit = i == f || i == f + 3;
        led(p, QPointF(7 + i * 6.8, h - 8), 1.9, QColor(255, 200, 40), lit);
    }
}

// Position in this table sets each picture's bitmap ids (212 + 8 × position), so reordering
// changes where each one is stored. Heights are 43 except cpu (41) and memoryUsage (35).
const std::array<TabPicture, 11> kTabs = {{
    {60, 43, voltmeter},
    {32, 43, thermometer},
    {51, 43, fan},
    {59, 41, cpu},
    {51, 43, hardDisk},
    {57, 35, memoryUsage},
    {33, 43, setting},
    {60, 43, storage},
    {55, 43, memoryModule},
    {60, 43, device},
    {52, 43, dmi},
}};

}  // namespace

// Widest drawing kept at full size; wider canvases are drawn scaled down to this width.
constexpr int kMaxDrawingWidth = 52;

void makeTabArt(Sink& out) {
    for (int pos = 0; pos < int(kTabs.size()); ++pos) {
        const TabPicture& t = kTabs[size_t(pos)];
        for (int frameNo = 0; frameNo < 4; ++frameNo) {
            // The canvas keeps the table's full size even when the drawing is scaled, so the frame
            // and mask come out at that size.
            QImage art = newArgb(t.width, t.height);
            {
                // The painter lives in its own block so that it is destroyed, ending painting,
                // before splitMasked reads the image.
                QPainter p(&art);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setRenderHint(QPainter::TextAntialiasing, true);
                // The selected tab's bevel is 4 pixels wide and the strip
                // centres a picture in a 60-pixel field 3 pixels inside the
                // tab: wider drawings are scaled down to keep clear of it.
                const double scale = std::min(1.0, double(kMaxDrawingWidth) / t.width);
                // Scaling is about the canvas centre. For the 60-pixel voltmeter, scale = 52 / 60
                // ≈ 0.867, so the drawing shifts by (4, 2.87). The paint routine still receives
                // the unscaled 60 x 43 to lay out with.
                p.translate(t.width * (1.0 - scale) / 2.0, t.height * (1.0 - scale) / 2.0);
                p.scale(scale, scale);
                t.paint(p, frameNo, t.width, t.height);
            }
            QImage frame, mask;
            // Split against the page backdrop colour into a frame image and a mask image.
            splitMasked(art, pageBackdropTone(), frame, mask);
            // Each tab owns eight consecutive ids: frames at first to first + 3, and their masks
            // at first + 4 to first + 7. Tab 0 uses 212 to 219 and tab 10 uses 292 to 299.
            const int first = 212 + 8 * pos;
            out.picture(bitmapPath(first + frameNo), frame, Depth::Indexed8, {qRgb(0, 0, 0)});
            out.picture(bitmapPath(first + 4 + frameNo), mask, Depth::Indexed4,
                        {qRgb(0, 0, 0), qRgb(255, 255, 255)});
        }
    }
}

}  // namespace artgen
