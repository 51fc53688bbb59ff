/*
 * Drawing helpers for generated artwork: a seeded xorshift generator feeds brushedMetal and
 * addGrain, so the same key always gives the same pixels, and painter helpers draw bevels,
 * grooves, rivets and engraved text. splitMasked turns an ARGB picture into a frame and a
 * black-and-white mask, and toIndexed reduces an image to a palette by median cut over a sorted
 * colour histogram, then maps each pixel to its nearest entry. Sink writes pictures at a chosen
 * depth as PNG, or raw bytes, below one root folder, creating folders and counting written and
 * failed files.
 */
#include "tools/artgen/artkit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace artgen {

// A state of zero shifts and xors to zero again, so the sequence only varies when the state is
// nonzero.
std::uint32_t Rng::next() {
    // xorshift32: tiny, fast and the same everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Keeps the top 24 bits, which a double holds exactly, and divides by 2^24, giving [0, 1): next()
// of 0xFFFFFFFF gives 16777215/16777216.
double Rng::unit() { return (next() >> 8) / double(1u << 24); }

QColor mix(const QColor& a, const QColor& b, double t) {
    // t is clamped, so values outside 0..1 give a or b; t of 0.5 gives each channel's midpoint,
    // alpha included.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The same delta goes to red, green and blue, each clamped, with alpha kept: (250, 10, 100) shaded
// by 20 becomes (255, 30, 120).
QColor shade(const QColor& c, int delta) {
    return QColor(std::clamp(c.red() + delta, 0, 255), std::clamp(c.green() + delta, 0, 255),
                  std::clamp(c.blue() + delta, 0, 255), c.alpha());
}

// Sliding mean over i-radius..i+radius, with the window cut short at both ends so edge values
// average fewer neighbours: radius 1 on {3, 6, 9} gives {4.5, 6, 7.5}. The window always holds
// index i, so count never reaches zero.
static void boxBlur(std::vector<double>& v, int radius) {
    if (v.empty() || radius <= 0)
        return;
    const int n = int(v.size());
    std::vector<double> out(v.size());
    double sum = 0;
    int count = 0;
    // Preloads indexes 0..radius-1 so that the first step, which adds v[radius], completes the
    // window for i = 0.
    for (int i = 0; i < std::min(radius, n); ++i) {
        sum += v[size_t(i)];
        ++count;
    }
    for (int i = 0; i < n; ++i) {
        if (i + radius < n) {
            sum += v[size_t(i + radius)];
            ++count;
        }
        if (i - radius - 1 >= 0) {
            sum -= v[size_t(i - radius - 1)];
            --count;
        }
        out[size_t(i)] = sum / count;
    }
    v.swap(out);
}

// Each pixel is base plus round(amplitude times a row tone, a column streak and fresh noise), with
// the same offset on all three channels, so the plate keeps the base hue.
QImage brushedMetal(int w, int h, const QColor& base, double amplitude, std::uint32_t noiseKey) {
    Rng rng(noiseKey);
    QImage img(w, h, QImage::Format_RGB32);

    // Slow drift of the tone from row to row, like a plate brushed in strokes.
    std::vector<double> rowTone(static_cast<size_t>(h));
    for (auto& t : rowTone)
        t = rng.signedUnit();
    // Two box passes of radius 3 give each row a weighted blend of up to 13 neighbouring rows.
    boxBlur(rowTone, 3);
    boxBlur(rowTone, 3);

    std::vector<double> streak(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (auto& s : streak)
            s = rng.signedUnit();
        // A fresh streak for every row, blurred twice with radius 9, so each pixel draws on up to
        // 37 columns and the streaks change from row to row.
        boxBlur(streak, 9);
        boxBlur(streak, 9);
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double v =
                rowTone[size_t(y)] * 0.9 + streak[size_t(x)] * 3.2 + rng.signedUnit() * 0.25;
            // With amplitude 4 and v 0.6, d is round(2.4) = 2; clamping below lets a base near
            // black or white saturate.
            const int d = int(std::lround(v * amplitude));
            line[x] = qRgb(std::clamp(base.red() + d, 0, 255), std::clamp(base.green() + d, 0, 255),
                           std::clamp(base.blue() + d, 0, 255));
        }
    }
    return img;
}

void addGrain(QImage& img, double amplitude, std::uint32_t noiseKey) {
    Rng rng(noiseKey);
    const bool alpha = img.hasAlphaChannel();
    // Both formats hold one unpremultiplied QRgb per pixel, so the scanline can be read as QRgb
    // and alpha is carried through untouched.
    img = img.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int d = int(std::lround(rng.signedUnit() * amplitude));
            const QRgb c = line[x];
            line[x] = qRgba(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                            std::clamp(qBlue(c) + d, 0, 255), qAlpha(c));
        }
    }
}

// Draws depth nested outlines, each inset one pixel more and fading by 1 - i/(depth+1): depth 3
// gives alpha factors 1, 0.75 and 0.5.
void bevel(QPainter& p, const QRect& r, int depth, const QColor& light, const QColor& dark) {
    p.save();
    // Without antialiasing, one-pixel lines land on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < depth; ++i) {
        const double fade = 1.0 - double(i) / double(depth + 1);
        QColor l = light;
        l.setAlphaF(float(light.alphaF() * fade));
        QColor d = dark;
        d.setAlphaF(float(dark.alphaF() * fade));
        const QRect q = r.adjusted(i, i, -i, -i);
        p.setPen(l);
        // Light strokes stop one pixel short and dark ones start one pixel in, so the light and
        // dark strokes of a pass never paint the same pixel.
        p.drawLine(q.left(), q.top(), q.right() - 1, q.top());
        p.drawLine(q.left(), q.top(), q.left(), q.bottom() - 1);
        p.setPen(d);
        p.drawLine(q.left() + 1, q.bottom(), q.right(), q.bottom());
        p.drawLine(q.right(), q.top() + 1, q.right(), q.bottom());
    }
    p.restore();
}

void groove(QPainter& p, const QPoint& a, const QPoint& b, const QColor& dark,
            const QColor& light) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Only equal y counts as horizontal; any other pair is drawn as vertical with its highlight
    // one pixel to the right.
    const bool horizontal = a.y() == b.y();
    p.setPen(dark);
    p.drawLine(a, b);
    p.setPen(light);
    if (horizontal)
        p.drawLine(a + QPoint(0, 1), b + QPoint(0, 1));
    else
        p.drawLine(a + QPoint(1, 0), b + QPoint(1, 0));
    p.restore();
}

// A larger dark shadow offset down-right, a faint highlight offset up-left, then the dome, whose
// gradient centre sits up-left and whose radius 1.6r lets the darkest stop fall beyond the rim.
void rivet(QPainter& p, const QPointF& c, double r, const QColor& base) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    // Countersink shadow, then the dome lit from the top left.
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(c + QPointF(0.8, 0.9), r + 0.8, r + 0.8);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(c + QPointF(-0.6, -0.6), r + 0.4, r + 0.4);
    QRadialGradient g(c + QPointF(-r * 0.4, -r * 0.45), r * 1.6);
    g.setColorAt(0.0, shade(base, 95));
    g.setColorAt(0.35, shade(base, 30));
    g.setColorAt(1.0, shade(base, -35));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.restore();
}

// Dark copy up-left, light copy down-right, face on top, so the letters read as cut into the
// surface.
void engravedText(QPainter& p, const QRect& r, int flags, const QString& text, const QFont& font,
                  const QColor& face, const QColor& dark, const QColor& light) {
    p.save();
    p.setFont(font);
    p.setPen(dark);
    p.drawText(r.translated(-1, -1), flags, text);
    p.setPen(light);
    p.drawText(r.translated(1, 1), flags, text);
    p.setPen(face);
    p.drawText(r, flags, text);
    p.restore();
}

// Sized in pixels, so the text size does not depend on the screen's DPI; monoFont below follows
// the same rule.
QFont sansFont(int pixelSize, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont monoFont(int pixelSize, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// A new QImage holds uninitialised pixels, so the fill is needed before painting onto it.
QImage newArgb(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The mask is white where the background must show (alpha below 96) and black over picture; frame
// is black under white mask pixels and otherwise holds the colour already blended onto background.
void splitMasked(const QImage& argb, const QColor& background, QImage& frame, QImage& mask) {
    const QImage src = argb.convertToFormat(QImage::Format_ARGB32);
    frame = QImage(src.size(), QImage::Format_RGB32);
    mask = QImage(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* f = reinterpret_cast<QRgb*>(frame.scanLine(y));
        auto* m = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = in[x];
            const int a = qAlpha(c);
            // A soft edge pixel that is mostly background is left to the
            // background; the rest becomes picture, pre-blended onto the
            // tone it will sit on so the hard edge does not look jagged.
            if (a < 96) {
                f[x] = qRgb(0, 0, 0);
                m[x] = qRgb(255, 255, 255);
                continue;
            }
            // Alpha 192 gives t of about 0.753, so red 200 over a background red of 60 becomes
            // round(150.6 + 14.8) = 165.
            const double t = a / 255.0;
            f[x] = qRgb(int(std::lround(qRed(c) * t + background.red() * (1 - t))),
                        int(std::lround(qGreen(c) * t + background.green() * (1 - t))),
                        int(std::lround(qBlue(c) * t + background.blue() * (1 - t))));
            m[x] = qRgb(0, 0, 0);
        }
    }
}

namespace {

// One distinct colour of the image with its pixel count.
struct Entry {
    std::array<int, 4> c;  // r, g, b, a
    std::uint64_t count;
};

// Half-open range [begin, end) of entries; axis is the channel with the widest weighted spread and
// range that spread, used to choose which box to split.
struct Box {
    size_t begin, end;  // range within the entry list
    int axis = 0;
    int range = 0;
};

void measure(std::vector<Entry>& e, Box& b) {
    std::array<int, 4> lo{255, 255, 255, 255}, hi{0, 0, 0, 0};
    for (size_t i = b.begin; i < b.end; ++i)
        for (int k = 0; k < 4; ++k) {
            lo[size_t(k)] = std::min(lo[size_t(k)], e[i].c[size_t(k)]);
            hi[size_t(k)] = std::max(hi[size_t(k)], e[i].c[size_t(k)]);
        }
    // Starting at -1 makes a single-colour box, whose spreads are all 0, still get axis 0 and
    // range 0.
    b.range = -1;
    for (int k = 0; k < 4; ++k) {
        // Alpha differences matter more than colour ones at icon edges.
        const int r = (hi[size_t(k)] - lo[size_t(k)]) * (k == 3 ? 2 : 1);
        if (r > b.range) {
            b.range = r;
            b.axis = k;
        }
    }
}

}  // namespace

QImage toIndexed(const QImage& srcIn, int maxColours, const QVector<QRgb>& keep) {
    const QImage src = srcIn.convertToFormat(QImage::Format_ARGB32);
    // Every fully transparent pixel counts as the single colour 0, whatever its RGB.
    auto normalise = [](QRgb c) { return qAlpha(c) == 0 ? QRgb(0) : c; };

    std::unordered_map<QRgb, std::uint64_t> histogram;
    for (int y = 0; y < src.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x)
            ++histogram[normalise(line[x])];
    }

    QVector<QRgb> palette;
    // Kept colours take the first palette indexes in the given order and are left out of the
    // entries. If keep fills maxColours or more, room is not positive and no other colour is
    // added.
    for (QRgb k : keep)
        palette.push_back(normalise(k));

    std::vector<Entry> entries;
    for (const auto& [colour, count] : histogram) {
        if (palette.contains(colour))
            continue;
        entries.push_back({{qRed(colour), qGreen(colour), qBlue(colour), qAlpha(colour)}, count});
    }
    // Hash order is not stable across library versions; sort for reproducible output.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.c < b.c; });

    const int room = maxColours - int(palette.size());
    // When the remaining colours fit, each is taken exactly.
    if (int(entries.size()) <= room) {
        for (const Entry& e : entries)
            palette.push_back(qRgba(e.c[0], e.c[1], e.c[2], e.c[3]));
    } else if (room > 0) {
        std::vector<Box> boxes{{0, entries.size()}};
        measure(entries, boxes[0]);
        // Splitting stops when the boxes fill the room or no box holds two colours.
        while (int(boxes.size()) < room) {
            // Split the box with the widest spread that still holds two colours.
            int pick = -1;
            for (int i = 0; i < int(boxes.size()); ++i)
                if (boxes[size_t(i)].end - boxes[size_t(i)].begin > 1 &&
                    (pick < 0 || boxes[size_t(i)].range > boxes[size_t(pick)].range))
                    pick = i;
            if (pick < 0)
                break;
            Box b = boxes[size_t(pick)];
            const int axis = b.axis;
            // Ties on the axis fall back to the whole colour, so the order and thus the palette
            // stay reproducible.
            std::sort(entries.begin() + long(b.begin), entries.begin() + long(b.end),
                      [axis](const Entry& x, const Entry& y) {
                          return x.c[size_t(axis)] != y.c[size_t(axis)]
                                     ? x.c[size_t(axis)] < y.c[size_t(axis)]
                                     : x.c < y.c;
                      });
            std::uint64_t total = 0;
            for (size_t i = b.begin; i < b.end; ++i)
                total += entries[i].count;
            std::uint64_t acc = 0;
            size_t cut = b.begin + 1;
            // Cuts after the first entry where the running count reaches half the box's pixels:
            // counts 5, 1, 1, 1 (total 8) cut after the first entry. The loop stops one short of
            // end, so hi always keeps an entry.
            for (size_t i = b.begin; i < b.end - 1; ++i) {
                acc += entries[i].count;
                cut = i + 1;
                if (acc * 2 >= total)
                    break;
            }
            Box lo{b.begin, cut}, hi{cut, b.end};
            measure(entries, lo);
            measure(entries, hi);
            boxes[size_t(pick)] = lo;
            boxes.push_back(hi);
        }
        // Each box becomes the pixel-weighted mean of its colours; a box holds at least one entry
        // of count one or more, so n is never zero.
        for (const Box& b : boxes) {
            std::array<double, 4> sum{};
            double n = 0;
            for (size_t i = b.begin; i < b.end; ++i) {
                for (int k = 0; k < 4; ++k)
                    sum[size_t(k)] += double(entries[i].c[size_t(k)]) * double(entries[i].count);
                n += double(entries[i].count);
            }
            auto avg = [&](int k) {
                return std::clamp(int(std::lround(sum[size_t(k)] / n)), 0, 255);
            };
            palette.push_back(qRgba(avg(0), avg(1), avg(2), avg(3)));
        }
    }

    // The palette may hold fewer than maxColours entries. Each distinct colour maps to the entry
    // with the least weighted squared distance (weights 3, 4, 2, 6 for red, green, blue, alpha),
    // the lowest index winning ties.
    QImage out(src.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    std::unordered_map<QRgb, uchar> nearest;
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* o = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = normalise(in[x]);
            auto it = nearest.find(c);
            if (it == nearest.end()) {
                int best = 0;
                long bestD = -1;
                for (int i = 0; i < palette.size(); ++i) {
                    const QRgb p = palette[i];
                    const long dr = qRed(p) - qRed(c), dg = qGreen(p) - qGreen(c),
                               db = qBlue(p) - qBlue(c), da = qAlpha(p) - qAlpha(c);
                    // A red difference of 10 and an alpha difference of 5 give 300 + 150 = 450.
                    const long d = dr * dr * 3 + dg * dg * 4 + db * db * 2 + da * da * 6;
                    if (bestD < 0 || d < bestD) {
                        bestD = d;
                        best = i;
                    }
                }
                // Cached per distinct colour, so the palette is searched once per colour rather
                // than once per pixel.
                it = nearest.emplace(c, uchar(best)).first;
            }
            o[x] = it->second;
        }
    }
    return out;
}

Sink::Sink(const QString& root) : root_(root) {}

void Sink::picture(const QString& relPath, const QImage& img, Depth depth,
                   const QVector<QRgb>& keep) {
    QImage out;
    switch (depth) {
    case Depth::Mono: {
        const QImage two = toIndexed(img, 2, keep);
        // The two-colour image is converted with its own colour table under threshold dithering,
        // so each pixel keeps the entry toIndexed gave it.
        out = two.convertToFormat(QImage::Format_Mono, two.colorTable(), Qt::ThresholdDither);
        break;
    }
    // Indexed4 and Indexed8 differ only in palette size, 16 against 256.
    case Depth::Indexed4:
        out = toIndexed(img, 16, keep);
        break;
    case Depth::Indexed8:
        out = toIndexed(img, 256, keep);
        break;
    case Depth::Rgb24:
        out = img.convertToFormat(QImage::Format_RGB888);
        break;
    case Depth::Argb32:
        out = img.convertToFormat(QImage::Format_ARGB32);
        break;
    }
    const QString path = root_ + QLatin1Char('/') + relPath;
    // The mkpath result is not checked; a folder that cannot be made shows up as the write error
    // below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, "png");
    // Qt maps 0..100 onto zlib levels 0..9: 100 is the smallest file. The PNG writer
    // adds no time stamp, so reruns give identical files.
    writer.setCompression(100);
    if (!writer.write(out)) {
        std::fprintf(stderr, "artgen: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        // failed_ and written_ count the outcomes of every picture and bytes call.
        ++failed_;
        return;
    }
    ++written_;
}

void Sink::bytes(const QString& relPath, const QByteArray& data) {
    const QString path = root_ + QLatin1Char('/') + relPath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure, just as a failed open does.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        std::fprintf(stderr, "artgen: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(f.errorString()));
        ++failed_;
        return;
    }
    ++written_;
}

// Relative to the Sink root: id 7 gives bitmap/7.png.
QString bitmapPath(int id) { return QStringLiteral("bitmap/%1.png").arg(id); }

QColor pageBackdropTone() { return QColor(60, 65, 73); }

QColor skinTone() { return QColor(50, 54, 60); }

}  // namespace artgen
