// game/content/player_camera_anim.cpp — keys of the camera rig's clips.
#include "game/content/player_camera_anim.h"

#include <memory>

namespace kelvane::content {

namespace {

using ostrel::AnimationClip;
using ostrel::Vec3;

// The closing keys repeat the opening ones, so the looping clip wraps without a jump: the view is
// 0.006 up at 2.1 s and back at zero by 4.2 s.
std::shared_ptr<AnimationClip> IdleClip() {
    auto clip = std::make_shared<AnimationClip>("camIdle", true);
    clip->AddPositionKey("", 0.0f, {0, 0, 0});
    clip->AddPositionKey("", 2.1f, {0, 0.006f, 0});
    clip->AddPositionKey("", 4.2f, {0, 0, 0});
    clip->AddEulerKey("", 0.0f, {0, 0, 0});
    clip->AddEulerKey("", 4.2f, {0, 0, 0});
    return clip;
}

// Dips at a quarter and three quarters of the cycle (the feet landing), a small sway towards
// the foot that carries the weight and a half-degree roll with it.
std::shared_ptr<AnimationClip> WalkClip() {
    const float c = kWalkCycleSeconds;
    const float d = kWalkBobDepth;
    auto clip = std::make_shared<AnimationClip>("camWalk", true);
    clip->AddPositionKey("", 0.0f, {0, 0, 0});
    clip->AddPositionKey("", 0.25f * c, {0.011f, -d, 0});
    // Mid-stride the eye passes 0.004 above its rest height, so it climbs 0.032 from the first dip
    // before sinking the same distance into the second.
    clip->AddPositionKey("", 0.5f * c, {0, 0.004f, 0});
    clip->AddPositionKey("", 0.75f * c, {-0.011f, -d, 0});
    clip->AddPositionKey("", c, {0, 0, 0});
    clip->AddEulerKey("", 0.0f, {0, 0, 0});
    clip->AddEulerKey("", 0.25f * c, {0.35f, 0, 0.5f});
    clip->AddEulerKey("", 0.5f * c, {0, 0, 0});
    clip->AddEulerKey("", 0.75f * c, {0.35f, 0, -0.5f});
    clip->AddEulerKey("", c, {0, 0, 0});
    // The events share the times of the two dips, 0.18 s and 0.54 s with a 0.72 s cycle; move the
    // keys and events together or the steps drift off the bob.
    clip->AddEvent(0.25f * c, "PlayStepSound");
    clip->AddEvent(0.75f * c, "PlayStepSound");
    clip->SetLength(c);
    return clip;
}

// The knees give, the body drops onto the steps, bounces a little and lies on its side.
std::shared_ptr<AnimationClip> DeathClip() {
    const float drop = kDeathDrop;
    auto clip = std::make_shared<AnimationClip>("deathCamAnim", false);
    clip->AddPositionKey("", 0.0f, {0, 0, 0});
    clip->AddPositionKey("", 0.25f, {0.0f, -0.16f, 0.03f});
    clip->AddPositionKey("", 0.6f, {0.06f, -drop, 0.16f});
    // The rebound lifts the view 0.07, from -1.22 to -1.15, and it is down again by 0.85 s; the
    // roll swings back from -78 to -71 degrees and settles slightly later, at 0.9 s.
    clip->AddPositionKey("", 0.7f, {0.06f, -drop + 0.07f, 0.16f});
    clip->AddPositionKey("", 0.85f, {0.06f, -drop, 0.17f});
    clip->AddPositionKey("", 1.8f, {0.06f, -drop, 0.17f});
    clip->AddEulerKey("", 0.0f, {0, 0, 0});
    clip->AddEulerKey("", 0.25f, {7, 0, -9});
    clip->AddEulerKey("", 0.6f, {26, 8, -78});
    clip->AddEulerKey("", 0.75f, {22, 9, -71});
    clip->AddEulerKey("", 0.9f, {24, 8, -76});
    clip->AddEulerKey("", 1.8f, {24, 8, -76});
    // The fall recipe in player_sounds.cpp puts its heavy thud 0.11 s in, so started at 0.48 s it
    // strikes at 0.59 s, just as the view reaches the floor at 0.6 s.
    clip->AddEvent(kDeathFallSoundTime, "PlayFallSound");
    return clip;
}

}  // namespace

const ostrel::AnimatorControllerPtr& PlayerCameraController() {
    // Built on the first call and shared by every later caller; the static's initialisation runs
    // once even if threads race to it.
    static const ostrel::AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<ostrel::AnimatorController>();
        c->name = "PlayerCamera";
        c->AddState("camIdle", IdleClip());
        c->AddState("camWalk", WalkClip());
        c->AddState("deathCamAnim", DeathClip());
        c->AddBool("IsWalking");
        // The two conditions are opposite values of one bool, so a steady value can't bounce the
        // rig between the states.
        c->AddTransition("camIdle", "camWalk", 0.2f).When("IsWalking", true);
        c->AddTransition("camWalk", "camIdle", 0.3f).When("IsWalking", false);
        return ostrel::AnimatorControllerPtr(c);
    }();
    return controller;
}

}  // namespace kelvane::content
