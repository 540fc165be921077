// The cursor during a run: locked for mouse look while playing, free while paused or gone.
#include <gtest/gtest.h>

#include "engine/input/cursor.h"
#include "player_fixture.h"

namespace kelvane::test {
namespace {

using namespace ostrel;

using CursorLockTest = PlayerFixture;

TEST_F(CursorLockTest, LockedWhilePlayingFreeWhilePausedAndWhenThePlayerIsGone) {
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    Spawn();
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible);
    Time::SetTimeScale(0);
    h.Step();
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible);
    // A menu may set the cursor itself; it is not fought while nothing changes.
    Cursor::SetLockState(CursorLockMode::Confined);
    h.Step(3);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Confined);
    Time::SetTimeScale(1);
    h.Step();
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    DestroyImmediate(&player->gameObject());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible);
}

TEST_F(CursorLockTest, PhonesNeverLockTheCursor) {
    Spawn(0, /*mobile=*/true);
    h.Step(3);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
}

}  // namespace
}  // namespace kelvane::test
