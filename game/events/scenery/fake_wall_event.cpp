// game/events/scenery/fake_wall_event.cpp
#include "game/events/scenery/fake_wall_event.h"

#include "game/events/scenery/scenery_effects.h"

namespace kelvane {

using namespace ostrel;

void FakeWallEvent::Awake() { scenery::SetActive(wall, false); }

void FakeWallEvent::ActivateEvent() { StartRoutine(WallRoutine()); }

Routine FakeWallEvent::WallRoutine() {
    scenery::StandardGlitch();
    co_await Wait(0.25f);
    scenery::SetActive(wall, true);
    co_await Wait(Random::Range(fakeWallInterval.x, fakeWallInterval.y));
    scenery::SetFlashlight(false);
    co_await Wait(0.2f);
    scenery::SetActive(wall, false);
    co_await Wait(0.2f);
    scenery::SetFlashlight(true);
    scenery::StandardFlicker();
    Destroy(&gameObject());
}

}  // namespace kelvane
