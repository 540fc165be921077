// game/events/encounters/sighting_events.h — the three sightings of the staircase entity; none of
// them harms the player.
// BehindEncounterEvent: the torch dies, the entity stands at spawnPosition when it comes back, an
// arrow on the wall lights up, and the entity fades in and waits to be noticed (looked at within
// 60°), for the player to come within approachTriggerDistance, or for lookTimeout; then, after a
// pause (delay once noticed, 0.5 s otherwise) it glides towards endPoint while fading out.
// DownEncounterEvent: the same appearance without the arrow and without waiting: after delay it
// glides away, fading, and a glitch marks the moment it is gone.
// SideGlimpseEvent: the second entity model slides in at the right edge of the view, drawn
// through walls, and follows the view there for lingerTime; a turn faster than
// vanishYawSpeedThreshold makes it vanish at once, for good.
#pragma once

#include "game/events/encounters/encounter_event.h"

namespace kelvane {

// The appearance both encounters share: entity in the dark, torch back with a flicker, fade-in;
// and the glide away while fading.
class SightingEncounterEvent : public EncounterEvent {
public:
    // --- template-set ---
    ostrel::Ref<ostrel::Transform> spawnPosition;  // where the entity comes into view (its face)
    ostrel::Ref<ostrel::Transform> endPoint;       // where it glides to
    float fadeDuration = 1.0f;                     // the fade-in, and the fade-out of the glide
    float delay = 1.5f;                            // the pause before leaving
    float moveSpeed = 10.0f;                       // speed of the glide

    enum class Phase { Waiting, Dark, FadingIn, WaitingToBeNoticed, Pausing, Leaving, Ended };
    Phase phase() const { return phase_; }

protected:
    void ActivateEvent() override;
    virtual ostrel::Routine SightingRoutine() = 0;
    // Dark → the torch back → fading in. False when the entity could not appear.
    ostrel::Routine AppearRoutine(bool showArrow, bool& appeared);
    ostrel::Routine LeaveRoutine();
    virtual void ShowArrow() {}

    Phase phase_ = Phase::Waiting;

private:
    bool started_ = false;
};

class BehindEncounterEvent : public SightingEncounterEvent {
public:
    // --- template-set ---
    ostrel::Ref<ostrel::GameObject> wallArrow;  // hidden until the entity comes into view
    float lookTimeout = 5.0f;                   // longest wait for the player to notice it
    float approachTriggerDistance = 4.0f;       // a camera closer than this ends the wait

    // Before the event's first frame the arrow is hidden (an encounter started at spawn shows it
    // in that same frame, so its arrow stays dark; one started by its trigger shows it).
    void Start() override;
    // How the wait ended: true when the player looked at the entity.
    bool noticed() const { return triggeredByLook_; }

protected:
    ostrel::Routine SightingRoutine() override;
    void ShowArrow() override;

private:
    bool triggeredByLook_ = false;
};

class DownEncounterEvent : public SightingEncounterEvent {
protected:
    ostrel::Routine SightingRoutine() override;
};

class SideGlimpseEvent : public StaircaseEvent {
public:
    // --- template-set ---
    const ostrel::Prefab* kelvane_1Prefab = nullptr;  // the second entity model
    float spawnDistance = 5.0f;                       // depth in front of the camera at which it is held
    float modelScale = 1.0f;
    float screenEdgeMargin = 0.1f;        // from the right edge, as a fraction of the width
    float lerpSpeed = 10.0f;              // how fast it follows its held position
    float lingerTime = 3.0f;              // the longest glimpse
    float vanishYawSpeedThreshold = 180;  // degrees per second: a faster turn makes it vanish
    float fadeSpeed = 5.0f;               // opacity per second

    // Builds the glimpse model hidden, ready to be shown.
    void Awake() override;
    void OnDestroy() override;

    // The point of the view at 1 − margin across (margin clamped to [0, 1]), mid-height, at
    // spawnDistance along the view direction.
    ostrel::Vec3 CalculateScreenEdgeWorldPos(float margin) const;

    // For tests, tools and screenshots.
    ostrel::GameObject* entity() const;
    bool isFadingOut() const { return isFadingOut_; }
    float opacity() const { return currentAlpha_; }

protected:
    void ActivateEvent() override;
    ostrel::Routine GlimpseBehavior();

private:
    bool InstanceExists() const;
    bool CameraExists() const;
    void SetFade(float alpha);

    HiddenInstance held_;
    ostrel::Ref<ostrel::Transform> playerCam;
    float lastYaw = 0;
    ostrel::Ref<Kelvane_Cntrl> alphaController;
    bool isFadingOut_ = false;
    float currentAlpha_ = 0;
    bool started_ = false;
};

}  // namespace kelvane
