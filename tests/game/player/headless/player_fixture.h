// tests/game/player/headless/player_fixture.h — a player on a flat floor with its HUD.
// The floor is a large "Default" box whose top is y = 0; the player spawns standing on it at
// (0, 1.58, 0) facing +z (or the given yaw). Frames are one physics step long (1/50 s) so that
// each frame moves the body exactly once.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input_simulator.h"
#include "engine/physics/box_collider.h"
#include "engine/testing/harness.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/player/game_hud.h"
#include "game/player/game_layers.h"
#include "game/player/joysticks.h"
#include "game/player/player_controller.h"
#include "game/player/player_prefab.h"

namespace kelvane::test {

inline ostrel::GameObject& Box(const char* name, ostrel::Vec3 centre, ostrel::Vec3 size) {
    auto& go = ostrel::GameObject::Create(name);
    go.transform().SetPosition(centre);
    go.AddComponent<ostrel::BoxCollider>().size = size;
    return go;
}

// Builds the floor, the HUD and the player in the running engine (no frame run).
inline PlayerController& SpawnOnFloor(GameHud& hud, float yaw = 0, bool mobile = false) {
    SetUpGameLayers();
    BrevoltGamesSDK::IsMobile = mobile;
    Box("Floor", {0, -0.5f, 0}, {60, 1, 60});
    hud = BuildGameHud();
    return SpawnPlayer({0, 1.58f, 0}, ostrel::Quat::Euler(0, yaw, 0), hud);
}

inline float Horizontal(ostrel::Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

inline void ResetPhoneControls() {
    BrevoltGamesSDK::IsMobile = false;
    JoystickLeft::positionX = JoystickLeft::positionY = 0;
    JoystickRight::rotX = JoystickRight::rotY = 0;
    JoystickRight::positionX = JoystickRight::positionY = 0;
}

class PlayerFixture : public ::testing::Test {
protected:
    ostrel::Harness h{{.frameSeconds = 1.0 / 50.0}};
    PlayerController* player = nullptr;
    GameHud hud;

    void TearDown() override { ResetPhoneControls(); }

    // The same in this fixture's engine, then the first frame (Start).
    void Spawn(float yaw = 0, bool mobile = false) {
        player = &SpawnOnFloor(hud, yaw, mobile);
        h.Step();
    }

    ostrel::Vec3 Position() const { return player->transform().position(); }
};

}  // namespace kelvane::test
