// game/events/scenery/fake_wall_event.h — a wall stands across the flight where the stairs went
// on a moment ago. It appears after a glitch, blocks the way for a random while and vanishes in
// the dark between two 0.2 s steps of the torch going out and coming back. Hidden from the
// first frame.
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

class FakeWallEvent : public StaircaseEvent {
public:
    ostrel::Ref<ostrel::GameObject> wall;
    ostrel::Vec2 fakeWallInterval{4.0f, 7.0f};  // how long the wall stands: x..y s

    void Awake() override;
    void OnDestroy() override;

protected:
    void ActivateEvent() override;

private:
    ostrel::Routine WallRoutine();
    // Shows or hides the wall, keeping the stair bot's count of standing obstacles.
    void SetWall(bool standing);
    bool standing_ = false;
};

}  // namespace kelvane
