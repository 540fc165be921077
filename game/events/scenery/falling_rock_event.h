// game/events/scenery/falling_rock_event.h — a rock drops down the stairwell's well and lands
// with a crack on the landing. It falls from path[0] to path[1] in fallDuration seconds, along
// start + (end − start) × t² so it speeds up like a falling body, lands exactly on path[1], plays
// its impact once on the shared effects source and stays where it fell.
#pragma once

#include <array>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "game/events/staircase_event.h"

namespace ostrel {
class Animator;
}

namespace kelvane {

class FallingRockEvent : public StaircaseEvent {
public:
    std::array<ostrel::Ref<ostrel::Transform>, 2> path;  // [0] where it starts, [1] where it lands
    ostrel::Ref<ostrel::Transform> rockT;
    float fallDuration = 1.5f;
    ostrel::AudioClipPtr hitFloorClip;

protected:
    void ActivateEvent() override;

private:
    ostrel::Routine FallRoutine();
};

}  // namespace kelvane
