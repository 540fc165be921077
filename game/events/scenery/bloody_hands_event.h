// game/events/scenery/bloody_hands_event.h — bloody hands press against the wall after a
// glitch, stay for a drawn interval (a soft glitch half-way) and are gone after the closing
// glitch. Hidden from the first frame.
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

class BloodyHandsEvent : public StaircaseEvent {
public:
    std::vector<ostrel::Ref<ostrel::GameObject>> hands;
    ostrel::Vec2 bloodyHandsInterval{3.0f, 5.0f};  // how long the hands stay: x..y s

    void Awake() override;

protected:
    void ActivateEvent() override;

private:
    ostrel::Routine HandsRoutine();
};

}  // namespace kelvane
