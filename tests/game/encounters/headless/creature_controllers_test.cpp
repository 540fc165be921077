// The entity and shadow controllers: private material copies, clamping, see-through switching,
// the shadow's fades over game time, and its animation calls. Small stand-in templates keep
// these tests about the controllers; creature_templates_test.cpp checks the real bodies.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/testing/harness.h"
#include "game/events/encounters/kelvane_cntrl.h"
#include "game/events/encounters/shadow_cntrl.h"

namespace kelvane {
namespace {

using namespace ostrel;

// An entity-like template: the renderer on a child, as a body below its root would be.
Prefab EntityTemplate(const MaterialPtr& shared) {
    // The lambda holds its own reference to the material, so it outlives the caller's pointer, and
    // every Instantiate hands the same material object to the new body. Any separation between two
    // entities must therefore come from the controller.
    return {"TestEntity", [shared](GameObject& root) {
                auto& body = GameObject::Create("Body", &root.transform());
                body.AddComponent<MeshRenderer>(procedural::Box(Vec3{0.4f, 2.4f, 0.3f}), shared);
                // Added after the body, so the renderer already exists whenever the controller
                // looks for it.
                root.AddComponent<Kelvane_Cntrl>();
            }};
}

// The state names are the ones the tests pass to PlayAnim; a name missing here would leave that
// test nothing to switch to.
AnimatorControllerPtr ThreeStates() {
    auto c = std::make_shared<AnimatorController>();
    for (const char* name : {"Idle", "Walk", "Attack"}) {
        auto clip = std::make_shared<AnimationClip>(name, true);
        // Two equal keys, at 0 and 1: the clip has a length but moves nothing, so playing a state
        // can't shift the figure.
        clip->AddPositionKey("", 0, {0, 0, 0});
        clip->AddPositionKey("", 1, {0, 0, 0});
        c->AddState(name, clip);
    }
    c->SetDefaultState("Idle");
    return c;
}

// Here the renderer sits on the root itself, not on a child as in the entity's template, so the
// tests fetch it straight from the shadow's own object.
Prefab ShadowTemplate(const MaterialPtr& shared, bool withAnimator) {
    return {"TestShadow", [shared, withAnimator](GameObject& root) {
                root.AddComponent<SkinnedMeshRenderer>(procedural::Box(Vec3{0.5f, 1.8f, 0.3f}), shared);
                if (withAnimator) root.AddComponent<Animator>(ThreeStates());
                root.AddComponent<ShadowCntrl>();
            }};
}

MaterialPtr CreatureMaterial() { return std::make_shared<Material>("Ostrel/Creature"); }
// Since the template starts at 1, a new shadow that reads 0 shows that the controller wrote the
// value itself, and a shared material still at 1 shows that it wrote to a copy.
MaterialPtr ShadowMaterial() {
    auto m = std::make_shared<Material>("Ostrel/ShadowFigure");
    m->SetFloat("_Visibility", 1.0f);  // the template as authored: fully visible
    return m;
}

// The stored amount is one minus the clamped alpha: 0.25 gives 0.75, -0.2 is first raised to 0 and
// gives 1, and 1.7 is cut to 1 and gives 0.
TEST(KelvaneCntrlTest, SetFadeClampsAndWritesTheFadeAmount) {
    Harness h;
    auto shared = CreatureMaterial();
    auto& go = Instantiate(EntityTemplate(shared));
    auto* k = go.GetComponent<Kelvane_Cntrl>();
    ASSERT_NE(k->material(), nullptr);
    struct Case {
        float alpha, fade;
    };
    for (Case c : {Case{0.25f, 0.75f}, {-0.2f, 1.0f}, {1.7f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}}) {
        k->SetFade(c.alpha);
        EXPECT_FLOAT_EQ(k->material()->GetFloat("_FadeAmount"), c.fade) << "SetFade(" << c.alpha << ")";
    }
}

TEST(KelvaneCntrlTest, EntitiesFromOneTemplateFadeIndependently) {
    // Only the first entity is changed. The second and the template must keep amount 0 and queue
    // 2000, which fails if either shares a material with the first.
    Harness h;
    auto shared = CreatureMaterial();
    const Prefab p = EntityTemplate(shared);
    auto& a = Instantiate(p);
    auto& b = Instantiate(p);
    auto* ka = a.GetComponent<Kelvane_Cntrl>();
    auto* kb = b.GetComponent<Kelvane_Cntrl>();
    ka->SetFade(0.0f);
    ka->SetSeeThrough(true);
    EXPECT_FLOAT_EQ(ka->material()->GetFloat("_FadeAmount"), 1.0f);
    EXPECT_FLOAT_EQ(kb->material()->GetFloat("_FadeAmount"), 0.0f);
    EXPECT_EQ(kb->material()->renderQueue, 2000);
    EXPECT_FLOAT_EQ(shared->GetFloat("_FadeAmount"), 0.0f) << "the template's material stays as authored";
    EXPECT_EQ(shared->renderQueue, 2000);
    // The copy is the one the body draws with.
    EXPECT_EQ(a.GetComponentInChildren<MeshRenderer>()->sharedMaterial(), ka->material());
}

// The depth state is read twice, as stored properties and through zWrite() and zTest(). A value
// written under a property name the material doesn't follow would pass the first check and fail
// the second.
TEST(KelvaneCntrlTest, SeeThroughSwitchesQueueAndDepthStateAndBack) {
    Harness h;
    auto& go = Instantiate(EntityTemplate(CreatureMaterial()));
    auto* k = go.GetComponent<Kelvane_Cntrl>();
    const MaterialPtr& m = k->material();
    k->SetSeeThrough(true);
    EXPECT_EQ(m->renderQueue, 4000);
    EXPECT_EQ(m->GetInt("_ZWriteControl"), 0);
    EXPECT_EQ(m->GetInt("_ZTestControl"), 8);
    EXPECT_FALSE(m->zWrite());
    EXPECT_EQ(m->zTest(), 8);
    k->SetSeeThrough(false);
    EXPECT_EQ(m->renderQueue, 2000);
    EXPECT_EQ(m->GetInt("_ZWriteControl"), 1);
    EXPECT_EQ(m->GetInt("_ZTestControl"), 4);
    EXPECT_TRUE(m->zWrite());
    EXPECT_EQ(m->zTest(), 4);
}

TEST(KelvaneCntrlTest, AnEntityWithoutARendererIgnoresCallsAndSaysSo) {
    Harness h;
    auto& go = Instantiate(Prefab{"Bare", [](GameObject& root) { root.AddComponent<Kelvane_Cntrl>(); }});
    auto* k = go.GetComponent<Kelvane_Cntrl>();
    // Both calls have to return without touching a material. As material() stays null here, code
    // that dereferences it needs its own null check.
    k->SetFade(0.5f);
    k->SetSeeThrough(true);
    EXPECT_EQ(k->material(), nullptr);
    EXPECT_TRUE(h.log().ContainsSubstring("no renderer"));
}

class ShadowCntrlTest : public ::testing::Test {
protected:
    // Fifty frames make a second, so Step(n) advances a fade by n * 0.02 s while the time scale is
    // 1.
    Harness h{{.frameSeconds = 0.02}};
    MaterialPtr shared = ShadowMaterial();
    // A new shadow, one frame after its creation (so frame time is running).
    ShadowCntrl* Make(bool withAnimator = true) {
        auto* s = Instantiate(ShadowTemplate(shared, withAnimator)).GetComponent<ShadowCntrl>();
        h.Step();
        return s;
    }
    // Puts the time scale back even when a test ends while paused, so the pause can't carry over
    // into a later test.
    void TearDown() override { Time::SetTimeScale(1.0f); }
};

TEST_F(ShadowCntrlTest, StartsInvisibleAndStaysSoUntouchedOnItsOwnCopy) {
    ShadowCntrl* s = Make();
    EXPECT_FLOAT_EQ(s->visibility(), 0.0f);
    h.StepSeconds(2.0);
    EXPECT_FLOAT_EQ(s->visibility(), 0.0f);
    EXPECT_FLOAT_EQ(shared->GetFloat("_Visibility"), 1.0f) << "the template's material is not touched";
    ShadowCntrl* other = Make();
    s->SetVisibility(0.6f);
    EXPECT_FLOAT_EQ(other->visibility(), 0.0f);
    EXPECT_EQ(s->gameObject().GetComponent<SkinnedMeshRenderer>()->sharedMaterial(), s->material());
}

// Unlike the entity's fade amount, the value isn't inverted: -1 becomes 0, 3 becomes 1, and 0.4 is
// kept.
TEST_F(ShadowCntrlTest, SetVisibilityClamps) {
    ShadowCntrl* s = Make();
    struct Case {
        float in, out;
    };
    for (Case c : {Case{-1, 0}, {3, 1}, {0.4f, 0.4f}}) {
        s->SetVisibility(c.in);
        EXPECT_FLOAT_EQ(s->visibility(), c.out) << "SetVisibility(" << c.in << ")";
    }
}

TEST_F(ShadowCntrlTest, FadeOutIsLinearInGameTimeEndsExactlyAndStopsWhilePaused) {
    ShadowCntrl* s = Make();
    s->SetVisibility(1.0f);
    // The call itself counts as the first frame: 1 - 0.02 / 0.5 = 0.96. The nine steps after it
    // make ten frames, 0.2 s, which leaves 0.6.
    s->FadeOut(0.5f);
    // The first step runs at the call: one frame's worth already taken off.
    EXPECT_NEAR(s->visibility(), 1.0f - 0.02f / 0.5f, 1e-4f);
    h.Step(9);  // 0.2 s in
    EXPECT_NEAR(s->visibility(), 1.0f - 0.2f / 0.5f, 1e-3f);
    Time::SetTimeScale(0.0f);
    // Unpaused, these 30 frames would be 0.6 s, enough to finish the whole fade, so an unchanged
    // 0.6 shows that it really stands still.
    h.Step(30);
    EXPECT_NEAR(s->visibility(), 0.6f, 1e-3f) << "no progress while the game is paused";
    Time::SetTimeScale(1.0f);
    h.Step(10);  // 0.4 s in
    EXPECT_NEAR(s->visibility(), 0.2f, 1e-3f);
    // This reaches 0.6 s, past the 0.5 s length. The last step must land on 0 without
    // overshooting, hence the exact comparison.
    h.Step(10);
    EXPECT_EQ(s->visibility(), 0.0f);
}

TEST_F(ShadowCntrlTest, ANewFadeReplacesTheRunningOneFromWhereItIs) {
    ShadowCntrl* s = Make();
    s->SetVisibility(1.0f);
    s->FadeOut(2.0f);
    // With the frame taken at the call this makes 25 frames, 0.5 s of 2 s, so 0.75 is left.
    h.Step(24);  // a quarter of the fade-out done
    const float reached = s->visibility();
    EXPECT_NEAR(reached, 0.75f, 1e-3f);
    // The new fade spreads the remaining 0.25 over its full second instead of shortening it: 0.755
    // right after the call, 0.875 at half time.
    s->FadeIn(1.0f);
    EXPECT_NEAR(s->visibility(), reached + (1 - reached) * 0.02f, 1e-3f);
    h.Step(24);  // half of the fade-in
    EXPECT_NEAR(s->visibility(), reached + (1 - reached) * 0.5f, 1e-3f);
    // Past the end of both: the old fade-out, had it kept running, would end on 0.
    h.Step(90);
    // By now 115 frames, 2.3 s, have passed since FadeIn. It needed 50 of them, and the old
    // fade-out would have needed 75 to reach 0.
    EXPECT_EQ(s->visibility(), 1.0f);
}

TEST_F(ShadowCntrlTest, AZeroLengthFadeInShowsTheShadowAtTheCall) {
    ShadowCntrl* s = Make();
    // No frame is stepped before the check, so the call alone must finish the fade, and a length
    // of zero must not end up as a division by zero.
    s->FadeIn(0.0f);
    EXPECT_EQ(s->visibility(), 1.0f);
}

TEST_F(ShadowCntrlTest, PlayAnimSwitchesAtOnceAndSetAnimSpeedSetsTheAnimator) {
    ShadowCntrl* s = Make();
    auto* anim = s->gameObject().GetComponent<Animator>();
    // No step runs between the call and the checks, so a crossfade or a switch put off to the next
    // frame would fail. Idle comes last because it is the default state: after Attack, reaching it
    // takes a real switch.
    for (const char* state : {"Walk", "Attack", "Idle"}) {
        s->PlayAnim(state);
        EXPECT_EQ(anim->GetCurrentStateName(), state);
        EXPECT_FALSE(anim->IsInTransition());
    }
    s->SetAnimSpeed(0.35f);
    EXPECT_FLOAT_EQ(anim->speed, 0.35f);
}

TEST_F(ShadowCntrlTest, WithoutAnAnimatorSpeedChangesDoNothing) {
    ShadowCntrl* s = Make(/*withAnimator=*/false);
    // Both calls must pass over the missing Animator and not add one. The step then runs a frame
    // of the shadow in that state, and its visibility must still be 0.
    s->SetAnimSpeed(2.0f);
    s->PlayAnim("Walk");
    h.Step();
    EXPECT_EQ(s->gameObject().GetComponent<Animator>(), nullptr);
    EXPECT_FLOAT_EQ(s->visibility(), 0.0f);
}

}  // namespace
}  // namespace kelvane
