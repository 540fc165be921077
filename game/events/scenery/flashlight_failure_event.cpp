// game/events/scenery/flashlight_failure_event.cpp
#include "game/events/scenery/flashlight_failure_event.h"

#include "game/events/scenery/scenery_effects.h"

namespace kelvane {

using namespace ostrel;

// Runs the torch failure as a timed coroutine that ends by destroying the event.
void FlashlightFailureEvent::ActivateEvent() { StartRoutine(FailureRoutine()); }

Routine FlashlightFailureEvent::FailureRoutine() {
    scenery::StandardFlicker();
    // As long as the flicker's own 1.5 seconds, so the light goes out as the stutter ends.
    co_await Wait(1.5f);
    scenery::SetFlashlight(false);
    co_await Wait(Random::Range(2.5f, 3.5f));
    scenery::SetFlashlight(true);
    co_await Wait(0.25f);
    scenery::StandardFlicker();
    Destroy(&gameObject());
}

}  // namespace kelvane
