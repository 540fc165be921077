// game/events/encounters/sighting_events.cpp — the encounters that only show the entity, and the
// side glimpse.
#include "game/events/encounters/sighting_events.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/events/encounters/encounter_fx.h"
#include "game/events/encounters/kelvane_cntrl.h"
#include "game/events/encounters/look_measures.h"

namespace kelvane {

using namespace ostrel;

// ---------------------------------------------------------------- the two encounters

void SightingEncounterEvent::ActivateEvent() {
    if (started_) return;
    started_ = true;
    LogStart();
    StartRoutine(SightingRoutine());
}

Routine SightingEncounterEvent::AppearRoutine(bool showArrow, bool& appeared) {
    // In the dark: the torch dies with the entity already standing there, unseen.
    phase_ = Phase::Dark;
    const Vec3 at = spawnPosition ? spawnPosition->position() : transform().position();
    if (!spawnPosition) Debug::LogWarning("[Event] '" + EventLabel() + "': no spawn position, it stands on the anchor");
    appeared = Appear(at, 0);
    if (!appeared) {
        phase_ = Phase::Ended;
        co_return;
    }
    encounter::SetFlashlight(false);
    if (showArrow) ShowArrow();
    co_await Wait(0.15f);

    // The torch comes back stuttering, and something is there.
    encounter::SetFlashlight(true);
    encounter::ShortFlicker();
    encounter::PlayHeartbeat(0.8f, 10, 0.75f);
    phase_ = Phase::FadingIn;
    co_await FadeInRoutine(fadeDuration);
}

Routine SightingEncounterEvent::LeaveRoutine() {
    phase_ = Phase::Leaving;
    float t = 0;
    while (t < fadeDuration && InstanceExists()) {
        const Vec3 target = endPoint ? endPoint->position() : EntityPoint();
        MoveEntityTowards(target, moveSpeed * Time::deltaTime());
        FaceCamera();
        SetEntityFade(1 - t / fadeDuration);
        t += Time::deltaTime();
        co_await NextFrame();
    }
    SetEntityFade(0);
}

// ---------------------------------------------------------------- behind

void BehindEncounterEvent::Start() {
    if (wallArrow) wallArrow->SetActive(false);
}

void BehindEncounterEvent::ShowArrow() {
    if (wallArrow) wallArrow->SetActive(true);
}

Routine BehindEncounterEvent::SightingRoutine() {
    bool appeared = false;
    co_await AppearRoutine(true, appeared);
    if (!appeared) co_return;

    // It stands still and waits to be noticed, or for the player to come close.
    phase_ = Phase::WaitingToBeNoticed;
    triggeredByLook_ = false;
    float t = 0;
    while (t < lookTimeout && InstanceExists()) {
        if (CameraDistance() < approachTriggerDistance) break;
        if (look::Noticed(CameraPosition(), CameraForward(), EntityPoint())) {
            triggeredByLook_ = true;
            break;
        }
        t += Time::deltaTime();
        co_await NextFrame();
    }

    phase_ = Phase::Pausing;
    co_await Wait(triggeredByLook_ ? delay : 0.5f);
    co_await LeaveRoutine();
    DestroyEntity();
    // The arrow stays lit on the wall, pointing at nothing.
    phase_ = Phase::Ended;
}

// ---------------------------------------------------------------- down

Routine DownEncounterEvent::SightingRoutine() {
    bool appeared = false;
    co_await AppearRoutine(false, appeared);
    if (!appeared) co_return;
    phase_ = Phase::Pausing;
    co_await Wait(delay);
    co_await LeaveRoutine();
    encounter::ScareGlitch();
    DestroyEntity();
    phase_ = Phase::Ended;
}

// ---------------------------------------------------------------- side glimpse

bool SideGlimpseEvent::InstanceExists() const { return held_.shown() != nullptr; }
bool SideGlimpseEvent::CameraExists() const { return playerCam && !playerCam->gameObject().isDestroying(); }

GameObject* SideGlimpseEvent::entity() const { return held_.shown(); }

void SideGlimpseEvent::Awake() {
    if (!kelvane_1Prefab || !*kelvane_1Prefab) return;
    held_.Prepare(*kelvane_1Prefab);
    // Its fade and see-through settings written once now: showing it only changes their values.
    if (auto* ctrl = held_.held()->GetComponent<Kelvane_Cntrl>()) {
        ctrl->SetFade(0);
        ctrl->SetSeeThrough(true);
    }
}

void SideGlimpseEvent::OnDestroy() {
    held_.Release();
    alphaController = nullptr;
}

void SideGlimpseEvent::SetFade(float alpha) {
    if (alphaController) alphaController->SetFade(alpha);
}

Vec3 SideGlimpseEvent::CalculateScreenEdgeWorldPos(float margin) const {
    Camera* cam = Camera::main();
    if (!cam) return InstanceExists() ? held_.shown()->transform().position() : Vec3::Zero();
    margin = std::clamp(margin, 0.0f, 1.0f);
    return cam->ViewportToWorldPoint({1 - margin, 0.5f, spawnDistance});
}

void SideGlimpseEvent::ActivateEvent() {
    if (started_) return;
    started_ = true;
    const std::string_view who = eventData ? std::string_view(eventData->eventName) : std::string_view(name());
    Camera* cam = Camera::main();
    if (!cam || !kelvane_1Prefab || !*kelvane_1Prefab) {
        Debug::Write(LogLevel::Warning, {"[Event] '", who, "': no main camera or glimpse template, nothing shows"});
        Destroy(&gameObject());
        return;
    }
    Debug::Log({"[Event] Encounter '", who, "' starts"});
    playerCam = &cam->transform();
    lastYaw = look::Yaw(playerCam->rotation());

    // Just outside the right side of the view, looking at the player.
    Vec3 r = Quat::AngleAxis(90, Vec3::Up()) * playerCam->forward();
    const float len = r.Length();
    r = len <= 0.00001f ? Vec3::Zero() : r / len;
    const Vec3 at = playerCam->position() + r * spawnDistance;
    const Vec3 lookAt = playerCam->position() - at;
    const Quat rot = lookAt.SqrLength() > 1e-10f ? Quat::LookRotation(lookAt, Vec3::Up()) : Quat::Identity();
    // Built with the event; made now only for a template set after it was built.
    if (held_.preparedFrom() != kelvane_1Prefab) held_.Prepare(*kelvane_1Prefab);
    GameObject* body = held_.Show(at, rot);
    body->transform().SetLocalScale(Vec3::One() * modelScale);

    // The glimpse model always carries its controller: it fades and shows through walls.
    alphaController = body->GetComponent<Kelvane_Cntrl>();
    SetFade(0);
    if (alphaController) alphaController->SetSeeThrough(true);
    StartRoutine(GlimpseBehavior());
}

Routine SideGlimpseEvent::GlimpseBehavior() {
    float timer = 0;
    currentAlpha_ = 0;
    isFadingOut_ = false;
    encounter::PlayHeartbeat(0.8f, 10, 0.8f);

    while (timer < lingerTime && InstanceExists() && CameraExists()) {
        const float dt = Time::deltaTime();
        const float yaw = look::Yaw(playerCam->rotation());
        const float delta = look::YawDelta(lastYaw, yaw);
        lastYaw = yaw;

        // A quick turn of the head and it is gone; holding still again does not bring it back.
        if (look::TurnSpeed(delta, dt) > vanishYawSpeedThreshold) isFadingOut_ = true;
        const float target = isFadingOut_ ? 0.0f : 1.0f;
        currentAlpha_ = Mathf::MoveTowards(currentAlpha_, target, fadeSpeed * dt);
        SetFade(currentAlpha_);
        if (isFadingOut_ && currentAlpha_ <= 0) {
            Destroy(&gameObject());
            co_return;
        }

        // It keeps its place at the edge of the view, easing after it as the view turns.
        Transform& t = held_.shown()->transform();
        const Vec3 p = CalculateScreenEdgeWorldPos(screenEdgeMargin);
        t.SetPosition(Vec3::Lerp(t.position(), p, std::clamp(dt * lerpSpeed, 0.0f, 1.0f)));
        const Vec3 toCam = playerCam->position() - t.position();
        if (toCam.SqrLength() > 1e-10f) t.SetRotation(Quat::LookRotation(toCam, Vec3::Up()));

        timer += dt;
        co_await NextFrame();
    }

    isFadingOut_ = true;
    while (InstanceExists() && currentAlpha_ > 0) {
        currentAlpha_ = Mathf::MoveTowards(currentAlpha_, 0, fadeSpeed * Time::deltaTime());
        SetFade(currentAlpha_);
        co_await NextFrame();
    }
    Destroy(&gameObject());
}

}  // namespace kelvane
