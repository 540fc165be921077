// game/events/scenery/glimpse_into_hell_event.cpp
#include "game/events/scenery/glimpse_into_hell_event.h"

#include "game/events/scenery/scenery_effects.h"

namespace kelvane {

using namespace ostrel;

// Overrides the walls' overlays for a while on a timed coroutine, then resets them and destroys
// the event.
void GlimpseIntoHellEvent::ActivateEvent() { StartRoutine(GlimpseRoutine()); }

Routine GlimpseIntoHellEvent::GlimpseRoutine() {
    scenery::StandardGlitch();
    co_await Wait(0.25f);
    scenery::ForceTextureOverlays(1, 1);
    // Drawn once and split in three: 3 seconds puts the glitch at 1, the flicker at 2 and the
    // closing glitch at 3.
    const float interval = Random::Range(glimpseInterval.x, glimpseInterval.y);
    co_await Wait(interval / 3);
    scenery::Glitch(0.8f, 0.15f, 0.1f, false);
    co_await Wait(interval / 3);
    scenery::StandardFlicker();
    co_await Wait(interval / 3);
    scenery::StandardGlitch();
    co_await Wait(0.25f);
    scenery::ResetTextureOverlays();
    Destroy(&gameObject());
}

}  // namespace kelvane
