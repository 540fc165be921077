// game/events/scenery/soldier_event.cpp
#include "game/events/scenery/soldier_event.h"

#include "engine/anim/animator.h"
#include "game/events/scenery/scenery_effects.h"

namespace kelvane {

using namespace ostrel;

void SoldierEvent::ActivateEvent() { StartRoutine(SoldierRoutine()); }

Routine SoldierEvent::SoldierRoutine() {
    scenery::Glitch(1.5f, 0.05f, 0.3f, false);
    scenery::PlayEffect(shootingClip);
    co_await Wait(1.5f);
    scenery::Glitch(0.5f, 0.1f, 0.4f, true);
    co_await Wait(0.25f);
    scenery::StandardFlicker();
    // Null when the soldier template was not registered; the sound, the glitches and the pool
    // still run.
    if (soldierAnim) soldierAnim->Play("Dead");
    co_await Wait(4.0f);
    // Reached at 1.5 + 0.25 + 4.0 = 5.75 s; no wait follows, so the body goes and the pool appears
    // in one step, under the glitch.
    scenery::Glitch(0.5f, 0.1f, 0.4f, true);
    scenery::SetActive(soldierObj, false);
    scenery::SetActive(bloodPoolObj, true);
}

}  // namespace kelvane
