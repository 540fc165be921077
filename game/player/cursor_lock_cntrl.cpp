// game/player/cursor_lock_cntrl.cpp
#include "game/player/cursor_lock_cntrl.h"

#include "engine/input/cursor.h"
#include "game/persistence/brevolt_games_sdk.h"

namespace kelvane {

using namespace ostrel;

bool CursorLockCntrl::WantsLock() { return !BrevoltGamesSDK::IsMobile && Time::timeScale() > 0; }

void CursorLockCntrl::Apply(bool locked) {
    Cursor::SetLockState(locked ? CursorLockMode::Locked : CursorLockMode::None);
    Cursor::visible = !locked;
    applied_ = locked ? 1 : 0;
}

void CursorLockCntrl::Update() {
    const bool want = WantsLock();
    // applied_ starts at -1, which equals neither 0 nor 1, so the first Update writes the cursor
    // state whatever is wanted.
    if (applied_ != int(want)) Apply(want);
}

void CursorLockCntrl::OnDisable() {
    if (applied_ == 1) Apply(false);
    // Forgets the last write, so the first Update after re-enabling sets the cursor again.
    applied_ = -1;
}

}  // namespace kelvane
