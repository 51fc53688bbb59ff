// scene_model.h - the retained 3D scene behind the side panel and the
// summary page, in plain C++ so it runs and is tested without a display.
//
// Coordinates are left-handed: x to the right, y up, z into the screen; a
// camera frame looks along its own +z with +y up.  Every frame hangs from a
// parent (the scene root is frame 0) and carries a position, an
// orientation, a rotation rate about an axis and a velocity, which one tick
// of the engine applies for one time unit.
#ifndef CORVANE_UI_SCENES_SCENE_MODEL_H
#define CORVANE_UI_SCENES_SCENE_MODEL_H

#include <array>
#include <string>
#include <vector>

namespace corvane::scene {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

Vec3 operator+(const Vec3& a, const Vec3& b);
Vec3 operator-(const Vec3& a, const Vec3& b);
Vec3 operator*(const Vec3& a, double s);
double Dot(const Vec3& a, const Vec3& b);
Vec3 Cross(const Vec3& a, const Vec3& b);
Vec3 Normalized(const Vec3& v);

// A rigid transform: rows are the frame's x, y and z axes in its parent,
// then its origin.  A point p of the frame is at
// origin + p.x * axes[0] + p.y * axes[1] + p.z * axes[2] in the parent.
struct Transform {
    std::array<Vec3, 3> axes{Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
    Vec3 origin;

    Vec3 Apply(const Vec3& p) const;
    // This transform after `parent`: from this frame's space to the
    // parent's parent.
    Transform Then(const Transform& parent) const;
    Transform Inverse() const;
};

// A rotation by `angle` radians about `axis` through the origin.
Transform Rotation(const Vec3& axis, double angle);

inline constexpr int kRootFrame = 0;

struct Frame {
    int parent = -1;
    Transform local;
    Vec3 rotationAxis{0, 0, 1};
    double rotationRate = 0;  // radians per time unit
    Vec3 velocity;            // units per time unit, in the parent
    int visual = -1;          // what the frame shows, or -1
};

// A scene's frames.  Frame 0 is the root.
class SceneGraph {
public:
    SceneGraph();

    int AddFrame(int parent);
    const Frame& At(int frame) const { return frames_[frame]; }
    int FrameCount() const { return static_cast<int>(frames_.size()); }

    void SetPosition(int frame, const Vec3& position);
    // The frame's +z points along `direction` and its +y along `up` (made
    // perpendicular to `direction`).
    void SetOrientation(int frame, const Vec3& direction, const Vec3& up);
    void SetRotation(int frame, const Vec3& axis, double rate);
    void SetVelocity(int frame, const Vec3& velocity);
    void SetVisual(int frame, int visual) { frames_[frame].visual = visual; }

    // Applies every frame's rotation rate and velocity for `dt` time units.
    void Advance(double dt);
    // From the frame's space to the root's.
    Transform WorldOf(int frame) const;

private:
    std::vector<Frame> frames_;
};

// The camera's view: the field is half the width of the view at unit
// distance; the height follows from the viewport's proportions.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    double field = 0.5;
    double front = 1.0;
    double back = 100.0;
};

// One corner of a mesh group.
struct Corner {
    Vec3 position;
    Vec3 normal;
    double u = 0, v = 0;
};

// A textured quadrilateral group of the corridor.
struct QuadGroup {
    std::array<Corner, 4> corners;
    int texture = 0;
};

// The summary corridor, 2.8 wide, 2.5 high and 100 long, centred on the
// origin and open toward the camera at z = -50: back, left, right, top and
// bottom, each with its own texture.
std::array<QuadGroup, 5> CorridorGroups();

// The render settings that follow the display's colour depth.
struct ShadeSettings {
    bool supported = true;  // false below 256 colours
    int shades = 0;         // 0 keeps the engine's default
    int textureColours = 0;
    int textureShades = 0;
    bool dither = true;
};
ShadeSettings ShadeSettingsForDepth(int bitsPerPixel);
// What the program says before it ends on a display below 256 colours.
inline constexpr char kSidePanelDepthMessage[] =
    "Minimum requirement for this application should support 256 colors";
inline constexpr char kSummaryDepthMessage[] =
    "Minimum requirement for this application should be at least 256 colors";

// Visuals the scenes show, by resource role.
enum Visual : int { kMainModel, kSmallModel, kCorridor };

// Flat texture wrap along z over a model's extent: u grows to the right,
// v downward, (0.5, 0.5) at the model's origin.
void FlatWrapAlongZ(double width, double height, const Vec3& position, double* u, double* v);

// The side panel: a card that swings toward the viewer on an ellipse and two
// small gears that spin, in front of a background picture.
class SideScene {
public:
    static constexpr int kWidth = 97;
    static constexpr int kHeight = 283;
    static constexpr std::array<double, 3> kMainScale = {0.18, 0.4, 0.3};
    static constexpr std::array<double, 3> kSmallScale = {0.08, 0.08, 0.08};

    SideScene();

    // The side panel's step: places the card for tick n and counts on.
    void Tick();
    void Advance(double dt) { graph_.Advance(dt); }

    const SceneGraph& Graph() const { return graph_; }
    int Camera() const { return camera_; }
    int MainFrame() const { return main_; }
    std::array<int, 2> SmallFrames() const { return {small1_, small2_}; }
    const Viewport& View() const { return viewport_; }
    long Count() const { return n_; }

private:
    SceneGraph graph_;
    int main_, small1_, small2_, camera_;
    Viewport viewport_;
    long n_ = 0;
};

// The summary scene: a flight down the corridor, which turns about its long
// axis at a rate that changes every 30 ticks.
class SummaryScene {
public:
    static constexpr int kWidth = 468;
    static constexpr int kHeight = 172;
    static constexpr std::array<int, 10> kRateSteps = {1, 2, -3, 12, -12, -12, 12, -3, 2, -1};
    static constexpr double kRateUnit = 0.02;

    SummaryScene();

    // The summary scene's step: the camera one unit further down the
    // corridor, a new rate every 30 ticks, and a fresh viewport.
    void Tick();
    void Advance(double dt) { graph_.Advance(dt); }

    const SceneGraph& Graph() const { return graph_; }
    int Camera() const { return camera_; }
    int Corridor() const { return corridor_; }
    const Viewport& View() const { return viewport_; }
    long Count() const { return n_; }
    // The last few ticks of each flight put the camera at or past the far
    // wall, where the corridor is out of sight.
    bool CameraPastFarWall() const;

private:
    SceneGraph graph_;
    int corridor_, camera_;
    Viewport viewport_;
    long n_ = 0;
};

}  // namespace corvane::scene

#endif  // CORVANE_UI_SCENES_SCENE_MODEL_H
