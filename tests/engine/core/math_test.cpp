// Coordinate conventions, random bounds and curve evaluation.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/testing/harness.h"

using namespace ostrel;

namespace {
// Compares each axis on its own with an absolute tolerance, so small rounding differences in the
// rotations do not fail a test.
void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Conventions, EulerAnglesRotateForwardAsDocumented) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
    };
    // Positive pitch tips forward down, positive yaw turns it from +z towards +x, and roll leaves
    // it where it is.
    for (Case c : {Case{{90, 0, 0}, {0, -1, 0}}, Case{{-90, 0, 0}, {0, 1, 0}}, Case{{0, 90, 0}, {1, 0, 0}},
                   Case{{0, -90, 0}, {-1, 0, 0}}, Case{{0, 180, 0}, {0, 0, -1}}, Case{{0, 0, 90}, {0, 0, 1}}}) {
        ExpectVec(Quat::Euler(c.euler) * Vec3::Forward(), c.forward);
    }
    // Z first, then X, then Y: rolling does not move forward; the up axis shows the order.
    ExpectVec(Quat::Euler(0, 90, 90) * Vec3::Up(), Quat::Euler(0, 90, 0) * (Quat::Euler(0, 0, 90) * Vec3::Up()));
    // The rightmost factor acts first. Three different non-zero angles are used so that a wrong
    // order of axes would show in the result.
    ExpectVec(Quat::Euler(30, 40, 50) * Vec3::Right(),
              Quat::Euler(0, 40, 0) * (Quat::Euler(30, 0, 0) * (Quat::Euler(0, 0, 50) * Vec3::Right())));
}

TEST(Conventions, EulerAnglesRoundTrip) {
    // The angles must come back as given, not just as an equal rotation: 350 may not return as
    // -10, nor 270 as -90. No pitch here is 90 degrees up or down, where yaw and roll can no
    // longer be told apart.
    for (Vec3 e : {Vec3{10, 20, 30}, Vec3{350, 0, 0}, Vec3{45, 270, 5}, Vec3{0, 0, 0}}) {
        Vec3 back = Quat::Euler(e).EulerAngles();
        EXPECT_LT(Quat::Angle(Quat::Euler(back), Quat::Euler(e)), 1e-2f);
        ExpectVec(back, e, 1e-2f);
    }
}

TEST(Conventions, LookRotationPointsForwardAndKeepsUp) {
    // The last two directions run along the up axis, where up and forward alone do not define a
    // right vector; the result must still have a horizontal one. {1, -1, 2} is not of unit length,
    // hence the Normalize in the expected value.
    for (Vec3 f : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{1, -1, 2}, Vec3{0, -1, 0}, Vec3{0, 1, 0}}) {
        Quat q = Quat::LookRotation(f);
        ExpectVec(q * Vec3::Forward(), Vec3::Normalize(f));
        Vec3 right = q * Vec3::Right();
        EXPECT_NEAR(right.y, 0.0f, 1e-4f) << "right stays horizontal";
    }
    // A zero vector has no direction, so the result is the identity rotation.
    EXPECT_EQ(Quat::LookRotation({0, 0, 0}), Quat::Identity());
}

TEST(Conventions, TransformsComposeThroughParents) {
    Harness h;
    auto& parent = GameObject::Create("p");
    auto& child = GameObject::Create("c", &parent.transform());
    parent.transform().SetPosition({1, 2, 3});
    parent.transform().SetRotation(Quat::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 0, 1});
    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw of 90 to (2, 0, 0), then
    // moved by (1, 2, 3) to (3, 2, 3). The inverse below has to undo these steps in the opposite
    // order.
    ExpectVec(child.transform().position(), {3, 2, 3});
    ExpectVec(parent.transform().InverseTransformPoint(child.transform().position()), {0, 0, 1});
    // Passing true keeps the world pose, so the child takes over the parent's turn in its own
    // rotation and still faces +x once it has no parent.
    child.transform().SetParent(nullptr, true);
    ExpectVec(child.transform().position(), {3, 2, 3});
    ExpectVec(child.transform().forward(), {1, 0, 0});
}

TEST(Conventions, MathfHelpers) {
    // Ties go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4.
    EXPECT_FLOAT_EQ(Mathf::RoundToEven(2.5f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::RoundToEven(3.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::RoundToEven(-2.5f), -2.0f);
    EXPECT_FLOAT_EQ(Mathf::RoundToEven(2.4f), 2.0f);
    // The result is the shorter signed turn: from 350 to 10 the way through zero is +20, not -340.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    // A step that would pass the target stops on it: 9 + 3 gives 10, not 12.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    ExpectVec(Vec3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4});
    // A vector this short counts as having no direction and gives zero instead of a unit vector.
    ExpectVec(Vec3::Normalize({0, 1e-6f, 0}), {0, 0, 0});
}

TEST(RandomDraws, StayInsideTheirDocumentedBounds) {
    Harness h;
    bool sawMin = false, sawMax = false;
    // The integer range leaves out its upper bound and the float range includes it. With this many
    // draws, both end values 0 and 2 are practically certain to turn up.
    for (int i = 0; i < 20000; ++i) {
        int k = Random::Range(0, 3);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 3);
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        sawMin |= k == 0;
        sawMax |= k == 2;
    }
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // Each draw below takes the next value of the sequence, so their order matters. The second
    // value, 1.0, gives 2 + 1.0 * (4 - 2) = 4.
    Random::SetTestSequence({0.0f, 1.0f, 1.0f});
    EXPECT_EQ(Random::Value(), 0.0f);
    EXPECT_EQ(Random::Range(2.0f, 4.0f), 4.0f);
    EXPECT_EQ(Random::Range(0, 4), 3);  // 1.0 maps to the last index, never past it
}

TEST(RandomDraws, AreReproducibleFromASeed) {
    std::vector<float> a, b;
    {
        // Each harness starts the generator from the same seed. The scopes end the first one
        // before the second begins.
        Harness h;
        for (int i = 0; i < 5; ++i) a.push_back(Random::Value());
    }
    {
        Harness h;
        for (int i = 0; i < 5; ++i) b.push_back(Random::Value());
    }
    EXPECT_EQ(a, b);
}

TEST(Curves, InterpolateLinearlyAndClampOutsideTheKeys) {
    AnimationCurve c{{0, 0}, {1, 10}, {3, 0}};
    struct Case {
        float t, v;
    };
    // At 0.5 the value is halfway from 0 to 10, and at 2 halfway from 10 back to 0, so both give
    // 5. Times before the first key or after the last hold that key's value.
    for (Case k : {Case{-5, 0}, Case{0, 0}, Case{0.5f, 5}, Case{1, 10}, Case{2, 5}, Case{3, 0}, Case{99, 0}})
        EXPECT_FLOAT_EQ(c.Evaluate(k.t), k.v) << "t=" << k.t;
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0);
}

// Watchers (the physics world) re-read a transform only when its change count moved: every
// way of changing the local pose or the parent must move it, reading must not.
TEST(TransformChangeCount, EveryMutatorMovesItAndReadsDoNot) {
    Harness h;
    auto& parent = GameObject::Create("p");
    auto& other = GameObject::Create("o");
    auto& child = GameObject::Create("c", &parent.transform());
    Transform& t = child.transform();
    // The entries run in order on the same transform, each from the pose the one before left. The
    // child moves to the other parent and then back, so both SetParent calls really change the
    // parent.
    const std::pair<const char*, std::function<void()>> mutators[] = {
        {"SetLocalPosition",
         [&] {
             t.SetLocalPosition({1, 2, 3});
         }},
        {"SetLocalRotation", [&] { t.SetLocalRotation(Quat::Euler(0, 30, 0)); }},
        {"SetLocalScale",
         [&] {
             t.SetLocalScale({2, 2, 2});
         }},
        {"SetLocalEulerAngles",
         [&] {
             t.SetLocalEulerAngles({10, 0, 0});
         }},
        {"SetPosition",
         [&] {
             t.SetPosition({4, 0, 0});
         }},
        {"SetRotation", [&] { t.SetRotation(Quat::Euler(0, 0, 45)); }},
        {"Translate local",
         [&] {
             t.Translate({0, 1, 0});
         }},
        {"Translate world",
         [&] {
             t.Translate({0, 1, 0}, true);
         }},
        {"Rotate local",
         [&] {
             t.Rotate({0, 15, 0});
         }},
        {"Rotate world",
         [&] {
             t.Rotate({0, 15, 0}, true);
         }},
        {"LookAt",
         [&] {
             t.LookAt({10, 3, 7});
         }},
        {"SetParent keeping world", [&] { t.SetParent(&other.transform()); }},
        {"SetParent keeping local", [&] { t.SetParent(&parent.transform(), false); }},
    };
    for (const auto& [name, mutate] : mutators) {
        const uint32_t before = t.changeCount();
        mutate();
        // Only a difference is required, which is all a watcher needs when it compares against the
        // count it last saw.
        EXPECT_NE(t.changeCount(), before) << name;
    }
    const uint32_t settled = t.changeCount();
    (void)t.position();
    (void)t.rotation();
    (void)t.lossyScale();
    (void)t.localToWorldMatrix();
    EXPECT_EQ(t.changeCount(), settled) << "reads leave the count alone";
}
