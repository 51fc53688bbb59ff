/*
 * Supplies the page font, its character cell and the mask-then-picture drawing that the art uses.
 */
#include "platform/painting.h"

#include <QFontMetrics>
#include <QPainter>

namespace corvane {

QFont FixedFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    font.setStyleHint(QFont::TypeWriter, QFont::PreferBitmap);
    font.setFixedPitch(true);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QSize FixedCharSize() {
    QFontMetrics metrics(FixedFont());
    return {metrics.horizontalAdvance(QLatin1Char('8')), metrics.height()};
}

void DrawMasked(QPainter& painter, QPoint at, const QImage& mask, const QImage& picture) {
    if (picture.isNull()) {
        return;
    }
    QPainter::CompositionMode old = painter.compositionMode();
    if (!mask.isNull()) {
        painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        // Both images are converted to RGB32 so the raster operations combine plain colour bits.
        // The mask's white keeps the target and its black clears it; the OR then fills the cleared
        // pixels.
        painter.drawImage(at, mask.convertToFormat(QImage::Format_RGB32));
        painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    }
    painter.drawImage(at, picture.convertToFormat(QImage::Format_RGB32));
    // Restoring the mode keeps the caller's later drawing unaffected.
    painter.setCompositionMode(old);
}

}  // namespace corvane
