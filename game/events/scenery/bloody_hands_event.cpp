// game/events/scenery/bloody_hands_event.cpp
#include "game/events/scenery/bloody_hands_event.h"

#include "game/events/scenery/scenery_effects.h"

namespace kelvane {

using namespace ostrel;

// Keeps the hands hidden until activation, then runs a timed coroutine that shows them, hides them
// and destroys the event.
void BloodyHandsEvent::Awake() { scenery::SetAllActive(hands, false); }

void BloodyHandsEvent::ActivateEvent() { StartRoutine(HandsRoutine()); }

Routine BloodyHandsEvent::HandsRoutine() {
    scenery::StandardGlitch();
    co_await Wait(0.25f);
    scenery::SetAllActive(hands, true);
    // Drawn once and halved, so both waits add up to it: 4 seconds puts the soft glitch 2 seconds
    // in.
    const float interval = Random::Range(bloodyHandsInterval.x, bloodyHandsInterval.y);
    co_await Wait(interval * 0.5f);
    scenery::Glitch(0.8f, 0.15f, 0.1f, false);
    co_await Wait(interval * 0.5f);
    scenery::StandardGlitch();
    co_await Wait(0.25f);
    scenery::SetAllActive(hands, false);
    Destroy(&gameObject());
}

}  // namespace kelvane
