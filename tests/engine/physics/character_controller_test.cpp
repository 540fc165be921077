// The character controller on stairs, walls and steps, moved like the game's player.
#include <cmath>

#include "physics_fixtures.h"

using namespace physics_test;
using ostrel::testing::Harness;

namespace {

enum class Geometry { Boxes, Mesh };

// One flight and player combination. The name becomes part of the test's name, so gtest requires
// it to be unique in its suite and made of letters, digits and underscores.
struct StairCase {
    const char* name;
    Geometry geometry;
    PlayerShape player;
};

void BuildFlight(Geometry g) {
    if (g == Geometry::Boxes) AddBoxFlight(0, 0, 0, 3.0f);
    else AddMeshFlight({0, 0, 0}, 3.0f);
}

// Height of the feet as a function of z, interpolated from the recorded walk.
float FootAt(const std::vector<Vec3>& pos, float z, float footOffset) {
    for (size_t i = 1; i < pos.size(); ++i) {
        float z0 = pos[i - 1].z, z1 = pos[i].z;
        // The product is zero or negative when z lies between two neighbouring samples, whichever
        // way the player walks. Equal samples are passed over to avoid dividing by zero. With
        // samples at 1.00 and 1.04, z = 1.01 gives t = 0.25.
        if ((z0 - z) * (z1 - z) <= 0 && z0 != z1) {
            float t = (z - z0) / (z1 - z0);
            return pos[i - 1].y + (pos[i].y - pos[i - 1].y) * t + footOffset;
        }
    }
    // A z that was never crossed yields NaN, which fails EXPECT_NEAR instead of passing as a
    // plausible height.
    return NAN;
}

class StairFlight : public ::testing::TestWithParam<StairCase> {};

TEST_P(StairFlight, WalksUpAndDownSmoothlyOnTheStepsAndStaysGrounded) {
    const StairCase& c = GetParam();
    Harness h(OneStepPerFrame());
    BuildFlight(c.geometry);
    auto& cc = AddPlayer({0, c.player.height * 0.5f + 0.3f, -1.5f}, c.player);
    auto* walker = cc.GetComponent<Walker>();
    // Distance from the transform to the bottom of the capsule. A height of 2 with the centre at 0
    // gives -1.
    const float footOffset = cc.center.y - cc.height * 0.5f;

    ASSERT_TRUE(h.StepUntil([&] { return cc.isGrounded(); }, 50)) << "never landed";
    const float floorFoot = FootY(cc);
    // At rest the capsule floats one skin width above the floor, so heights on the stairs are
    // expected with the same gap.
    EXPECT_NEAR(floorFoot, c.player.skinWidth, 0.01f);

    // The second pass starts where the first one ended, on the landing. Clearing the log keeps
    // each pass from judging the other's steps.
    for (int pass = 0; pass < 2; ++pass) {
        const bool up = pass == 0;
        walker->ClearLog();
        walker->direction = {0, 0, up ? 1.0f : -1.0f};
        // Both goals lie 1.5 beyond an end of the flight, so the walk covers every step and
        // finishes on level ground.
        const float goalZ = up ? kTread * kSteps + 1.5f : -1.5f;
        ASSERT_TRUE(h.StepUntil(
            [&] { return up ? cc.transform().position().z >= goalZ : cc.transform().position().z <= goalZ; }, 400))
            << (up ? "did not reach the landing" : "did not get back down");

        const auto& pos = walker->positions;
        for (size_t i = 0; i < pos.size(); ++i) {
            float foot = pos[i].y + footOffset;
            float ground = GroundBelow(pos[i] + cc.center);
            ASSERT_GE(foot, ground - 1e-3f) << "below the steps at step " << i << " z=" << pos[i].z;
            ASSERT_TRUE(walker->grounded[i]) << "airborne at step " << i << " z=" << pos[i].z;
            if (i > 0) {
                float dy = pos[i].y - pos[i - 1].y;
                // Smooth: never against the walking direction, never a whole step at once.
                if (up) ASSERT_GE(dy, -1e-3f) << "dipped at step " << i;
                else ASSERT_LE(dy, 1e-3f) << "bumped up at step " << i;
                ASSERT_LT(std::fabs(dy), 0.09f) << "lurched at step " << i;
                // Walking speed is kept on the stairs.
                float dz = std::fabs(pos[i].z - pos[i - 1].z);
                // Level walking covers 0.04 per physics step, so this allows the stairs to cost at
                // most a quarter of it.
                ASSERT_GT(dz, 0.03f) << "held back at step " << i;
            }
        }
        // Each tread further along is one rise higher.
        for (int s = 2; s < kSteps - 2; ++s) {
            float z = kTread * (float(s) + 0.5f);
            // Comparing the middles of neighbouring treads cancels the constant skin gap, leaving
            // the rise alone.
            float gain = FootAt(pos, z + kTread, footOffset) - FootAt(pos, z, footOffset);
            EXPECT_NEAR(gain, kRise, 0.02f) << "tread " << s << (up ? " going up" : " going down");
        }
        float endFoot = FootY(cc);
        EXPECT_NEAR(endFoot, (up ? kRise * kSteps : 0.0f) + c.player.skinWidth, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flights, StairFlight,
    ::testing::Values(StairCase{"BoxStepsDefaultPlayer", Geometry::Boxes, {}},
                      StairCase{"MeshStepsDefaultPlayer", Geometry::Mesh, {}},
                      StairCase{"BoxStepsSlimPlayer", Geometry::Boxes, {1.7f, 0.3f, 0.02f, 0.25f}},
                      StairCase{"MeshStepsSlimPlayer", Geometry::Mesh, {1.7f, 0.3f, 0.02f, 0.25f}}),
    [](const auto& info) { return std::string(info.param.name); });

class StandingOnStairs : public ::testing::TestWithParam<StairCase> {};

TEST_P(StandingOnStairs, StandsStillForTenSecondsWithoutDrifting) {
    const StairCase& c = GetParam();
    Harness h(OneStepPerFrame());
    BuildFlight(c.geometry);
    // Dropped onto the middle of the flight, at several points along one tread.
    for (float along : {0.0f, 0.07f, 0.14f, 0.21f}) {
        auto& cc = AddPlayer({0, 2.5f, kTread * 5 + along}, c.player);
        auto* walker = cc.GetComponent<Walker>();
        ASSERT_TRUE(h.StepUntil([&] { return cc.isGrounded(); }, 100));
        // Lets the landing settle before the reference position is taken.
        h.Step(5);
        Vec3 rest = cc.transform().position();
        walker->ClearLog();
        h.StepSeconds(10.0);
        // Ten seconds at 0.02 s make 500 physics steps, with one to spare. It also ensures the
        // loop below has something to check.
        EXPECT_GE(walker->positions.size(), 499u);
        for (size_t i = 0; i < walker->positions.size(); ++i) {
            // Measured against the first rest position, not the previous step, so even a creep too
            // small to see in one step adds up and fails.
            ASSERT_LT(Vec3::Distance(walker->positions[i], rest), 1e-4f)
                << "drifted at step " << i << " from tread offset " << along;
            ASSERT_TRUE(walker->grounded[i]);
        }
        // Removed at once, so the next player does not land on this one.
        DestroyImmediate(&cc.gameObject());
    }
}

INSTANTIATE_TEST_SUITE_P(Flights, StandingOnStairs,
                         ::testing::Values(StairCase{"BoxSteps", Geometry::Boxes, {}},
                                           StairCase{"MeshSteps", Geometry::Mesh, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CharacterController, SlidesAlongAWallMetAtFortyFiveDegreesWithoutEnteringIt) {
    Harness h(OneStepPerFrame());
    AddBox({0, -0.5f, 0}, {40, 1, 40}, {}, "Floor");
    // A wall whose face runs diagonally through (0, 0, 4), facing back towards -Z/-X.
    Quat rot = Quat::Euler(0, 45, 0);
    // The wall is 1 thick. Moving its centre by half of that along its own depth axis puts the
    // front face exactly through (0, 0, 4).
    auto& wall = AddBox(Vec3{0, 1.5f, 4.0f} + rot * Vec3{0, 0, 0.5f}, {20, 3, 1}, rot, "Wall");
    Vec3 wallNormal = rot * Vec3::Back();
    auto& cc = AddPlayer({0, 1.1f, 0});
    auto* walker = cc.GetComponent<Walker>();
    walker->direction = Vec3::Forward();
    // At 2 units a second this is a path of 16, enough to reach the wall and leave several units
    // for sliding.
    h.StepSeconds(8.0);

    // Signed distance from the wall's face, positive on the player's side. The capsule's axis must
    // stay at least a radius away.
    auto distanceToWall = [&](Vec3 p) { return Vec3::Dot(p - Vec3{0, 0, 4.0f}, wallNormal); };
    bool touched = false;
    for (size_t i = 0; i < walker->positions.size(); ++i) {
        ASSERT_GE(distanceToWall(walker->positions[i]), cc.radius - 1e-3f) << "inside at " << i;
        touched = touched || HasFlag(walker->flags[i], CollisionFlags::Sides);
    }
    EXPECT_TRUE(touched);
    // Slid along the wall instead of stopping at it: at 45° about cos 45° of the speed remains.
    Vec3 end = cc.transform().position();
    Vec3 along = rot * Vec3::Right();
    float slid = std::fabs(Vec3::Dot(end - Vec3{0, 0, 4.0f}, along));
    // Measured along the wall from (0, 0, 4). A player that stopped on contact would stay within
    // about a body width of that point.
    EXPECT_GT(slid, 3.0f);
    EXPECT_NEAR(distanceToWall(end), cc.radius + cc.skinWidth, 0.03f);
    EXPECT_NEAR(end.y, 1.0f + cc.skinWidth, 0.01f) << "climbed or sank at the wall";
    (void)wall;
}

TEST(CharacterController, ClimbsASwitchbackWithAHalfLanding) {
    Harness h(OneStepPerFrame());
    // First flight up +Z at x = 0, a half landing, a second flight back up -Z at x = 3.
    const float top1 = kRise * kSteps, len = kTread * kSteps;
    AddBox({1.5f, -0.5f, -2.0f}, {6, 1, 4}, {}, "Floor");
    for (int i = 0; i < kSteps; ++i) {
        float top = kRise * float(i + 1);
        // Each step is a solid column from -0.5 up to its top. With a top of 0.2 the centre is at
        // -0.15 and the height is 0.7.
        AddBox({0, (top - 0.5f) * 0.5f, kTread * (i + 0.5f)}, {3, top + 0.5f, kTread});
        float top2 = top1 + kRise * float(i + 1);
        // The second flight runs the other way, so its z is mirrored from len: step 0 adjoins the
        // half landing and the last one ends at z = 0.
        AddBox({3.0f, (top2 - 0.5f) * 0.5f, len - kTread * (i + 0.5f)}, {3, top2 + 0.5f, kTread});
    }
    AddBox({1.5f, top1 - 0.5f, len + 1.5f}, {6, 1, 3}, {}, "HalfLanding");
    AddBox({3.0f, top1 * 2 - 0.5f, -1.5f}, {3, 1, 3}, {}, "TopLanding");

    auto& cc = AddPlayer({0, 1.3f, -1.5f});
    auto* walker = cc.GetComponent<Walker>();
    const Vec3 waypoints[] = {{0, 0, len + 1.5f}, {3.0f, 0, len + 1.5f}, {3.0f, 0, -1.0f}};
    int next = 0;
    bool reached = h.StepUntil(
        [&] {
            Vec3 p = cc.transform().position();
            // Height is left out of the difference, so a waypoint counts as reached by its x and z
            // alone.
            Vec3 to = waypoints[next] - Vec3{p.x, 0, p.z};
            // A stride is 0.04, so a straight approach passes within 0.02 of the waypoint and
            // cannot skip the 0.05 circle. The index advances only on arrival, and the early
            // return keeps waypoints[3] from being read.
            if (to.Length() < 0.05f && ++next == 3) return true;
            walker->direction = Vec3::Normalize(waypoints[next] - Vec3{p.x, 0, p.z});
            return false;
        },
        1200);
    ASSERT_TRUE(reached) << "stuck at waypoint " << next << " at " << cc.transform().position().x << ", "
                         << cc.transform().position().y << ", " << cc.transform().position().z;
    EXPECT_NEAR(FootY(cc), 2 * top1 + cc.skinWidth, 0.01f);
    for (size_t i = 0; i < walker->positions.size(); ++i) {
        Vec3 p = walker->positions[i];
        float foot = p.y + cc.center.y - cc.height * 0.5f;
        ASSERT_GE(foot, GroundBelow(p + cc.center) - 1e-3f) << "below the steps at " << i;
        // The first steps are the drop from the starting height, when the player is rightly
        // airborne.
        if (i > 20) {
            ASSERT_TRUE(walker->grounded[i]) << "airborne at step " << i;
        }
    }
}

// A positive height selects the box and leaves rampDegrees unread.
struct ObstacleCase {
    const char* name;
    float height;  // of a box obstacle, or 0 for a ramp
    float rampDegrees;
    bool passes;  // the player gets onto / over it
};

class Obstacles : public ::testing::TestWithParam<ObstacleCase> {};

TEST_P(Obstacles, StepsOntoLowObstaclesAndWalkableRampsOnly) {
    const ObstacleCase& c = GetParam();
    Harness h(OneStepPerFrame());
    AddBox({0, -0.5f, 0}, {10, 1, 30}, {}, "Floor");
    if (c.height > 0) {
        // The box is 6 deep around z = 5, so its front is at z = 2, the same line where the ramp
        // begins. One pair of limits below therefore serves both shapes.
        AddBox({0, c.height * 0.5f, 5.0f}, {10, c.height, 6}, {}, "Obstacle");
    } else {
        // A ramp plate rising along +Z from z = 2, hinged on its lower edge.
        Quat tilt = Quat::Euler(-c.rampDegrees, 0, 0);
        Vec3 hinge{0, 0, 2.0f};
        // Half the thickness down and half the length forward, applied before the tilt, place the
        // lower edge of the ramp's top surface on the hinge.
        AddBox(hinge + tilt * Vec3{0, -0.25f, 4.0f}, {10, 0.5f, 8}, tilt, "Ramp");
    }
    auto& cc = AddPlayer({0, 1.1f, 0});
    cc.GetComponent<Walker>()->direction = Vec3::Forward();
    // Unhindered, three seconds at 2 units a second would carry the player to about z = 6, well
    // past either limit.
    h.StepSeconds(3.0);
    float foot = FootY(cc);
    if (c.passes) {
        EXPECT_GT(cc.transform().position().z, 3.5f);
        EXPECT_GT(foot, 0.1f);
    } else {
        EXPECT_LT(cc.transform().position().z, 2.0f) << "got past the obstacle";
        // Leaves room for a slight ride up the foot of a steep ramp without accepting a climb.
        EXPECT_LT(foot, 0.12f) << "climbed it";
    }
}

// The cases bracket the controller's limits: the step offset lies between 0.2 and 0.45, the slope
// limit between 25 and 65 degrees.
INSTANTIATE_TEST_SUITE_P(Heights, Obstacles,
                         ::testing::Values(ObstacleCase{"CurbBelowStepOffset", 0.2f, 0, true},
                                           ObstacleCase{"BoxAboveStepOffset", 0.45f, 0, false},
                                           ObstacleCase{"TallWall", 3.0f, 0, false},
                                           ObstacleCase{"GentleRamp", 0, 25.0f, true},
                                           ObstacleCase{"SteepRamp", 0, 65.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CharacterController, NextMoveStartsFromATeleportAndLeavesGeometryItWasPutInto) {
    Harness h(OneStepPerFrame());
    AddBox({0, -0.5f, 0}, {40, 1, 40}, {}, "Floor");
    auto& block = AddBox({10, 1, 0}, {2, 2, 2}, {}, "Block");
    auto& cc = AddPlayer({0, 1.1f, 0});
    h.Step(10);
    // Writes the transform directly, past Move. If the controller kept a position of its own, the
    // next step would pull the player back.
    cc.transform().SetPosition({-5, 1.08f, 5});
    h.Step(1);
    Vec3 p = cc.transform().position();
    // No walking direction is set, so x and z must come through the step unchanged.
    EXPECT_NEAR(p.x, -5, 1e-4f);
    EXPECT_NEAR(p.z, 5, 1e-4f);
    // Put half inside the block: pushed out sideways, not through the floor.
    cc.transform().SetPosition({10 - 1.0f - 0.3f, 1.08f, 0});
    // The block's face is at x = 9 and the player's axis at 8.7, so any radius above 0.3 overlaps
    // it. Getting clear means moving back to 9 minus the radius, for instance 8.5 for a radius of
    // 0.5.
    h.Step(2);
    p = cc.transform().position();
    EXPECT_LE(p.x, 10 - 1.0f - cc.radius + 1e-3f);
    EXPECT_NEAR(FootY(cc), cc.skinWidth, 0.02f);
    (void)block;
}

TEST(CharacterController, WalksThroughTriggersAndIsIgnoredWhenDisabled) {
    Harness h(OneStepPerFrame());
    AddBox({0, -0.5f, 0}, {10, 1, 30}, {}, "Floor");
    AddTrigger({0, 1, 3}, {4, 2, 1});
    auto& cc = AddPlayer({0, 1.1f, 0});
    cc.GetComponent<Walker>()->direction = Vec3::Forward();
    h.StepSeconds(3.0);
    // The trigger fills z from 2.5 to 3.5, so 4.5 is fully beyond it.
    EXPECT_GT(cc.transform().position().z, 4.5f);
    // One stride of 0.04 in a physics step of 0.02 s is 2 units a second. A trigger that slowed
    // the player would show here as well.
    EXPECT_NEAR(cc.velocity().z, 0.04f / 0.02f, 1e-3f);
    EXPECT_NEAR(cc.velocity().y, 0.0f, 1e-3f) << "pressed onto the floor, not sinking";
    EXPECT_TRUE(cc.isGrounded());
    cc.enabled = false;
    Vec3 before = cc.transform().position();
    // Called directly, because a disabled controller must ignore the request itself: no flags and
    // no movement.
    EXPECT_EQ(cc.Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(cc.transform().position(), before);
    // A disabled controller is no collider: rays pass.
    EXPECT_FALSE(Physics::Raycast(before + Vec3{-3, 0, 0}, Vec3::Right(), 6.0f));
}

}  // namespace
