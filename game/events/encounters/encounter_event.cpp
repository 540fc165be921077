/*
 * Takes one hidden body through preparing, showing, moving and hiding, and gives the derived
 * encounters the routines they chain together. Awake prepares the body in entity_; Appear shows it
 * and fills playerCam and alphaController, which the camera and fade helpers read, so it has to
 * succeed before a fade or a lunge means anything. Movement goes through EntityPoint and
 * PlaceEntity, which convert between the point held and the body's origin. The routines do one
 * step a frame, and those that move the entity stop once it is no longer shown.
 */
#include "game/events/encounters/encounter_event.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/events/encounters/encounter_fx.h"
#include "game/events/encounters/kelvane_cntrl.h"

namespace kelvane {

using namespace ostrel;

void EncounterEvent::Awake() {
    // A missing template is passed over silently here; Appear gives the warning and can still
    // prepare one that was set later.
    if (!kelvanePrefab || !*kelvanePrefab) return;
    entity_.Prepare(*kelvanePrefab);
    // Its fade and depth settings written once now: showing it later only changes their values.
    if (auto* ctrl = entity_.held()->GetComponent<Kelvane_Cntrl>()) {
        ctrl->SetFade(0);
        ctrl->SetSeeThrough(false);
    }
}

void EncounterEvent::OnDestroy() {
    entity_.Release();
    alphaController = nullptr;
}

GameObject* EncounterEvent::entity() const { return entity_.shown(); }

std::string EncounterEvent::EventLabel() const { return eventData ? eventData->eventName : name(); }

void EncounterEvent::LogStart() const {
    const std::string_view who = eventData ? std::string_view(eventData->eventName) : std::string_view(name());
    Debug::Log({"[Event] Encounter '", who, "' starts"});
}

bool EncounterEvent::InstanceExists() const { return entity_.shown() != nullptr; }

void EncounterEvent::DestroyEntity() { entity_.Hide(); }

Vec3 EncounterEvent::CameraPosition() const { return playerCam ? playerCam->position() : Vec3::Zero(); }
Vec3 EncounterEvent::CameraForward() const { return playerCam ? playerCam->forward() : Vec3::Forward(); }

// Without an entity the result is 0, which reads as touching the camera, so test InstanceExists
// before comparing it with a limit, as the waits in JumpscareSequence do.
float EncounterEvent::CameraDistance() const {
    return InstanceExists() ? Vec3::Distance(CameraPosition(), EntityPoint()) : 0.0f;
}

Vec3 EncounterEvent::EntityPoint() const {
    if (!InstanceExists()) return Vec3::Zero();
    const Transform& t = entity_.shown()->transform();
    return t.position() + t.rotation() * Vec3{0, entityCentre, 0};
}

void EncounterEvent::PlaceEntity(Vec3 point) {
    if (!InstanceExists()) return;
    Transform& t = entity_.shown()->transform();
    // The inverse of EntityPoint, using the current rotation: an upright body held at y = 1.85
    // gets its origin at y = 0. Turning the body afterwards moves the point held, so rotate first
    // and place second.
    t.SetPosition(point - t.rotation() * Vec3{0, entityCentre, 0});
}

void EncounterEvent::MoveEntityTowards(Vec3 target, float maxStep) {
    const Vec3 from = EntityPoint();
    const Vec3 d = target - from;
    const float dist = d.Length();
    // Landing exactly on the target prevents overshooting. At speed 20 and a 0.05 s frame the step
    // is 1: from 3 away the entity ends 2 away, from 0.6 away it ends on the target. The zero test
    // keeps the division valid.
    PlaceEntity(dist == 0 || dist <= maxStep ? target : from + d / dist * maxStep);
}

Vec3 EncounterEvent::LungeTarget() const {
    // The height offset follows the world's up axis, not the camera's, so it stays vertical when
    // the player looks up or down.
    return CameraPosition() + CameraForward() * approachDistance + Vec3::Up() * camYOffset;
}

void EncounterEvent::SetEntityFade(float alpha) {
    if (alphaController) alphaController->SetFade(alpha);
}

void EncounterEvent::PlayEntityAnim(std::string_view state) {
    if (!InstanceExists()) return;
    if (auto* anim = entity_.shown()->GetComponent<Animator>())
        if (!anim->IsInState(state)) anim->Play(state);
}

void EncounterEvent::FaceCamera() {
    if (!InstanceExists()) return;
    // Turned about the point held, which stays where it is.
    const Vec3 centre = EntityPoint();
    const Vec3 d = CameraPosition() - centre;
    // The limit is on the squared length, so it means 0.00001 units; closer than that there is no
    // direction to look along and the old rotation stays.
    if (d.SqrLength() <= 1e-10f) return;
    entity_.shown()->transform().SetRotation(Quat::LookRotation(d, Vec3::Up()));
    PlaceEntity(centre);
}

bool EncounterEvent::Appear(Vec3 position, float alpha) {
    Camera* cam = Camera::main();
    if (!cam) {
        Debug::LogWarning("[Event] '" + EventLabel() + "': no main camera, the entity stays away");
        return false;
    }
    if (!kelvanePrefab || !*kelvanePrefab) {
        Debug::LogWarning("[Event] '" + EventLabel() + "': no entity template, the entity stays away");
        return false;
    }
    playerCam = &cam->transform();
    const Vec3 look = playerCam->position() - position;
    const Quat rotation = look.SqrLength() > 1e-10f ? Quat::LookRotation(look, Vec3::Up()) : Quat::Identity();
    // Built with the event; made now only for a template set after it was built.
    if (entity_.preparedFrom() != kelvanePrefab) entity_.Prepare(*kelvanePrefab);
    // `position` is the point held, while Show takes the origin, so the rotated centre offset is
    // subtracted; this is why the rotation is worked out first.
    GameObject* body = entity_.Show(position - rotation * Vec3{0, entityCentre, 0}, rotation);
    if (!body) return false;
    alphaController = body->GetComponent<Kelvane_Cntrl>();
    if (alphaController) {
        // Set at each appearance, because the kept body still carries the fade its last use left
        // on it.
        alphaController->SetFade(alpha);
        alphaController->SetSeeThrough(false);
    }
    PlayEntityAnim("Stare");
    return true;
}

Routine EncounterEvent::FadeInRoutine(float duration) {
    float t = 0;
    // The fade is written before time advances, so the first frame shows 0. With duration 1 and
    // frames of 0.4 s it goes 0, 0.4, 0.8 and the line after the loop supplies the 1; a duration
    // of 0 goes straight there without waiting a frame.
    while (t < duration) {
        SetEntityFade(t / duration);
        t += Time::deltaTime();
        co_await NextFrame();
    }
    SetEntityFade(1);
}

Routine EncounterEvent::FadeOutRoutine(float duration) {
    float t = 0;
    while (InstanceExists() && t < duration) {
        SetEntityFade(1 - t / duration);
        t += Time::deltaTime();
        co_await NextFrame();
    }
    SetEntityFade(0);
}

Routine EncounterEvent::LungeRoutine() {
    PlayEntityAnim("Lunge");
    // The point is taken from the camera of this frame and arrival is judged right after the
    // move: judged a frame later, a player walking more than 0.01 a frame would never be reached.
    while (InstanceExists()) {
        const Vec3 targetPos = LungeTarget();
        if (Vec3::Distance(EntityPoint(), targetPos) <= 0.01f) break;
        MoveEntityTowards(targetPos, approachSpeed * Time::deltaTime());
        FaceCamera();
        if (Vec3::Distance(EntityPoint(), targetPos) <= 0.01f) break;
        co_await NextFrame();
    }
}

Routine EncounterEvent::LingerRoutine() {
    float elapsed = 0;
    while (elapsed < lingerTime && InstanceExists()) {
        // Placed outright with no speed limit, so the entity keeps up with however fast the camera
        // moves or turns.
        PlaceEntity(LungeTarget());
        FaceCamera();
        elapsed += Time::deltaTime();
        co_await NextFrame();
    }
}

// `cause` is only a view and is read after the lunge has waited over several frames, so its text
// must live at least until CatchPlayer; a string literal does.
Routine EncounterEvent::JumpscareRoutine(std::string_view cause) {
    co_await LungeRoutine();
    encounter::PlaySFX(jumpscareClip);
    encounter::ImpactGlitch();
    encounter::StopFlicker();
    encounter::SetFlashlight(false);
    encounter::PlaySFX(panicClip);
    encounter::CatchPlayer(cause);
    co_await LingerRoutine();
    encounter::SetFlashlight(true);
    encounter::ShortFlicker();
}

}  // namespace kelvane
