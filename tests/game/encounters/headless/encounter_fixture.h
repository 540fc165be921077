// tests/game/encounters/headless/encounter_fixture.h — a player on a flat floor meets one
// encounter.
// The real player (camera at (0, 1.58, 0), facing +z), its flashlight and HUD (subtitles, black
// panel), the camera overlay, the ambience's effects source and the game manager, with the
// game-over scene counted. Events are built by their real templates at the origin and started at
// once (a record without trigger); the entity is the game's own "kelvanePrefab". Frames are one
// physics step (1/50 s).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input_simulator.h"
#include "engine/physics/box_collider.h"
#include "engine/render/light.h"
#include "engine/testing/harness.h"
#include "game/audio/ambience_manager.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/effects/cam_overlay.h"
#include "game/effects/flashlight_cntrl.h"
#include "game/events/encounters/encounter_event.h"
#include "game/events/encounters/kelvane_cntrl.h"
#include "game/events/staircase_event_data.h"
#include "game/persistence/game_data.h"
#include "game/player/death_cause.h"
#include "game/player/game_hud.h"
#include "game/player/game_layers.h"
#include "game/player/game_manager.h"
#include "game/player/player_controller.h"
#include "game/player/player_prefab.h"
#include "game/scenes/scene_registry.h"

namespace kelvane::test {

class EncounterFixture : public ::testing::Test {
protected:
    ostrel::Harness h{{.frameSeconds = 1.0 / 50.0}};
    PlayerController* player = nullptr;
    GameManager* manager = nullptr;
    GameHud hud;
    int gameOverScenes = 0;
    float degreesPerPixel = 0.2f;

    void SetUp() override {
        RegisterPrefabs();
        DeathCause::Clear();
        GameData::data = std::make_unique<GameData>();
        GameData::data->textLang = 1;
        // The player's own sensitivity in the record: the game manager hands the record's to a player
        // spawned after it started once the facade's load arrives, mid-test.
        GameData::data->sensitivity = 4.0f;
        // Stored too: the scene's platform facade loads the record a second after it starts.
        GameData::SaveData();
        h.RegisterScene(3, "GameOver", [this] { ++gameOverScenes; });
        SetUpGameLayers();
        auto& floor = ostrel::GameObject::Create("Floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<ostrel::BoxCollider>().size = {200, 1, 200};
        ostrel::GameObject::Create("CamOverlay").AddComponent<CamOverlay>();
        manager = &ostrel::GameObject::Create("GameManager").AddComponent<GameManager>();
        ostrel::GameObject::Create("Ambience").AddComponent<AmbienceManager>();
        hud = BuildGameHud();
        player = &SpawnPlayer({0, 1.58f, 0}, ostrel::Quat::Identity(), hud);
        h.Step();
        // How far a pixel of mouse motion turns the player with the settings in effect.
        ostrel::InputSimulator::MoveMouse({100, 0});
        h.Step();
        degreesPerPixel = player->yaw() / 100.0f;
        ostrel::InputSimulator::MoveMouse({-100, 0});
        h.Step();
        ASSERT_GT(degreesPerPixel, 0.0f);
    }

    void TearDown() override {
        ostrel::InputSimulator::ReleaseAll();
        GameData::ResetStatics();
        DeathCause::Clear();
    }

    // Builds an encounter from its template at the origin and starts it now.
    template <typename Event> Event& Start(const char* prefabName, const std::string& eventName = "probe") {
        const ostrel::Prefab* prefab = ostrel::PrefabRegistry::Find(prefabName);
        EXPECT_NE(prefab, nullptr) << prefabName;
        auto& go = ostrel::Instantiate(*prefab);
        auto* ev = go.GetComponent<Event>();
        EXPECT_NE(ev, nullptr);
        auto record = std::make_shared<StaircaseEventData>();
        record->eventName = eventName;
        record->requiresTrigger = false;
        ev->Initialize(record);
        return *ev;
    }

    // Replaces a rush's path with fresh points (world space).
public:
    template <typename Rush> void SetPath(Rush& ev, const std::vector<ostrel::Vec3>& points) {
        ev.pathPoints.clear();
        for (ostrel::Vec3 p : points) {
            auto& go = ostrel::GameObject::Create("Point", &ev.transform());
            go.transform().SetPosition(p);
            ev.pathPoints.push_back(&go.transform());
        }
    }

protected:
    ostrel::Vec3 Cam() const { return player->_cameraTransform->position(); }
    ostrel::Vec3 CamForward() const { return player->_cameraTransform->forward(); }
    // Places the player's body so that its eyes are at `eye` (horizontal position and height).
    void PutPlayer(ostrel::Vec3 feet) { player->transform().SetPosition(feet + ostrel::Vec3{0, 1.58f, 0}); }
    // Turns the player by `degrees` of yaw in the next frame.
    void Turn(float degrees) { ostrel::InputSimulator::MoveMouse({degrees / degreesPerPixel, 0}); }

    bool LightOn() const {
        auto* light = FlashlightCntrl::Instance ? FlashlightCntrl::Instance->GetComponent<ostrel::Light>() : nullptr;
        return light && light->enabled;
    }
    // The torch switched off on purpose (not a blink of a running flicker).
    bool Blackout() const { return !LightOn() && !Flickering(); }
    bool Flickering() const { return FlashlightCntrl::Instance && FlashlightCntrl::Instance->isFlickering(); }
    bool Glitching() const { return CamOverlay::Instance && CamOverlay::Instance->isGlitching(); }
    std::string Subtitle() const { return hud.subtitles ? hud.subtitles->shownText() : std::string(); }
    // How far the entity is faded in (1 fully shown), from its material; −1 without one.
    static float Opacity(const EncounterEvent& ev) {
        auto* c = ev.entity() ? ev.entity()->GetComponent<Kelvane_Cntrl>() : nullptr;
        return c && c->material() ? 1.0f - c->material()->GetFloat("_FadeAmount") : -1.0f;
    }
};

}  // namespace kelvane::test
