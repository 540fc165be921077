/*
 * Drives a chase along a list of points in one coroutine: appear at the first point, fade in,
 * sound the alarm, hold, rush through the rest and vanish. The hold and the rush both measure the
 * distance to the camera each frame, and the first catch sets triggeredGameOver_, which makes the
 * later stages skip themselves. Every ending, including a failed start, sets finished_.
 */
#include "game/events/encounters/rush_event.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "game/events/encounters/encounter_fx.h"
#include "game/localisation/global_lang_data.h"

namespace kelvane {

using namespace ostrel;

// The two rushes differ only in this warning and their death key; the direction of the run comes
// entirely from the path points.
const std::array<std::string_view, 4>& FrontRushEvent::WarningTable() const { return GlobalLangData::FrontRushStrs; }
const std::array<std::string_view, 4>& BackRushEvent::WarningTable() const { return GlobalLangData::BackRushStrs; }

void RushEvent::ActivateEvent() {
    // The rush runs once, even when a contact follows a start without trigger.
    if (started_) return;
    started_ = true;
    LogStart();
    // Only the first point is essential, since the entity appears there. An empty later entry is
    // skipped during the rush.
    if (pathPoints.empty() || !pathPoints.front()) {
        Debug::LogWarning("[Event] '" + EventLabel() + "': a rush needs at least one path point");
        finished_ = true;
        return;
    }
    StartRoutine(RushRoutine());
}

Routine RushEvent::RushRoutine() {
    // Appear.
    if (!Appear(pathPoints.front()->position(), 0)) {
        finished_ = true;
        co_return;
    }
    // Fade in: no catch while it is still taking shape.
    co_await FadeInRoutine(fadeDuration);

    // Alarm.
    encounter::PlayHeartbeat(1, 20, 0.5f);
    encounter::PlaySFX(chaseClip);
    encounter::ChaseGlitch();
    encounter::ChaseFlicker();
    encounter::ShowWarning(WarningTable(), 4, true);

    // Hold: it stares, turning with the player.
    triggeredGameOver_ = false;
    // Drawn once per run; with the default interval the hold lasts between 2 and 4 seconds of game
    // time.
    const float delay = Random::Range(delayInterval.x, delayInterval.y);
    float elapsed = 0;
    while (elapsed < delay && InstanceExists()) {
        FaceCamera();
        elapsed += Time::deltaTime();
        if (CameraDistance() <= thresholdDistance) {
            co_await JumpscareRoutine(DeathKey());
            // Set after the lunge has played out; the break leaves only the hold, and the flag
            // then keeps the rush and the vanish from running.
            triggeredGameOver_ = true;
            break;
        }
        co_await NextFrame();
    }

    // Rush.
    if (!triggeredGameOver_) {
        // With a single point there is nowhere to run, so the entity goes straight from the hold
        // to the vanish.
        if (pathPoints.size() > 1) PlayEntityAnim("Run");
        // The flag is part of the condition because the break inside ends only the current leg,
        // not the whole path.
        for (size_t i = 1; i < pathPoints.size() && !triggeredGameOver_; ++i) {
            if (!pathPoints[i]) continue;
            const Vec3 target = pathPoints[i]->position();
            // Arrival is judged with a tolerance of 0.01 rather than by equality. If the entity is
            // gone, each remaining leg ends at once and the vanish stage follows.
            while (InstanceExists() && Vec3::Distance(EntityPoint(), target) > 0.01f) {
                // Scaled by frame time to keep the speed steady: at 20 units per second a frame of
                // 0.02 s moves it by 0.4.
                MoveEntityTowards(target, rushSpeed * Time::deltaTime());
                FaceCamera();
                if (CameraDistance() <= thresholdDistance) {
                    co_await JumpscareRoutine(DeathKey());
                    triggeredGameOver_ = true;
                    break;
                }
                co_await NextFrame();
            }
        }
    }

    // Vanish.
    if (!triggeredGameOver_) {
        encounter::ScareGlitch();
        co_await FadeOutRoutine(fadeDuration);
        encounter::StopGlitch();
        encounter::StopFlicker();
        encounter::SetFlashlight(false);
        co_await Wait(0.3f);
        encounter::SetFlashlight(true);
        encounter::ShortFlicker();
    }

    // End: the event object stays on its floor.
    DestroyEntity();
    finished_ = true;
}

}  // namespace kelvane
