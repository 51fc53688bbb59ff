#include "ui/scenes/scene_view.h"

#include "platform/trace.h"
#include "res/resource_paths.h"
#include "ui/scenes/scene_gl_window.h"
#include "ui/scenes/summary_scene_shape.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace corvane {

namespace {

EngineState gEngine = EngineState::Untried;
std::vector<CSceneView*> gViews;

// A context of the scenes' format that really draws: a display may offer
// GLX and still have no driver that can make one.
bool CanMakeSceneContext() {
    QOpenGLContext context;
    context.setFormat(SceneSurfaceFormat());
    if (!context.create()) {
        return false;
    }
    const QSurfaceFormat made = context.format();
    if (made.profile() != QSurfaceFormat::CoreProfile || made.version() < qMakePair(3, 3)) {
        return false;
    }
    QOffscreenSurface surface;
    surface.setFormat(made);
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
        return false;
    }
    const bool draws = context.functions()->glGetString(GL_VERSION) != nullptr;
    context.doneCurrent();
    return draws;
}

// The colour depth of the display, for the render settings.
int DisplayDepth() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 24;
}

}  // namespace

EngineState OpenGLEngine(bool displayOffersOpenGL) {
    if (gEngine == EngineState::Untried) {
        // Mesa's software renderer splits every frame among threads of its
        // own; for two views this small the hand-over costs more than it
        // saves (about a third of the scenes' CPU time under Xvfb).  It is
        // read when the first context is made; hardware drivers ignore it,
        // and a value the user set stays.
        if (!qEnvironmentVariableIsSet("LP_NUM_THREADS")) {
            qputenv("LP_NUM_THREADS", "0");
        }
        gEngine = displayOffersOpenGL && CanMakeSceneContext() ? EngineState::Running
                                                               : EngineState::Missing;
        TraceLine(gEngine == EngineState::Running ? "3D engine: OpenGL 3.3 core"
                                                  : "3D engine: none, still pictures");
    }
    return gEngine;
}

EngineState OpenGLEngineState() { return gEngine; }

CSceneView::CSceneView(QWidget* parent, bool displayOffersOpenGL, const QSize& device, int inset)
    : QWidget(parent), displayOffersOpenGL_(displayOffersOpenGL), device_(device), inset_(inset) {
    gViews.push_back(this);
}

CSceneView::~CSceneView() {
    gViews.erase(std::remove(gViews.begin(), gViews.end(), this), gViews.end());
}

void CSceneView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A view is on show only when its window is: the tray-only program
    // never gets this far.
    if (container_ || !window()->isVisible()) {
        return;
    }
    if (!released_ && (OpenGLEngineState() != EngineState::Untried || !displayOffersOpenGL_)) {
        StartEngine();
        return;
    }
    // Making the first context loads the whole OpenGL stack, and making a
    // released GL side again reads the meshes and builds the shaders anew,
    // which takes a moment: the window paints itself first.
    QTimer::singleShot(0, this, [this] {
        if (!container_ && isVisible() && window()->isVisible()) {
            StartEngine();
        }
    });
}

void CSceneView::StartEngine() {
    if (OpenGLEngine(displayOffersOpenGL_) != EngineState::Running) {
        emit EngineMissing();
        return;
    }
    const scene::ShadeSettings shades = scene::ShadeSettingsForDepth(DisplayDepth());
    if (!shades.supported) {
        // Start-up refuses such displays first; this is the last word.
        QMessageBox::critical(nullptr, QStringLiteral("Corvane"),
                              QString::fromLatin1(qobject_cast<CSidePanelScene*>(this)
                                                      ? scene::kSidePanelDepthMessage
                                                      : scene::kSummaryDepthMessage));
        std::exit(-1);
    }
    released_ = false;
    gl_ = MakeGl();
    gl_->SetShades(shades);
    const QRect inside(inset_, inset_, device_.width(), device_.height());
    container_ = QWidget::createWindowContainer(gl_, this);
    container_->setObjectName(QStringLiteral("sceneSurface"));
    container_->setGeometry(inside);
    if (!mask().isEmpty()) {
        const QRegion shape = mask().translated(-inset_, -inset_);
        gl_->setMask(shape);
        container_->setMask(shape);
    }
    // A frame the window system asks for also moves both scenes on by one
    // engine tick, as the engine's paint always did.
    connect(gl_, &SceneGlWindow::Repainted, this, &CSceneView::EngineTick);
    container_->show();
    emit Started();
}

void CSceneView::Release() {
    if (!container_) {
        return;
    }
    // The container owns the GL window, which releases its GL objects
    // and context as it goes.
    delete container_;
    container_ = nullptr;
    gl_ = nullptr;
    released_ = true;
}

void CSceneView::ReleaseAll() {
    for (CSceneView* view : gViews) {
        view->Release();
    }
}

void CSceneView::TickAll() {
    if (gEngine != EngineState::Running) {
        return;
    }
    for (CSceneView* view : gViews) {
        view->Tick();
    }
    EngineTick();
}

void CSceneView::EngineTick() {
    if (gEngine != EngineState::Running) {
        return;
    }
    for (CSceneView* view : gViews) {
        view->Advance(1.0);
    }
    for (CSceneView* view : gViews) {
        if (view->gl_ && view->isVisible() && view->window()->isVisible()) {
            view->gl_->update();
        }
    }
}

bool CSceneView::AnyAnimating() {
    if (gEngine != EngineState::Running) {
        return false;
    }
    return std::any_of(gViews.begin(), gViews.end(), [](CSceneView* view) {
        return view->gl_ && view->isVisible() && view->window()->isVisible();
    });
}

QImage CSceneView::GrabFrame() const { return gl_ ? gl_->grabFramebuffer() : QImage(); }

void CSceneView::StepOnce() {
    Tick();
    Advance(1.0);
    if (gl_) {
        gl_->update();
    }
}

CSidePanelScene::CSidePanelScene(QWidget* parent, bool displayOffersOpenGL)
    : CSceneView(parent, displayOffersOpenGL,
                 QSize(scene::SideScene::kWidth, scene::SideScene::kHeight), 1),
      still_(res::BitmapPath(res::kSidePanelStill)) {
    setObjectName(QStringLiteral("sidePanel"));
    setGeometry(516, 140, 99, 285);
    mainPlaced_ = model_.Graph().At(model_.MainFrame()).local;
    smallPlaced_ = model_.Graph().At(model_.SmallFrames()[0]).local;
    setAttribute(Qt::WA_OpaquePaintEvent);
}

SceneGlWindow* CSidePanelScene::MakeGl() {
    auto* gl = new SceneGlWindow(model_.Graph(), model_.Camera(), model_.View());
    gl->SetBackground(res::kSidePanelBackgroundTexture);
    gl->SetVisual(scene::kMainModel, LoadMeshResource(res::kCardMesh, scene::SideScene::kMainScale,
                                                      res::kCardTexture, mainPlaced_));
    gl->SetVisual(scene::kSmallModel,
                  LoadMeshResource(res::kGearMesh, scene::SideScene::kSmallScale, res::kGearTexture,
                                   smallPlaced_));
    return gl;
}

void CSidePanelScene::paintEvent(QPaintEvent*) {
    // Behind the GL surface only the edge shows; without the engine the
    // still picture fills the inside, cut to what fits.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0));
    if (!still_.isNull()) {
        painter.drawPixmap(1, 1, still_, 0, 0, width() - 2, height() - 2);
    }
    const QColor shadow(128, 128, 128);
    const QColor light(255, 255, 255);
    painter.setPen(shadow);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(light);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
}

CSummaryScene::CSummaryScene(QWidget* parent)
    : CSceneView(parent, true, QSize(scene::SummaryScene::kWidth, scene::SummaryScene::kHeight),
                 0) {
    setObjectName(QStringLiteral("summaryScene"));
    setGeometry(kSummarySceneRect);
    setMask(QRegion(SummarySceneShape(), Qt::WindingFill));
}

SceneGlWindow* CSummaryScene::MakeGl() {
    auto* gl = new SceneGlWindow(model_.Graph(), model_.Camera(), model_.View());
    gl->SetVisual(scene::kCorridor, CorridorParts());
    gl->SetDepthTest(false);
    // Past the far wall the flight ends on the far wall's picture, not on
    // a black frame, until the camera starts again at the entrance.
    gl->SetBackground(res::kCorridorEndTexture);
    gl->SetBackgroundShown(model_.CameraPastFarWall());
    return gl;
}

void CSummaryScene::Tick() {
    model_.Tick();
    if (gl_) {
        gl_->SetBackgroundShown(model_.CameraPastFarWall());
    }
}

}  // namespace corvane
