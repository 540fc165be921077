/*
 * Ties the game's scenes, prefabs and long-lived services together for start-up. RegisterScenes
 * fills in the prefabs first and then hands the SceneManager a builder per build index; the game
 * scene also gets a preparation step that reports progress while shared content is built.
 * EnsurePersistentServices can be called repeatedly, because it looks for a live object before
 * creating one. The skip-intro flag is plain process-wide state, so it has to be set before the
 * start-up scene is built, which reads it once.
 */
#include "game/scenes/scene_registry.h"

#include "engine/core/core.h"
#include "game/ads/ads_interstitial_controller.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ads_sticky_controller.h"
#include "game/content/stair_materials.h"
#include "game/content/stair_meshes.h"
#include "game/events/encounters/creature_prefabs.h"
#include "game/events/encounters/encounter_prefabs.h"
#include "game/events/encounters/sighting_prefabs.h"
#include "game/events/event_prefabs.h"
#include "game/events/scenery/audio_event_prefabs.h"
#include "game/events/scenery/scenery_prefabs.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/player/player_prefab.h"
#include "game/scenes/game_over_scene_manager.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/init_scene_manager.h"
#include "game/scenes/main_menu_scene.h"
#include "game/ui/frame_overlay.h"
#include "game/ui/storage_notice.h"
#include "game/world/sector_template.h"

namespace kelvane {

namespace {

// The loading thread's share of the game scene: everything built once per process and kept.
void PrepareGameScene(const ostrel::ProgressFn& progress) {
    // The results of these content calls are discarded: they are made so that the content already
    // exists when BuildGameScene runs. Each progress value marks the share done before the next
    // call, ending at 1.
    progress(0.1f);
    content::Floor();
    progress(0.35f);
    content::Entrance();
    progress(0.55f);
    content::Materials();
    progress(0.8f);
    content::OverlayMaterials();
    progress(1.0f);
}

}  // namespace

void RegisterScenes() {
    RegisterPrefabs();
    ostrel::SceneManager::Register(kStartupSceneIndex, "Startup", BuildStartupScene);
    ostrel::SceneManager::Register(kMainMenuSceneIndex, "MainMenu", BuildMainMenuScene);
    // Unlike the other three, this scene is registered with a SceneDesc, which carries the
    // preparation function beside the builder.
    ostrel::SceneManager::Register(kGameSceneIndex, ostrel::SceneDesc{"Game", PrepareGameScene, BuildGameScene});
    ostrel::SceneManager::Register(kGameOverSceneIndex, "GameOver", BuildGameOverScene);
}

namespace {
bool gSkipIntro = false;
}

void SetSkipIntro(bool skip) { gSkipIntro = skip; }
bool SkipIntro() { return gSkipIntro; }

void RegisterPrefabs() {
    RegisterWorldPrefabs();
    RegisterEventPrefabs();
    RegisterAudioEventPrefabs();
    RegisterCreaturePrefabs();
    RegisterSceneryPrefabs();
    RegisterEncounterPrefabs();
    RegisterSightingPrefabs();
    RegisterPlayerPrefabs();
}

void EnsurePersistentServices() {
    // The lookup relies on the name FrameOverlay::Create gives its canvas; renaming one without
    // the other would add another overlay with every scene built.
    if (!ostrel::GameObject::Find("FrameOverlay")) FrameOverlay::Create();
    StorageNotice::EnsureCreated();
    if (!BrevoltGamesSDK::Instance) ostrel::GameObject::Create("BrevoltGamesSDK").AddComponent<BrevoltGamesSDK>();
    if (!AdsManager::Instance) {
        // The banner and interstitial controllers must be live when the bootstrap starts.
        auto& ads = ostrel::GameObject::Create("AdsManager");
        ads.AddComponent<AdsStickyController>();
        ads.AddComponent<AdsInterstitialController>();
        ads.AddComponent<AdsManager>();
    }
}

}  // namespace kelvane
