// The subtitle queue: order, duplicates, important lines, the lock, typing time, switched off.
// Frames are 1/64 s and letters 1/16 s, so every wait ends exactly on a frame.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "game/audio/subtitle_cntrl.h"

namespace kelvane {
namespace {

using namespace ostrel;

class SubtitleTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64.0;
    static constexpr float kLetter = 1.0f / 16.0f;
    Harness h{{.frameSeconds = kFrame}};
    SubtitleCntrl* subs = nullptr;
    Text* text = nullptr;
    std::vector<std::string> shown;  // every distinct non-empty text, in order

    void SetUp() override {
        auto& go = GameObject::Create("Subtitle");
        text = &go.AddComponent<Text>();
        text->text = "left over from the scene";
        subs = &go.AddComponent<SubtitleCntrl>();
        subs->letterDelay = kLetter;
        h.Step();
        ASSERT_EQ(text->text, "") << "cleared at start-up";
    }
    void Record() {
        const std::string& s = subs->shownText();
        EXPECT_EQ(text->text, s);
        if (!s.empty() && (shown.empty() || shown.back() != s)) shown.push_back(s);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            h.Step();
            Record();
        }
    }
};

TEST_F(SubtitleTest, LinesShowOneAfterAnotherInRequestOrderAndDuplicatesAreDropped) {
    subs->ShowSubtitle("One", 1, false, false);
    subs->ShowSubtitle("One", 1, false, false);  // already showing
    subs->ShowSubtitle("Two", 1, false, false);
    subs->ShowSubtitle("Three", 1, false, false);
    subs->ShowSubtitle("Two", 1, false, false);  // already waiting
    subs->ShowSubtitle("two", 1, false, false);  // a different text
    EXPECT_EQ(subs->queuedCount(), 3u);
    Record();
    Run(5);
    EXPECT_EQ(shown, (std::vector<std::string>{"One", "Two", "Three", "two"}));
    EXPECT_FALSE(subs->isShowing());
    EXPECT_EQ(text->text, "");
    // Gone from the screen, the same line may show again.
    subs->ShowSubtitle("One", 1, false, false);
    EXPECT_EQ(subs->shownText(), "One");
}

TEST_F(SubtitleTest, AnImportantLineCutsInAndDiscardsTheWaitingOnes) {
    subs->ShowSubtitle("A long line being typed out", 1, true, false);
    subs->ShowSubtitle("Waiting one", 1, false, false);
    subs->ShowSubtitle("Waiting two", 1, false, false);
    Run(0.5);
    ASSERT_FALSE(subs->shownText().empty());
    subs->ShowSubtitle("RUN!", 2, false, true);
    EXPECT_EQ(subs->shownText(), "RUN!");
    EXPECT_EQ(subs->queuedCount(), 0u);
    Record();
    Run(6);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.back(), "RUN!") << "the waiting lines never show";
    EXPECT_EQ(text->text, "");
    // An important line that is already showing starts again from the beginning.
    subs->ShowSubtitle("Behind you", 1, true, true);
    Run(0.25);
    subs->ShowSubtitle("Behind you", 1, true, true);
    EXPECT_EQ(subs->shownText(), "");
}

TEST_F(SubtitleTest, TheLockHoldsATypedLineAndWhatWaitsBehindIt) {
    subs->SetLockState(true);
    subs->ShowSubtitle("Radio", 1, false, false);
    subs->ShowSubtitle("Next", 1, false, false);
    Run(5);
    EXPECT_EQ(subs->shownText(), "Radio");
    subs->SetLockState(false);
    // The lock is looked at once a frame: the duration runs from the next frame on.
    Run(1);
    EXPECT_EQ(subs->shownText(), "Radio") << "its duration starts when the lock clears";
    Run(kFrame);
    EXPECT_EQ(subs->shownText(), "Next");
    // Setting the lock while a line counts down does not extend it.
    Run(0.5);
    subs->SetLockState(true);
    Run(0.5 - kFrame);
    EXPECT_EQ(subs->shownText(), "Next");
    Run(kFrame);
    EXPECT_EQ(subs->shownText(), "");
    subs->SetLockState(false);
}

TEST_F(SubtitleTest, DeactivationEndsTheLineOnScreenAndLinesAskedMeanwhileShowWhenActiveAgain) {
    GameObject& go = subs->gameObject();
    struct Case {
        bool important;
    };
    for (Case c : {Case{false}, Case{true}}) {
        subs->ShowSubtitle("Cut off", 10, false, c.important);
        Run(0.5);
        go.SetActive(false);
        h.Step();
        go.SetActive(true);
        h.Step();
        EXPECT_EQ(text->text, "") << c.important;
        EXPECT_FALSE(subs->isShowing());
        // An ordinary line is not blocked by the line that was cut off.
        subs->ShowSubtitle("Next", 1, false, false);
        EXPECT_EQ(subs->shownText(), "Next") << c.important;
        Run(1.5);
        EXPECT_EQ(text->text, "");
    }
    // Asked for while the object is inactive: shown once it is active again, then gone.
    go.SetActive(false);
    subs->ShowSubtitle("Meanwhile", 1, false, false);
    subs->ShowSubtitle("Urgent", 1, false, true);
    h.Step();
    go.SetActive(true);
    EXPECT_EQ(subs->shownText(), "Urgent");
    Run(1.5);
    EXPECT_EQ(text->text, "");
    EXPECT_EQ(subs->queuedCount(), 0u);
}

TEST_F(SubtitleTest, AnAnimatedLineTypesOneLetterPerDelayAndTakesNPlusOneDelays) {
    // Eight letters, four of them two bytes long: typing counts letters, not bytes.
    const std::string line = "Тьма...!";
    const int n = 8;
    subs->ShowSubtitle(line, 1, true, false);
    std::vector<std::string> steps{subs->shownText()};
    double fullAt = -1, clearedAt = -1;
    for (double t = kFrame; t < 3; t += kFrame) {
        h.Step();
        const std::string& s = subs->shownText();
        if (s != steps.back() && !s.empty()) steps.push_back(s);
        if (fullAt < 0 && s == line) fullAt = t;
        if (fullAt >= 0 && clearedAt < 0 && s.empty()) clearedAt = t;
    }
    ASSERT_EQ(steps.size(), size_t(n + 1));
    for (int i = 1; i <= n; ++i) EXPECT_EQ(line.rfind(steps[size_t(i)], 0), 0u) << "a prefix of whole letters";
    EXPECT_EQ(steps[1], "Т");
    EXPECT_NEAR(fullAt, n * kLetter, 1e-6) << "the first step shows nothing";
    // Typing takes (n + 1) delays, then the line stays for its duration.
    EXPECT_NEAR(clearedAt, (n + 1) * kLetter + 1.0, 1e-6);
}

TEST_F(SubtitleTest, WithSubtitlesOffNothingShowsAndNothingIsCleared) {
    subs->ShowSubtitle("First", 1, false, false);
    subs->ShowSubtitle("Queued", 1, false, false);
    subs->showSubtitles = false;
    subs->ShowSubtitle("Urgent", 1, false, true);
    subs->ShowSubtitle("Other", 1, false, false);
    EXPECT_EQ(subs->shownText(), "First");
    EXPECT_EQ(subs->queuedCount(), 1u);
    Record();
    Run(3);
    EXPECT_EQ(shown, (std::vector<std::string>{"First", "Queued"}));
}

TEST(SubtitleStartTest, ALineRequestedBeforeTheFirstFrameIsNotWipedByStartUp) {
    Harness h;
    auto& go = GameObject::Create("Subtitle");
    go.AddComponent<Text>();
    auto& subs = go.AddComponent<SubtitleCntrl>();
    subs.ShowSubtitle("Where am I?", 2, false, false);
    h.Step();
    EXPECT_EQ(subs.shownText(), "Where am I?");
    EXPECT_EQ(go.GetComponent<Text>()->text, "Where am I?");
}

}  // namespace
}  // namespace kelvane
