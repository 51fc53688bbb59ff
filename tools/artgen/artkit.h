// Shared drawing and output helpers of the art generator.
#ifndef CORVANE_TOOLS_ARTGEN_ARTKIT_H
#define CORVANE_TOOLS_ARTGEN_ARTKIT_H

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QVector>

#include <cstdint>

namespace artgen {

// Every picture must come out byte-identical on every run, so all noise
// comes from this small generator with a fixed key per picture.
class Rng {
public:
    explicit Rng(std::uint32_t noiseKey) : state_(noiseKey ? noiseKey : 0x9E3779B9u) {}
    std::uint32_t next();
    double unit();  // [0, 1)
    double signedUnit() { return unit() * 2.0 - 1.0; }

private:
    std::uint32_t state_;
};

// How a picture is stored. The program's bitmaps were palette pictures of
// 16 or 256 colours, and some code combines them with AND/OR, so the depth
// is kept rather than writing everything as true colour.
enum class Depth { Mono, Indexed4, Indexed8, Rgb24, Argb32 };

QColor mix(const QColor& a, const QColor& b, double t);
QColor shade(const QColor& c, int delta);

// Horizontally brushed metal: long streaks along x with a slow tone drift
// down the plate.
QImage brushedMetal(int w, int h, const QColor& base, double amplitude, std::uint32_t noiseKey);

// Adds faint fine noise to an existing picture, so large flat areas do not
// band when reduced to a palette.
void addGrain(QImage& img, double amplitude, std::uint32_t noiseKey);

void bevel(QPainter& p, const QRect& r, int depth, const QColor& light, const QColor& dark);
void groove(QPainter& p, const QPoint& a, const QPoint& b, const QColor& dark, const QColor& light);
void rivet(QPainter& p, const QPointF& c, double r, const QColor& base);
// Text cut into the metal: dark above-left, light below-right.
void engravedText(QPainter& p, const QRect& r, int flags, const QString& text, const QFont& font,
                  const QColor& face, const QColor& dark, const QColor& light);

QFont sansFont(int pixelSize, bool bold = false);
QFont monoFont(int pixelSize, bool bold = false);

QImage newArgb(int w, int h);

// Turns an anti-aliased picture on transparency into the AND/OR pair the
// program combines on a background: 'frame' keeps the picture over
// 'background' (the colour it will mostly sit on) and is pure black outside;
// 'mask' is black over the picture and white where the background shows.
void splitMasked(const QImage& argb, const QColor& background, QImage& frame, QImage& mask);

// Median-cut reduction to at most maxColours entries. Colours listed in
// 'keep' are reserved exactly (black outside a masked picture must stay
// exactly black). Alpha is treated as a fourth channel.
QImage toIndexed(const QImage& src, int maxColours, const QVector<QRgb>& keep = {});

// Writes pictures and meshes into the resource tree and remembers failures.
class Sink {
public:
    explicit Sink(const QString& root);
    void picture(const QString& relPath, const QImage& img, Depth depth,
                 const QVector<QRgb>& keep = {});
    void bytes(const QString& relPath, const QByteArray& data);
    int written() const { return written_; }
    int failed() const { return failed_; }

private:
    QString root_;
    int written_ = 0;
    int failed_ = 0;
};

QString bitmapPath(int id);

// The generators, one per family of resources.
void makeFrameArt(Sink& out);   // skin, page backdrop, pictures, buttons
void makeTabArt(Sink& out);     // the animated tab pictures and their masks
void makeSymbolArt(Sink& out);  // icons, cursor, warning symbol, list icons
void makeSceneArt(Sink& out);   // textures and meshes of the 3D scenes

// Mean colour of the page backdrop, which the tab pictures and the setting
// page buttons are drawn on; their edges are blended towards it.
QColor pageBackdropTone();
QColor skinTone();

}  // namespace artgen

#endif  // CORVANE_TOOLS_ARTGEN_ARTKIT_H
