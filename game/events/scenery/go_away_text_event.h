// game/events/scenery/go_away_text_event.h — writing on the wall that was not there a moment ago.
// The torch dies for 0.15 s, the writing appears in the dark, the torch comes back flickering and
// shows it; after a random stay a glitch takes it away with the event. The pieces are laid out
// and hidden while the floor is built, so nothing shows before the event starts and showing
// them builds nothing.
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

class GoAwayTextEvent : public StaircaseEvent {
public:
    std::vector<ostrel::Ref<ostrel::GameObject>> text;  // the pieces of writing
    ostrel::Vec2 goAwayTextInterval{2.5f, 4.0f};        // stay after the light comes back: x..y s

    void Awake() override;

protected:
    void ActivateEvent() override;

private:
    ostrel::Routine WritingRoutine();
};

}  // namespace kelvane
