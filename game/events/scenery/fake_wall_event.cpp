// game/events/scenery/fake_wall_event.cpp
#include "game/events/scenery/fake_wall_event.h"

#include "game/events/scenery/scenery_effects.h"
#include "game/world/stair_bot.h"

namespace kelvane {

using namespace ostrel;

// Raises and removes a wall on a timed coroutine. SetWall makes each change, so the wall and the
// stair bot's shared block count move together.
void FakeWallEvent::Awake() { scenery::SetActive(wall, false); }

// Takes back the block if the event is destroyed while the wall still stands.
void FakeWallEvent::OnDestroy() { SetWall(false); }

void FakeWallEvent::SetWall(bool standing) {
    // Counts only real changes, so the second SetWall(false) from OnDestroy subtracts nothing.
    if (standing != standing_) StairBot::scriptedBlocks += standing ? 1 : -1;
    standing_ = standing;
    scenery::SetActive(wall, standing);
}

void FakeWallEvent::ActivateEvent() { StartRoutine(WallRoutine()); }

Routine FakeWallEvent::WallRoutine() {
    scenery::StandardGlitch();
    co_await Wait(0.25f);
    SetWall(true);
    co_await Wait(Random::Range(fakeWallInterval.x, fakeWallInterval.y));
    scenery::SetFlashlight(false);
    co_await Wait(0.2f);
    SetWall(false);
    co_await Wait(0.2f);
    scenery::SetFlashlight(true);
    scenery::StandardFlicker();
    Destroy(&gameObject());
}

}  // namespace kelvane
