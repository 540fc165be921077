// game/events/scenery/go_away_text_event.cpp
#include "game/events/scenery/go_away_text_event.h"

#include "game/events/scenery/scenery_effects.h"

namespace kelvane {

using namespace ostrel;

// Prepares the writing hidden, then shows and removes it on a timed coroutine that ends by
// destroying the event.
void GoAwayTextEvent::Awake() { scenery::BuildHidden(text); }

void GoAwayTextEvent::ActivateEvent() { StartRoutine(WritingRoutine()); }

Routine GoAwayTextEvent::WritingRoutine() {
    scenery::SetFlashlight(false);
    co_await Wait(0.15f);
    // Switched on midway through the 0.3 seconds of darkness, so the writing is never seen popping
    // in.
    scenery::SetAllActive(text, true);
    co_await Wait(0.15f);
    scenery::SetFlashlight(true);
    scenery::StandardFlicker();
    co_await Wait(Random::Range(goAwayTextInterval.x, goAwayTextInterval.y));
    scenery::StandardGlitch();
    co_await Wait(0.25f);
    scenery::SetAllActive(text, false);
    Destroy(&gameObject());
}

}  // namespace kelvane
