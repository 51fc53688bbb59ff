// scene_view.h - the two animated 3D views of the main window: the side
// panel, always on show beside the navigation, and the summary scene of the
// Basic view.
//
// A view is an ordinary child widget until the main window is first shown.
// Only then does it make the OpenGL context (so a program that stays in the
// tray never loads the OpenGL stack) and embed a GL window that draws its
// scene model.  When no OpenGL 3.3 core context can be made, the side panel
// shows its still picture and the summary scene says EngineMissing.
//
// The GL side (context, window, textures, meshes) can be let go while the
// main window is hidden and is made again the next time the view is on
// show; the scene model, and with it where the animation stands, stays.
#ifndef CORVANE_UI_SCENES_SCENE_VIEW_H
#define CORVANE_UI_SCENES_SCENE_VIEW_H

#include "ui/scenes/scene_model.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace corvane {

class SceneGlWindow;

enum class EngineState { Untried, Running, Missing };

// Whether the OpenGL engine works; the first call makes a test context.
EngineState OpenGLEngine(bool displayOffersOpenGL);
// The state without trying.
EngineState OpenGLEngineState();

class CSceneView : public QWidget {
    Q_OBJECT
public:
    ~CSceneView() override;

    // Timer 8's 3D step: each view's own tick, then the engine tick.
    static void TickAll();
    // The engine tick: every scene's rotations and velocities applied for
    // one time unit (1.0), then a new frame for each view on show.
    static void EngineTick();
    // Lets go of every view's GL window, context, textures and meshes; a
    // view makes them again when it is next on show.
    static void ReleaseAll();
    // A view that is on show and draws: timer 8 has work.
    static bool AnyAnimating();

    // True once the GL window draws this view.
    bool Rendering() const { return gl_ != nullptr; }
    // The frame last drawn (null image without the engine).
    QImage GrabFrame() const;
    // Ticks the view's model and then the engine by 1.0 (tests and benches).
    void StepOnce();
    // Lets go of this view's GL side (see ReleaseAll).
    void Release();

signals:
    void EngineMissing();
    // The view has begun to draw: timer 8 has work now.
    void Started();

protected:
    CSceneView(QWidget* parent, bool displayOffersOpenGL, const QSize& device, int inset);

    virtual void Tick() = 0;
    virtual void Advance(double dt) = 0;
    void showEvent(QShowEvent* event) override;

    SceneGlWindow* gl_ = nullptr;

private:
    // Makes the GL window, once, the first time the view is on show.
    void StartEngine();
    // The GL window of the view's scene; the view's container owns it.
    virtual SceneGlWindow* MakeGl() = 0;

    bool displayOffersOpenGL_;
    QSize device_;
    int inset_;
    QWidget* container_ = nullptr;
    // The GL side was let go and is not made again yet.
    bool released_ = false;
};

// Id 1001 at (516, 140), 99 x 285 with a thin sunken edge: the card on its
// ellipse and the two spinning gears, or bitmap 202 without the engine.
class CSidePanelScene final : public CSceneView {
    Q_OBJECT
public:
    CSidePanelScene(QWidget* parent, bool displayOffersOpenGL);
    const scene::SideScene& Model() const { return model_; }

protected:
    void Tick() override { model_.Tick(); }
    void Advance(double dt) override { model_.Advance(dt); }
    void paintEvent(QPaintEvent* event) override;

private:
    SceneGlWindow* MakeGl() override;

    scene::SideScene model_;
    // The models' turns when the scene was set up: the textures are
    // wrapped from these, so a GL side made again later looks the same
    // however far the gears have spun meanwhile.
    scene::Transform mainPlaced_;
    scene::Transform smallPlaced_;
    QPixmap still_;
};

// Id 2010, the summary page's corridor flight in a window shaped to leave
// the value box uncovered.
class CSummaryScene final : public CSceneView {
    Q_OBJECT
public:
    explicit CSummaryScene(QWidget* parent);
    const scene::SummaryScene& Model() const { return model_; }

protected:
    void Tick() override;
    void Advance(double dt) override { model_.Advance(dt); }

private:
    SceneGlWindow* MakeGl() override;

    scene::SummaryScene model_;
};

}  // namespace corvane

#endif  // CORVANE_UI_SCENES_SCENE_VIEW_H
