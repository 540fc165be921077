// game/events/scenery/falling_rock_event.cpp
#include "game/events/scenery/falling_rock_event.h"

#include <algorithm>

#include "game/events/scenery/scenery_effects.h"

namespace kelvane {

using namespace ostrel;

// Checks that the path and the rock are set, puts the rock at the start and lets a coroutine move
// it frame by frame.
void FallingRockEvent::ActivateEvent() {
    if (!path[0] || !path[1] || !rockT) {
        Debug::LogWarning("[Event] Falling rock '" + gameObject().name() + "' lacks its path or its rock");
        return;
    }
    rockT->SetPosition(path[0]->position());
    StartRoutine(FallRoutine());
}

Routine FallingRockEvent::FallRoutine() {
    const Vec3 start = path[0]->position();
    const Vec3 end = path[1]->position();
    const Quat startRotation = rockT->rotation();
    float elapsed = 0;
    while (elapsed < fallDuration) {
        elapsed += Time::deltaTime();
        const float t = std::min(1.0f, elapsed / fallDuration);
        // Squaring t makes the fall speed up: 0.75 s into a 1.5 s fall t is 0.5, and the rock has
        // covered a quarter of the way.
        rockT->SetPosition(start + (end - start) * (t * t));
        // It tumbles as it drops; the landing keeps whatever face it came down on.
        rockT->SetRotation(Quat::Euler({410.0f * t * t, 0, 260.0f * t * t}) * startRotation);
        co_await NextFrame();
    }
    // Also places the rock when fallDuration is zero and the loop never runs.
    rockT->SetPosition(end);
    scenery::PlayEffect(hitFloorClip);
}

}  // namespace kelvane
