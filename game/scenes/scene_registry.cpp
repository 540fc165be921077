#include "game/scenes/scene_registry.h"

#include "engine/core/scene_manager.h"
#include "game/events/event_prefabs.h"
#include "game/player/player_prefab.h"
#include "game/scenes/game_scene.h"
#include "game/world/sector_template.h"

namespace kelvane {

void RegisterScenes() {
    RegisterPrefabs();
    ostrel::SceneManager::Register(kGameSceneIndex, "Game", BuildGameScene);
}

namespace {
bool gSkipIntro = false;
}

void SetSkipIntro(bool skip) { gSkipIntro = skip; }
bool SkipIntro() { return gSkipIntro; }

void RegisterPrefabs() {
    RegisterWorldPrefabs();
    RegisterEventPrefabs();
    RegisterPlayerPrefabs();
}

}  // namespace kelvane
