// game/player/player_prefab.h — the first-person player of the game scene, as a template.
// BuildPlayer fills the prefab root (the body: tag "Player", CharacterController sized for the
// stairs so the transform stands 1.58 above the ground, footstep AudioSource, PlayerController)
// with the camera rig (Animator with "IsWalking" and "deathCamAnim", CamAnimHelper) and the
// main camera below it, the heartbeat source and the two dust anchors.
// Beside the body, at the scene's top level (so that they can trail it rather than be carried
// by it), it creates the flashlight (shadowed spot, FlashlightCntrl, the arm holding the torch)
// and the dust cloud (DustFXCntrl + DustMotes). Registered as the prefab "Player".
// In a scene: `GameHud hud = BuildGameHud(); SpawnPlayer(position, rotation, hud);`.
#pragma once

#include "engine/core/core.h"
#include "game/player/game_hud.h"

namespace ostrel {
class CharacterController;
class Light;
class Transform;
}  // namespace ostrel

namespace kelvane {

class FlashlightCntrl;
class PlayerController;

inline constexpr const char* kPlayerPrefabName = "Player";

// Defaults the scene gives the player.
inline constexpr ostrel::Vec2 kPlayerLookLimits{-70.0f, 80.0f};  // pitch, degrees (up positive)
inline constexpr ostrel::Vec2 kPlayerFieldOfView{60.0f, 65.0f};  // standing, walking
inline constexpr float kPlayerCameraNear = 0.05f;

// The torch's beam: a warm, slightly green, narrow spot with soft edges and real shadows.
// The player's flashlight (which the stair bot carries too) and the menu's torch shine with it.
void SetUpTorchBeam(ostrel::Light& spot);

// The torch's beam (FlashlightCntrl: it trails the main camera) and the first-person arm that
// holds it, lit by the little light that spills back from the torch's head. The player's stands
// at the scene's top level; the stair bot carries one under its body (`parent`), so a bot's
// frames draw what a player's do and go when the bot goes.
FlashlightCntrl& BuildPlayerFlashlight(ostrel::Vec3 eyePosition, ostrel::Quat eyeRotation,
                                       ostrel::Transform* parent = nullptr);

// The walking body's controller, sized for the stairs (the player and the stair bot share it).
ostrel::CharacterController& AddPlayerCharacterController(ostrel::GameObject& body);

void BuildPlayer(ostrel::GameObject& root);
const ostrel::Prefab& PlayerPrefab();
// Registers "Player", the entrance door ("EntranceDoor") and the test interactables
// ("Interactable_<tag>").
void RegisterPlayerPrefabs();

// Instantiates the player at a transform pose (eye height: 1.58 above the floor) and connects
// it to the HUD's widgets. Returns the player's controller (its object is the body).
PlayerController& SpawnPlayer(ostrel::Vec3 position, ostrel::Quat rotation, const GameHud& hud);

}  // namespace kelvane
