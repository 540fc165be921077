// The scenery events on their templates: what each shows and hides and when, what they do to
// the torch, the glitch, the walls and the shared effects source, and that they stop where they
// are when their object goes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/text/text_mesh.h"
#include "engine/testing/harness.h"
#include "event_test_support.h"
#include "game/audio/ambience_manager.h"
#include "game/effects/cam_overlay.h"
#include "game/effects/flashlight_cntrl.h"
#include "game/effects/material_overlay_cntrl.h"
#include "game/events/encounters/creature_prefabs.h"
#include "game/events/scenery/bloody_hands_event.h"
#include "game/events/scenery/fake_wall_event.h"
#include "game/events/scenery/falling_rock_event.h"
#include "game/events/scenery/flashlight_failure_event.h"
#include "game/events/scenery/glimpse_into_hell_event.h"
#include "game/events/scenery/go_away_text_event.h"
#include "game/events/scenery/scenery_prefabs.h"
#include "game/events/scenery/soldier_event.h"
#include "game/events/scenery/wall_writing.h"
#include "game/localisation/global_lang_data.h"
#include "game/persistence/game_data.h"
#include "game/world/staircase_generator.h"

namespace kelvane {
namespace {

using namespace ostrel;
using kelvane::testing::Record;

// Runs the scenery events through their timelines in a small scene with a camera, a torch, a
// screen overlay, a shared effects source and one wall material. A typical test spawns an event
// that waits for its trigger, pins its random interval, then initialises it again without the
// trigger to start the clock. From there it steps to chosen moments on either side of a change and
// checks what is shown, lit or played. Times count from a start value read at activation.
constexpr float kFullIntensity = 2.0f;

// The fixture keeps plain pointers to the scene's components. The events are not handed these
// objects by the tests, so they have to find the torch, overlay and sound source in the scene
// themselves.
class SceneryEventTest : public ::testing::Test {
protected:
    Harness h;
    Light* light = nullptr;
    FlashlightCntrl* torch = nullptr;
    CamOverlay* overlay = nullptr;
    AudioSource* sfx = nullptr;
    MaterialPtr wallMat;
    // Half a second of silence is enough for isPlaying to report a sound without loading a real
    // recording.
    AudioClipPtr clip = AudioClip::Silent("test_clip", 0.5f);

    // Builds the scene before any event exists and ends with one step, so the components have been
    // through a frame when a test spawns its event.
    void SetUp() override {
        auto& eye = GameObject::Create("Camera");
        eye.SetTag("MainCamera");
        eye.AddComponent<Camera>();
        auto& lamp = GameObject::Create("Flashlight");
        light = &lamp.AddComponent<Light>();
        light->type = LightType::Spot;
        light->intensity = kFullIntensity;
        torch = &lamp.AddComponent<FlashlightCntrl>();
        overlay = &GameObject::Create("CamOverlay").AddComponent<CamOverlay>();
        // The ambience manager's own effects source is kept, since that is the one the events play
        // through.
        sfx = GameObject::Create("Ambience").AddComponent<AmbienceManager>().sfxAudio.get();
        wallMat = std::make_shared<Material>("Ostrel/Lit");
        // A single material stands for the walls, so dirt() and blood() can read the overlay
        // amounts straight from it.
        GameObject::Create("Overlays").AddComponent<MaterialOverlayCntrl>().mats = {wallMat};
        GameObject::Create("Generator").AddComponent<StaircaseGenerator>();
        RegisterCreaturePrefabs();  // the soldier and the hands
        RegisterSceneryPrefabs();
        h.Step();
    }
    void TearDown() override {
        Random::ClearTestSequence();
        // The hook is static, and one test stores a lambda holding a reference to a local counter.
        // Left in place, it would outlive that counter.
        WallWriting::attachGlitch = nullptr;
        GameData::ResetStatics();
    }

    // The template `name` as a spawner would make it; started at once unless `waitForTrigger`.
    template <typename T> T& Spawn(const char* name, bool waitForTrigger = false) {
        GameObject& go = Instantiate(*PrefabRegistry::Find(name));
        T& ev = *go.GetComponent<T>();
        // With waitForTrigger the event stays idle, which gives the test time to set intervals. A
        // second Initialize with a record that needs no trigger then starts it.
        ev.Initialize(Record(name, EventType::Scripted, 5, 5, name, waitForTrigger));
        return ev;
    }
    bool lightOn() const { return bool(light->enabled); }
    float dirt() const { return wallMat->GetFloat("_BlendAmount"); }
    float blood() const { return wallMat->GetFloat("_BloodAmount"); }
    // Steps until `t` seconds after `start` have passed (times read from scaled game time).
    void StepTo(float start, float t) {
        while (Time::time() - start < t - 1e-4f) h.Step();
    }
};

// The fall takes 1.5 s and grows with the square of time, so at 0.75 s the rock has covered 0.5 *
// 0.5 = 0.25 of the height.
TEST_F(SceneryEventTest, ARockFallsLikeABodyAndLandsExactlyOnItsMarkWithOneCrack) {
    GameObject& go = Instantiate(*PrefabRegistry::Find("FallingRockEvent"));
    auto& ev = *go.GetComponent<FallingRockEvent>();
    // Set before Initialize, because this record starts the fall immediately.
    ev.hitFloorClip = clip;
    ev.Initialize(Record("rock", EventType::Scripted, 5, 5, "FallingRockEvent", false));
    // The start is moved back by one frame because the fall already advances in the frame that
    // activates it.
    const float start = Time::time() - float(h.frameSeconds());  // the activation frame counts
    const Vec3 a = ev.path[0]->position(), b = ev.path[1]->position();
    ASSERT_GT(a.y - b.y, 5.0f) << "it comes down the well from far above";
    StepTo(start, 0.75f);
    // The share of the drop done so far: 0 at the first path point, 1 at the second.
    const float covered = (a.y - ev.rockT->position().y) / (a.y - b.y);
    EXPECT_NEAR(covered, 0.25f, 0.02f) << "a quarter of the way at half the time";
    EXPECT_FALSE(sfx->isPlaying()) << "no sound in the air";
    StepTo(start, 1.45f);
    EXPECT_FALSE(sfx->isPlaying());
    // It lands once its time is up, at most a frame after the last step of the fall.
    ASSERT_TRUE(h.StepUntil([&] { return sfx->isPlaying(); }, 10)) << "the crack as it lands";
    EXPECT_LE(Time::time() - start, 1.5f + 2.5f * float(h.frameSeconds()));
    EXPECT_LT(Vec3::Distance(ev.rockT->position(), b), 1e-5f);
    h.StepSeconds(3);
    EXPECT_TRUE(bool(Ref<GameObject>(&go))) << "the rock stays where it fell";
    EXPECT_LT(Vec3::Distance(ev.rockT->position(), b), 1e-5f);
    // The clip lasts 0.5 s, so after 3 s a single crack has long ended.
    EXPECT_FALSE(sfx->isPlaying()) << "it cracked once";
}

// The light goes out at once, the writing is up by 0.15 s and the light is back by 0.3 s. With a 2
// s stay the closing glitch has come by 2.3 s, and the event is gone just after 2.55 s.
TEST_F(SceneryEventTest, TheWritingAppearsInTheDarkInTheTextLanguageAndGoesWithAGlitch) {
    GameData::CreateBlankSave();
    // Text language 2 is why the writing is expected to read VETE below. The blank save comes
    // first because it supplies the data object written to here.
    GameData::data->textLang = 2;
    int glitchHooked = 0;
    WallWriting::attachGlitch = [&](GameObject&, TextMesh&) { ++glitchHooked; };
    auto& ev = Spawn<GoAwayTextEvent>("GoAwayTextEvent", true);
    // Equal bounds leave nothing to chance, so the times below can be exact.
    ev.goAwayTextInterval = {2, 2};
    ASSERT_GE(ev.text.size(), 2u) << "on the door and on the wall";
    // The event destroys itself at the end and ev dangles from then on, so its disappearance is
    // checked through this Ref.
    Ref<GameObject> obj = &ev.gameObject();
    h.Step(3);
    for (auto& t : ev.text) EXPECT_FALSE(t->activeSelf()) << "nothing shows before the event";

    // The player walks in (the trigger contact has no physics here: start it directly).
    ev.Initialize(Record("writing", EventType::Scripted, 5, 5, "GoAwayTextEvent", false));
    const float start = Time::time();
    EXPECT_FALSE(lightOn());
    StepTo(start, 0.15f);
    for (auto& t : ev.text) {
        EXPECT_TRUE(t->activeSelf());
        EXPECT_EQ(t->GetComponent<TextMesh>()->text, "VETE");
    }
    EXPECT_FALSE(lightOn()) << "it appears in the dark";
    StepTo(start, 0.3f);
    EXPECT_TRUE(lightOn());
    EXPECT_TRUE(torch->isFlickering());
    EXPECT_EQ(glitchHooked, int(ev.text.size())) << "each piece glitches";
    // The count is remembered so that the later check sees just the closing glitch, however many
    // came before it.
    const int glitches = overlay->glitchCount;
    StepTo(start, 2.3f);
    EXPECT_EQ(overlay->glitchCount, glitches + 1);
    EXPECT_FLOAT_EQ(overlay->lastShakeAmplitude, 0.3f);
    EXPECT_TRUE(ev.text[0]->activeSelf());
    StepTo(start, 2.55f);
    h.Step();
    EXPECT_FALSE(obj) << "gone with its event";
}

// The walls change 0.25 s after the opening glitch and hold for the pinned 3 s. The soft glitch
// comes at 0.25 + 1 = 1.25 s, the flicker at 0.25 + 2 = 2.25 s, and the end at 0.25 + 3 + 0.25 =
// 3.5 s.
TEST_F(SceneryEventTest, AGlimpseHoldsFullDirtAndBloodThroughItsIntervalThenTheWallsFadeBack) {
    auto& ev = Spawn<GlimpseIntoHellEvent>("GlimpseIntoHellEvent", true);
    ev.glimpseInterval = {3, 3};
    Ref<GameObject> obj = &ev.gameObject();
    ev.Initialize(Record("glimpse", EventType::Scripted, 5, 5, "GlimpseIntoHellEvent", false));
    const float start = Time::time();
    EXPECT_EQ(overlay->glitchCount, 1);
    // The opening glitch starts before the walls change, so the amounts are still zero here.
    EXPECT_EQ(dirt(), 0.0f);
    StepTo(start, 0.25f);
    EXPECT_EQ(dirt(), 1.0f);
    EXPECT_EQ(blood(), 1.0f);
    StepTo(start, 1.25f);
    EXPECT_EQ(overlay->glitchCount, 2) << "the soft glitch a third of the way in";
    EXPECT_FLOAT_EQ(overlay->lastShakeAmplitude, 0.1f);
    EXPECT_FALSE(torch->isFlickering());
    StepTo(start, 2.25f);
    EXPECT_TRUE(torch->isFlickering()) << "the flicker at two thirds";
    // Just short of the end, so full amounts here rule out a fade that begins early.
    StepTo(start, 3.48f);
    EXPECT_EQ(dirt(), 1.0f);
    EXPECT_EQ(blood(), 1.0f);
    StepTo(start, 3.5f);
    // A few extra frames let the fade move visibly below 1 and let the finished object disappear.
    h.Step(3);
    EXPECT_LT(dirt(), 1.0f) << "fading back to the floor's amounts";
    EXPECT_LT(blood(), 1.0f);
    EXPECT_FALSE(obj);
}

// The order at the end matters: light off at 4.25 s, wall gone by 4.45 s, light back by 4.65 s.
// The player must not see the wall vanish, so it may go neither before the light dies nor after it
// returns.
TEST_F(SceneryEventTest, TheFakeWallBlocksTheWayForItsStayAndVanishesInTheDark) {
    auto& ev = Spawn<FakeWallEvent>("FakeWallEvent", true);
    ev.fakeWallInterval = {4, 4};
    Ref<GameObject> obj = &ev.gameObject();
    ASSERT_TRUE(ev.wall);
    ASSERT_NE(ev.wall->GetComponent<BoxCollider>(), nullptr) << "a real wall that stops the player";
    EXPECT_FALSE(ev.wall->activeSelf()) << "hidden from the first frame";
    ev.Initialize(Record("wall", EventType::Scripted, 5, 5, "FakeWallEvent", false));
    const float start = Time::time();
    // This moment and 0.25 s bracket the wall's appearance.
    StepTo(start, 0.2f);
    EXPECT_FALSE(ev.wall->activeSelf());
    StepTo(start, 0.25f);
    EXPECT_TRUE(ev.wall->activeSelf());
    StepTo(start, 4.2f);
    EXPECT_TRUE(ev.wall->activeSelf());
    EXPECT_TRUE(lightOn());
    StepTo(start, 4.25f);
    EXPECT_FALSE(lightOn());
    EXPECT_TRUE(ev.wall->activeSelf()) << "still there as the light dies";
    StepTo(start, 4.45f);
    EXPECT_FALSE(ev.wall->activeSelf()) << "gone in the dark";
    EXPECT_FALSE(lightOn());
    StepTo(start, 4.65f);
    EXPECT_TRUE(lightOn());
    EXPECT_TRUE(torch->isFlickering());
    h.Step();
    EXPECT_FALSE(obj);
}

// The hands appear by 0.25 s, and half of the pinned 4 s later the soft glitch falls at 0.25 + 2 =
// 2.25 s. The closing glitch adds another 0.25 s, so the end is at 0.25 + 4 + 0.25 = 4.5 s.
TEST_F(SceneryEventTest, BloodyHandsStayForTheirIntervalWithASoftGlitchHalfWay) {
    auto& ev = Spawn<BloodyHandsEvent>("BloodyHandsEvent", true);
    ev.bloodyHandsInterval = {4, 4};
    ASSERT_FALSE(ev.hands.empty());
    for (auto& hand : ev.hands) EXPECT_FALSE(hand->activeSelf());
    ev.Initialize(Record("hands", EventType::Scripted, 5, 5, "BloodyHandsEvent", false));
    const float start = Time::time();
    StepTo(start, 0.25f);
    for (auto& hand : ev.hands) EXPECT_TRUE(hand->activeSelf());
    StepTo(start, 2.2f);
    // One glitch so far, the opening one, which shows that the second belongs to the halfway mark.
    EXPECT_EQ(overlay->glitchCount, 1);
    StepTo(start, 2.25f);
    EXPECT_EQ(overlay->glitchCount, 2);
    EXPECT_FLOAT_EQ(overlay->lastShakeAmplitude, 0.1f);
    StepTo(start, 4.45f);
    EXPECT_TRUE(ev.hands[0]->activeSelf()) << "the interval plus the closing glitch";
    EXPECT_EQ(overlay->glitchCount, 3);
    // Taken while the event still exists, because the list of hands is destroyed along with it.
    const Ref<GameObject> firstHand = ev.hands[0];  // the event goes with its hands
    StepTo(start, 4.5f);
    EXPECT_FALSE(firstHand);
}

// Unlike the other timed events here, this one keeps its object at the end, so the blood pool
// stays and ev can still be read after the final ten seconds.
TEST_F(SceneryEventTest, TheSoldierIsShotFallsAndLeavesOnlyHisBlood) {
    GameObject& go = Instantiate(*PrefabRegistry::Find("SoldierEvent"));
    auto& ev = *go.GetComponent<SoldierEvent>();
    ASSERT_TRUE(ev.soldierObj);
    ASSERT_TRUE(ev.soldierAnim);
    // A silent clip of known length replaces the shots and is set before Initialize, which plays
    // it at once.
    ev.shootingClip = AudioClip::Silent("shots", 1.2f);
    EXPECT_FALSE(ev.bloodPoolObj->activeSelf());
    ev.Initialize(Record("soldier", EventType::Scripted, 5, 5, "SoldierEvent", false));
    const float start = Time::time();
    EXPECT_TRUE(sfx->isPlaying()) << "the shots";
    EXPECT_FLOAT_EQ(overlay->lastShakeAmplitude, 0.3f);
    StepTo(start, 1.5f);
    // The shake differs from the opening 0.3, so a new amplitude proves that a second glitch has
    // happened.
    EXPECT_FLOAT_EQ(overlay->lastShakeAmplitude, 0.4f);
    EXPECT_FALSE(ev.soldierAnim->IsInState("Dead"));
    StepTo(start, 1.75f);
    // One more frame lets the animator enter the state that was requested at 1.75 s.
    h.Step();
    EXPECT_TRUE(ev.soldierAnim->IsInState("Dead"));
    EXPECT_TRUE(torch->isFlickering());
    StepTo(start, 5.7f);
    EXPECT_TRUE(ev.soldierObj->activeSelf());
    // The body lies for about 4 s after the fall at 1.75 s, then is swapped for the blood pool
    // within a single step.
    StepTo(start, 5.75f);
    EXPECT_FALSE(ev.soldierObj->activeSelf());
    EXPECT_TRUE(ev.bloodPoolObj->activeSelf());
    EXPECT_EQ(overlay->glitchCount, 3);
    h.StepSeconds(10);
    EXPECT_FALSE(ev.soldierObj->activeSelf()) << "and it stays so";
    EXPECT_TRUE(ev.bloodPoolObj->activeSelf());
}

// The length of the dark is left random here, so the test measures when the light returns and
// checks it against the range.
TEST_F(SceneryEventTest, TheTorchDiesForAboutThreeSecondsAndComesBackFlickering) {
    auto& ev = Spawn<FlashlightFailureEvent>("FlashlightFailureEvent", true);
    Ref<GameObject> obj = &ev.gameObject();
    ev.Initialize(Record("torch", EventType::Scripted, 5, 5, "FlashlightFailureEvent", false));
    const float start = Time::time();
    EXPECT_TRUE(torch->isFlickering());
    StepTo(start, 1.5f);
    // Off from 1.5 s for 2.5 to 3.5 s, then on, and the closing flicker 0.25 s later.
    ASSERT_FALSE(lightOn());
    float cameBack = -1;
    // The time limit ends the loop if the light stays off; cameBack is then still -1 and fails the
    // first check below.
    while (cameBack < 0 && Time::time() - start < 5.5f) {
        h.Step();
        if (lightOn()) cameBack = Time::time() - start;
    }
    // The earliest return is 1.5 + 2.5 = 4.0 s and the latest 1.5 + 3.5 = 5.0 s, with a small
    // margin for frame steps.
    EXPECT_GE(cameBack, 4.0f - 0.02f);
    EXPECT_LE(cameBack, 5.0f + 0.02f);
    // Just past the closing flicker, which follows the light's return by 0.25 s.
    h.StepSeconds(0.3);
    EXPECT_TRUE(lightOn());
    EXPECT_TRUE(torch->isFlickering()) << "it ends on and flickering";
    EXPECT_FALSE(obj);
}

// Pins down that destroying an event stops its sequence where it stands, with no clean-up step
// that restores the torch.
TEST_F(SceneryEventTest, AnEventGoneMidwayLeavesItsLaterStepsUndone) {
    auto& ev = Spawn<FlashlightFailureEvent>("FlashlightFailureEvent");
    GameObject* go = &ev.gameObject();
    const float start = Time::time();
    // Two seconds lies inside the dark stretch whatever its random length, since the light returns
    // at 4 s at the earliest.
    StepTo(start, 2.0f);
    ASSERT_FALSE(lightOn());
    Destroy(go);  // its sector moved on
    // This reaches 7 s on the event's clock, past the latest moment at which it would have turned
    // the light on.
    h.StepSeconds(5);
    EXPECT_FALSE(lightOn()) << "nothing switches the light back on";
}

}  // namespace
}  // namespace kelvane
