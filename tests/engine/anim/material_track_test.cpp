// Material float tracks: the animator writes the renderer's own material copy, never the
// material shared by every object made from the same template.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/testing/harness.h"

namespace ostrel {
namespace {

using testing::Harness;

// Checks that a material float track acts on one renderer only. Both tests build an
// AnimatorController from clips made in code, attach an Animator to a root object, step harness
// frames and read the results back. The first compares three places holding the same property: the
// animated renderer's own copy, the shared template and a second renderer's material. The second
// gives the clip tracks that cannot bind and looks for the log messages while a valid position
// track keeps moving. The shader here only has to declare the animated float property.
Shader* VisibilityShader() {
    ShaderDesc d;
    d.name = "Tests/AnimatedVisibility";
    d.vertexSource = "void main() { gl_Position = vec4(0.0); }";
    d.fragmentSource = "out vec4 c; void main() { c = vec4(1.0); }";
    d.properties.push_back({"_Visibility", ShaderPropertyType::Float, Vec4(1, 0, 0, 0)});
    return Shader::Register(d);
}

TEST(AnimatorMaterialTrack, FadesTheRenderersOwnCopyAndBlendsBackToTheBoundValue) {
    Harness h;
    auto shared = std::make_shared<Material>(VisibilityShader());
    // 0.8 differs from the shader default of 1 and from both fade keys, so a value read later
    // shows where it came from.
    shared->SetFloat("_Visibility", 0.8f);

    auto fade = std::make_shared<AnimationClip>("fade", false);
    fade->AddMaterialFloatKey("Body", "_Visibility", 0, 0);
    fade->AddMaterialFloatKey("Body", "_Visibility", 1, 1);
    auto still = std::make_shared<AnimationClip>("still", true);
    still->AddPositionKey("", 0, {0, 0, 0});
    // A lone key at time 0 spans no time, so the length is set by hand.
    still->SetLength(1);
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Still", still);
    c->AddState("Fade", fade);

    auto makeShadow = [&](const char* name) {
        auto& root = GameObject::Create(name);
        auto& body = GameObject::Create("Body", &root.transform());
        auto& r = body.AddComponent<MeshRenderer>(nullptr, shared);
        auto& anim = root.AddComponent<Animator>(c);
        return std::pair<Renderer*, Animator*>(&r, &anim);
    };
    auto [r1, a1] = makeShadow("Shadow1");
    Renderer* r2 = makeShadow("Shadow2").first;
    MaterialPtr own1 = r1->material();  // a controller took its private copy first

    // The fade runs from 0 to 1 in one second, so its value equals the clip time: a start at 0.5
    // plus one 1/60 s frame gives about 0.5167.
    a1->Play("Fade", 0.5f);
    h.Step();
    EXPECT_NEAR(own1->GetFloat("_Visibility"), 0.5f + 1.0f / 60.0f, 1e-4f);
    EXPECT_EQ(r1->material(), own1) << "the animator writes the copy the renderer already owns";
    EXPECT_FLOAT_EQ(shared->GetFloat("_Visibility"), 0.8f);
    EXPECT_FLOAT_EQ(r2->material()->GetFloat("_Visibility"), 0.8f) << "the other shadow is untouched";

    // Back to a state without the track: the value blends to what it was when bound.
    a1->CrossFade("Still", 0.5f);
    // The blend takes about 30 frames, half the limit. The init capture copies a1 into a plain
    // variable because a C++17 lambda cannot capture a structured binding.
    ASSERT_TRUE(h.StepUntil([&, anim = a1] { return !anim->IsInTransition(); }, 60));
    EXPECT_NEAR(own1->GetFloat("_Visibility"), 0.8f, 1e-5f);
}

TEST(AnimatorMaterialTrack, AMissingTargetIsReportedAndTheRestStillAnimates) {
    Harness h;
    auto clip = std::make_shared<AnimationClip>("c", false);
    clip->AddMaterialFloatKey("Body", "_Visibility", 0, 0);
    clip->AddMaterialFloatKey("Body", "_Visibility", 1, 1);
    clip->AddPositionKey("Arm", 0, {0, 0, 0});
    clip->AddPositionKey("Arm", 1, {0, 4, 0});
    clip->AddPositionKey("Missing/Leg", 0, {0, 0, 0});
    auto c = std::make_shared<AnimatorController>();
    c->AddState("A", clip);
    auto& root = GameObject::Create("Shadow");
    // The path "Body" resolves here, so this track fails for lack of a material and gets a
    // different message from the missing path.
    GameObject::Create("Body", &root.transform());  // no renderer
    auto& arm = GameObject::Create("Arm", &root.transform());
    root.AddComponent<Animator>(c);
    h.StepSeconds(0.5);
    EXPECT_TRUE(h.log().Contains("Animator on Shadow: clip \"c\" animates \"Missing/Leg\", which does not exist"));
    EXPECT_TRUE(
        h.log().Contains("Animator on Shadow: clip \"c\" animates \"Body\", which has no renderer with a material"));
    // Half of the one-second move from 0 to 4 is 2. One frame moves the arm by about 0.067, so the
    // tolerance allows a single frame of offset.
    EXPECT_NEAR(arm.transform().localPosition().y, 2.0f, 0.1f);
}

}  // namespace
}  // namespace ostrel
