// The 3D scenes' model, without a display: where the side scene's card is,
// the corridor's rates and camera flight, the corridor's corners and the
// render settings by colour depth.
#include "ui/scenes/scene_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane::scene {
namespace {

// Tolerance for values that should agree up to floating-point rounding; looser checks pass their
// own eps.
constexpr double kEps = 1e-9;

// Each coordinate is compared on its own, so a failure names the component that is off.
void ExpectNear(const Vec3& actual, const Vec3& expected, double eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// The side scene after `ticks` of its own step.
SideScene SideAfter(int ticks) {
    // Each call builds a fresh scene, so the first check's two calls get equal but separate
    // scenes, because the model's stepping is deterministic.
    SideScene side;
    for (int i = 0; i < ticks; ++i) {
        side.Tick();
    }
    return side;
}

TEST(SideSceneTest, CardTravelsTheEllipseTowardTheCamera) {
    // Tick n places the card for n and counts on, so the n-th tick (from 0)
    // is the last one of n + 1 ticks.
    ExpectNear(SideAfter(1).Graph().At(SideAfter(1).MainFrame()).local.origin, {0, 0, 0});
    // 64 ticks leave the card placed for n = 63.
    const SideScene at63 = SideAfter(64);
    const Vec3 near = at63.Graph().At(at63.MainFrame()).local.origin;
    EXPECT_NEAR(near.x, 0, kEps);
    // Worked: 0.05 * 63 = 3.15 rad, just past pi, so sin is about -0.0084 and y is about -0.2,
    // inside the 0.25 bound below.
    EXPECT_NEAR(near.y, 24 * std::sin(0.05 * 63), kEps);
    // cos(3.15) is about -0.99996, so z is about -129.997, within 0.01 of -130: the card is at the
    // ellipse's nearest point to the camera.
    EXPECT_NEAR(near.z, 65 * std::cos(0.05 * 63) - 65, kEps);
    EXPECT_NEAR(near.z, -130, 0.01);
    EXPECT_LT(std::abs(near.y), 0.25);
    // Count is the number of ticks taken, one more than the last n placed.
    EXPECT_EQ(at63.Count(), 64);
}

TEST(SideSceneTest, SetsUpFramesCameraAndViewport) {
    const SideScene side;
    const SceneGraph& graph = side.Graph();
    // The card turned so that its +y faces the camera and its +z is up.
    const Transform card = graph.WorldOf(side.MainFrame());
    ExpectNear(card.axes[2], {0, 1, 0});
    ExpectNear(card.axes[1], {0, 0, -1});
    ExpectNear(graph.At(side.SmallFrames()[0]).local.origin, {2.8, 21, -30});
    ExpectNear(graph.At(side.SmallFrames()[1]).local.origin, {2.8, -30, -30});
    for (int frame : side.SmallFrames()) {
        EXPECT_DOUBLE_EQ(graph.At(frame).rotationRate, 0.05);
        ExpectNear(graph.At(frame).rotationAxis, {-0.5, 1, 0});
    }
    // The camera sits 154 units out along -z, the same distance as the back plane checked below.
    ExpectNear(graph.At(side.Camera()).local.origin, {0, 0, -154});
    // 97 x 283 is the side panel's 99 x 285 widget less its one-pixel inset on each side.
    EXPECT_EQ(side.View().width, 97);
    EXPECT_EQ(side.View().height, 283);
    EXPECT_DOUBLE_EQ(side.View().back, 154);
}

TEST(SideSceneTest, EngineTickSpinsTheGearsAboutTheirAxis) {
    SideScene side;
    const int gear = side.SmallFrames()[0];
    const Transform before = side.Graph().At(gear).local;
    // Ten steps at rate 0.05 make the half radian that the checks below expect.
    for (int i = 0; i < 10; ++i) {
        side.Advance(1.0);
    }
    const Transform after = side.Graph().At(gear).local;
    // Half a radian about (-0.5, 1, 0): the axis itself stays put, the
    // other axes turn by that angle, and the gear does not move.
    const Vec3 axis = Normalized({-0.5, 1, 0});
    EXPECT_NEAR(Dot(after.axes[2], before.axes[2]), std::cos(0.5), 1e-9);
    // A turn about the spin axis leaves each axis's component along that axis unchanged.
    EXPECT_NEAR(Dot(before.axes[1], axis), Dot(after.axes[1], axis), 1e-9);
    ExpectNear(after.origin, before.origin);
}

struct RateCase {
    int tick;
    double rate;
};

// The loop runs n <= tick, so each case takes tick + 1 ticks and reads the rate that tick n set.
TEST(SummarySceneTest, CorridorRateChangesOnlyEveryThirtyTicks) {
    // The rate holds between steps: 29 still has 0.02 and 30 has 0.04, 90 flips the sign, and 199
    // and 200 share a value.
    const RateCase cases[] = {
        {0, 0.02},   {29, 0.02},   {30, 0.04},   {60, 0.24},  {89, 0.24},
        {90, -0.24}, {199, -0.02}, {200, -0.02}, {210, 0.02},
    };
    for (const RateCase& c : cases) {
        SummaryScene corridor;
        for (int n = 0; n <= c.tick; ++n) {
            corridor.Tick();
        }
        EXPECT_NEAR(corridor.Graph().At(corridor.Corridor()).rotationRate, c.rate, kEps)
            << "tick " << c.tick;
        ExpectNear(corridor.Graph().At(corridor.Corridor()).rotationAxis, {0, 0, 1});
    }
}

TEST(SummarySceneTest, CameraFliesTheCorridorAndStartsAgainAfterTick104) {
    SummaryScene corridor;
    std::vector<double> z;
    // z[n] is read after tick n, so it runs -50 + n up to tick 104, then starts again.
    for (int n = 0; n <= 106; ++n) {
        corridor.Tick();
        z.push_back(corridor.Graph().At(corridor.Camera()).local.origin.z);
    }
    EXPECT_DOUBLE_EQ(z[0], -50);
    EXPECT_DOUBLE_EQ(z[1], -49);
    // Worked: -50 + 104 = 54; tick 105 puts the camera back at the entrance.
    EXPECT_DOUBLE_EQ(z[104], 54);
    EXPECT_DOUBLE_EQ(z[105], -50);
    EXPECT_DOUBLE_EQ(z[106], -49);
    // The far wall at z = 50 is within the front plane (1) from z = 49 on.
    SummaryScene flight;
    for (int n = 0; n <= 104; ++n) {
        flight.Tick();
        // Tick 99 gives z = -50 + 99 = 49, one front plane from the far wall at 50, so the flag
        // turns on there.
        EXPECT_EQ(flight.CameraPastFarWall(), n >= 99) << "tick " << n;
    }
    // Tick 105 starts the flight again at z = -50, which clears the flag.
    flight.Tick();
    EXPECT_FALSE(flight.CameraPastFarWall());
    // Each tick's viewport: the whole device, field 0.46, default planes.
    EXPECT_EQ(corridor.View().width, 468);
    EXPECT_EQ(corridor.View().height, 172);
    EXPECT_DOUBLE_EQ(corridor.View().field, 0.46);
    EXPECT_DOUBLE_EQ(corridor.View().front, 1.0);
    EXPECT_DOUBLE_EQ(corridor.View().back, 100.0);
}

TEST(SummarySceneTest, EngineTickTurnsTheCorridorAboutItsLongAxis) {
    SummaryScene corridor;
    // Tick only sets the rate, and Advance turns: 25 steps at 0.02 make 0.5 rad about z, read back
    // from the x axis with atan2.
    corridor.Tick();  // rate 0.02
    for (int i = 0; i < 25; ++i) {
        corridor.Advance(1.0);
    }
    const Transform t = corridor.Graph().WorldOf(corridor.Corridor());
    ExpectNear(t.axes[2], {0, 0, 1});
    EXPECT_NEAR(std::atan2(t.axes[0].y, t.axes[0].x), 0.5, 1e-9);
    ExpectNear(t.origin, {0, 0, 0});
}

TEST(CorridorTest, FiveGroupsWithTheirCornersTexturesAndNormals) {
    // Each group is one quad, and the right-wall check below reads corners 0 to 3.
    const auto groups = CorridorGroups();
    struct Expected {
        int texture;
        Vec3 normal;
        Vec3 first;
        double u, v;
        Vec3 third;
        double u3, v3;
    };
    const Expected expected[5] = {
        {162, {0, 0, 1}, {-1.4, -1.25, 50}, 0, 0, {1.4, 1.25, 50}, 1, 1},
        {163, {-1, 0, 0}, {-1.4, -1.25, -50}, 1, 0, {-1.4, 1.25, 50}, 0, 1},
        {163, {1, 0, 0}, {1.4, -1.25, -50}, 1, 0, {1.4, 1.25, 50}, 0, 1},
        {165, {0, 1, 0}, {-1.4, 1.25, -50}, 0, 0, {1.4, 1.25, 50}, 1, 1},
        {161, {0, -1, 0}, {-1.4, -1.25, -50}, 0, 0, {1.4, -1.25, 50}, 1, 1},
    };
    // Per group, every normal is checked, but positions and texture coordinates only at corners 0
    // and 2, which are opposite corners of the quad.
    for (int g = 0; g < 5; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(groups[g].texture, expected[g].texture);
        for (const Corner& corner : groups[g].corners) {
            ExpectNear(corner.normal, expected[g].normal);
        }
        ExpectNear(groups[g].corners[0].position, expected[g].first);
        EXPECT_DOUBLE_EQ(groups[g].corners[0].u, expected[g].u);
        EXPECT_DOUBLE_EQ(groups[g].corners[0].v, expected[g].v);
        ExpectNear(groups[g].corners[2].position, expected[g].third);
        EXPECT_DOUBLE_EQ(groups[g].corners[2].u, expected[g].u3);
        EXPECT_DOUBLE_EQ(groups[g].corners[2].v, expected[g].v3);
    }
    // No group lies on the open end at z = -50.
    for (const QuadGroup& group : groups) {
        // Only a group whose corners all lie at z = -50 would cover the open end.
        bool allFront = true;
        for (const Corner& corner : group.corners) {
            allFront = allFront && corner.position.z == -50;
        }
        EXPECT_FALSE(allFront);
    }
    // Right wall: every corner, in order.
    const double right[4][5] = {{1.4, -1.25, -50, 1, 0},
                                {1.4, -1.25, 50, 0, 0},
                                {1.4, 1.25, 50, 0, 1},
                                {1.4, 1.25, -50, 1, 1}};
    for (int c = 0; c < 4; ++c) {
        const Corner& corner = groups[2].corners[c];
        ExpectNear(corner.position, {right[c][0], right[c][1], right[c][2]});
        EXPECT_DOUBLE_EQ(corner.u, right[c][3]);
        EXPECT_DOUBLE_EQ(corner.v, right[c][4]);
    }
}

TEST(ShadeSettingsTest, FollowTheColourDepth) {
    struct DepthCase {
        int bits;
        ShadeSettings settings;
    };
    // Below 8 bits the depth is refused; 8 and 15 get zero shades and dither; 16 and above do not
    // dither; 24 and 32 match.
    const DepthCase cases[] = {
        {4, {false, 0, 0, 0, true}},       {8, {true, 0, 0, 0, true}},
        {15, {true, 0, 0, 0, true}},       {16, {true, 32, 64, 32, false}},
        {24, {true, 256, 64, 256, false}}, {32, {true, 256, 64, 256, false}},
    };
    for (const DepthCase& c : cases) {
        const ShadeSettings s = ShadeSettingsForDepth(c.bits);
        EXPECT_EQ(s.supported, c.settings.supported) << c.bits;
        EXPECT_EQ(s.shades, c.settings.shades) << c.bits;
        EXPECT_EQ(s.textureColours, c.settings.textureColours) << c.bits;
        EXPECT_EQ(s.textureShades, c.settings.textureShades) << c.bits;
        EXPECT_EQ(s.dither, c.settings.dither) << c.bits;
    }
}

TEST(TransformTest, WorldOfAChildAndTheInverseRoundTrip) {
    SceneGraph graph;
    // The parent sits under the root at (1, 2, 3) and is turned so its +z maps to world +x; the
    // child's 5 along it lands at (6, 2, 3).
    const int parent = graph.AddFrame(kRootFrame);
    graph.SetPosition(parent, {1, 2, 3});
    graph.SetOrientation(parent, {1, 0, 0}, {0, 1, 0});  // +z turned to +x
    const int child = graph.AddFrame(parent);
    graph.SetPosition(child, {0, 0, 5});
    const Transform world = graph.WorldOf(child);
    ExpectNear(world.origin, {6, 2, 3});
    const Vec3 p{0.3, -0.7, 2.0};
    // The point lies off every axis, so a swapped axis in Inverse would not round-trip.
    ExpectNear(world.Inverse().Apply(world.Apply(p)), p);
    // Velocity moves a frame in its parent per time unit.
    graph.SetVelocity(child, {0, 0, 1});
    // A velocity of (0, 0, 1) in the parent's frame over 2.0 moves the child 2 along world +x,
    // from 6 to 8.
    graph.Advance(2.0);
    ExpectNear(graph.WorldOf(child).origin, {8, 2, 3});
}

}  // namespace
}  // namespace corvane::scene
