// The game HUD: where the subtitle sits and how it stays readable, the crosshair, the fade.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/effects/black_panel.h"
#include "player_fixture.h"

namespace kelvane::test {
namespace {

using namespace ostrel;

TEST(GameHudTest, SubtitlesSitLowInTheMiddleWrapLongLinesAndGetABackingOnlyWhileShown) {
    Harness h;
    GameHud hud = BuildGameHud();
    h.Step();
    ASSERT_NE(hud.subtitles, nullptr);
    EXPECT_EQ(SubtitleCntrl::Instance.get(), hud.subtitles);
    Text& line = *hud.subtitles->GetComponent<Text>();
    // Found by its path under the canvas, so the names in the hierarchy that BuildGameHud creates
    // are part of what this test relies on.
    Image& backing = *hud.canvas->transform().Find("SubtitleArea/Backing")->gameObject().GetComponent<Image>();
    EXPECT_FALSE(backing.enabled) << "nothing to back";

    hud.subtitles->ShowSubtitle(
        "The door downstairs was open a moment ago. Now there is only a wall, painted the same sick green "
        "as everything else, and the numbers keep going up.",
        3, false, false);
    h.Step();
    // The rectangles read below depend on the layout, so it is brought up to date after the text
    // has changed.
    Canvas::ForceUpdateCanvases();
    const Rect screen{0, 0, float(Screen::width()), float(Screen::height())};
    const Rect r = line.rectTransform().worldRect();
    EXPECT_NEAR(r.x + r.width / 2, screen.width / 2, 1.0f) << "centred";
    // Screen y grows upwards, so a small y is near the bottom edge.
    EXPECT_LT(r.y, screen.height * 0.2f) << "low on the screen";
    EXPECT_LT(r.width, screen.width * 0.8f) << "lines are kept to a readable width";
    // A single line could not reach 1.8 font sizes in height, so this means at least two.
    EXPECT_GT(line.preferredHeight(), 1.8f * line.fontSize) << "the long line wraps";
    EXPECT_TRUE(line.wordWrap);
    EXPECT_TRUE(backing.enabled);
    const Rect b = backing.rectTransform().worldRect();
    // Text too long for its area wraps at the area's width, so that is the least the backing must
    // cover; shorter text needs only its own width.
    EXPECT_GE(b.width, line.preferredWidth() > r.width ? r.width : line.preferredWidth());
    EXPECT_LE(b.width, r.width + 80);
    // The preferred height is in the text's local units and is scaled to match the world
    // rectangle.
    EXPECT_GE(b.height * 1.0f, line.preferredHeight() * line.rectTransform().geometry().scale.y - 0.5f);
    EXPECT_LE(b.y, r.y + 1) << "the backing sits under the lines";
    EXPECT_LT(backing.color.a, 0.9f) << "translucent";
    EXPECT_GT(backing.color.a, 0.4f) << "dark enough over the torch spot";

    // The subtitle was shown for 3 seconds, so by now both the text and its backing have to be
    // gone.
    h.StepSeconds(3.2);
    EXPECT_EQ(line.text, "");
    EXPECT_FALSE(backing.enabled);
}

TEST(GameHudTest, TheCrosshairWaitsHiddenAndThePictureFadesInFromBlack) {
    Harness h;
    GameHud hud;
    // Fills in hud, which is empty until this call.
    SpawnOnFloor(hud);
    EXPECT_FALSE(hud.crosshair->activeSelf());
    EXPECT_FALSE(hud.mobileControls->activeSelf()) << "desktop build";
    EXPECT_EQ(BlackPanel::Instance.get(), hud.blackPanel);
    EXPECT_EQ(hud.blackPanel->alpha(), 1.0f) << "black before the first frame";
    h.Step();
    h.StepSeconds(2.5);
    // 2.5 seconds at 0.2 per second takes 0.5 off the starting alpha of 1.
    EXPECT_NEAR(hud.blackPanel->alpha(), 0.5f, 0.02f) << "0.2 per second";
    h.StepSeconds(2.6);
    // After 5.1 seconds the fade would have taken off 1.02, so the alpha has to stop at exactly 0.
    EXPECT_EQ(hud.blackPanel->alpha(), 0.0f);
    // Once clear, the panel must stop catching pointer hits, or it would block the controls
    // beneath it while invisible.
    EXPECT_FALSE(hud.blackPanel->image->raycastTarget);
}

}  // namespace
}  // namespace kelvane::test
