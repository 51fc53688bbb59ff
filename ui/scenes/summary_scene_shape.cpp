/*
 * Builds the summary scene's ten-corner outline, in the scene's own coordinates, which the view
 * turns into its mask.
 */
#include "ui/scenes/summary_scene_shape.h"

namespace corvane {

QPolygon SummarySceneShape() {
    return QPolygon({QPoint(0, 0), QPoint(0, 52), QPoint(51, 171), QPoint(424, 171),
                     QPoint(467, 61), QPoint(467, 0), QPoint(435, 0), QPoint(435, 63),
                     QPoint(295, 63), QPoint(295, 0)});
}

}  // namespace corvane
