// game/player/cursor_lock_cntrl.h — the mouse cursor during a run on desktop builds: locked
// (hidden, relative motion for mouse look) while the game runs, free while it is paused
// (time scale 0) and once this object is gone (the game-over scene, the menu). The input module
// already frees the system cursor while the window has no focus and locks it again on return.
// It writes the lock only when the wanted state changes, so a menu that frees the cursor for a
// moment is not fought every frame. Phones never lock.
#pragma once

#include "engine/core/core.h"

namespace kelvane {

class CursorLockCntrl : public ostrel::Component {
public:
    void Update() override;
    void OnDisable() override;

    // What the cursor should be now: locked while running on desktop.
    static bool WantsLock();

private:
    void Apply(bool locked);
    int applied_ = -1;  // -1 nothing written yet, else the last state written
};

}  // namespace kelvane
