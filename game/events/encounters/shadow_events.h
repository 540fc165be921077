// game/events/encounters/shadow_events.h — the three shadow events: dark human figures that walk
// past, stand and stare, or spring up in the player's face. None of them harms the player.
// ShadowWalkEvent: a shadow fades in and walks one of several prepared paths at constant speed,
// fading out as it arrives. ShadowStareEvent: after a glitch a group of shadows stands at
// prepared spots for a while, then vanishes with another glitch. ShadowJumpscare: a shadow in the
// attack pose appears right in front of the camera with a scream, holds, and fades away.
// Every shadow comes from the shadow template and is driven only through its ShadowCntrl (it
// starts invisible). The shadows are built hidden with their event (in its floor's building
// frame) and shown when the event runs. Each event removes its own object when done, and its
// shadows with it; an event object removed early (its floor reused) takes its shadows at once.
#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "engine/core/prefab.h"
#include "game/events/hidden_instance.h"
#include "game/events/staircase_event.h"

namespace kelvane {

class ShadowCntrl;

// One prepared walk, edited on the event's template.
struct PathAB {
    ostrel::Ref<ostrel::Transform> startPoint;
    ostrel::Ref<ostrel::Transform> endPoint;
    float duration = 3.0f;        // nominal length of the walk
    float animationSpeed = 1.0f;  // nominal playback speed of the walk animation
};

// What the shadow events share: making a shadow from the template.
class ShadowEvent : public StaircaseEvent {
public:
    const ostrel::Prefab* shadowPrefab = nullptr;

protected:
    // Builds a hidden shadow in `held`, under `parent` if given (nothing without a template).
    void PrepareShadow(HiddenInstance& held, ostrel::Transform* parent = nullptr);
    // Shows the shadow of `held` at a world pose (built now if it was not); null (with a
    // warning) without a template or without its ShadowCntrl.
    ShadowCntrl* ShowShadow(HiddenInstance& held, ostrel::Vec3 position, ostrel::Quat rotation,
                            ostrel::Transform* parent = nullptr);
    std::string EventLabel() const;
    bool TakeStart();  // true the first time only: each event runs once

private:
    bool started_ = false;
};

class ShadowWalkEvent : public ShadowEvent {
public:
    // --- template-set ---
    std::vector<PathAB> possiblePaths;  // at least one
    float fadeInDuration = 0.5f;
    float fadeOutDuration = 0.5f;
    float durationVariance = 0.2f;        // largest relative deviation of the walk's length
    float animationSpeedVariance = 0.1f;  // largest relative deviation of the walk's pace

    // baseValue ± up to baseValue × variance, uniformly, both ends included.
    static float ApplyVariance(float baseValue, float variance);

    void Awake() override;
    void OnDestroy() override;

    // For tests and tools.
    ShadowCntrl* shadow() const;
    float moveDuration() const { return moveDuration_; }
    float walkSpeed() const { return walkSpeed_; }

protected:
    void ActivateEvent() override;
    ostrel::Routine PerformMovement(ostrel::Vec3 start, ostrel::Vec3 end, float moveDuration);

private:
    HiddenInstance _held;
    ostrel::Ref<ostrel::GameObject> _spawnedShadow;
    ostrel::Ref<ShadowCntrl> _shadowCtrl;
    ostrel::RoutineHandle _routine;
    float moveDuration_ = 0;
    float walkSpeed_ = 0;
};

class ShadowStareEvent : public ShadowEvent {
public:
    // --- template-set ---
    std::vector<ostrel::Ref<ostrel::Transform>> shadowsSpawns;  // one shadow stands at each
    ostrel::Vec2 shadowStareInterval{3, 5};                     // how long they stand (min, max)

    void Awake() override;
    void OnDestroy() override;

    // For tests and tools: the shadows shown so far.
    std::vector<ShadowCntrl*> liveShadows() const;

protected:
    void ActivateEvent() override;
    ostrel::Routine ShadowStareRoutine();

private:
    std::vector<HiddenInstance> held_;  // one per spot, in the spots' order
    std::vector<ostrel::Ref<ShadowCntrl>> shadows;
};

class ShadowJumpscare : public ShadowEvent {
public:
    // --- template-set ---
    float attackDuration = 1.0f;  // the attack pose held at full visibility
    float fadeOutDuration = 0.5f;
    float spawnDistance = 1.5f;  // in front of the camera
    // The figure's head stands at that point: its root (its feet) goes this far below it.
    float headHeight = 0.0f;
    ostrel::AudioClipPtr jumpscareClip;

    void Awake() override;
    void OnDestroy() override;

    ShadowCntrl* shadowCntrl() const;

protected:
    void ActivateEvent() override;
    ostrel::Routine ShadowJumpscareRoutine();

private:
    HiddenInstance held_;
    ostrel::Ref<ShadowCntrl> shadow;
};

}  // namespace kelvane
