// game/events/scenery/glimpse_into_hell_event.h — for a few seconds the walls show what the
// stairwell really is: dirt and blood at full at once, a soft glitch a third of the way in, a
// flicker at two thirds, and the walls fade back to the floor's own amounts at the end.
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

class GlimpseIntoHellEvent : public StaircaseEvent {
public:
    ostrel::Vec2 glimpseInterval{2.5f, 4.0f};  // length of the glimpse's middle: x..y s

protected:
    void ActivateEvent() override;

private:
    ostrel::Routine GlimpseRoutine();
};

}  // namespace kelvane
