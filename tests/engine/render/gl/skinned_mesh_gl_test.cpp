// A marching-cubes arm drawn by a SkinnedMeshRenderer in front of a wall, lit by a shadowed
// spot light. Bending the forearm 90° upwards must move its pixels and its shadow: the arm
// shows where the forearm now points and no longer where it lay, and the wall is dark where
// the bent forearm's shadow falls and lit again where the straight one's fell. The two frames
// are written to skinned_limb_straight.png and skinned_limb_bent.png in the test's build folder.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/marching_cubes.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/procedural/sdf.h"
#include "engine/render/procedural/skinning.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "gl_fixture.h"

using namespace ostrel;
using namespace render_test;
namespace proc = ostrel::procedural;

namespace {

struct ArmScene {
    Camera* camera = nullptr;
    SkinnedMeshRenderer* arm = nullptr;
    Transform* forearm = nullptr;
};

// The arm lies along +x from the shoulder at (−1, 1, 0); the elbow is at (0, 1, 0).
ArmScene BuildArm() {
    ArmScene s;
    RenderSettings::current().fog = false;

    auto wallMat = std::make_shared<Material>("Ostrel/Lit");
    wallMat->SetColor("_Color", {0.8f, 0.8f, 0.8f});
    auto& wall = GameObject::Create("Wall");
    wall.AddComponent<MeshRenderer>(proc::Box(Vec3{6, 4, 0.2f}), wallMat);
    wall.transform().SetPosition({0, 1, 1.1f});

    using proc::Sdf;
    const Sdf shape = Sdf::SmoothUnion(Sdf::RoundCone({0, 0, 0}, {1, 0, 0}, 0.16f, 0.13f),
                                       Sdf::RoundCone({1, 0, 0}, {2, 0, 0}, 0.13f, 0.09f), 0.06f);
    MeshPtr mesh = proc::Polygonise(shape, 48);
    proc::AutoSkin(*mesh, {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}});
    auto armMat = std::make_shared<Material>("Ostrel/Lit");
    armMat->SetColor("_Color", {0.9f, 0.15f, 0.1f});
    auto& body = GameObject::Create("Arm");
    body.transform().SetPosition({-1, 1, 0});
    auto& upper = GameObject::Create("Upper", &body.transform());
    auto& lower = GameObject::Create("Forearm", &upper.transform());
    upper.transform().SetLocalPosition({0, 0, 0});
    lower.transform().SetLocalPosition({1, 0, 0});
    s.arm = &body.AddComponent<SkinnedMeshRenderer>(mesh, armMat);
    s.arm->bones = {&upper.transform(), &lower.transform()};
    s.forearm = &lower.transform();

    auto& camGo = GameObject::Create("Camera");
    camGo.transform().SetPosition({0, 1, -4});
    s.camera = &camGo.AddComponent<Camera>();
    s.camera->fieldOfView = 60;
    s.camera->backgroundColor = {0, 0, 0, 1};

    // Above and to the left of the camera, so shadows land on the wall beside the arm.
    auto& lightGo = GameObject::Create("Spot");
    lightGo.transform().SetPosition({-1, 2.5f, -3});
    lightGo.transform().SetForward(Vec3{0.3f, 1, 1} - Vec3{-1, 2.5f, -3});
    auto& spot = lightGo.AddComponent<Light>();
    spot.type = LightType::Spot;
    spot.spotAngle = 70;
    spot.range = 12;
    spot.intensity = 1.6f;
    spot.shadows = LightShadows::Hard;
    return s;
}

float Redness(const FrameImage& img, Pixel p) {
    const Rgb c = Mean(img, p.x, p.y, 2);
    return c.r - c.g;
}

// Where the light's ray through `p` (on the arm, z = 0) meets the wall's face at z = 1.
Vec3 ShadowOnWall(Vec3 p) {
    const Vec3 light{-1, 2.5f, -3};
    return light + (p - light) * ((1.0f - light.z) / (p.z - light.z));
}

}  // namespace

class SkinnedMeshGl : public GlTest {};

TEST_F(SkinnedMeshGl, BentForearmMovesItsPixelsAndItsShadow) {
    ArmScene s = BuildArm();
    FrameImage straight = Render();
    ASSERT_EQ(straight.width, kWidth);
    ASSERT_TRUE(WritePng("skinned_limb_straight.png", straight));
    const uint64_t builds = s.arm->skinBuilds();
    EXPECT_GE(builds, 1u);
    EXPECT_TRUE(h.engine().FindModule<RenderModule>()->lastFrameStats().shadowMap);

    s.forearm->SetLocalRotation(Quat::AngleAxis(90, {0, 0, 1}));  // the forearm now points up
    FrameImage bent = Render();
    ASSERT_TRUE(WritePng("skinned_limb_bent.png", bent));
    EXPECT_EQ(s.arm->skinBuilds(), builds + 1);
    Render();
    EXPECT_EQ(s.arm->skinBuilds(), builds + 1) << "an unchanged pose is not skinned again";

    // The arm: the upper arm stays, the forearm leaves the horizontal and appears above the elbow.
    const Pixel upperArm = ToPixel(*s.camera, {-0.5f, 1, 0}, straight);
    const Pixel oldForearm = ToPixel(*s.camera, {0.6f, 1, 0}, straight);
    const Pixel newForearm = ToPixel(*s.camera, {0, 1.6f, 0}, straight);
    std::printf("redness upper %.2f/%.2f old forearm %.2f/%.2f new forearm %.2f/%.2f\n", Redness(straight, upperArm),
                Redness(bent, upperArm), Redness(straight, oldForearm), Redness(bent, oldForearm),
                Redness(straight, newForearm), Redness(bent, newForearm));
    EXPECT_GT(Redness(straight, upperArm), 0.1f);
    EXPECT_GT(Redness(bent, upperArm), 0.1f);
    EXPECT_GT(Redness(straight, oldForearm), 0.1f);
    EXPECT_LT(Redness(bent, oldForearm), 0.02f);
    EXPECT_LT(Redness(straight, newForearm), 0.02f);
    EXPECT_GT(Redness(bent, newForearm), 0.1f);

    // The shadows on the wall follow the pose.
    const Pixel oldShadow = ToPixel(*s.camera, ShadowOnWall({0.5f, 1, 0}), straight);
    const Pixel newShadow = ToPixel(*s.camera, ShadowOnWall({0, 1.6f, 0}), straight);
    const float oldStraight = Mean(straight, oldShadow.x, oldShadow.y, 2).lum();
    const float oldBent = Mean(bent, oldShadow.x, oldShadow.y, 2).lum();
    const float newStraight = Mean(straight, newShadow.x, newShadow.y, 2).lum();
    const float newBent = Mean(bent, newShadow.x, newShadow.y, 2).lum();
    std::printf("wall at the straight shadow %.3f -> %.3f, at the bent shadow %.3f -> %.3f\n", oldStraight, oldBent,
                newStraight, newBent);
    EXPECT_LT(oldStraight, 0.4f * oldBent);
    EXPECT_LT(newBent, 0.4f * newStraight);
}
