// game/events/encounters/encounter_event.h — the common ground of the staircase entity's events.
// Every encounter creates the entity from its template at a point of its floor, turned to look at
// the player's camera, keeps it drawn with ordinary depth testing and fades it through its
// Kelvane_Cntrl (skipped for an entity without one). It ends with the lunge: the entity flies at
// the point just in front of and below the player's eyes, following the camera, then stays glued
// there for a moment. The lethal version (rushes, behind-you, don't-blink) kills the player on
// arrival; the jumpscares lunge the same way and never kill.
// The entity lives at the scene's top level and goes with its event: an event object removed
// with its floor takes its entity along. It is built hidden with the event (in its floor's
// building frame), shown where it appears and hidden again when it leaves, so an encounter in
// play builds nothing. Events hold the entity by its face (entityCentre above
// its feet, in its own space): that point walks the paths, is measured against the camera and
// ends the lunge in front of the player's eyes.
#pragma once

#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "game/events/hidden_instance.h"
#include "game/events/staircase_event.h"

namespace kelvane {

class Kelvane_Cntrl;

class EncounterEvent : public StaircaseEvent {
public:
    // --- template-set ---
    const ostrel::Prefab* kelvanePrefab = nullptr;  // the entity ("kelvanePrefab")
    ostrel::AudioClipPtr jumpscareClip;             // the entity reaches the player's face
    ostrel::AudioClipPtr panicClip;                 // right after it
    float approachDistance = 1.0f;                  // how far in front of the camera the lunge ends
    float camYOffset = -0.5f;                       // its height against the camera (below: negative)
    float approachSpeed = 20.0f;                    // speed of the lunge
    float lingerTime = 1.0f;                        // how long the entity stays in the player's face
    float entityCentre = 1.85f;                     // the point held, this far above the entity's feet

    // Builds the entity hidden, ready to appear.
    void Awake() override;
    void OnDestroy() override;

    // For tests, tools and screenshots: the entity while it is shown, and the point held.
    ostrel::GameObject* entity() const;
    ostrel::Vec3 EntityPoint() const;
    // Where the lunge is heading now, from the camera's current pose.
    ostrel::Vec3 LungeTarget() const;

protected:
    // Takes the main camera and shows the entity at `position` looking at it, with opacity
    // `alpha` and ordinary drawing. False (with a warning) when there is no camera or template.
    bool Appear(ostrel::Vec3 position, float alpha);
    bool InstanceExists() const;
    // The record's eventName (the object's name for an event placed by hand), for log lines.
    std::string EventLabel() const;
    // "[Event] Encounter '<eventName>' starts", once per event.
    void LogStart() const;
    void SetEntityFade(float alpha);
    // Switches the entity's body to an animator state ("Idle", "Run", "Stare", "Lunge"), unless
    // it is already in it; nothing for a body without an animator.
    void PlayEntityAnim(std::string_view state);
    void PlaceEntity(ostrel::Vec3 point);
    void MoveEntityTowards(ostrel::Vec3 target, float maxStep);
    void FaceCamera();
    float CameraDistance() const;
    ostrel::Vec3 CameraPosition() const;
    ostrel::Vec3 CameraForward() const;
    // The entity leaves: hidden (kept until the event goes), gone for InstanceExists.
    void DestroyEntity();

    // Fades the entity in (0 → 1) over `duration`; the fade always ends fully shown.
    ostrel::Routine FadeInRoutine(float duration);
    // Fades it out (1 → 0) while it exists; ends fully faded.
    ostrel::Routine FadeOutRoutine(float duration);
    // Flies at the point in front of the camera until within 0.01 of it.
    ostrel::Routine LungeRoutine();
    // Keeps the entity exactly at that point, facing the camera, for lingerTime.
    ostrel::Routine LingerRoutine();
    // The lethal lunge: lunge, sting, the player's death (recorded as `cause`), linger, the
    // flashlight relit with a short flicker.
    ostrel::Routine JumpscareRoutine(std::string_view cause);

    HiddenInstance entity_;
    ostrel::Ref<ostrel::Transform> playerCam;
    ostrel::Ref<Kelvane_Cntrl> alphaController;
};

}  // namespace kelvane
