// Icons, the chart cursor, the warning-line symbol and the small list icons
// of the device and DMI trees.
#include "tools/artgen/artkit.h"

#include <QByteArray>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <functional>

namespace artgen {
namespace {

// Most outlines in this file use this pen; round caps and joins keep short strokes and the pulse's
// sharp turns free of square ends or mitre spikes.
QPen pen(const QColor& c, double w) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The tray icon: a badge with a heartbeat line.  The alarm variant is red
// with a white line so it reads as different even at 16 pixels.
QImage trayIcon(int s, bool alarm) {
    QImage img = newArgb(s, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Everything is laid out on a 32-unit grid scaled by k. At s = 32 the badge is body (1, 1, 30,
    // 30), and at s = 16 it is (0.75, 0.75, 14.5, 14.5).
    const double k = s / 32.0;
    const QRectF body(0.5 + k * 0.5, 0.5 + k * 0.5, s - 1 - k, s - 1 - k);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    if (alarm) {
        g.setColorAt(0, QColor(255, 96, 80));
        g.setColorAt(0.5, QColor(214, 24, 24));
        g.setColorAt(1, QColor(120, 0, 0));
    } else {
        g.setColorAt(0, QColor(110, 120, 136));
        g.setColorAt(0.5, QColor(52, 58, 68));
        g.setColorAt(1, QColor(24, 27, 32));
    }
    // The outline width is max(1, k), so the 16 and 22 pixel icons (k = 0.5 and 0.6875) still get
    // a full one-pixel edge.
    p.setPen(pen(alarm ? QColor(70, 0, 0) : QColor(8, 9, 11), std::max(1.0, k)));
    p.setBrush(g);
    p.drawRoundedRect(body, s * 0.22, s * 0.22);
    // Only sizes of 22 and above get the inner highlight. That covers the 22 and 32 pixel icons
    // and the 48-pixel desktop copy. It is drawn 1.2 pixels inside the edge, with a slightly
    // smaller corner radius.
    if (s >= 22) {
        p.setPen(pen(QColor(255, 255, 255, alarm ? 110 : 70), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body.adjusted(1.2, 1.2, -1.2, -1.2), s * 0.19, s * 0.19);
    }
    // The heartbeat trace is given as fractions of the icon side, so one table serves every size;
    // at s = 32 the peak (0.44, 0.20) lands at (14.08, 6.4). trayIconSvg keeps its own copy of
    // these seven points, and the two must change together.
    const std::array<QPointF, 7> pts = {{{0.10, 0.56},
                                         {0.33, 0.56},
                                         {0.44, 0.20},
                                         {0.58, 0.82},
                                         {0.68, 0.44},
                                         {0.75, 0.56},
                                         {0.90, 0.56}}};
    QPainterPath pulse;
    for (size_t i = 0; i < pts.size(); ++i) {
        const QPointF q(pts[i].x() * s, pts[i].y() * s);
        if (i == 0)
            pulse.moveTo(q);
        else
            pulse.lineTo(q);
    }
    // Pale yellow on the red alarm badge, green on the dark one.
    const QColor line = alarm ? QColor(255, 255, 210) : QColor(90, 255, 130);
    // The stroke width steps with size: 1.7 up to 16, 2.1 up to 22 and 2.6 above. The 2.6 is the
    // value trayIconSvg hard-codes for its 48-pixel drawing.
    const double width = s <= 16 ? 1.7 : s <= 22 ? 2.1 : 2.6;
    p.setBrush(Qt::NoBrush);
    // The path is drawn twice, so the order matters. First comes a glow 2.2 times as wide at alpha
    // 80, then the full-strength line on top. At s = 32 the glow is 5.72 wide.
    p.setPen(pen(QColor(line.red(), line.green(), line.blue(), 80), width * 2.2));
    p.drawPath(pulse);
    p.setPen(pen(line, width));
    p.drawPath(pulse);
    return img;
}

QImage warningIcon(int s) {
    QImage img = newArgb(s, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The margin m is 6 % of the side. At s = 32 it is 1.92, giving an apex at (16, 1.92) and a
    // base at y = 28.8, lifted a further 4 % (1.28) off the bottom.
    const double m = s * 0.06;
    QPainterPath tri;
    tri.moveTo(s / 2.0, m);
    tri.lineTo(s - m, s - m - s * 0.04);
    tri.lineTo(m, s - m - s * 0.04);
    tri.closeSubpath();
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, QColor(255, 240, 120));
    g.setColorAt(1, QColor(240, 170, 0));
    // The outline grows as s / 20 but never drops below one pixel.
    p.setPen(pen(QColor(60, 36, 0), std::max(1.0, s / 20.0)));
    p.setBrush(g);
    p.drawPath(tri);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 16, 10));
    // The exclamation mark is a bar bw wide (11 % of the side), running from 32 % to 66 % down
    // with fully rounded ends, plus a dot at 77 % with radius 0.62 bw. At s = 32 the bar is 3.52
    // wide and 10.88 tall.
    const double bw = s * 0.11;
    p.drawRoundedRect(QRectF(s / 2.0 - bw / 2, s * 0.32, bw, s * 0.34), bw / 2, bw / 2);
    p.drawEllipse(QPointF(s / 2.0, s * 0.77), bw * 0.62, bw * 0.62);
    return img;
}

// Chart cursor: an arrow whose tip is the hot spot (0, 0), with an up/down
// arrow beside it to say that the limit line can be dragged.
QImage chartCursor() {
    QImage img = newArgb(32, 32);
    QPainter p(&img);
    // With antialiasing off, every pixel the shapes touch is exactly black or white. Those are the
    // two opaque colours in the list makeSymbolArt passes with this image.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The pointer outline in whole pixels runs down the left edge to y = 15 and in to the notch at
    // (4, 11). It then goes along the tail to (7, 18) and (9, 17), and back up to the right wing
    // at (11, 10).
    const QPolygon arrow({{0, 0}, {0, 15}, {4, 11}, {7, 18}, {9, 17}, {6, 10}, {11, 10}});
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
    // A two-headed vertical arrow centred on x = 17, with heads from y = 9 to 14 and 21 to 26
    // joined by a shaft 4 pixels wide. It is filled and outlined like the pointer.
    const QPolygon updown({{17, 9},
                           {22, 14},
                           {19, 14},
                           {19, 21},
                           {22, 21},
                           {17, 26},
                           {12, 21},
                           {15, 21},
                           {15, 14},
                           {12, 14}});
    p.drawPolygon(updown);
    return img;
}

QImage warningLineSymbol() {
    // Shown at the left end of a scrolling warning line, on black.
    QImage img = newArgb(32, 18);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath tri;
    // The triangle spans x = 7 to 25 with its apex at (16, 1), filling the 18-pixel height.
    tri.moveTo(16, 1);
    tri.lineTo(25, 17);
    tri.lineTo(7, 17);
    tri.closeSubpath();
    QLinearGradient g(0, 0, 0, 18);
    g.setColorAt(0, QColor(255, 245, 140));
    g.setColorAt(1, QColor(255, 170, 0));
    p.setPen(pen(QColor(255, 120, 0), 1.0));
    p.setBrush(g);
    p.drawPath(tri);
    p.setPen(Qt::NoPen);
    // The bar and dot are painted pure black, the same colour makeSymbolArt passes to splitMasked
    // for this image.
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(15, 6, 2, 6.5), 1, 1);
    p.drawEllipse(QPointF(16, 14.6), 1.2, 1.2);
    // Alarm waves either side.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        // Two rings, radius 4.5 at alpha 230 and 7.7 at alpha 170, so the outer wave is the
        // fainter.
        const double r = 4.5 + i * 3.2;
        const QColor c(255, 70, 40, 230 - i * 60);
        p.setPen(pen(c, 1.4));
        // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. The
        // arcs centred at (9, 10) run from 120° to 240° and open to the left; those at (23, 10)
        // run from -60° to 60° and open to the right.
        p.drawArc(QRectF(9 - r, 10 - r, 2 * r, 2 * r), 120 * 16, 120 * 16);
        p.drawArc(QRectF(23 - r, 10 - r, 2 * r, 2 * r), -60 * 16, 120 * 16);
    }
    return img;
}

// ---- 16 x 16 list icons -------------------------------------------------

using Cell = std::function<void(QPainter&)>;

// Shared panel for the list icons: a top-to-bottom gradient with a one-pixel edge. Callers pass
// rectangles on half-pixel coordinates such as (1.5, 3.5), so the antialiased edge lands on whole
// pixels.
void box(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, const QColor& edge,
         double radius = 1) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(pen(edge, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
}

// An expansion card: a green board from x = 1.5 to 14.5, six gold contacts at x = 3, 5, ..., 13
// hanging below it, and a chip whose colour the caller picks.
void cardIcon(QPainter& p, const QColor& chip) {
    box(p, QRectF(1.5, 3.5, 13, 8), QColor(60, 170, 90), QColor(20, 100, 50), QColor(10, 50, 25));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 180, 50));
    for (int x = 3; x < 14; x += 2)
        p.drawRect(QRectF(x, 12, 1, 2.5));
    p.setBrush(chip);
    p.drawRect(QRectF(4, 5.5, 5, 4));
}

void discIcon(QPainter& p) {
    // The conical gradient starts and ends on the same grey, so there is no seam where the sweep
    // wraps at its 30° start.
    QConicalGradient g(QPointF(8, 8), 30);
    g.setColorAt(0, QColor(220, 225, 235));
    g.setColorAt(0.25, QColor(255, 170, 210));
    g.setColorAt(0.5, QColor(160, 240, 210));
    g.setColorAt(0.75, QColor(150, 190, 255));
    g.setColorAt(1, QColor(220, 225, 235));
    p.setPen(pen(QColor(70, 76, 96), 1));
    p.setBrush(g);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 8), 2, 2);
}

// A drive case, a platter centred slightly left at (7, 8), an arm from the lower right towards the
// spindle and a green light in the top right corner.
void hddIcon(QPainter& p) {
    box(p, QRectF(1.5, 2.5, 13, 11), QColor(215, 220, 228), QColor(120, 126, 138),
        QColor(40, 44, 52), 1.5);
    p.setPen(pen(QColor(60, 66, 80), 0.8));
    p.setBrush(QColor(170, 180, 200));
    p.drawEllipse(QPointF(7, 8), 4.5, 4.5);
    p.setBrush(QColor(60, 66, 80));
    p.drawEllipse(QPointF(7, 8), 1, 1);
    p.setPen(pen(QColor(30, 30, 36), 1.2));
    p.drawLine(QPointF(13, 12), QPointF(9, 7));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 200, 60));
    p.drawRect(QRectF(11.5, 3.5, 2, 1.5));
}

// Draws five pins per side at 4, 6, 8, 10 and 12 around a 9 x 9 body. The body shades from the
// colour lightened by 40 % down to the colour itself. An empty letter leaves the chip blank, as
// the cache cell and the last two DMI cells use it.
void chipIcon(QPainter& p, const QColor& body, const QString& letter, const QColor& ink) {
    p.setPen(pen(QColor(150, 150, 150), 1));
    for (int i = 4; i <= 12; i += 2) {
        p.drawLine(QPointF(i, 1), QPointF(i, 3));
        p.drawLine(QPointF(i, 13), QPointF(i, 15));
        p.drawLine(QPointF(1, i), QPointF(3, i));
        p.drawLine(QPointF(13, i), QPointF(15, i));
    }
    box(p, QRectF(3.5, 3.5, 9, 9), body.lighter(140), body, QColor(0, 0, 0));
    if (!letter.isEmpty()) {
        p.setFont(sansFont(7, true));
        p.setPen(ink);
        p.drawText(QRectF(3.5, 3.5, 9, 9), Qt::AlignCenter, letter);
    }
}

// A storage controller for the device list: a dark chip whose pins sit on
// whole pixels, so they stay crisp at 16 x 16, around what it drives.
void controllerIcon(QPainter& p) {
    // The loop runs i = 4, 6, 8, 10, giving four pins a side at 4.5 through 10.5, each reaching
    // from 0.5 to 2.5 in from the cell edge.
    p.setPen(pen(QColor(90, 92, 100), 1));
    for (int i = 4; i <= 11; i += 2) {
        p.drawLine(QPointF(i + 0.5, 0.5), QPointF(i + 0.5, 2.5));
        p.drawLine(QPointF(i + 0.5, 13.5), QPointF(i + 0.5, 15.5));
        p.drawLine(QPointF(0.5, i + 0.5), QPointF(2.5, i + 0.5));
        p.drawLine(QPointF(13.5, i + 0.5), QPointF(15.5, i + 0.5));
    }
    // The body is drawn after the pins and covers their inner ends; the fdc and hdc cells then
    // draw their symbol on top of it.
    box(p, QRectF(2.5, 2.5, 11, 11), QColor(70, 74, 86), QColor(30, 32, 40), QColor(0, 0, 0));
}

// Every measure comes from r, so the same floppy serves as the 7 x 7 badge on the controller chip
// and as the 13 x 13 FloppyDisk icon. It has a metal shutter across the middle half of the top and
// a white label over the lower 40 %.
void floppyIcon(QPainter& p, const QRectF& r) {
    box(p, r, QColor(60, 80, 150), QColor(30, 40, 90), QColor(10, 14, 40), 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 206, 216));
    p.drawRect(
        QRectF(r.left() + r.width() * 0.25, r.top() + 0.5, r.width() * 0.5, r.height() * 0.32));
    p.setBrush(QColor(245, 245, 245));
    p.drawRect(QRectF(r.left() + r.width() * 0.18, r.top() + r.height() * 0.55, r.width() * 0.64,
                      r.height() * 0.4));
}

// colourBars replaces the blue screen gradient with four equal bars, each 9 / 4 = 2.25 pixels
// wide. The stand is drawn last, below the case.
void monitorIcon(QPainter& p, bool colourBars) {
    box(p, QRectF(1.5, 1.5, 13, 10), QColor(220, 222, 226), QColor(150, 154, 162),
        QColor(50, 52, 58), 1.5);
    const QRectF screen(3.5, 3.5, 9, 6);
    if (colourBars) {
        const QColor bars[] = {QColor(240, 60, 60), QColor(250, 210, 40), QColor(60, 200, 80),
                               QColor(60, 120, 240)};
        for (int i = 0; i < 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(bars[i]);
            p.drawRect(QRectF(screen.left() + i * screen.width() / 4, screen.top(),
                              screen.width() / 4, screen.height()));
        }
    } else {
        QLinearGradient g(screen.topLeft(), screen.bottomRight());
        g.setColorAt(0, QColor(90, 170, 255));
        g.setColorAt(1, QColor(20, 60, 160));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(screen);
    }
    box(p, QRectF(5.5, 12.5, 5, 2), QColor(180, 182, 188), QColor(120, 122, 130),
        QColor(50, 52, 58), 0.5);
}

// Cell i lands at x = 16 i in the strip built by iconStrip, so this order fixes each icon's place.
// kDmiIcons reaches into this table by index 12 (Ports), so inserting or moving a cell changes
// that DMI icon too.
const std::array<Cell, 16> kDeviceIcons = {{
    [](QPainter& p) { cardIcon(p, QColor(30, 30, 36)); },  // Adapter
    [](QPainter& p) {                                      // MEDIA
        QPainterPath spk;
        spk.moveTo(2, 6);
        spk.lineTo(5, 6);
        spk.lineTo(9, 2.5);
        spk.lineTo(9, 13.5);
        spk.lineTo(5, 10);
        spk.lineTo(2, 10);
        spk.closeSubpath();
        p.setPen(pen(QColor(40, 40, 50), 1));
        p.setBrush(QColor(120, 130, 150));
        p.drawPath(spk);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(QColor(40, 110, 220), 1.2));
        // Two sound waves drawn as arcs from -50° to 50° to the right of the speaker.
        p.drawArc(QRectF(7, 5, 6, 6), -50 * 16, 100 * 16);
        p.drawArc(QRectF(6, 2.5, 9.5, 11), -50 * 16, 100 * 16);
    },
    [](QPainter& p) { hddIcon(p); },  // DiskDrive
    [](QPainter& p) {                 // Keyboard
        box(p, QRectF(0.5, 4.5, 15, 8), QColor(235, 235, 238), QColor(170, 172, 180),
            QColor(60, 62, 70), 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 84, 96));
        // Three rows of six keys 2.1 apart, with the middle row nudged 0.6 right, and a space bar
        // below at y = 11.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 6; ++c)
                p.drawRect(QRectF(2 + c * 2.1 + (r == 1 ? 0.6 : 0), 6 + r * 2, 1.4, 1.2));
        p.drawRect(QRectF(4, 11, 8, 0.9));
    },
    [](QPainter& p) {  // SYSTEM
        // A case 15 pixels tall with two bays near the top and a green light at (8.5, 12).
        box(p, QRectF(4.5, 0.5, 8, 15), QColor(150, 170, 200), QColor(70, 86, 116),
            QColor(20, 26, 40), 1);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 36, 50));
        p.drawRect(QRectF(6, 3, 5, 1.2));
        p.drawRect(QRectF(6, 5.5, 5, 1.2));
        p.setBrush(QColor(60, 240, 90));
        p.drawEllipse(QPointF(8.5, 12), 1, 1);
    },
    [](QPainter& p) {  // Modem
        box(p, QRectF(0.5, 5.5, 15, 7), QColor(225, 225, 230), QColor(150, 152, 160),
            QColor(50, 52, 60), 2);
        p.setPen(Qt::NoPen);
        // Four lights 2.7 apart from x = 4: green, amber, green and red.
        const QColor leds[] = {QColor(60, 230, 80), QColor(250, 200, 40), QColor(60, 230, 80),
                               QColor(240, 60, 50)};
        for (int i = 0; i < 4; ++i) {
            p.setBrush(leds[i]);
            p.drawEllipse(QPointF(4 + i * 2.7, 9.5), 0.9, 0.9);
        }
        p.setPen(pen(QColor(60, 60, 70), 1));
        p.drawLine(QPointF(12, 5), QPointF(13, 1.5));
    },
    [](QPainter& p) { monitorIcon(p, false); },  // Monitor
    [](QPainter& p) { discIcon(p); },            // CDROM
    [](QPainter& p) { monitorIcon(p, true); },   // Display
    [](QPainter& p) {                            // fdc
        controllerIcon(p);
        floppyIcon(p, QRectF(4.5, 4.5, 7, 7));
    },
    [](QPainter& p) {  // hdc: a disk's platter and arm on the chip
        controllerIcon(p);
        p.setPen(pen(QColor(20, 24, 30), 0.8));
        // The gradient centre (7, 7) sits a pixel up and left of the platter's centre (8, 8),
        // placing the highlight there.
        QRadialGradient platter(QPointF(7, 7), 4.5);
        platter.setColorAt(0, QColor(250, 252, 255));
        platter.setColorAt(1, QColor(150, 164, 190));
        p.setBrush(platter);
        p.drawEllipse(QPointF(8, 8), 4, 4);
        p.setBrush(QColor(40, 44, 52));
        p.drawEllipse(QPointF(8, 8), 0.9, 0.9);
        p.setPen(pen(QColor(230, 180, 50), 1.2));
        p.drawLine(QPointF(12, 12), QPointF(9.5, 8.5));
    },
    [](QPainter& p) {  // Mouse
        p.setPen(pen(QColor(60, 62, 70), 1));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(8, 4), QPointF(8, 1.5));
        // The gradient runs diagonally, so the body is lightest at the top left. The two lines
        // drawn over it split the area above y = 8.5 into two buttons.
        QLinearGradient g(4, 4, 12, 15);
        g.setColorAt(0, QColor(240, 240, 244));
        g.setColorAt(1, QColor(160, 164, 172));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(4.5, 4.5, 7, 10.5), 3.5, 3.5);
        p.drawLine(QPointF(4.5, 8.5), QPointF(11.5, 8.5));
        p.drawLine(QPointF(8, 4.5), QPointF(8, 8.5));
    },
    [](QPainter& p) {  // Ports
        // A trapezoid shell with five holes in the upper row and four in the lower row, shifted by
        // one pixel.
        QPainterPath shell;
        shell.moveTo(1.5, 4.5);
        shell.lineTo(14.5, 4.5);
        shell.lineTo(12.5, 11.5);
        shell.lineTo(3.5, 11.5);
        shell.closeSubpath();
        QLinearGradient g(0, 4, 0, 12);
        g.setColorAt(0, QColor(220, 224, 232));
        g.setColorAt(1, QColor(120, 126, 140));
        p.setPen(pen(QColor(40, 44, 52), 1));
        p.setBrush(g);
        p.drawPath(shell);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 32, 40));
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(4 + i * 2, 6.8), 0.7, 0.7);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPointF(5 + i * 2, 9.2), 0.7, 0.7);
    },
    [](QPainter& p) {  // Printer
        box(p, QRectF(4.5, 0.5, 7, 6), QColor(255, 255, 255), QColor(230, 230, 230),
            QColor(90, 90, 90), 0);
        box(p, QRectF(0.5, 5.5, 15, 7), QColor(210, 212, 218), QColor(130, 134, 144),
            QColor(40, 42, 50), 1.5);
        box(p, QRectF(3.5, 11.5, 9, 4), QColor(255, 255, 255), QColor(235, 235, 235),
            QColor(90, 90, 90), 0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 230, 80));
        p.drawEllipse(QPointF(13, 8), 0.9, 0.9);
    },
    [](QPainter& p) {  // Net
        p.setPen(pen(QColor(40, 90, 180), 1.2));
        p.drawLine(QPointF(8, 4), QPointF(3.5, 12));
        p.drawLine(QPointF(8, 4), QPointF(12.5, 12));
        p.drawLine(QPointF(3.5, 12), QPointF(12.5, 12));
        // The edges are drawn first so the three nodes cover the line ends. Each node's gradient
        // centre is shifted one pixel up and left for a highlight.
        const QPointF nodes[] = {{8, 4}, {3.5, 12}, {12.5, 12}};
        for (const QPointF& n : nodes) {
            QRadialGradient g(n + QPointF(-1, -1), 4);
            g.setColorAt(0, QColor(170, 220, 255));
            g.setColorAt(1, QColor(30, 90, 200));
            p.setPen(pen(QColor(10, 30, 80), 0.8));
            p.setBrush(g);
            p.drawEllipse(n, 2.8, 2.8);
        }
    },
    [](QPainter& p) { floppyIcon(p, QRectF(1.5, 1.5, 13, 13)); },  // FloppyDisk
}};

// Same strip layout as kDeviceIcons, eight cells wide.
const std::array<Cell, 8> kDmiIcons = {{
    [](QPainter& p) {
        chipIcon(p, QColor(40, 44, 120), QStringLiteral("B"), QColor(255, 230, 90));
    },                 // BIOS
    [](QPainter& p) {  // board
        box(p, QRectF(0.5, 1.5, 15, 13), QColor(50, 160, 80), QColor(20, 100, 50),
            QColor(10, 50, 25), 1);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 36));
        p.drawRect(QRectF(3, 4, 5, 5));
        p.setBrush(QColor(230, 230, 230));
        p.drawRect(QRectF(10, 3, 3, 9));
        p.setBrush(QColor(230, 180, 50));
        p.drawRect(QRectF(3, 11, 5, 1.5));
    },
    [](QPainter& p) {
        chipIcon(p, QColor(120, 126, 140), QStringLiteral("C"), QColor(20, 20, 30));
    },                 // CPU
    [](QPainter& p) {  // cache
        chipIcon(p, QColor(30, 110, 60), QString(), Qt::white);
        QPainterPath bolt;
        bolt.moveTo(9, 4);
        bolt.lineTo(6, 8.5);
        bolt.lineTo(8, 8.5);
        bolt.lineTo(7, 12);
        bolt.lineTo(10.5, 7);
        bolt.lineTo(8.5, 7);
        bolt.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 230, 60));
        p.drawPath(bolt);
    },
    [](QPainter& p) { kDeviceIcons[12](p); },  // port connectors
    [](QPainter& p) {                          // system slots
        box(p, QRectF(0.5, 3.5, 15, 4), QColor(240, 238, 228), QColor(200, 196, 180),
            QColor(60, 60, 60), 0);
        box(p, QRectF(0.5, 9.5, 15, 4), QColor(240, 238, 228), QColor(200, 196, 180),
            QColor(60, 60, 60), 0);
        p.setPen(pen(QColor(40, 40, 40), 1));
        p.drawLine(QPointF(2, 5.5), QPointF(14, 5.5));
        p.drawLine(QPointF(2, 11.5), QPointF(14, 11.5));
    },
    [](QPainter& p) { chipIcon(p, QColor(90, 94, 104), QString(), Qt::white); },
    [](QPainter& p) { chipIcon(p, QColor(90, 94, 104), QString(), Qt::white); },
}};

template <size_t Count>
QImage iconStrip(const std::array<Cell, Count>& cells) {
    // The tree views draw these without a mask, on their white background.
    QImage img(static_cast<int>(Count) * 16, 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // save and restore around each cell stop its clip and translation from carrying into the next.
    // The clip keeps strokes that reach past a cell's 16 pixels, such as round caps at the edge,
    // out of its neighbour. The device strip comes out 256 x 16 and the DMI strip 128 x 16.
    for (size_t i = 0; i < Count; ++i) {
        p.save();
        p.setClipRect(QRect(int(i) * 16, 0, 16, 16));
        p.translate(double(i) * 16, 0);
        cells[i](p);
        p.restore();
    }
    return img;
}

// The program's icon for the desktop's icon theme: the tray badge at the
// theme's fixed sizes, and the same drawing as SVG for the scalable folder.
// Both follow trayIcon's geometry, so the menu shows what the tray shows.
QByteArray trayIconSvg() {
    // Uses trayIcon's formulas at a fixed side of 48, so k = 1.5. The badge starts at inset 1.25
    // with side 45.5 and corner radius 10.56. The highlight ring sits 1.2 further in, with side
    // 43.1 and radius 9.12.
    const double s = 48, k = s / 32.0;
    const double inset = 0.5 + k * 0.5, side = s - 1 - k;
    QByteArray svg;
    // Six significant digits keep values such as 0.56 × 48 = 26.88 exact while dropping the tail
    // digits of doubles.
    auto num = [](double v) { return QByteArray::number(v, 'g', 6); };
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg +=
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
        "viewBox=\"0 0 48 48\">\n";
    svg += "  <defs>\n    <linearGradient id=\"body\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n";
    // These stops are trayIcon's normal-state colours in hex: #6e7888 is (110, 120, 136), #343a44
    // is (52, 58, 68) and #181b20 is (24, 27, 32). The stroke #08090b is its outline (8, 9, 11),
    // and its width k matches max(1, k) at this size.
    svg += "      <stop offset=\"0\" stop-color=\"#6e7888\"/>\n";
    svg += "      <stop offset=\"0.5\" stop-color=\"#343a44\"/>\n";
    svg += "      <stop offset=\"1\" stop-color=\"#181b20\"/>\n    </linearGradient>\n  </defs>\n";
    svg += "  <rect x=\"" + num(inset) + "\" y=\"" + num(inset) + "\" width=\"" + num(side) +
           "\" height=\"" + num(side) + "\" rx=\"" + num(s * 0.22) +
           "\" fill=\"url(#body)\" stroke=\"#08090b\" stroke-width=\"" + num(k) + "\"/>\n";
    // Stroke opacity 0.275 matches trayIcon's white at alpha 70 (70 / 255). With no stroke-width
    // given, SVG draws it 1 wide, like the 1.0 pen there.
    svg += "  <rect x=\"" + num(inset + 1.2) + "\" y=\"" + num(inset + 1.2) + "\" width=\"" +
           num(side - 2.4) + "\" height=\"" + num(side - 2.4) + "\" rx=\"" + num(s * 0.19) +
           "\" fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"0.275\"/>\n";
    // Must stay equal to the pulse table in trayIcon.
    const std::array<QPointF, 7> pts = {{{0.10, 0.56},
                                         {0.33, 0.56},
                                         {0.44, 0.20},
                                         {0.58, 0.82},
                                         {0.68, 0.44},
                                         {0.75, 0.56},
                                         {0.90, 0.56}}};
    QByteArray points;
    for (const QPointF& q : pts) {
        // Points are joined by single spaces with no leading one, giving "4.8,26.88 15.84,26.88
        // ...".
        points += (points.isEmpty() ? "" : " ") + num(q.x() * s) + "," + num(q.y() * s);
    }
    const char* line =
        "fill=\"none\" stroke=\"#5aff82\" stroke-linecap=\"round\" "
        "stroke-linejoin=\"round\"";
    // The glow polyline goes first, at opacity 0.314 (80 / 255) and width 2.6 × 2.2 = 5.72, then
    // the full line at 2.6. These are the order, colour (#5aff82 is 90, 255, 130) and widths
    // trayIcon uses above 22 pixels.
    svg += "  <polyline points=\"" + points + "\" " + line + " stroke-opacity=\"0.314\" " +
           "stroke-width=\"" + num(2.6 * 2.2) + "\"/>\n";
    svg += "  <polyline points=\"" + points + "\" " + line + " stroke-width=\"2.6\"/>\n";
    svg += "</svg>\n";
    return svg;
}

// Draws each size once and stores three pictures under one id: the 32-pixel one as "<id>.png", the
// 22 and 16 pixel ones with a size suffix. Each is passed the same one-entry colour list of fully
// transparent black.
void iconSizes(Sink& out, int id, const std::function<QImage(int)>& draw, Depth depth) {
    out.picture(QStringLiteral("icon/%1.png").arg(id), draw(32), depth, {qRgba(0, 0, 0, 0)});
    out.picture(QStringLiteral("icon/%1-22.png").arg(id), draw(22), depth, {qRgba(0, 0, 0, 0)});
    out.picture(QStringLiteral("icon/%1-16.png").arg(id), draw(16), depth, {qRgba(0, 0, 0, 0)});
}

}  // namespace

// Produces the tray icons in both states and the warning icon at three sizes, the desktop icons
// and SVG, the chart cursor, the warning-line frame and mask, and the two list-icon strips.
void makeSymbolArt(Sink& out) {
    iconSizes(
        out, 110, [](int s) { return trayIcon(s, false); }, Depth::Indexed8);
    iconSizes(
        out, 179, [](int s) { return trayIcon(s, true); }, Depth::Indexed8);
    iconSizes(out, 182, warningIcon, Depth::Indexed8);
    // The desktop copies keep full alpha and add a 48-pixel size that the numbered icons do not
    // have.
    for (int size : {16, 22, 32, 48}) {
        out.picture(QStringLiteral("desktop/corvane-%1.png").arg(size), trayIcon(size, false),
                    Depth::Argb32);
    }
    out.bytes(QStringLiteral("desktop/corvane.svg"), trayIconSvg());
    // The colour list is transparent, black and white, matching chartCursor's canvas, outline and
    // fill.
    out.picture(QStringLiteral("cursor/181.png"), chartCursor(), Depth::Indexed4,
                {qRgba(0, 0, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255)});

    QImage frame, mask;
    // Splits the symbol against black, the background it is shown on, into a frame and a mask
    // stored under ids 169 and 170.
    splitMasked(warningLineSymbol(), Qt::black, frame, mask);
    out.picture(bitmapPath(169), frame, Depth::Indexed8, {qRgb(0, 0, 0)});
    out.picture(bitmapPath(170), mask, Depth::Indexed4, {qRgb(0, 0, 0), qRgb(255, 255, 255)});

    // The device strip is stored at 24-bit depth with no colour list. The DMI strip, built the
    // same way, is stored at Indexed4 with white given as a colour.
    out.picture(bitmapPath(210), iconStrip(kDeviceIcons), Depth::Rgb24);
    out.picture(bitmapPath(211), iconStrip(kDmiIcons), Depth::Indexed4, {qRgb(255, 255, 255)});
}

}  // namespace artgen
