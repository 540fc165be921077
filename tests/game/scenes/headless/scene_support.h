// Shared set-up of the scene tests: a fresh harness with the game's four scenes registered and
// the process-wide statics of the record and the facade cleared before and after.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/testing/harness.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"
#include "game/persistence/game_settings.h"
#include "game/player/game_layers.h"
#include "game/player/game_manager.h"
#include "game/scenes/first_start.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/init_scene_manager.h"
#include "game/scenes/main_menu_manager.h"
#include "game/scenes/scene_registry.h"

namespace kelvane::scene_test {

class SceneTest : public ::testing::Test {
protected:
    ostrel::testing::Harness h{{.frameSeconds = 1.0 / 30.0}};

    void SetUp() override {
        Reset();
        SetUpGameLayers();
        RegisterScenes();
        SetBotMode("idle");
        SetSkipIntro(false);
    }
    void TearDown() override {
        Reset();
        SetSkipIntro(false);
        SetBotMode("");
    }
    static void Reset() {
        GameData::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
        GameSettings::ResetStatics();
        GameManager::FloorsCompleted = 0;
        GameManager::CompletionTime = 0;
    }
    static int ActiveScene() { return ostrel::SceneManager::GetActiveScene().buildIndex(); }

    // The menu with its record in place and the first-start screens already done.
    MainMenuManager& OpenReadyMenu() {
        MarkFirstStartDone();
        h.LoadScene(kMainMenuSceneIndex);
        EXPECT_TRUE(h.StepUntil([] { return GameData::dataLoaded && MainMenuManager::Instance; }, 300));
        h.Step();
        return *MainMenuManager::Instance;
    }
    static void MarkFirstStartDone() {
        GameSettings::current().firstStartDone = GameSettings::current().brightnessChecked = true;
        GameSettings::Save();
    }
};

// Every object alive now, in every loaded scene (the facade's survivors included).
inline size_t LiveObjectCount() { return ostrel::FindObjectsOfType<ostrel::Transform>(true).size(); }

}  // namespace kelvane::scene_test
