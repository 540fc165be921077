// The start-up scene: logo, intro video and skip, through the real scene and the shipped video.
#include <chrono>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/input/input_simulator.h"
#include "engine/video/video_player.h"
#include "scene_support.h"

namespace kelvane::scene_test {
namespace {

using namespace ostrel;

class Startup : public SceneTest {
protected:
    InitSceneManager* mgr = nullptr;
    void Open() {
        h.LoadScene(kStartupSceneIndex);
        mgr = FindObjectOfType<InitSceneManager>(true);
        ASSERT_NE(mgr, nullptr);
        h.Step();  // the manager starts
        // The decoder reads the whole sound track before it reports ready; give its thread the
        // real time it needs while the game clock barely moves.
        h.SetFrameSeconds(0.0005);
        ASSERT_TRUE(h.StepUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return mgr->introPlayer->isPrepared();
            },
            5000));
        h.SetFrameSeconds(1.0 / 30.0);
    }
    bool LogoShowing() const { return mgr->ostrelIntro && mgr->ostrelIntro->activeSelf(); }
};

TEST_F(Startup, SkipWorksOnlyAfterTheDelayAndMovesFromLogoToVideoToMenu) {
    Open();
    h.StepSeconds(0.5);
    EXPECT_TRUE(LogoShowing());
    EXPECT_FALSE(mgr->skipButtonShowing());
    // A key before the delay does nothing.
    InputSimulator::TapKey(Key::Space);
    h.StepSeconds(1.0);
    EXPECT_TRUE(LogoShowing());
    EXPECT_EQ(ActiveScene(), kStartupSceneIndex);

    h.StepSeconds(0.7);  // past 2 s: the button shows and a key skips the logo
    ASSERT_TRUE(mgr->skipButtonShowing());
    ASSERT_TRUE(mgr->introPlayer->isPrepared());
    InputSimulator::TapKey(Key::Space);
    h.Step(2);
    EXPECT_FALSE(LogoShowing());
    EXPECT_TRUE(mgr->videoPlaying());
    EXPECT_FALSE(mgr->skipButtonShowing());
    EXPECT_EQ(ActiveScene(), kStartupSceneIndex);
    // Picture and sound: the track plays on the music bus.
    ASSERT_TRUE(mgr->introPlayer->hasAudio());
    ASSERT_TRUE(mgr->introPlayer->targetAudioSource);
    EXPECT_TRUE(mgr->introPlayer->targetAudioSource->isPlaying());
    EXPECT_EQ(mgr->introPlayer->targetAudioSource->bus, AudioBus::Music);
    EXPECT_GE(mgr->introPlayer->frame(), 0);

    // The video's own delay before its skip shows again; then a click goes to the menu.
    h.StepSeconds(1.0);
    EXPECT_FALSE(mgr->skipButtonShowing());
    h.StepSeconds(1.2);
    ASSERT_TRUE(mgr->skipButtonShowing());
    InputSimulator::PressMouseButton(MouseButton::Left);
    h.Step(2);
    InputSimulator::ReleaseMouseButton(MouseButton::Left);
    h.Step();
    EXPECT_EQ(ActiveScene(), kMainMenuSceneIndex);
}

TEST_F(Startup, TheLogoEndsIntoTheVideoAndTheVideoEndsIntoTheMenu) {
    Open();
    ASSERT_TRUE(h.StepUntil([&] { return !LogoShowing(); }, 600));
    EXPECT_TRUE(mgr->videoPlaying());
    const double length = mgr->introPlayer->length();
    ASSERT_GT(length, 0.5);
    ASSERT_TRUE(h.StepUntil([] { return SceneManager::GetActiveScene().buildIndex() == kMainMenuSceneIndex; },
                            int((length + 3) * 30)));
}

TEST_F(Startup, WithTheIntroSkippedTheMenuLoadsInTheFirstFrame) {
    SetSkipIntro(true);
    h.LoadScene(kStartupSceneIndex);
    h.Step();
    EXPECT_EQ(ActiveScene(), kMainMenuSceneIndex);
}

TEST_F(Startup, AMissingVideoFileLoadsTheMenu) {
    auto& go = GameObject::Create("init");
    auto& player = go.AddComponent<VideoPlayer>();
    auto& m = go.AddComponent<InitSceneManager>();
    m.enableOstrelIntro = false;
    m.introPlayer = &player;
    m.videoFileName = "no_such_intro.mp4";
    ASSERT_TRUE(h.StepUntil([] { return SceneManager::GetActiveScene().buildIndex() == kMainMenuSceneIndex; }, 120));
    EXPECT_TRUE(h.log().ContainsSubstring("[Video]"));
}

TEST_F(Startup, TheFacadeIsCreatedHereAndSurvivesIntoTheMenu) {
    SetSkipIntro(true);
    h.LoadScene(kStartupSceneIndex);
    BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get();
    ASSERT_NE(sdk, nullptr);
    h.Step(2);
    EXPECT_EQ(ActiveScene(), kMainMenuSceneIndex);
    EXPECT_EQ(BrevoltGamesSDK::Instance.get(), sdk);
}

}  // namespace
}  // namespace kelvane::scene_test
