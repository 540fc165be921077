#include "game/scenes/scene_registry.h"

#include "engine/core/scene_manager.h"
#include "game/events/encounters/creature_prefabs.h"
#include "game/events/encounters/encounter_prefabs.h"
#include "game/events/encounters/sighting_prefabs.h"
#include "game/events/event_prefabs.h"
#include "game/player/player_prefab.h"
#include "game/scenes/game_scene.h"
#include "game/world/sector_template.h"

namespace kelvane {

void RegisterScenes() {
    RegisterPrefabs();
    ostrel::SceneManager::Register(kGameSceneIndex, "Game", BuildGameScene);
}

void RegisterPrefabs() {
    RegisterWorldPrefabs();
    RegisterEventPrefabs();
    RegisterCreaturePrefabs();
    RegisterEncounterPrefabs();
    RegisterSightingPrefabs();
    RegisterPlayerPrefabs();
}

}  // namespace kelvane
