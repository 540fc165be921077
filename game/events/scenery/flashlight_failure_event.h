// game/events/scenery/flashlight_failure_event.h — the torch stutters and dies for about three
// seconds, comes back at the dim brightness its stutter left, and flickers back to full.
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

class FlashlightFailureEvent : public StaircaseEvent {
protected:
    void ActivateEvent() override;

private:
    ostrel::Routine FailureRoutine();
};

}  // namespace kelvane
