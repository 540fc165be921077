// game/events/encounters/shadow_events.cpp — the shadow walk, the stare and the shadow jumpscare.
#include "game/events/encounters/shadow_events.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/events/encounters/encounter_fx.h"
#include "game/events/encounters/shadow_cntrl.h"

namespace kelvane {

using namespace ostrel;

namespace {

// A reference may still be set while its component or object is already being destroyed, so both
// are checked before the shadow is used.
bool Alive(const Ref<ShadowCntrl>& s) { return s && !s->isDestroying() && !s->gameObject().isDestroying(); }

}  // namespace

// ---------------------------------------------------------------- shared

std::string ShadowEvent::EventLabel() const { return eventData ? eventData->eventName : name(); }

// Callers must return at once on false. The flag is not reset here, so even a start that fails
// later uses up the event's only run.
bool ShadowEvent::TakeStart() {
    if (started_) return false;
    started_ = true;
    const std::string_view who = eventData ? std::string_view(eventData->eventName) : std::string_view(name());
    Debug::Log({"[Event] Shadows '", who, "' start"});
    return true;
}

void ShadowEvent::PrepareShadow(HiddenInstance& held, Transform* parent) {
    // Without a template the holder stays unprepared, and ShowShadow gives the warning when the
    // event runs.
    if (shadowPrefab && *shadowPrefab) held.Prepare(*shadowPrefab, parent);
}

// Every failure comes back as null, and the caller decides what follows: the walk and the
// jumpscare remove their event, the stare leaves that spot empty.
ShadowCntrl* ShadowEvent::ShowShadow(HiddenInstance& held, Vec3 position, Quat rotation, Transform* parent) {
    if (!shadowPrefab || !*shadowPrefab) {
        Debug::LogWarning("[Event] '" + EventLabel() + "': no shadow template, nothing shows");
        return nullptr;
    }
    // Built with the event; made now only for a template set after it was built.
    if (held.preparedFrom() != shadowPrefab) held.Prepare(*shadowPrefab, parent);
    GameObject* go = held.Show(position, rotation);
    auto* ctrl = go ? go->GetComponent<ShadowCntrl>() : nullptr;
    if (!ctrl) {
        Debug::LogWarning("[Event] '" + EventLabel() + "': the shadow template has no ShadowCntrl");
        // The figure may already have been shown by now, so it is given back rather than left
        // standing without a controller.
        held.Release();
    }
    return ctrl;
}

// ---------------------------------------------------------------- walk

float ShadowWalkEvent::ApplyVariance(float baseValue, float variance) {
    // With 3.0 and 0.2 the spread is 0.6 and the result lies between 2.4 and 3.6. The absolute
    // values below keep the range in order even when an input is negative.
    const float spread = baseValue * variance;
    return baseValue + Random::Range(-std::fabs(spread), std::fabs(spread));
}

ShadowCntrl* ShadowWalkEvent::shadow() const { return Alive(_shadowCtrl) ? _shadowCtrl.get() : nullptr; }

void ShadowWalkEvent::Awake() { PrepareShadow(_held, &transform()); }

void ShadowWalkEvent::ActivateEvent() {
    if (!TakeStart()) return;
    if (possiblePaths.empty()) {
        Debug::LogWarning("[Event] '" + EventLabel() + "': a shadow walk without paths, nothing walks");
        Destroy(&gameObject());
        return;
    }
    // Three draws, in this order: the path, the walk's length, its pace.
    const PathAB& path = possiblePaths[size_t(Random::Range(0, int(possiblePaths.size())))];
    if (!path.startPoint || !path.endPoint) {
        Debug::LogWarning("[Event] '" + EventLabel() + "': a shadow path without its two points");
        Destroy(&gameObject());
        return;
    }
    // Both ends are copied now, so the walk stays straight even if the points move while it runs.
    const Vec3 start = path.startPoint->position();
    const Vec3 end = path.endPoint->position();
    moveDuration_ = ApplyVariance(path.duration, durationVariance);
    walkSpeed_ = ApplyVariance(path.animationSpeed, animationSpeedVariance);

    ShadowCntrl* ctrl = ShowShadow(_held, start, Quat::Identity(), &transform());
    if (!ctrl) {
        Destroy(&gameObject());
        return;
    }
    // A child of the event object, at the template's own local scale (as built).
    _spawnedShadow = &ctrl->gameObject();
    _shadowCtrl = ctrl;
    // FadeIn starts from the current visibility, so zero is set first to get a full fade.
    ctrl->SetVisibility(0);
    ctrl->PlayAnim("Walk");
    ctrl->SetAnimSpeed(walkSpeed_);
    // This fade runs on the shadow's controller while the movement runs on the event, so the
    // controller's stopping of its own routines does not halt the walk.
    ctrl->FadeIn(fadeInDuration);
    _routine = StartRoutine(PerformMovement(start, end, moveDuration_));
}

Routine ShadowWalkEvent::PerformMovement(Vec3 start, Vec3 end, float moveDuration) {
    encounter::PlayHeartbeat(0.75f, 10, 0.5f);
    float elapsed = 0;
    while (elapsed < moveDuration) {
        elapsed += Time::deltaTime();
        // The shadow can disappear during the walk; leaving the loop still reaches the removal of
        // the event below.
        if (!Alive(_shadowCtrl)) break;
        Transform& t = _spawnedShadow->transform();
        const float p = std::clamp(elapsed / moveDuration, 0.0f, 1.0f);
        // Placed from the start point by the share of time passed, so frame steps do not add up
        // errors and the last step lands exactly on the end: 1.5 s into a 3 s walk is halfway.
        t.SetPosition(start + (end - start) * p);
        // The squared length is compared, so a path of 0.1 units or less keeps its present
        // rotation instead of taking one from an unreliable direction.
        if ((end - start).SqrLength() > 0.01f) t.SetRotation(Quat::LookRotation(end - start, Vec3::Up()));
        // A 3 s walk with a 0.5 s fade starts fading at 2.5 s, and at 2.75 s the visibility is
        // 0.5. With no fade time the shadow drops to zero on the last step, without a division by
        // zero.
        if (elapsed >= moveDuration - fadeOutDuration) {
            const float q = fadeOutDuration > 0
                                ? std::clamp((elapsed - (moveDuration - fadeOutDuration)) / fadeOutDuration, 0.0f, 1.0f)
                                : 1.0f;
            _shadowCtrl->SetVisibility(1 - q);
        }
        co_await NextFrame();
    }
    if (Alive(_shadowCtrl)) _shadowCtrl->SetVisibility(0);
    // Removing the event object also leads to OnDestroy, which gives back the shadow, so there is
    // no separate cleanup here.
    Destroy(&gameObject());
}

// Serves both the normal end and an early removal. The movement is stopped before the shadow is
// released, so no later step can touch it.
void ShadowWalkEvent::OnDestroy() {
    if (_routine) StopRoutine(_routine);
    _routine = {};
    _held.Release();
    _spawnedShadow = nullptr;
    _shadowCtrl = nullptr;
}

// ---------------------------------------------------------------- stare

void ShadowStareEvent::Awake() {
    // Holders and spots share the same index, so an empty spot still takes up a holder, which
    // simply stays unprepared.
    held_.resize(shadowsSpawns.size());
    shadows.reserve(shadowsSpawns.size());
    for (size_t i = 0; i < shadowsSpawns.size(); ++i)
        if (shadowsSpawns[i]) PrepareShadow(held_[i]);
}

void ShadowStareEvent::ActivateEvent() {
    if (!TakeStart()) return;
    StartRoutine(ShadowStareRoutine());
}

std::vector<ShadowCntrl*> ShadowStareEvent::liveShadows() const {
    std::vector<ShadowCntrl*> out;
    for (const auto& s : shadows)
        if (Alive(s)) out.push_back(s.get());
    return out;
}

Routine ShadowStareEvent::ShadowStareRoutine() {
    // They are made invisible, each standing at its spot facing the way the spot faces.
    // The spots set on the template after it was built get theirs now.
    if (held_.size() < shadowsSpawns.size()) held_.resize(shadowsSpawns.size());
    // Null results are left out, so the shadows list can be shorter than the spots and its index
    // does not match theirs.
    for (size_t i = 0; i < shadowsSpawns.size(); ++i) {
        const auto& spot = shadowsSpawns[i];
        if (!spot) continue;
        if (ShadowCntrl* s = ShowShadow(held_[i], spot->position(), spot->rotation())) shadows.push_back(s);
    }
    encounter::PlayHeartbeat(0.75f, 10, 0.5f);
    encounter::ScareGlitch();
    // Gives the glitch a quarter of a second before the figures become visible.
    co_await Wait(0.25f);

    // All of them at once, in the same frame.
    for (const auto& s : shadows) {
        // A shadow may have been destroyed during the wait, so each is checked again.
        if (!Alive(s)) continue;
        s->gameObject().SetActive(true);
        s->SetVisibility(1);
        s->SetAnimSpeed(1);
        s->PlayAnim("Idle");
    }
    // Counted from the moment they become visible; the closing glitch adds another 0.25 s before
    // they go.
    co_await Wait(Random::Range(shadowStareInterval.x, shadowStareInterval.y));

    encounter::ScareGlitch();
    co_await Wait(0.25f);
    // The figures do not fade: they stay fully visible until OnDestroy releases them.
    Destroy(&gameObject());
}

void ShadowStareEvent::OnDestroy() {
    for (HiddenInstance& h : held_) h.Release();
    shadows.clear();
}

// ---------------------------------------------------------------- jumpscare

ShadowCntrl* ShadowJumpscare::shadowCntrl() const { return Alive(shadow) ? shadow.get() : nullptr; }

void ShadowJumpscare::Awake() { PrepareShadow(held_); }

void ShadowJumpscare::ActivateEvent() {
    if (!TakeStart()) return;
    StartRoutine(ShadowJumpscareRoutine());
}

Routine ShadowJumpscare::ShadowJumpscareRoutine() {
    Camera* cam = Camera::main();
    // Checked before the shadow is shown, since its place and rotation both come from the camera.
    if (!cam) {
        Debug::LogWarning("[Event] '" + EventLabel() + "': no main camera, nothing springs up");
        Destroy(&gameObject());
        co_return;
    }
    // Placed once, its head straight ahead along the view, standing upright and turned to the
    // player (the figure's front is its +z, so it faces back along the view); it does not follow
    // the view afterwards.
    const Transform& camT = cam->transform();
    const Vec3 forward = camT.forward();
    const Vec3 head = camT.position() + forward * spawnDistance;
    Vec3 facing{-forward.x, 0, -forward.z};
    // Looking almost straight up or down leaves no horizontal part. The camera's up vector
    // supplies it: looking down it points ahead of the player, so it is reversed; looking up it
    // already points back towards the player.
    if (facing.SqrLength() <= 1e-10f) facing = camT.up() * (forward.y > 0 ? 1.0f : -1.0f);
    // The substitute may have a slight vertical part, which would tilt the figure.
    facing.y = 0;
    const Quat rotation = facing.SqrLength() > 1e-10f ? Quat::LookRotation(facing, Vec3::Up()) : Quat::Identity();
    // The root is lowered so that the head meets the view line: with a level view from a height of
    // 1.7 and headHeight 1.7, the root stands at height 0.
    shadow = ShowShadow(held_, head - Vec3::Up() * headHeight, rotation);
    if (!shadow) {
        Destroy(&gameObject());
        co_return;
    }
    shadow->gameObject().SetActive(true);

    encounter::PlayHeartbeat(0.85f, 15, 1);
    encounter::ShortFlicker();
    encounter::PlaySFX(jumpscareClip);
    shadow->SetVisibility(1);
    shadow->SetAnimSpeed(1);
    shadow->PlayAnim("Attack");
    co_await Wait(attackDuration);

    // The fade runs on the shadow's own controller and is not awaited, so the wait of equal length
    // below keeps the event, and with it the shadow, in existence until it is over.
    if (Alive(shadow)) shadow->FadeOut(fadeOutDuration);
    co_await Wait(fadeOutDuration);
    Destroy(&gameObject());
}

void ShadowJumpscare::OnDestroy() {
    // Also reached when the event is removed in mid-attack, so the shadow goes at once without its
    // fade.
    held_.Release();
    shadow = nullptr;
}

}  // namespace kelvane
