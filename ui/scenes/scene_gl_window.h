// scene_gl_window.h - the OpenGL 3.3 core window that draws one scene model:
// its textured meshes by frame, a background picture, the camera's viewport.
#ifndef CORVANE_UI_SCENES_SCENE_GL_WINDOW_H
#define CORVANE_UI_SCENES_SCENE_GL_WINDOW_H

#include "res/art_ids.h"
#include "ui/scenes/scene_model.h"

#include <QOpenGLExtraFunctions>
#include <QOpenGLWindow>
#include <QSurfaceFormat>

#include <map>
#include <memory>
#include <vector>

class QOpenGLShaderProgram;
class QOpenGLTexture;

namespace corvane {

// Triangles of one texture: x, y, z, u, v per corner, v growing upward in
// the picture.
struct MeshPart {
    std::vector<float> vertices;
    int texture = 0;
};

// The format every scene context asks for: 3.3 core, depth buffer, no vsync
// wait (the frame timer paces the frames).
QSurfaceFormat SceneSurfaceFormat();

// Reads mesh `id` (a .x resource) through assimp, scales it, and wraps
// `texture` flat along the scene's z over its extent as `placed` turns it,
// so the picture lies on the side the camera sees.  Empty when the mesh
// cannot be read, which is traced.
std::vector<MeshPart> LoadMeshResource(res::MeshId id, const std::array<double, 3>& scale,
                                       res::TextureId texture, const scene::Transform& placed);
// The corridor's five groups as triangles.
std::vector<MeshPart> CorridorParts();

class SceneGlWindow final : public QOpenGLWindow, protected QOpenGLExtraFunctions {
    Q_OBJECT
public:
    SceneGlWindow(const scene::SceneGraph& graph, int camera, const scene::Viewport& viewport);
    ~SceneGlWindow() override;

    void SetBackground(int texture) { background_ = texture; }
    // Whether the background picture is drawn behind the scene (default on).
    void SetBackgroundShown(bool shown) { backgroundShown_ = shown; }
    void SetVisual(int visual, std::vector<MeshPart> parts) { visuals_[visual] = std::move(parts); }
    void SetShades(const scene::ShadeSettings& shades) { shades_ = shades; }
    // A scene seen from inside one convex model (the corridor) needs no
    // depth test, which saves a depth read and write per pixel.
    void SetDepthTest(bool on) { depthTest_ = on; }
    // True once the first frame was drawn.
    bool Drew() const { return drew_; }

signals:
    // A frame was drawn because the window system asked for one (the
    // window was exposed), not because the scene moved.
    void Repainted();

protected:
    void initializeGL() override;
    void paintGL() override;
    void exposeEvent(QExposeEvent* event) override;

private:
    struct Uploaded {
        GLuint vao = 0;
        GLuint vbo = 0;
        GLsizei count = 0;
        int texture = 0;
    };
    Uploaded Upload(const std::vector<float>& vertices, int texture);
    QOpenGLTexture* Texture(int id);
    void ReleaseGl();

    const scene::SceneGraph& graph_;
    int camera_;
    const scene::Viewport& viewport_;
    int background_ = 0;
    scene::ShadeSettings shades_;
    std::map<int, std::vector<MeshPart>> visuals_;
    std::map<int, std::vector<Uploaded>> uploaded_;
    Uploaded backdrop_;
    std::map<int, std::unique_ptr<QOpenGLTexture>> textures_;
    std::unique_ptr<QOpenGLShaderProgram> program_;
    bool backgroundShown_ = true;
    bool depthTest_ = true;
    bool drew_ = false;
    bool exposed_ = false;
};

}  // namespace corvane

#endif  // CORVANE_UI_SCENES_SCENE_GL_WINDOW_H
