// game/player/player_prefab.cpp — the player's object tree and its scene values.
#include "game/player/player_prefab.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/player_arm.h"
#include "game/content/player_camera_anim.h"
#include "game/content/player_sounds.h"
#include "game/content/stair_layout.h"
#include "game/effects/camera_effects.h"
#include "game/effects/dust_motes.h"
#include "game/effects/flashlight_cntrl.h"
#include "game/player/entrance_door.h"
#include "game/player/game_layers.h"
#include "game/player/player_controller.h"
#include "game/player/test_interactables.h"

namespace kelvane {

using namespace ostrel;

namespace {

// Builds the player's objects in code and wires them together. BuildPlayer creates the body's
// parts first and adds PlayerController after them, because its references point at the camera,
// animator, heartbeat and dust anchors. The flashlight and dust are made beside the body and
// follow through their own components. SpawnPlayer instantiates this template at a pose and then
// connects the HUD, while the torch beam and the body's controller have their own functions so
// that other builders can share them.
void MeshChild(GameObject& parent, const char* name, const MeshPtr& mesh, const MaterialPtr& mat) {
    auto& go = GameObject::Create(name, &parent.transform());
    go.SetLayer(kFirstPersonLayer);
    auto& r = go.AddComponent<MeshRenderer>(mesh, mat);
    // The torch shines from the eye: the arm must never throw its shadow into the beam.
    r.castShadows = false;
    // Held in front of the eye: drawn in its own depth range, so it never sinks into a wall.
    r.firstPerson = true;
}

}  // namespace

FlashlightCntrl& BuildPlayerFlashlight(Vec3 position, Quat rotation, ostrel::Transform* parent) {
    auto& go = GameObject::Create("Flashlight", parent);
    // The pose is the eye's in world space, even when a parent is given.
    go.transform().SetPositionAndRotation(position, rotation);
    SetUpTorchBeam(go.AddComponent<Light>());
    auto& fl = go.AddComponent<FlashlightCntrl>();

    const content::ArmModel& model = content::FlashlightArm();
    auto& arm = GameObject::Create("Arm", &go.transform());
    MeshChild(arm, "Sleeve", model.sleeve, model.cloth);
    MeshChild(arm, "Hand", model.hand, model.skin);
    MeshChild(arm, "Torch", model.torch, model.metal);
    MeshChild(arm, "Lens", model.lens, model.glass);
    auto& spill = GameObject::Create("TorchSpill", &arm.transform());
    // Placed in the arm's space: 0.05 back from the torch head along its axis, then shifted 0.05
    // to the side and 0.06 up, so the light falls on the hand from outside the torch.
    spill.transform().SetLocalPosition(model.torchHead - model.torchAxis * 0.05f + Vec3{-0.05f, 0.06f, 0.0f});
    auto& glow = spill.AddComponent<Light>();
    glow.type = LightType::Point;
    glow.color = {1.0f, 0.9f, 0.72f};
    glow.intensity = 0.55f;
    glow.range = 0.42f;
    // It stands for the torch's light falling back on the hand that holds it: it lights the
    // arm and torch only (a wall the torch head nearly touches is in the beam anyway), and it
    // goes out and flickers with the beam.
    glow.cullingMask = 1u << kFirstPersonLayer;
    fl.spill = &glow;
    fl.arm = &arm;
    return fl;
}

// Only sets values on a light the caller has already added, so a caller may change single values
// afterwards.
void SetUpTorchBeam(Light& spot) {
    spot.type = LightType::Spot;
    spot.color = {1.0f, 0.94f, 0.70f};
    spot.intensity = 2.8f;
    spot.range = 18.0f;
    spot.spotAngle = 44.0f;
    spot.spotSoftness = 0.7f;
    spot.shadows = LightShadows::Soft;
    spot.shadowStrength = 0.95f;
    spot.shadowBias = 0.04f;
}

CharacterController& AddPlayerCharacterController(GameObject& body) {
    auto& cc = body.AddComponent<CharacterController>();
    // The measures come from the stair layout, so that steps and body are changed in one place.
    cc.height = stair::kControllerHeight;
    cc.radius = stair::kControllerRadius;
    cc.center = {0, stair::kControllerCenterY, 0};
    cc.stepOffset = stair::kControllerStepOffset;
    cc.skinWidth = stair::kControllerSkinWidth;
    return cc;
}

void BuildPlayer(GameObject& root) {
    // Comes first because layers are needed below: the arm's meshes are put on one, and
    // PlayerController::Awake looks up layers by name.
    SetUpGameLayers();
    const content::PlayerSoundSet& sounds = content::PlayerSounds();
    root.SetTag("Player");

    AddPlayerCharacterController(root);

    // PlayerController finds its footstep source with GetComponent on this same object. The
    // heartbeat has a child object of its own, so the two cannot be mixed up and each keeps its
    // own volume.
    auto& steps = root.AddComponent<AudioSource>();
    steps.volume = 0.55f;

    // Rig and eye are separate objects on purpose: the animation and the head-bob setting write
    // the rig's local pose, while Update writes pitch to the eye. On a single object one would
    // overwrite the other.
    auto& rig = GameObject::Create("CameraRig", &root.transform());
    auto& animator = rig.AddComponent<Animator>(content::PlayerCameraController());
    rig.AddComponent<CamAnimHelper>();
    auto& eye = GameObject::Create("MainCamera", &rig.transform());
    eye.SetTag("MainCamera");
    auto& cam = eye.AddComponent<Camera>();
    cam.fieldOfView = kPlayerFieldOfView.x;
    cam.nearClipPlane = kPlayerCameraNear;
    cam.farClipPlane = 60.0f;
    cam.backgroundColor = Color::Black();
    AddCameraEffects(cam);
    eye.AddComponent<AudioListener>();

    auto& heart = GameObject::Create("Heartbeat", &root.transform());
    auto& heartbeat = heart.AddComponent<AudioSource>();
    heartbeat.clip = sounds.heartbeat;
    // Loops because the heartbeat routine holds it for any length of time and stops it itself;
    // volume starts at zero as the routine fades it in.
    heartbeat.loop = true;
    heartbeat.volume = 0.0f;

    // Dust floats in front of the feet while standing, further ahead (where the beam falls on the
    // steps) while walking.
    auto& dustStand = GameObject::Create("DustAnchorStanding", &root.transform());
    // Measured from the body's origin, 1.58 above the ground, so the dust stands at about 1.03;
    // the walking anchor lies at about 0.93.
    dustStand.transform().SetLocalPosition({0, -0.55f, 0.9f});
    auto& dustWalk = GameObject::Create("DustAnchorWalking", &root.transform());
    dustWalk.transform().SetLocalPosition({0, -0.65f, 1.6f});

    auto& pc = root.AddComponent<PlayerController>();
    // The HUD references are not set here; PlayerController tests each of them before use, so a
    // player without a HUD still works. Walk speed and sensitivity keep their defaults.
    pc._cameraTransform = &eye.transform();
    pc._cameraRig = &rig.transform();
    pc._cameraAnimator = &animator;
    pc._mainCamera = &cam;
    pc._lookAngleLimits = kPlayerLookLimits;
    pc._fieldOfViewSettings = kPlayerFieldOfView;
    pc._interactionMaxDistance = 5.0f;
    pc._stepClips = sounds.footsteps;
    pc._fallClip = sounds.fall;
    pc._gameOverStaticClip = sounds.gameOverStatic;
    pc._dustFxSpawns = {&dustStand.transform(), &dustWalk.transform()};
    pc._heartbeatAudio = &heartbeat;

    // Reads the eye's pose at this moment, so the rig must be in place by now. The result is not
    // kept: the controller reaches the flashlight through its Instance.
    BuildPlayerFlashlight(eye.transform().position(), eye.transform().rotation());

    auto& dust = GameObject::Create("DustFX");
    // Starts at the standing anchor so that the cloud does not begin at the world origin before
    // its first update.
    dust.transform().SetPosition(dustStand.transform().position());
    dust.AddComponent<DustFXCntrl>();
    dust.AddComponent<DustMotes>();
}

const Prefab& PlayerPrefab() {
    static const Prefab prefab{kPlayerPrefabName, BuildPlayer};
    return prefab;
}

void RegisterPlayerPrefabs() {
    PrefabRegistry::Register(PlayerPrefab());
    PrefabRegistry::Register(EntranceDoorPrefab());
    RegisterInteractablePrefabs();
}

PlayerController& SpawnPlayer(Vec3 position, Quat rotation, const GameHud& hud) {
    GameObject& body = Instantiate(PlayerPrefab(), position, rotation);
    // Relies on BuildPlayer putting the controller on the root itself. Of the rotation, the
    // controller keeps only the yaw; pitch starts level.
    PlayerController& pc = *body.GetComponent<PlayerController>();
    ConnectHud(pc, hud);
    return pc;
}

}  // namespace kelvane
