/*
 * Loads model meshes and the corridor into triangle lists and draws a scene graph through one
 * OpenGL 3.3 core window. LoadMeshResource and CorridorParts produce MeshPart lists of five floats
 * per corner. The caller hands these to the window with SetVisual before its context exists.
 * initializeGL then uploads every part into its own vertex array and buffer, keyed by visual.
 * paintGL draws the optional backdrop first, then each non-root frame whose visual was uploaded,
 * binding textures that are read lazily and cached by id. All GL objects are freed under a current
 * context, either when the context is about to be destroyed or in the destructor.
 */
#include "ui/scenes/scene_gl_window.h"

#include "platform/trace.h"
#include "res/resource_paths.h"

#include <QFile>
#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>

#include <QLibrary>

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <limits>

namespace corvane {

namespace {

// Position at attribute 0 and texture coordinate at attribute 1 must match the two vertex
// attribute pointers set in Upload.
const char kVertexShader[] = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
uniform mat4 transform;
out vec2 uv;
void main() {
    uv = texCoord;
    gl_Position = transform * vec4(position, 1.0);
}
)";

// Ambient white light only: the texture's own colour, lit evenly.
const char kFragmentShader[] = R"(#version 330 core
in vec2 uv;
uniform sampler2D picture;
uniform vec3 ambient;
out vec4 colour;
void main() {
    colour = vec4(texture(picture, uv).rgb * ambient, 1.0);
}
)";

// Three position floats followed by u and v. PushCorner, Upload's stride and the vertex count all
// depend on this number.
constexpr int kFloatsPerCorner = 5;

// Assimp's C interface, loaded only while the meshes are read: the library
// and its own dependencies would otherwise add several megabytes to a
// program that may never leave the tray.
class AssimpLibrary {
public:
    // The 5 is QLibrary's version number for the library file. When the load fails, all three
    // function pointers stay null, so Loaded() is false.
    AssimpLibrary() : library_(QStringLiteral("assimp"), 5) {
        if (!library_.load()) {
            TraceLine("Mesh reader not loaded: %s",
                      library_.errorString().toLocal8Bit().constData());
            return;
        }
        // Only Loaded() guards these pointers, so Import, Release and Error must not be called
        // unless it returned true.
        import_ = reinterpret_cast<ImportFn>(library_.resolve("aiImportFileFromMemory"));
        release_ = reinterpret_cast<ReleaseFn>(library_.resolve("aiReleaseImport"));
        error_ = reinterpret_cast<ErrorFn>(library_.resolve("aiGetErrorString"));
    }
    // Unloading removes the code behind any scene or error string the library returned. Every
    // imported scene must therefore be released, and any error text used, before this object goes
    // out of scope.
    ~AssimpLibrary() { library_.unload(); }

    bool Loaded() const { return import_ && release_ && error_; }
    const aiScene* Import(const QByteArray& data, unsigned flags, const char* hint) const {
        return import_(data.constData(), static_cast<unsigned>(data.size()), flags, hint);
    }
    void Release(const aiScene* scene) const { release_(scene); }
    const char* Error() const { return error_(); }

private:
    using ImportFn = const aiScene* (*)(const char*, unsigned, unsigned, const char*);
    using ReleaseFn = void (*)(const aiScene*);
    using ErrorFn = const char* (*)();
    QLibrary library_;
    ImportFn import_ = nullptr;
    ReleaseFn release_ = nullptr;
    ErrorFn error_ = nullptr;
};

// Appends one corner in the layout Upload expects. The doubles are narrowed to float here.
void PushCorner(std::vector<float>& out, const scene::Vec3& p, double u, double v) {
    out.insert(out.end(), {static_cast<float>(p.x), static_cast<float>(p.y),
                           static_cast<float>(p.z), static_cast<float>(u), static_cast<float>(v)});
}

// The scene's transform as a matrix: the axes are the columns.
QMatrix4x4 ToMatrix(const scene::Transform& t) {
    // QMatrix4x4 takes its values row by row. Each axis therefore lands in a column and the origin
    // in the fourth column, so the matrix maps a frame point p to origin + axes·p.
    return QMatrix4x4(static_cast<float>(t.axes[0].x), static_cast<float>(t.axes[1].x),
                      static_cast<float>(t.axes[2].x), static_cast<float>(t.origin.x),
                      static_cast<float>(t.axes[0].y), static_cast<float>(t.axes[1].y),
                      static_cast<float>(t.axes[2].y), static_cast<float>(t.origin.y),
                      static_cast<float>(t.axes[0].z), static_cast<float>(t.axes[1].z),
                      static_cast<float>(t.axes[2].z), static_cast<float>(t.origin.z), 0, 0, 0, 1);
}

// A perspective projection of the camera's left-handed space (z forward):
// `field` is half the view's width at unit distance.
QMatrix4x4 Projection(const scene::Viewport& view) {
    const float n = static_cast<float>(view.front);
    const float f = static_cast<float>(view.back);
    const float field = static_cast<float>(view.field);
    const float aspect = view.height > 0 ? static_cast<float>(view.width) / view.height : 1.0f;
    // Depth maps z = n to -1 and z = f to +1 after division by w = z. With n = 1 and f = 100, z =
    // 1 gives (101 - 200) / 99 = -1. The y scale aspect / field makes the half-height at unit
    // distance field × height / width.
    return QMatrix4x4(1 / field, 0, 0, 0,                                                      //
                      0, aspect / field, 0, 0, 0, 0, (f + n) / (f - n), -2 * f * n / (f - n),  //
                      0, 0, 1, 0);
}

}  // namespace

// Core profile, so the shaders must declare version 330 and every draw needs a bound vertex array.
// A swap interval of 0 means swapping does not wait for the display.
QSurfaceFormat SceneSurfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setSwapInterval(0);
    return format;
}

std::vector<MeshPart> LoadMeshResource(res::MeshId id, const std::array<double, 3>& scale,
                                       res::TextureId texture, const scene::Transform& placed) {
    QFile file(res::MeshPath(id));
    if (!file.open(QIODevice::ReadOnly)) {
        TraceLine("Mesh %d is missing", id);
        return {};
    }
    const QByteArray data = file.readAll();
    // The library stays loaded only for the lifetime of this local, which ends after Release at
    // the bottom of the function.
    const AssimpLibrary assimp;
    if (!assimp.Loaded()) {
        TraceLine("Mesh %d cannot be read: no mesh reader", id);
        return {};
    }
    const aiScene* loaded =
        assimp.Import(data, aiProcess_Triangulate | aiProcess_PreTransformVertices, "x");
    // The error string is read before the function returns, while the library is still loaded.
    if (!loaded || !loaded->mRootNode) {
        TraceLine("Mesh %d cannot be read: %s", id, assimp.Error());
        if (loaded) {
            assimp.Release(loaded);
        }
        return {};
    }
    // Assimp hands .x models over in right-handed axes; the scene keeps
    // the file's left-handed ones.
    auto corner = [&scale](const aiVector3D& raw) {
        // Negating z flips handedness and scales each axis independently. For example, raw (1, 2,
        // 3) with scale (0.5, 1, 2) becomes (0.5, 2, -6).
        return scene::Vec3{raw.x * scale[0], raw.y * scale[1], -raw.z * scale[2]};
    };
    // Only the turn of `placed` matters for the wrap, not where it puts
    // the model.
    scene::Transform turn = placed;
    turn.origin = scene::Vec3{};
    // The picture is wrapped over the extent of all the model's meshes.
    constexpr double kHuge = std::numeric_limits<double>::max();
    // If there are no vertices, the bounds stay at ±max. That case then ends in the no-triangles
    // return below.
    double minX = kHuge, maxX = -kHuge, minY = kHuge, maxY = -kHuge;
    for (unsigned m = 0; m < loaded->mNumMeshes; ++m) {
        const aiMesh* mesh = loaded->mMeshes[m];
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            const scene::Vec3 p = turn.Apply(corner(mesh->mVertices[v]));
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    // All meshes of the file are merged into one part with a single texture.
    MeshPart part;
    part.texture = texture;
    for (unsigned m = 0; m < loaded->mNumMeshes; ++m) {
        const aiMesh* mesh = loaded->mMeshes[m];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            // Faces left with other than three indices, such as points or lines, are dropped.
            if (face.mNumIndices != 3) {
                continue;
            }
            for (unsigned i = 0; i < 3; ++i) {
                // The stored corner is unturned because the frame's world transform turns it at
                // draw time. Only the texture coordinates use the turned position.
                const scene::Vec3 p = corner(mesh->mVertices[face.mIndices[i]]);
                const scene::Vec3 seen = turn.Apply(p);
                double u = 0;
                double v = 0;
                // Coordinates are taken relative to the extent's centre. For example, with x from
                // -2 to 2 (width 4), a corner at x = 1 gets u = 0.5 + 1/4 = 0.75.
                scene::FlatWrapAlongZ(maxX - minX, maxY - minY,
                                      seen - scene::Vec3{(minX + maxX) / 2, (minY + maxY) / 2, 0},
                                      &u, &v);
                PushCorner(part.vertices, p, u, v);
            }
        }
    }
    assimp.Release(loaded);
    if (part.vertices.empty()) {
        TraceLine("Mesh %d cannot be read: no triangles", id);
        return {};
    }
    return {part};
}

std::vector<MeshPart> CorridorParts() {
    std::vector<MeshPart> parts;
    for (const scene::QuadGroup& group : scene::CorridorGroups()) {
        MeshPart part;
        part.texture = group.texture;
        // Each quad is split into the triangles (0, 1, 2) and (0, 2, 3), so every group yields six
        // corners.
        for (int corner : {0, 1, 2, 0, 2, 3}) {
            const scene::Corner& c = group.corners[corner];
            PushCorner(part.vertices, c.position, c.u, c.v);
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

SceneGlWindow::SceneGlWindow(const scene::SceneGraph& graph, int camera,
                             const scene::Viewport& viewport)
    : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate),
      graph_(graph),
      camera_(camera),
      viewport_(viewport) {
    // The format must be set before the window is first shown, because the context is created from
    // it.
    setFormat(SceneSurfaceFormat());
}

SceneGlWindow::~SceneGlWindow() {
    if (context()) {
        // The context outlives this part of the window; its last signal
        // must not reach a half-destroyed one.
        disconnect(context(), nullptr, this, nullptr);
    }
    // GL objects can only be deleted with their context current. If the context is already gone,
    // aboutToBeDestroyed has already run ReleaseGl.
    if (context() && isValid()) {
        makeCurrent();
        ReleaseGl();
        doneCurrent();
    }
}

// Must run with the context current. Textures and the program are destroyed here too because they
// own GL objects.
void SceneGlWindow::ReleaseGl() {
    auto release = [this](Uploaded& mesh) {
        if (mesh.vbo) {
            glDeleteBuffers(1, &mesh.vbo);
        }
        if (mesh.vao) {
            glDeleteVertexArrays(1, &mesh.vao);
        }
        // Zeroing the handles makes a second release of the same record do nothing, for example
        // when the destructor follows the aboutToBeDestroyed handler.
        mesh = Uploaded{};
    };
    for (auto& [visual, meshes] : uploaded_) {
        for (Uploaded& mesh : meshes) {
            release(mesh);
        }
    }
    uploaded_.clear();
    release(backdrop_);
    textures_.clear();
    program_.reset();
}

SceneGlWindow::Uploaded SceneGlWindow::Upload(const std::vector<float>& vertices, int texture) {
    Uploaded mesh;
    mesh.texture = texture;
    // For example, a corridor part of 30 floats gives 6 corners, which is two triangles.
    mesh.count = static_cast<GLsizei>(vertices.size() / kFloatsPerCorner);
    glGenVertexArrays(1, &mesh.vao);
    // The vertex array records the buffer binding and both attribute layouts, so drawing later
    // only needs to bind the vertex array.
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    const GLsizei stride = kFloatsPerCorner * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return mesh;
}

QOpenGLTexture* SceneGlWindow::Texture(int id) {
    // A null entry is cached as well, so a missing picture is traced once and never read again.
    // Drawing then skips meshes with that texture.
    auto found = textures_.find(id);
    if (found != textures_.end()) {
        return found->second.get();
    }
    QImage image(res::TexturePath(static_cast<res::TextureId>(id)));
    std::unique_ptr<QOpenGLTexture> texture;
    if (!image.isNull()) {
        // QOpenGLTexture puts the picture's bottom row at v = 0, so v grows
        // upward as the scene's y does.
        texture = std::make_unique<QOpenGLTexture>(image.convertToFormat(QImage::Format_RGBA8888));
        // The minification filter samples mipmaps, so they must be generated. Repeat lets u and v
        // outside 0..1 tile the picture.
        texture->setMinificationFilter(QOpenGLTexture::LinearMipMapNearest);
        texture->setMagnificationFilter(QOpenGLTexture::Linear);
        texture->setWrapMode(QOpenGLTexture::Repeat);
        texture->generateMipMaps();
    } else {
        TraceLine("Texture %d is missing", id);
    }
    QOpenGLTexture* result = texture.get();
    textures_[id] = std::move(texture);
    return result;
}

// Only visuals and a background set before this call are uploaded. Later SetVisual or
// SetBackground calls have no effect on the GPU side.
void SceneGlWindow::initializeGL() {
    initializeOpenGLFunctions();
    program_ = std::make_unique<QOpenGLShaderProgram>();
    if (!program_->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader) ||
        !program_->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader) ||
        !program_->link()) {
        TraceLine("Scene shaders do not build: %s", program_->log().toLocal8Bit().constData());
        // Without a program, nothing is uploaded and paintGL only clears.
        program_.reset();
        return;
    }
    for (const auto& [visual, parts] : visuals_) {
        for (const MeshPart& part : parts) {
            uploaded_[visual].push_back(Upload(part.vertices, part.texture));
        }
    }
    if (background_) {
        // A full-screen quad in clip space at z = 0, with u and v spanning 0..1. It is drawn with
        // the identity transform.
        const std::vector<float> quad = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1,  1, 0, 1, 1,
                                         -1, -1, 0, 0, 0, 1, 1,  0, 1, 1, -1, 1, 0, 0, 1};
        backdrop_ = Upload(quad, background_);
    }
    // This releases the GL objects while the context still exists, which covers the case where the
    // context dies before the window.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        ReleaseGl();
        doneCurrent();
    });
}

void SceneGlWindow::paintGL() {
    const qreal ratio = devicePixelRatio();
    // The viewport is sized in device pixels. For example, 97 × 283 at ratio 2 becomes 194 × 566.
    glViewport(0, 0, static_cast<GLsizei>(width() * ratio), static_cast<GLsizei>(height() * ratio));
    glClearColor(0, 0, 0, 1);
    // The depth buffer is cleared only when it will be tested.
    glClear(depthTest_ ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
    if (!program_) {
        return;
    }
    if (shades_.dither) {
        glEnable(GL_DITHER);
    } else {
        glDisable(GL_DITHER);
    }
    program_->bind();
    program_->setUniformValue("picture", 0);
    program_->setUniformValue("ambient", QVector3D(1, 1, 1));
    glActiveTexture(GL_TEXTURE0);

    // Texture() may read and upload a picture on first use. That is safe here because paintGL runs
    // with the context current.
    auto draw = [this](const Uploaded& mesh) {
        QOpenGLTexture* texture = Texture(mesh.texture);
        if (!texture) {
            return;
        }
        texture->bind();
        glBindVertexArray(mesh.vao);
        glDrawArrays(GL_TRIANGLES, 0, mesh.count);
    };

    // The backdrop is drawn with depth testing off and before the scene, so everything drawn after
    // it covers it.
    if (backdrop_.vao && backgroundShown_) {
        glDisable(GL_DEPTH_TEST);
        program_->setUniformValue("transform", QMatrix4x4());
        draw(backdrop_);
    }
    if (depthTest_) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    const QMatrix4x4 projection = Projection(viewport_);
    const scene::Transform view = graph_.WorldOf(camera_).Inverse();
    // Frame 0 is the root and is skipped. Each frame's world transform is followed by the camera's
    // inverse, then the projection.
    for (int frame = 1; frame < graph_.FrameCount(); ++frame) {
        const int visual = graph_.At(frame).visual;
        auto found = uploaded_.find(visual);
        if (visual < 0 || found == uploaded_.end()) {
            continue;
        }
        const QMatrix4x4 transform = projection * ToMatrix(graph_.WorldOf(frame).Then(view));
        program_->setUniformValue("transform", transform);
        for (const Uploaded& mesh : found->second) {
            draw(mesh);
        }
    }
    glBindVertexArray(0);
    program_->release();
    drew_ = true;
    // The signal is emitted only for frames caused by an exposure, and the flag is cleared so
    // later update() frames stay silent.
    if (exposed_) {
        exposed_ = false;
        emit Repainted();
    }
}

void SceneGlWindow::exposeEvent(QExposeEvent* event) {
    // The frame drawn for an exposure is the window system's repaint; the
    // ones asked for by update() are the scene's own.
    if (isExposed()) {
        // The flag is set before the event is handed on, so the frame painted for this exposure is
        // counted as the exposure's.
        exposed_ = true;
    }
    QOpenGLWindow::exposeEvent(event);
}

}  // namespace corvane
