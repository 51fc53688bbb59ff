// Textures and meshes of the two small 3D scenes: the side panel (a card
// swinging towards the viewer, two spinning gears) and the corridor of the
// Basic view.
#include "tools/artgen/artkit.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace artgen {
namespace {

// Builds the pen used for traces, chip pins, outlines and seams. Round caps and joins soften the
// ends and bends of each stroke.
QPen pen(const QColor& c, double w) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws count traces, each made of a straight run of length a, then a 45-degree jog of b, then a
// straight run of c. Each trace ends in two round pads. Every trace takes exactly seven draws from
// an Rng seeded with noiseKey, so a given key always gives the same layout. Reordering the draws
// reshuffles every trace after the change. litShare is the chance that a trace glows; for example,
// 0.15 over 60 traces gives about nine lit ones.
void circuitTraces(QPainter& p, const QRect& area, std::uint32_t noiseKey, int count,
                   const QColor& dim, const QColor& lit, double litShare) {
    Rng rng(noiseKey);
    p.save();
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        // Start points are snapped to an 8-pixel grid inside area. For example, with width 256 and
        // unit() of 0.5, the offset is floor(16) * 8 = 128.
        const double x = area.left() + std::floor(rng.unit() * area.width() / 8) * 8;
        const double y = area.top() + std::floor(rng.unit() * area.height() / 8) * 8;
        // b is used for both the x and y step, which is what makes the middle segment exactly
        // diagonal.
        const double a = 16 + rng.unit() * 80, b = 8 + rng.unit() * 32, c = 8 + rng.unit() * 60;
        // +1 sends the diagonal downward, because y grows downward in QPainter; -1 sends it
        // upward.
        const double dir = rng.unit() < 0.5 ? 1 : -1;
        QPainterPath path;
        path.moveTo(x, y);
        path.lineTo(x + a, y);
        path.lineTo(x + a + b, y + dir * b);
        path.lineTo(x + a + b + c, y + dir * b);
        const bool glow = rng.unit() < litShare;
        if (glow) {
            // A wide translucent stroke (alpha 70, width 4) is drawn under the 1.4-pixel line to
            // form the glow halo.
            p.setPen(pen(QColor(lit.red(), lit.green(), lit.blue(), 70), 4));
            p.drawPath(path);
        }
        p.setPen(pen(glow ? lit : dim, 1.4));
        p.drawPath(path);
        // The pads are drawn with the brush only, so no outline is added to them.
        p.setPen(Qt::NoPen);
        p.setBrush(glow ? lit : dim.lighter(130));
        p.drawEllipse(QPointF(x, y), 2.2, 2.2);
        p.drawEllipse(QPointF(x + a + b + c, y + dir * b), 2.2, 2.2);
        // The brush is cleared again so that the next trace's drawPath strokes the path instead of
        // filling it.
        p.setBrush(Qt::NoBrush);
    }
    // Restores the caller's pen and brush, which were saved on entry.
    p.restore();
}

// The pins are drawn first, outside the top and bottom edges. The body is drawn afterwards, so its
// outline covers the pins' inner ends. Pins are spaced 4 pixels apart from left+3 until before
// right-2; a 40-pixel-wide chip gets 9 pins per side. The function leaves the painter with a black
// pen and a gradient brush.
void smallChip(QPainter& p, const QRectF& r) {
    p.setPen(pen(QColor(200, 200, 200), 1));
    for (double x = r.left() + 3; x < r.right() - 2; x += 4) {
        p.drawLine(QPointF(x, r.top() - 3), QPointF(x, r.top()));
        p.drawLine(QPointF(x, r.bottom()), QPointF(x, r.bottom() + 3));
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(50, 52, 58));
    g.setColorAt(1, QColor(16, 17, 20));
    p.setPen(pen(QColor(0, 0, 0), 1));
    p.setBrush(g);
    p.drawRect(r);
}

// Draws a dark blue radial glow centred slightly above the middle. Faint traces and 70 small dots
// go on top, then grain. Seeds 3160, 3161 and 3162 keep the traces, the dots and the grain on
// separate streams.
QImage sideBackground() {
    QImage img(256, 256, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QRadialGradient g(QPointF(128, 110), 190);
    g.setColorAt(0, QColor(24, 70, 120));
    g.setColorAt(0.6, QColor(10, 30, 64));
    g.setColorAt(1, QColor(4, 10, 24));
    p.fillRect(img.rect(), g);
    // The area reaches 60 pixels past the left edge and 20 pixels above the top. Traces that start
    // there enter from outside the image instead of all beginning inside it.
    circuitTraces(p, QRect(-60, -20, 316, 296), 3160, 60, QColor(30, 80, 130),
                  QColor(120, 230, 255), 0.15);
    Rng rng(3161);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        const QPointF c(rng.unit() * 256, rng.unit() * 256);
        const double r = 0.6 + rng.unit() * 1.2;
        // Dot alpha ranges from 60 to 210.
        p.setBrush(QColor(200, 230, 255, 60 + int(rng.unit() * 150)));
        p.drawEllipse(c, r, r);
    }
    // The painter is ended before the image is passed on to addGrain.
    p.end();
    addGrain(img, 1.5, 3162);
    return img;
}

// Brightness is computed per pixel. ring gives every whole-pixel distance from the centre a random
// offset, which produces concentric bands. light = cos(2θ - 0.8) adds two opposite bright lobes.
// For example, at the right edge (θ ≈ 0), light ≈ 0.5 + 0.5·0.70 = 0.85, so red ≈ 150 + 68 + n.
QImage brassTexture() {
    // Radial machining marks on brass, for the spinning gears.
    QImage img(256, 256, QImage::Format_RGB32);
    Rng rng(3170);
    // The farthest corner lies hypot(127.5, 127.5) ≈ 180.3 from the centre. The 182 entries
    // therefore cover every truncated distance, and the min with 181 keeps the index in range.
    std::vector<double> ring(182);
    for (auto& r : ring)
        r = rng.signedUnit();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double d = std::hypot(x - 127.5, y - 127.5);
            const double n = ring[size_t(std::min(181.0, d))] * 10;
            const double light = 0.5 + 0.5 * std::cos(std::atan2(y - 127.5, x - 127.5) * 2 - 0.8);
            const int r = std::clamp(int(150 + light * 80 + n), 0, 255);
            const int gg = std::clamp(int(110 + light * 70 + n), 0, 255);
            // Blue receives only half the band offset.
            const int b = std::clamp(int(40 + light * 40 + n * 0.5), 0, 255);
            img.setPixel(x, y, qRgb(r, gg, b));
        }
    return img;
}

// The board is built in order: a gradient, then traces, then the processor, labels, small chips
// and edge-connector fingers. Components are painted after the traces so that they cover them.
QImage cardTexture() {
    // The face of the swinging card: a processor board.
    QImage img(256, 256, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 256, 256);
    g.setColorAt(0, QColor(30, 130, 80));
    g.setColorAt(1, QColor(14, 80, 48));
    p.fillRect(img.rect(), g);
    circuitTraces(p, QRect(0, 0, 256, 256), 3180, 40, QColor(60, 170, 110), QColor(200, 255, 220),
                  0.1);
    // Processor in the middle with its heat spreader.
    const QRectF cpu(78, 70, 100, 100);
    p.setPen(pen(QColor(200, 170, 80), 1));
    // Pins are spaced 5 pixels apart, from x = 82 while x < 176. That gives 19 pins above and 19
    // below the processor.
    for (double t = cpu.left() + 4; t < cpu.right() - 2; t += 5) {
        p.drawLine(QPointF(t, cpu.top() - 5), QPointF(t, cpu.top()));
        p.drawLine(QPointF(t, cpu.bottom()), QPointF(t, cpu.bottom() + 5));
    }
    QLinearGradient s(cpu.topLeft(), cpu.bottomRight());
    s.setColorAt(0, QColor(235, 238, 244));
    s.setColorAt(1, QColor(130, 136, 150));
    p.setPen(pen(QColor(30, 30, 36), 2));
    p.setBrush(s);
    p.drawRoundedRect(cpu, 6, 6);
    p.setFont(sansFont(16, true));
    p.setPen(QColor(50, 56, 70));
    p.drawText(cpu.adjusted(0, -14, 0, 0), Qt::AlignCenter, QStringLiteral("CORVANE"));
    p.setFont(sansFont(12, true));
    p.drawText(cpu.adjusted(0, 30, 0, 0), Qt::AlignCenter, QStringLiteral("MONITOR"));
    // Four chips sit 56 pixels apart along the bottom, at x = 20, 76, 132 and 188. Three more are
    // stacked down the left side.
    for (int i = 0; i < 4; ++i)
        smallChip(p, QRectF(20 + i * 56, 200, 40, 22));
    for (int i = 0; i < 3; ++i)
        smallChip(p, QRectF(18, 24 + i * 50, 34, 20));
    // Clears the black pen left by smallChip; otherwise the fingers would be outlined.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 196, 70));
    // Draws 31 gold fingers, 5 pixels wide every 8 pixels, from y = 238 to 254.
    for (int x = 6; x < 250; x += 8)
        p.drawRect(QRectF(x, 238, 5, 16));
    p.end();
    return img;
}

// Paints a bright radial centre fading to near black, then five faint rings at radii 40, 62, 84,
// 106 and 128. Finally it draws the name with a drop shadow.
QImage corridorEnd() {
    // A bright exit at the end of the corridor, with the product name.
    QImage img(256, 256, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QRadialGradient g(QPointF(128, 128), 150);
    g.setColorAt(0, QColor(220, 250, 255));
    g.setColorAt(0.25, QColor(90, 200, 255));
    g.setColorAt(0.6, QColor(20, 70, 140));
    g.setColorAt(1, QColor(6, 16, 36));
    p.fillRect(img.rect(), g);
    p.setPen(pen(QColor(255, 255, 255, 90), 2));
    p.setBrush(Qt::NoBrush);
    for (int r = 40; r < 130; r += 22)
        p.drawEllipse(QPointF(128, 128), r, r);
    QFont f = sansFont(34, true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(f);
    p.setPen(QColor(0, 40, 90, 160));
    // The dark shadow, offset by 2 pixels, must be drawn before the white text so that the white
    // covers it.
    p.drawText(QRectF(2, 2, 256, 256), Qt::AlignCenter, QStringLiteral("CORVANE"));
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRectF(0, 0, 256, 256), Qt::AlignCenter, QStringLiteral("CORVANE"));
    p.end();
    return img;
}

// Lays down a gradient, then 220 traces and one chip per 64-pixel column, with up to 10 pixels of
// jitter. It then adds seams at x = 0, 256, 512 and 768, each with six lights. The traces' area
// starts at x = -80, so some traces enter across the left edge.
QImage corridorWall() {
    // One long circuit-board wall; it repeats along the corridor.
    const int w = 1024, h = 256;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(18, 70, 60));
    g.setColorAt(0.5, QColor(24, 96, 80));
    g.setColorAt(1, QColor(12, 50, 44));
    p.fillRect(img.rect(), g);
    circuitTraces(p, QRect(-80, 0, w + 80, h), 1630, 220, QColor(50, 140, 110),
                  QColor(140, 255, 230), 0.12);
    Rng rng(1631);
    for (int i = 0; i < 16; ++i) {
        const double x = 20 + i * 64 + rng.unit() * 10;
        const double y = 30 + rng.unit() * 160;
        smallChip(p, QRectF(x, y, 30 + rng.unit() * 14, 18 + rng.unit() * 16));
    }
    // Panel seams every 256 pixels with a row of status lights.
    for (int x = 0; x < w; x += 256) {
        p.setPen(pen(QColor(4, 20, 16), 3));
        p.drawLine(QPointF(x, 0), QPointF(x, h));
        for (int k = 0; k < 6; ++k) {
            // The red lights follow (k + panel) % 3 == 0. Panel 0 lights k = 0 and 3, panel 1
            // lights k = 2 and 5, and so on, so the pattern shifts from panel to panel.
            const QColor c = (k + x / 256) % 3 == 0 ? QColor(255, 80, 60) : QColor(80, 255, 120);
            p.setPen(Qt::NoPen);
            // A translucent halo of radius 5 goes under a solid core of radius 2.5.
            p.setBrush(QColor(c.red(), c.green(), c.blue(), 80));
            p.drawEllipse(QPointF(x + 14, 40 + k * 34), 5, 5);
            p.setBrush(c);
            p.drawEllipse(QPointF(x + 14, 40 + k * 34), 2.5, 2.5);
        }
    }
    p.end();
    addGrain(img, 1.5, 1632);
    return img;
}

// Starts from brushed metal. A seam at y = 128 splits the image into two plates. Rivets sit 16
// pixels in from each plate's corners, at y = 16, 112, 144 and 240.
QImage corridorCeiling() {
    QImage img = brushedMetal(256, 256, QColor(70, 76, 86), 1.6, 1650);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A light strip down the middle, between two plates.
    QLinearGradient strip(96, 0, 160, 0);
    strip.setColorAt(0, QColor(255, 255, 255, 0));
    strip.setColorAt(0.3, QColor(200, 235, 255, 220));
    strip.setColorAt(0.5, QColor(255, 255, 255, 255));
    strip.setColorAt(0.7, QColor(200, 235, 255, 220));
    strip.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(96, 0, 64, 256), strip);
    p.setPen(pen(QColor(20, 22, 26), 2));
    p.drawLine(QPointF(0, 128), QPointF(256, 128));
    for (const QPointF& c :
         {QPointF(16, 16), QPointF(240, 16), QPointF(16, 112), QPointF(240, 112), QPointF(16, 144),
          QPointF(240, 144), QPointF(16, 240), QPointF(240, 240)})
        rivet(p, c, 4, QColor(80, 86, 96));
    p.end();
    return img;
}

// Bumps sit every 16 pixels, with odd rows offset so that they stagger. A dark copy offset by (1,
// 0.7) in the rotated frame is drawn under each light bump to act as its shadow. The function
// finishes with a border and a yellow stripe.
QImage corridorFloor() {
    // Diamond-plate floor tiles.
    QImage img = brushedMetal(256, 256, QColor(54, 58, 64), 1.2, 1610);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int y = 0; y < 256; y += 16)
        for (int x = ((y / 16) % 2) * 8; x < 256; x += 16) {
            p.save();
            // Translating before rotating turns each bump about its own point (x+4, y+8).
            // save/restore keeps the transform from piling up across bumps.
            p.translate(x + 4, y + 8);
            p.rotate(45);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 90));
            p.drawRoundedRect(QRectF(-5, -1.3, 11, 3.2), 1.5, 1.5);
            p.setBrush(QColor(150, 156, 166));
            p.drawRoundedRect(QRectF(-6, -2, 11, 3), 1.5, 1.5);
            p.restore();
        }
    p.setPen(pen(QColor(18, 20, 24), 3));
    p.setBrush(Qt::NoBrush);
    // The rect is inset by 1.5 so that the 3-pixel stroke spans 0 to 3 and stays fully inside the
    // image.
    p.drawRect(QRectF(1.5, 1.5, 253, 253));
    p.setPen(pen(QColor(230, 190, 40), 6));
    p.drawLine(QPointF(0, 10), QPointF(256, 10));
    p.end();
    return img;
}

// ---- meshes ----------------------------------------------------------------

struct Vertex {
    // Position, normal and texture coordinate of one vertex. Both writers read these fields by
    // name.
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// Each face holds three indices into vertices.
struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::array<quint32, 3>> faces;
};

// An axis-aligned box with its own vertices per face, so every face is flat
// shaded and carries the whole texture.
void addBox(Mesh& m, float x0, float y0, float z0, float x1, float y1, float z1) {
    // Holds one side's outward normal and its four corners. The corners are in the order that uv
    // and the two triangles below expect.
    struct Face {
        float n[3];
        float c[4][3];
    };
    const Face faces[6] = {
        {{0, 1, 0}, {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}},
        {{0, -1, 0}, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}},
        {{1, 0, 0}, {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}},
        {{-1, 0, 0}, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}},
        {{0, 0, 1}, {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}},
        {{0, 0, -1}, {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}},
    };
    // Corner k receives uv[k], so corner 0 maps to (0, 1) and corner 2 maps to (1, 0).
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (const Face& f : faces) {
        // base is the index of this side's first new vertex. The quad is split along the diagonal
        // from corner 0 to corner 2. Each box adds 24 vertices and 12 triangles.
        const quint32 base = quint32(m.vertices.size());
        for (int k = 0; k < 4; ++k)
            m.vertices.push_back(
                {f.c[k][0], f.c[k][1], f.c[k][2], f.n[0], f.n[1], f.n[2], uv[k][0], uv[k][1]});
        m.faces.push_back({base, base + 1, base + 2});
        m.faces.push_back({base, base + 2, base + 3});
    }
}

// The mesh is made of four boxes: a 200×24×500 slab, a processor block on the +y face (y from 12
// to 30), and two low strips near the ends. That comes to 96 vertices and 48 triangles.
Mesh cardModel() {
    // The board seen face-on (+y towards the viewer after the scene turns
    // it), with the processor standing out of it.
    Mesh m;
    addBox(m, -100, -12, -250, 100, 12, 250);
    addBox(m, -50, 12, -60, 50, 30, 60);
    addBox(m, -70, 12, -200, 70, 20, -150);
    addBox(m, -70, 12, 150, 70, 20, 200);
    return m;
}

// The rim has 32 points, 11.25 degrees apart. Within each group of four, i % 4 values 1 and 2 sit
// on the outer radius, so each tooth has a flat top between two inner points. Both caps are
// triangle fans around a centre vertex, and each rim edge gets its own side quad. The gear has 194
// vertices and 128 faces.
Mesh gearModel() {
    // A flat gear with eight teeth, centred on the origin, axis along z.
    Mesh m;
    const int teeth = 8;
    const int steps = teeth * 4;
    const float outer = 100, inner = 76, half = 16;
    std::vector<std::array<float, 2>> rim;
    for (int i = 0; i < steps; ++i) {
        const double a = i * 2 * M_PI / steps;
        const float r = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
        rim.push_back({float(std::cos(a) * r), float(std::sin(a) * r)});
    }
    for (int side = 0; side < 2; ++side) {
        const float z = side ? half : -half;
        const float nz = side ? 1.f : -1.f;
        const quint32 centre = quint32(m.vertices.size());
        m.vertices.push_back({0, 0, z, 0, 0, nz, 0.5f, 0.5f});
        for (const auto& q : rim)
            m.vertices.push_back(
                {q[0], q[1], z, 0, 0, nz, 0.5f + q[0] / (2 * outer), 0.5f - q[1] / (2 * outer)});
        for (int i = 0; i < steps; ++i) {
            const quint32 a = centre + 1 + quint32(i), b = centre + 1 + quint32((i + 1) % steps);
            // The back cap lists each triangle in reverse order, so its winding turns the opposite
            // way, matching its opposite normal.
            if (side)
                m.faces.push_back({centre, a, b});
            else
                m.faces.push_back({centre, b, a});
        }
    }
    for (int i = 0; i < steps; ++i) {
        const auto& a = rim[size_t(i)];
        const auto& b = rim[size_t((i + 1) % steps)];
        // Rotates the edge direction (dx, dy) to (dy, -dx). Because the rim runs counterclockwise,
        // this normal points out of the gear. Adjacent rim points always differ, so len is never
        // zero.
        float nx = b[1] - a[1], ny = -(b[0] - a[0]);
        const float len = std::hypot(nx, ny);
        nx /= len;
        ny /= len;
        const quint32 base = quint32(m.vertices.size());
        // u wraps once around the rim. v goes from 1 at the back face to 0 at the front face.
        // Every edge gets four vertices of its own, so each flank is flat shaded.
        const float u0 = float(i) / steps, u1 = float(i + 1) / steps;
        m.vertices.push_back({a[0], a[1], -half, nx, ny, 0, u0, 1});
        m.vertices.push_back({b[0], b[1], -half, nx, ny, 0, u1, 1});
        m.vertices.push_back({b[0], b[1], half, nx, ny, 0, u1, 0});
        m.vertices.push_back({a[0], a[1], half, nx, ny, 0, u0, 0});
        m.faces.push_back({base, base + 1, base + 2});
        m.faces.push_back({base, base + 2, base + 3});
    }
    return m;
}

// Fixed notation with six decimals, so no exponent form appears.
QString num(float v) { return QString::number(double(v), 'f', 6); }

QByteArray textX(const Mesh& m, const QString& name) {
    QString s =
        QStringLiteral("xof 0302txt 0032\n\nMesh %1 {\n  %2;\n").arg(name).arg(m.vertices.size());
    // Items are separated by "," and the last one ends with ";". For example, three vertices give
    // "x;y;z;," twice followed by "x;y;z;;". An empty list writes nothing, not even the ";".
    auto list = [&](size_t n, const std::function<QString(size_t)>& item) {
        for (size_t i = 0; i < n; ++i)
            s += QStringLiteral("  %1%2\n")
                     .arg(item(i), i + 1 < n ? QStringLiteral(",") : QStringLiteral(";"));
    };
    auto faceList = [&]() {
        s += QStringLiteral("  %1;\n").arg(m.faces.size());
        list(m.faces.size(), [&](size_t i) {
            return QStringLiteral("3;%1,%2,%3;")
                .arg(m.faces[i][0])
                .arg(m.faces[i][1])
                .arg(m.faces[i][2]);
        });
    };
    list(m.vertices.size(), [&](size_t i) {
        const Vertex& v = m.vertices[i];
        return QStringLiteral("%1;%2;%3;").arg(num(v.x), num(v.y), num(v.z));
    });
    faceList();
    s += QStringLiteral("\n  MeshNormals {\n  %1;\n").arg(m.vertices.size());
    list(m.vertices.size(), [&](size_t i) {
        const Vertex& v = m.vertices[i];
        return QStringLiteral("%1;%2;%3;").arg(num(v.nx), num(v.ny), num(v.nz));
    });
    faceList();
    s += QStringLiteral("  }\n\n  MeshTextureCoords {\n  %1;\n").arg(m.vertices.size());
    list(m.vertices.size(), [&](size_t i) {
        const Vertex& v = m.vertices[i];
        return QStringLiteral("%1;%2;").arg(num(v.u), num(v.v));
    });
    s += QStringLiteral("  }\n}\n");
    // Every character written is ASCII.
    return s.toLatin1();
}

// The binary form: little-endian 16-bit tokens, names and lists carrying
// 32-bit counts, 32-bit floats.
class BinaryX {
public:
    // Starts the data with the 16-byte binary .x header.
    BinaryX() { data_.append("xof 0302bin 0032"); }
    void name(const QByteArray& n) {
        token(1);
        dword(quint32(n.size()));
        data_.append(n);
    }
    void open() { token(0x0A); }
    void close() { token(0x0B); }
    void ints(const std::vector<quint32>& v) {
        token(6);
        dword(quint32(v.size()));
        for (quint32 x : v)
            dword(x);
    }
    void floats(const std::vector<float>& v) {
        token(7);
        dword(quint32(v.size()));
        for (float f : v) {
            quint32 bits;
            // memcpy copies the float's raw bits into an integer without breaking aliasing rules.
            std::memcpy(&bits, &f, sizeof bits);
            dword(bits);
        }
    }
    QByteArray bytes() const { return data_; }

private:
    void token(quint16 t) {
        const quint16 le = qToLittleEndian(t);
        data_.append(reinterpret_cast<const char*>(&le), 2);
    }
    void dword(quint32 v) {
        const quint32 le = qToLittleEndian(v);
        data_.append(reinterpret_cast<const char*>(&le), 4);
    }
    QByteArray data_;
};

QByteArray binaryX(const Mesh& m, const QByteArray& meshName) {
    BinaryX x;
    const quint32 n = quint32(m.vertices.size());
    std::vector<quint32> faces{quint32(m.faces.size())};
    for (const auto& f : m.faces)
        faces.insert(faces.end(), {3u, f[0], f[1], f[2]});
    std::vector<float> pos, nrm, uv;
    for (const Vertex& v : m.vertices) {
        pos.insert(pos.end(), {v.x, v.y, v.z});
        nrm.insert(nrm.end(), {v.nx, v.ny, v.nz});
        uv.insert(uv.end(), {v.u, v.v});
    }
    x.name("Mesh");
    x.name(meshName);
    x.open();
    x.ints({n});
    x.floats(pos);
    x.ints(faces);
    x.name("MeshNormals");
    x.open();
    x.ints({n});
    x.floats(nrm);
    x.ints(faces);
    x.close();
    x.name("MeshTextureCoords");
    x.open();
    x.ints({n});
    x.floats(uv);
    x.close();
    x.close();
    return x.bytes();
}

// The path is relative to the folder that the Sink writes into.
QString texturePath(int id) { return QStringLiteral("texture/%1.png").arg(id); }

}  // namespace

// Every drawing function seeds its own generators. The call order therefore does not change any
// output. The ceiling is written as Rgb24 and the other textures as Indexed8. The card mesh is
// written in binary and the gear mesh as text.
void makeSceneArt(Sink& out) {
    out.picture(texturePath(316), sideBackground(), Depth::Indexed8);
    out.picture(texturePath(317), brassTexture(), Depth::Indexed8);
    out.picture(texturePath(318), cardTexture(), Depth::Indexed8);
    out.picture(texturePath(162), corridorEnd(), Depth::Indexed8);
    out.picture(texturePath(163), corridorWall(), Depth::Indexed8);
    out.picture(texturePath(165), corridorCeiling(), Depth::Rgb24);
    out.picture(texturePath(161), corridorFloor(), Depth::Indexed8);
    out.bytes(QStringLiteral("mesh/319.x"), binaryX(cardModel(), "CardModel"));
    out.bytes(QStringLiteral("mesh/320.x"), textX(gearModel(), QStringLiteral("GearModel")));
}

}  // namespace artgen
