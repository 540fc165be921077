/*
 * Runs a stand-off as one coroutine: appear, fade in, alarm, then a timed window in which
 * FrameStep is asked once a frame whether the player is caught. LookRoutine owns the order and the
 * phases, while the derived events supply the spawn point, the frame test, the pause before the
 * lunge, the warning and the death key. A catch leads to the lunge; otherwise the entity fades and
 * the torch blinks. Both ways end by destroying the entity.
 */
#include "game/events/encounters/look_event.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/events/encounters/encounter_fx.h"
#include "game/localisation/global_lang_data.h"

namespace kelvane {

using namespace ostrel;

void LookEvent::ActivateEvent() {
    if (started_) return;
    // Set before the routine starts and not cleared here, so a second activation cannot run a
    // second stand-off.
    started_ = true;
    LogStart();
    StartRoutine(LookRoutine());
}

Routine LookEvent::BeforeLunge() { co_return; }

Routine LookEvent::LookRoutine() {
    phase_ = Phase::Appearing;
    Camera* cam = Camera::main();
    if (cam) playerCam = &cam->transform();
    // The camera is tested first because SpawnPoint may read it; for BehindYouEvent that call also
    // fixes the direction used through the whole window.
    if (!cam || !Appear(SpawnPoint(), 0)) {
        phase_ = Phase::Ended;
        co_return;
    }
    encounter::ScareGlitch();
    encounter::PlaySFX(chaseClip);
    co_await FadeInRoutine(fadeDuration);

    // Alarm and warning: shown at once, ahead of anything queued.
    encounter::PlayHeartbeat(1, 20, 0.5f);
    encounter::ChaseGlitch();
    encounter::ChaseFlicker();
    encounter::ShowWarning(WarningTable(), 4, false);

    // The survival window.
    phase_ = Phase::Window;
    gameOverTriggered_ = false;
    const float maxExistTime = Random::Range(timeInterval.x, timeInterval.y);
    float existTimer = 0;
    // If the entity disappears early the loop ends without a catch, so the player counts as having
    // survived.
    while (InstanceExists() && existTimer < maxExistTime) {
        if (FrameStep()) {
            phase_ = Phase::Caught;
            co_await BeforeLunge();
            // The window's timer stands still from here on, so neither the pause nor the lunge can
            // run out of time. caught() turns true only once the lunge has finished, while phase()
            // already reads Caught.
            co_await JumpscareRoutine(DeathKey());
            gameOverTriggered_ = true;
            break;
        }
        existTimer += Time::deltaTime();
        co_await NextFrame();
    }

    if (!gameOverTriggered_) {
        phase_ = Phase::FadingOut;
        co_await FadeOutRoutine(fadeDuration);
        encounter::StopGlitch();
        encounter::StopFlicker();
        encounter::SetFlashlight(false);
        co_await Wait(0.3f);
        encounter::SetFlashlight(true);
        encounter::ShortFlicker();
    }
    DestroyEntity();
    phase_ = Phase::Ended;
}

// ---------------------------------------------------------------- behind you

const std::array<std::string_view, 4>& BehindYouEvent::WarningTable() const { return GlobalLangData::BehindYouStrs; }

Vec3 BehindYouEvent::FollowPoint() const {
    // With the camera at (0, 1.7, 0), a start direction of (0, 0, 1) and the defaults, this gives
    // (0, 2.2, -3).
    return CameraPosition() - behindDirection_ * spawnDistance + Vec3::Up() * spawnYoffset;
}

Vec3 BehindYouEvent::SpawnPoint() {
    Vec3 h = CameraForward();
    h.y = 0;
    const float len = h.Length();
    // Looking straight up or down leaves no horizontal direction to normalise; zero then puts the
    // entity directly above the camera by spawnYoffset.
    behindDirection_ = len <= 0.00001f ? Vec3::Zero() : h / len;
    return FollowPoint();
}

bool BehindYouEvent::FrameStep() {
    // The entity is moved before the test, so the answer uses this frame's camera position.
    PlaceEntity(FollowPoint());
    FaceCamera();
    const Vec3 d = encounter::DirectionTo(CameraPosition(), EntityPoint());
    return Vec3::Dot(d, CameraForward()) > 0;
}

Routine BehindYouEvent::BeforeLunge() {
    // Seen: it waits where it is, then comes, whatever the player does meanwhile.
    co_await Wait(jumpscareDelay);
}

// ---------------------------------------------------------------- don't blink

const std::array<std::string_view, 4>& DontBlinkEvent::WarningTable() const { return GlobalLangData::LookAwayStrs; }

Vec3 DontBlinkEvent::SpawnPoint() {
    if (spawnPoint) return spawnPoint->position();
    Debug::LogWarning("[Event] '" + EventLabel() + "': no spawn point, it stands on the anchor");
    return transform().position();
}

bool DontBlinkEvent::FrameStep() {
    const Vec3 d = encounter::DirectionTo(EntityPoint(), CameraPosition());
    // d points from the entity to the camera, so -d is the direction in which the player would see
    // it. At exactly 90° it counts as watched and stays put.
    const bool unwatched = Vec3::Dot(CameraForward(), -d) < 0;
    if (unwatched) MoveEntityTowards(CameraPosition(), moveSpeed * Time::deltaTime());
    PlayEntityAnim(unwatched ? "Run" : "Stare");
    FaceCamera();
    // Tested whether or not it moved, so walking up to a staring entity is a catch too.
    return Vec3::Distance(CameraPosition(), EntityPoint()) <= thresholdDistance;
}

}  // namespace kelvane
