// game/content/player_camera_anim.h — the animation of the player's camera rig.
// States: "camIdle" (slow breathing), "camWalk" (head bob with a footfall event
// "PlayStepSound" at each of its two dips) and "deathCamAnim" (knees give, the view drops to the
// floor and rolls onto its side; "PlayFallSound" as the body lands). The bool "IsWalking" moves
// between idle and walk; the death state is only ever played by name and has no way out.
// The clips animate the rig object itself (path ""), never the camera below it, whose local
// rotation the player script owns (the pitch). One shared controller per process.
#pragma once

#include "engine/anim/animator_controller.h"

namespace kelvane::content {

// Seconds of one walk cycle (two footfalls); matched to the walking speed of 2 units/s so a
// stride is about 0.72 units.
inline constexpr float kWalkCycleSeconds = 0.72f;
inline constexpr float kWalkBobDepth = 0.028f;  // how far the eye dips at a footfall
inline constexpr float kDeathDrop = 1.22f;      // the eye ends this far below standing height
inline constexpr float kDeathFallSoundTime = 0.48f;

const ostrel::AnimatorControllerPtr& PlayerCameraController();

}  // namespace kelvane::content
