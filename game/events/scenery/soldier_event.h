// game/events/scenery/soldier_event.h — shots in the stairwell; a soldier of the lost expedition
// falls on the landing; after a last glitch he is gone and only the pool of blood is left, for
// as long as the event object exists (5.75 s in all).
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

class SoldierEvent : public StaircaseEvent {
public:
    ostrel::Ref<ostrel::GameObject> soldierObj;    // shown until the end
    ostrel::Ref<ostrel::Animator> soldierAnim;     // has a state "Dead"
    ostrel::Ref<ostrel::GameObject> bloodPoolObj;  // hidden until the end
    ostrel::AudioClipPtr shootingClip;

protected:
    void ActivateEvent() override;

private:
    ostrel::Routine SoldierRoutine();
};

}  // namespace kelvane
