// summary_scene_shape.h - where the summary page's 3D scene sits and the
// outline it shows, shared by the page that places it and the view that
// cuts its surface to it.
#ifndef CORVANE_UI_SCENES_SUMMARY_SCENE_SHAPE_H
#define CORVANE_UI_SCENES_SUMMARY_SCENE_SHAPE_H

#include <QPolygon>
#include <QRect>

namespace corvane {

// Where the summary scene sits on the client area.
inline constexpr QRect kSummarySceneRect(26, 123, 468, 172);

// The visible shape of the summary scene in its own coordinates: ten
// corners, with a notch that keeps the value box uncovered.
QPolygon SummarySceneShape();

}  // namespace corvane

#endif  // CORVANE_UI_SCENES_SUMMARY_SCENE_SHAPE_H
