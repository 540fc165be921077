#include "game/scenes/game_scene.h"

#include "engine/platform/application.h"
#include "game/persistence/brevolt_games_sdk.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/startup_timeline.h"
#include "engine/physics/character_controller.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/render/effects/ambient_occlusion.h"
#include "engine/render/render_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/audio/ambience_scene.h"
#include "game/content/creatures/creature_cache.h"
#include "game/content/stair_layout.h"
#include "game/content/stair_materials.h"
#include "game/effects/ao_controller.h"
#include "game/effects/black_panel.h"
#include "game/effects/cam_overlay.h"
#include "game/effects/cam_overlay_view.h"
#include "game/effects/camera_effects.h"
#include "game/effects/dust_motes.h"
#include "game/effects/material_overlay_cntrl.h"
#include "game/effects/shader_warm_up.h"
#include "game/events/scenery/scenery_models.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/player/game_hud.h"
#include "game/player/game_manager.h"
#include "game/player/pause_menu.h"
#include "game/player/player_controller.h"
#include "game/player/player_prefab.h"
#include "game/scenes/effect_demo.h"
#include "game/scenes/scene_registry.h"
#include "game/world/floor_counter.h"
#include "game/world/sector_template.h"
#include "game/world/stair_bot.h"
#include "game/world/staircase_generator.h"

namespace kelvane {

namespace {

using ostrel::GameObject;
using ostrel::Vec2;
using ostrel::Vec3;

std::string& Mode() {
    static std::string mode;
    return mode;
}

int& FinalFloor() {
    static int floor = -1;
    return floor;
}

ostrel::Text& HudLabel(GameObject& canvas, const char* name, Vec2 pos, float size) {
    auto& go = GameObject::Create(name, &canvas.transform());
    auto& rect = go.AddComponent<ostrel::RectTransform>();
    rect.anchorMin = rect.anchorMax = {0, 1};
    rect.pivot = {0, 1};
    rect.anchoredPosition = pos;
    rect.sizeDelta = {520, size * 1.4f};
    auto& text = go.AddComponent<ostrel::Text>();
    text.fontSize = size;
    text.color = {0.86f, 0.84f, 0.80f, 0.9f};
    text.alignment = ostrel::TextAnchor::UpperLeft;
    text.wordWrap = false;
    return text;
}

// Where the dust floats for a walking player: ahead of the feet, where the beam falls.
constexpr Vec3 kBotDustAnchor{0, -0.65f, 1.6f};

// The walking body: a character controller with the player's numbers, a camera at eye height
// and the player's torch, so that --scene 2 shows the stairwell before the player exists.
GameObject& WalkingBody(Vec3 position, ostrel::Quat rotation) {
    auto& body = GameObject::Create("StairBot");
    body.SetTag("Player");
    body.transform().SetPositionAndRotation(position, rotation);
    AddPlayerCharacterController(body);
    auto& bot = body.AddComponent<StairBot>();
    bot.mode = ParseBotMode(Mode());
    if (FinalFloor() >= 0) {
        bot.targetFloor = FinalFloor();
        bot.endRunAtTarget = true;
    }

    auto& eye = GameObject::Create("Camera", &body.transform());
    eye.SetTag("MainCamera");
    eye.transform().SetLocalEulerAngles({18, 0, 0});
    auto& cam = eye.AddComponent<ostrel::Camera>();
    cam.fieldOfView = 65;
    cam.nearClipPlane = 0.05f;
    cam.farClipPlane = 100;
    AddCameraEffects(cam);
    // The player's own torch and arm, and dust where a walking player's floats: the bot's
    // frames are the frames a player gets (the game-frame benchmark walks with it).
    BuildPlayerFlashlight(eye.transform().position(), eye.transform().rotation(), &body.transform());
    auto& dust = GameObject::Create("DustFX", &body.transform());
    dust.transform().SetLocalPosition(kBotDustAnchor);
    dust.AddComponent<DustMotes>();
    return body;
}

}  // namespace

bool SetBotMode(std::string_view mode) {
    // "idle": a bot that stands still until a test or tool tells it to walk.
    if (mode != "" && mode != "descend" && mode != "ascend" && mode != "idle") {
        std::string line = "[Bot] Unknown bot mode '";
        line.append(mode).append("' (use descend, ascend or idle)");
        ostrel::Debug::LogWarning(line);
        return false;
    }
    Mode() = std::string(mode);
    return true;
}

const std::string& CurrentBotMode() { return Mode(); }

void SetBotFinalFloor(int floor) { FinalFloor() = floor < 0 ? -1 : floor; }

void BuildGameScene() {
    EnsurePersistentServices();
    // A run opened straight from the command line comes before the facade's start-up has
    // told the platform: the controls follow the emulated platform from the first frame.
    if (!BrevoltGamesSDK::IsInit) BrevoltGamesSDK::IsMobile = ostrel::Application::isMobilePlatform();
    auto& rs = ostrel::RenderSettings::current();
    rs.ambientLight = {0.02f, 0.02f, 0.02f, 1};
    rs.fog = true;
    rs.fogColor = {0, 0, 0, 1};
    rs.fogDensity = 0.25f;
    rs.fogEndDistance = 12;

    // Creatures are built now rather than in the frame one first appears.
    content::WarmUpCreatures();
    // The first routine of each kind in the descent (a first radio message, a first jumpscare)
    // takes a frame made now.
    ostrel::Routine::ReserveFrames(4);
    if (ostrel::StartupTimeline::Launching()) ostrel::StartupTimeline::Mark("creatures built");

    auto& manager = GameObject::Create("GameManager").AddComponent<GameManager>();
    BuildPauseMenu(manager);
    GameObject::Create("MaterialOverlays").AddComponent<MaterialOverlayCntrl>().mats = content::OverlayMaterials();

    auto& root = GameObject::Create("Staircase");
    GameObject& start = ostrel::InstantiateLocal(StartSectorTemplate(), &root.transform());
    auto& gen = GameObject::Create("StaircaseGenerator").AddComponent<StaircaseGenerator>();
    gen.startSector = &start;
    gen.staircaseSectorPrefab = StaircaseSectorTemplate();
    gen.staircaseRoot = &root.transform();

    // Shared effects every event and the player reach through their Instance.
    BuildAmbienceManager();

    // The player walks the stairs; with --bot a stair-walking bot takes its place.
    const DevStart devStart = ReadDevStart();
    const bool devPlaced = devStart.requested;
    const Vec3 spawn = devPlaced ? DevStartPosition(devStart) : EntranceSpawnPosition();
    const ostrel::Quat facing = devPlaced ? DevStartRotation(devStart) : ostrel::Quat::Identity();
    ostrel::Transform* walker = nullptr;
    GameHud playerHud;
    if (Mode().empty()) {
        playerHud = BuildGameHud();
        walker = &SpawnPlayer(spawn, facing, playerHud).transform();
    } else {
        walker = &WalkingBody(spawn, facing).transform();
    }

    auto& hud = GameObject::Create("HUD");
    hud.AddComponent<ostrel::RectTransform>();
    hud.AddComponent<ostrel::Canvas>();
    BuildCamOverlay(hud.transform());
    if (!playerHud.blackPanel) {
        // The bot has no player HUD: a clear panel of its own, for the fades.
        ostrel::Image& black = ostrel::UIFactory::CreateImage(&hud.transform(), "BlackPanel", {0, 0, 0, 0});
        ostrel::RectTransform::Of(black.gameObject()).Stretch();
        black.raycastTarget = false;
        black.gameObject().AddComponent<BlackPanel>().image = &black;
    }

    // The camera's ambient occlusion and FXAA follow the saved settings.
    auto& aoCntrl = GameObject::Create("AOController").AddComponent<AOController>();
    if (ostrel::Camera* cam = ostrel::Camera::main())
        aoCntrl.ao = cam->gameObject().GetComponent<ostrel::AmbientOcclusion>();
    ApplySavedCameraSettings();
    auto& counter = GameObject::Create("FloorCounter").AddComponent<FloorCounter>();
    counter.floorTxt = &HudLabel(hud, "FloorText", {48, -40}, 44);
    counter.depthTxt = &HudLabel(hud, "DepthText", {48, -100}, 30);
    counter.playerTransform = walker;
    counter.staircaseGenerator = &gen;
    AddDevHooks(devStart);
    // Last: every shader state of the descent is compiled on the first frame, before play.
    auto& warmUp = GameObject::Create("ShaderWarmUp").AddComponent<ShaderWarmUp>();
    warmUp.extraStandIns.push_back(scenery::AddModelStandIns);
}

}  // namespace kelvane
