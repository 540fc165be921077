/*
 * Runs a jumpscare as one routine, from the first glitch to the removal of the event object.
 * ActivateEvent starts it once, and phase_ is updated along the way for outside readers; nothing
 * here branches on it. WaitsToBeSeen is the single point where the front and back versions part,
 * adding the blackout before the entity appears and the wait after its stare.
 */
#include "game/events/encounters/jumpscare_event.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "game/events/encounters/encounter_fx.h"

namespace kelvane {

using namespace ostrel;

void JumpscareEvent::ActivateEvent() {
    // started_ is never reset, so activating the event again cannot start a second sequence over
    // the first.
    if (started_) return;
    started_ = true;
    LogStart();
    StartRoutine(JumpscareSequence());
}

Routine JumpscareEvent::JumpscareSequence() {
    phase_ = Phase::Warning;
    encounter::ScareGlitch();
    co_await Wait(0.25f);
    if (WaitsToBeSeen()) {
        // The torch dies for a blink while the entity takes its place behind the player.
        encounter::SetFlashlight(false);
        co_await Wait(0.15f);
        encounter::SetFlashlight(true);
    }

    // Appear, fully visible from the first frame.
    if (!spawnPosition || !Appear(spawnPosition->position(), 1)) {
        if (!spawnPosition) Debug::LogWarning("[Event] '" + EventLabel() + "': no spawn position");
        // The flashlight is already back on by now, so giving up here does not leave the player in
        // the dark.
        phase_ = Phase::Ended;
        Destroy(&gameObject());
        co_return;
    }
    encounter::PlayHeartbeat(1, 15, 1);

    // Stare.
    phase_ = Phase::Staring;
    const float delay = Random::Range(delayInterval.x, delayInterval.y);
    float elapsed = 0;
    while (elapsed < delay && InstanceExists()) {
        if (CameraDistance() <= skipDelayDistance) break;
        FaceCamera();
        elapsed += Time::deltaTime();
        co_await NextFrame();
    }

    // Back: it waits, unmoving, to be seen.
    if (WaitsToBeSeen()) {
        phase_ = Phase::WaitingToBeSeen;
        while (InstanceExists()) {
            const Vec3 d = encounter::DirectionTo(CameraPosition(), EntityPoint());
            // Both vectors have unit length, so the dot product is the cosine of the angle between
            // them: 1 straight ahead, 0.5 at 60°, 0 at a right angle.
            if (Vec3::Dot(CameraForward(), d) >= 0.5f) break;
            if (CameraDistance() <= skipDelayDistance) break;
            co_await NextFrame();
        }
    }

    phase_ = Phase::Lunging;
    co_await LungeRoutine();
    encounter::PlaySFX(jumpscareClip);
    encounter::ImpactGlitch();
    // Dark for the whole linger; the matching switch-on follows LingerRoutine, so a new early exit
    // between the two would have to relight it.
    encounter::SetFlashlight(false);
    encounter::PlaySFX(panicClip);
    phase_ = Phase::Lingering;
    co_await LingerRoutine();
    encounter::SetFlashlight(true);
    encounter::ShortFlicker();
    phase_ = Phase::Ended;
    // The event object goes, and the entity with it.
    Destroy(&gameObject());
}

}  // namespace kelvane
