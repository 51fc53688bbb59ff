/*
 * Holds the math and state of the two retained 3D scenes, independent of any display. Vec3 and
 * Transform supply rigid-transform algebra. SceneGraph keeps frames by index, with the root at 0,
 * and composes each frame's local transform up through its parents to answer WorldOf. SideScene
 * and SummaryScene each build a graph, a camera frame and a viewport, and move frames per Tick.
 * Advance applies each frame's stored rotation rate and velocity. The corridor geometry, the
 * colour-depth settings and the flat texture wrap are plain functions used by the renderer.
 */
#include "ui/scenes/scene_model.h"

#include "res/art_ids.h"

#include <cmath>

namespace corvane::scene {

Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Normalized(const Vec3& v) {
    const double length = std::sqrt(Dot(v, v));
    // A zero vector is returned unchanged instead of dividing by zero.
    return length > 0 ? v * (1.0 / length) : v;
}

Vec3 Transform::Apply(const Vec3& p) const {
    return origin + axes[0] * p.x + axes[1] * p.y + axes[2] * p.z;
}

// Each result axis is this frame's axis expressed in the grandparent's space, and the origin is
// the parent applied to this origin.
Transform Transform::Then(const Transform& parent) const {
    Transform result;
    for (int i = 0; i < 3; ++i) {
        result.axes[i] =
            parent.axes[0] * axes[i].x + parent.axes[1] * axes[i].y + parent.axes[2] * axes[i].z;
    }
    result.origin = parent.Apply(origin);
    return result;
}

Transform Transform::Inverse() const {
    // The axes stay orthonormal, so the inverse rotation is the transpose.
    Transform result;
    result.axes[0] = {axes[0].x, axes[1].x, axes[2].x};
    result.axes[1] = {axes[0].y, axes[1].y, axes[2].y};
    result.axes[2] = {axes[0].z, axes[1].z, axes[2].z};
    // result.Apply(Vec3{}) is the still-zero origin, so the new origin is -Rᵀ·origin. For example,
    // identity axes with origin (0, 0, -154) give (0, 0, 154).
    result.origin = result.Apply(Vec3{}) - (result.axes[0] * origin.x + result.axes[1] * origin.y +
                                            result.axes[2] * origin.z);
    return result;
}

Transform Rotation(const Vec3& axis, double angle) {
    const Vec3 k = Normalized(axis);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    auto rotate = [&](const Vec3& v) {
        // Rodrigues' rotation formula, applied to the three unit axes to form the rotation's
        // columns.
        return v * c + Cross(k, v) * s + k * (Dot(k, v) * (1 - c));
    };
    Transform result;
    result.axes = {rotate({1, 0, 0}), rotate({0, 1, 0}), rotate({0, 0, 1})};
    return result;
}

// The root frame keeps parent -1, which is below kRootFrame and ends the walk in WorldOf.
SceneGraph::SceneGraph() { frames_.emplace_back(); }

int SceneGraph::AddFrame(int parent) {
    Frame frame;
    frame.parent = parent;
    frames_.push_back(frame);
    return FrameCount() - 1;
}

void SceneGraph::SetPosition(int frame, const Vec3& position) {
    frames_[frame].local.origin = position;
}

void SceneGraph::SetOrientation(int frame, const Vec3& direction, const Vec3& up) {
    const Vec3 z = Normalized(direction);
    // Gram-Schmidt orthogonalization. For example, direction (0, 1, 0) with up (0, 0, -1) gives z
    // = (0, 1, 0), y = (0, 0, -1) and x = Cross(y, z) = (1, 0, 0).
    const Vec3 y = Normalized(up - z * Dot(up, z));
    Transform& local = frames_[frame].local;
    local.axes = {Cross(y, z), y, z};
}

void SceneGraph::SetRotation(int frame, const Vec3& axis, double rate) {
    frames_[frame].rotationAxis = axis;
    frames_[frame].rotationRate = rate;
}

void SceneGraph::SetVelocity(int frame, const Vec3& velocity) {
    frames_[frame].velocity = velocity;
}

void SceneGraph::Advance(double dt) {
    for (Frame& frame : frames_) {
        if (frame.rotationRate != 0) {
            const Transform turn = Rotation(frame.rotationAxis, frame.rotationRate * dt);
            for (Vec3& axis : frame.local.axes) {
                // The axes turn about an axis given in the parent's space, and the origin is not
                // moved by the turn.
                axis = turn.Apply(axis);
            }
        }
        frame.local.origin = frame.local.origin + frame.velocity * dt;
    }
}

Transform SceneGraph::WorldOf(int frame) const {
    Transform result = frames_[frame].local;
    // The walk stops before the root, so the root's own local transform is never applied.
    for (int parent = frames_[frame].parent; parent > kRootFrame; parent = frames_[parent].parent) {
        result = result.Then(frames_[parent].local);
    }
    return result;
}

std::array<QuadGroup, 5> CorridorGroups() {
    struct Raw {
        double corner[4][5];  // x, y, z, u, v
        Vec3 normal;
        int texture;
    };
    static const Raw kUnitBox[5] = {
        {{{0, 0, 1, 0, 0}, {0, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, 0, 1, 1, 0}},
         {0, 0, 1},
         res::kCorridorEndTexture},
        {{{0, 0, 0, 1, 0}, {0, 1, 0, 1, 1}, {0, 1, 1, 0, 1}, {0, 0, 1, 0, 0}},
         {-1, 0, 0},
         res::kCorridorWallTexture},
        {{{1, 0, 0, 1, 0}, {1, 0, 1, 0, 0}, {1, 1, 1, 0, 1}, {1, 1, 0, 1, 1}},
         {1, 0, 0},
         res::kCorridorWallTexture},
        {{{0, 1, 0, 0, 0}, {1, 1, 0, 0, 1}, {1, 1, 1, 1, 1}, {0, 1, 1, 1, 0}},
         {0, 1, 0},
         res::kCorridorCeilingTexture},
        {{{0, 0, 0, 0, 0}, {0, 0, 1, 0, 1}, {1, 0, 1, 1, 1}, {1, 0, 0, 1, 0}},
         {0, -1, 0},
         res::kCorridorFloorTexture},
    };
    // Centring and scaling map the unit box's z range 0..1 to -50..50, which puts the back face at
    // z = 50.
    const Vec3 shift{-0.5, -0.5, -0.5};
    const Vec3 scale{2.8, 2.5, 100};
    std::array<QuadGroup, 5> groups;
    for (int g = 0; g < 5; ++g) {
        groups[g].texture = kUnitBox[g].texture;
        for (int c = 0; c < 4; ++c) {
            const double* raw = kUnitBox[g].corner[c];
            const Vec3 moved = Vec3{raw[0], raw[1], raw[2]} + shift;
            groups[g].corners[c] = {Vec3{moved.x * scale.x, moved.y * scale.y, moved.z * scale.z},
                                    kUnitBox[g].normal, raw[3], raw[4]};
        }
    }
    return groups;
}

ShadeSettings ShadeSettingsForDepth(int bitsPerPixel) {
    ShadeSettings settings;
    if (bitsPerPixel < 8) {
        settings.supported = false;
    } else if (bitsPerPixel == 16) {
        // The brace order follows the fields: supported, shades, textureColours, textureShades,
        // dither. Depths of 8 bits, and others not listed, keep the defaults.
        settings = {true, 32, 64, 32, false};
    } else if (bitsPerPixel == 24 || bitsPerPixel == 32) {
        settings = {true, 256, 64, 256, false};
    }
    return settings;
}

// A zero extent gives 0.5. For example, x = width / 2 gives u = 1, and y = height / 2 gives v = 0.
void FlatWrapAlongZ(double width, double height, const Vec3& position, double* u, double* v) {
    *u = 0.5 + (width > 0 ? position.x / width : 0);
    *v = 0.5 - (height > 0 ? position.y / height : 0);
}

SideScene::SideScene() {
    main_ = graph_.AddFrame(kRootFrame);
    graph_.SetVisual(main_, kMainModel);
    // The model's +z points up the scene's y, and its +y points toward the camera.
    graph_.SetOrientation(main_, {0, 1, 0}, {0, 0, -1});

    const Vec3 spinAxis{-0.5, 1, 0};
    small1_ = graph_.AddFrame(kRootFrame);
    small2_ = graph_.AddFrame(kRootFrame);
    for (int frame : {small1_, small2_}) {
        graph_.SetVisual(frame, kSmallModel);
        graph_.SetOrientation(frame, {0, 0, 1}, spinAxis);
        graph_.SetRotation(frame, spinAxis, 0.05);
    }
    graph_.SetPosition(small1_, {2.8, 21, -30});
    graph_.SetPosition(small2_, {2.8, -30, -30});

    camera_ = graph_.AddFrame(kRootFrame);
    // The camera looks along +z, and back = 154 puts the far plane at world z = 0.
    graph_.SetPosition(camera_, {0, 0, -154});
    viewport_.width = kWidth;
    viewport_.height = kHeight;
    viewport_.back = 154;
}

void SideScene::Tick() {
    const double angle = 0.05 * static_cast<double>(n_);
    // An ellipse that starts at the origin for n = 0. At angle π it reaches z = -130, its nearest
    // point to the camera.
    graph_.SetPosition(main_, {0, 24 * std::sin(angle), 65 * std::cos(angle) - 65});
    ++n_;
}

SummaryScene::SummaryScene() {
    corridor_ = graph_.AddFrame(kRootFrame);
    graph_.SetVisual(corridor_, kCorridor);
    camera_ = graph_.AddFrame(kRootFrame);
    graph_.SetPosition(camera_, {0, 0, -50});
    viewport_.width = kWidth;
    viewport_.height = kHeight;
    viewport_.back = 120;
}

void SummaryScene::Tick() {
    // The camera runs from z = -50 to 54 and then restarts, giving 105 ticks per flight.
    const double z = static_cast<double>(n_ % 105) - 50;
    if (n_ % 30 == 0) {
        // For example, n = 30 gives k = 1, a rate of 2 × 0.02 = 0.04, and n = 180 gives k = 9, a
        // rate of -0.02.
        const long k = (n_ % 200) / 20;
        graph_.SetRotation(corridor_, {0, 0, 1}, kRateSteps[k] * kRateUnit);
    }
    ++n_;
    graph_.SetPosition(camera_, {0, 0, z});
    // A new viewport every tick, with the engine's default clipping planes.
    viewport_ = Viewport{};
    viewport_.width = kWidth;
    viewport_.height = kHeight;
    viewport_.field = 0.46;
}

bool SummaryScene::CameraPastFarWall() const {
    // With front = 1 this holds from z = 49, which means n % 105 from 99 to 104.
    return graph_.At(camera_).local.origin.z >= 50 - viewport_.front;
}

}  // namespace corvane::scene
