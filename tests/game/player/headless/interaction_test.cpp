// What the player's ray finds, how often it looks, and what E does with it.
#include <gtest/gtest.h>

#include "engine/physics/layer_mask.h"
#include "engine/render/mesh_renderer.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/localisation/global_lang_data.h"
#include "game/persistence/game_data.h"
#include "game/player/interactables.h"
#include "game/player/test_interactables.h"
#include "player_fixture.h"

namespace kelvane::test {
namespace {

using namespace ostrel;

// Places props in front of the player's eye, steps frames, and checks which object the ray
// reports, whether the crosshair shows and what the use key does. An object is offered while it is
// on the Interact layer, within reach and not hidden by something solid; using it clears the
// current object and the crosshair until a later look finds something again. The ray is cast at
// intervals and not on every frame, so after a change the tests wait some frames or tenths of a
// second before they read the result. Where several cases share one scene, each aimed prop is gone
// before the next is placed.
class InteractionTest : public PlayerFixture {
protected:
    // A prop for `tag` straight ahead of the eye, `distance` units away.
    GameObject& Prop(const std::string& tag, float distance) {
        // The height 1.58 is level with the eye, so the prop's origin lies on the line of sight
        // along z.
        GameObject& go = Instantiate(*PrefabRegistry::Find(InteractablePrefabName(tag)), {0, 1.58f, distance});
        return go;
    }
    void SetUp() override {
        RegisterPlayerPrefabs();
        Spawn();
    }
    bool crosshairShown() const { return hud.crosshair->activeSelf(); }
};

TEST_F(InteractionTest, TheRayLooksAtMostTenTimesASecond) {
    GameObject& doc = Prop("Document", 3);
    // The document blinks in and out every frame; the current object can only change when the
    // ray is cast, so the changes are at least 0.1 s apart.
    std::vector<float> changes;
    GameObject* seen = player->currentInteractable();
    for (int frame = 0; frame < 150; ++frame) {
        doc.SetActive(frame % 2 == 0);
        h.Step();
        // Two looks that find the same thing leave no entry, so the gaps between changes can be
        // longer than the interval but never shorter.
        if (player->currentInteractable() != seen) {
            seen = player->currentInteractable();
            changes.push_back(Time::time());
        }
    }
    // Without this lower bound a ray that never looked would pass, as the loop below would have
    // nothing to compare.
    ASSERT_GE(changes.size(), 10u) << "it does look regularly";
    for (size_t i = 1; i < changes.size(); ++i) EXPECT_GE(changes[i] - changes[i - 1], 0.1f - 1e-4f);
}

TEST_F(InteractionTest, AnythingSolidInFrontHidesTheObjectBehindIt) {
    struct Case {
        const char* name;
        float distance;
        bool wall;
        bool found;
    };
    // A document at 4.5 is found and one at 5.6 is not, so the reach ends between the two.
    const Case cases[] = {
        {"in reach", 4.5f, false, true},
        {"behind a wall", 4.5f, true, false},
        {"out of reach", 5.6f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& doc = Prop("Document", c.distance);
        GameObject* wall = c.wall ? &Box("Wall", {0, 1.58f, 2.0f}, {2, 2, 0.2f}) : nullptr;
        // Three of the ray's 0.1 s intervals, enough for a fresh look at the new scene.
        h.StepSeconds(0.3);
        EXPECT_EQ(player->currentInteractable() == &doc, c.found);
        // Differs from the check above when the wall is there: the ray has to report nothing at
        // all, and not the wall it hit.
        EXPECT_EQ(player->currentInteractable() != nullptr, c.found);
        EXPECT_EQ(crosshairShown(), c.found);
        DestroyImmediate(&doc);
        if (wall) DestroyImmediate(wall);
        h.StepSeconds(0.3);
        EXPECT_FALSE(crosshairShown()) << "hidden again when nothing is in front";
    }
}

TEST_F(InteractionTest, EUsesTheDoorAndTheDocumentAndHidesTheCrosshairUntilTheNextLook) {
    for (const char* tag : {"Entrance_Door", "Document"}) {
        SCOPED_TRACE(tag);
        GameObject& prop = Prop(tag, 2.0f);
        Ref<GameObject> propRef = &prop;
        // The door is set at floor height in place of the 1.58 that Prop gives, and the ray still
        // has to meet it.
        if (std::string(tag) == "Entrance_Door") prop.transform().SetPosition({0, 0, 2.0f});
        ASSERT_TRUE(h.StepUntil([&] { return player->currentInteractable() == &prop; }, 20));
        EXPECT_TRUE(crosshairShown());
        InputSimulator::TapKey(Key::E);
        h.Step();
        // Cleared by the use itself, without waiting for the next look, so a quick second press
        // has nothing to act on.
        EXPECT_EQ(player->currentInteractable(), nullptr);
        EXPECT_FALSE(crosshairShown());
        if (std::string(tag) == "Document") {
            EXPECT_FALSE(propRef) << "the page was taken";
            // The page has destroyed itself, so prop must not be touched again in this round.
            continue;
        }
        // The door answered: it cools down off the ray's layer, then is offered again.
        EXPECT_TRUE(prop.GetComponent<EntranceDoorCntrl>()->cooldown);
        EXPECT_EQ(prop.layer(), LayerMask::NameToLayer("Default"));
        // The limit is far above the 20 frames used earlier, because this wait has to outlast the
        // door's cooldown.
        EXPECT_TRUE(h.StepUntil([&] { return player->currentInteractable() == &prop; }, 200));
        EXPECT_EQ(prop.layer(), LayerMask::NameToLayer("Interact"));
        DestroyImmediate(&prop);
        h.StepSeconds(0.2);
    }
}

TEST_F(InteractionTest, AHoleOrAPhoneSpeaksItsLineOnceAndThenBlocksTheRayLikeAWall) {
    auto& subs = *hud.subtitles;
    // Fast typing keeps the test short, yet still leaves a partly typed line to be seen.
    subs.letterDelay = 0.01f;
    struct Case {
        const char* tag;
        const std::array<std::string_view, 4>& line;
    };
    const Case cases[] = {{"Hole", GlobalLangData::HoleInteractStrs}, {"Phone", GlobalLangData::PhoneInteractStrs}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        GameObject& prop = Prop(c.tag, 2.0f);
        // Near enough to be in reach by itself, so only the used prop in front can keep the ray
        // from it.
        GameObject& doc = Prop("Document", 2.5f);  // right behind it
        Ref<GameObject> docRef = &doc;
        ASSERT_TRUE(h.StepUntil([&] { return player->currentInteractable() == &prop; }, 20));
        InputSimulator::TapKey(Key::E);
        h.Step();
        const std::string expected = GlobalLangData::Get(c.line, GameData::TextLang());
        EXPECT_EQ(prop.layer(), LayerMask::NameToLayer("Default"));
        EXPECT_FALSE(crosshairShown());
        // rfind with position 0 asks whether the line begins with the text shown so far; empty is
        // allowed because the first letter may still be to come.
        EXPECT_TRUE(subs.shownText().empty() || expected.rfind(subs.shownText(), 0) == 0) << "typed out";
        ASSERT_TRUE(h.StepUntil([&] { return subs.shownText() == expected; }, 500));
        // Shown for 3 s once typed.
        h.StepSeconds(2.9);
        EXPECT_EQ(subs.shownText(), expected);
        // Makes 3.1 s since the line was complete, so together with the check at 2.9 s this pins
        // its end to about three seconds.
        h.StepSeconds(0.2);
        EXPECT_EQ(subs.shownText(), "");
        EXPECT_EQ(player->currentInteractable(), nullptr) << "neither the used prop nor the document behind it";
        EXPECT_FALSE(crosshairShown());
        // Pressed with nothing current: the line must not start again and the page behind must
        // stay.
        InputSimulator::TapKey(Key::E);
        h.StepSeconds(0.5);
        EXPECT_EQ(subs.shownText(), "");
        EXPECT_TRUE(docRef) << "the page behind was not taken";
        DestroyImmediate(&prop);
        DestroyImmediate(&doc);
        h.StepSeconds(0.2);
    }
}

TEST_F(InteractionTest, PropsCarryTheirTagOnTheInteractLayer) {
    for (const char* tag : {"Entrance_Door", "Document", "Hole", "Phone"}) {
        SCOPED_TRACE(tag);
        // Ten units is beyond the ray's reach, so the player has no part in what is checked here.
        GameObject& prop = Prop(tag, 10);
        EXPECT_EQ(prop.tag(), tag);
        EXPECT_EQ(prop.layer(), LayerMask::NameToLayer("Interact"));
        EXPECT_NE(prop.GetComponent<BoxCollider>(), nullptr);
        EXPECT_NE(prop.GetComponentInChildren<MeshRenderer>(), nullptr) << "something to see";
    }
}

}  // namespace
}  // namespace kelvane::test
