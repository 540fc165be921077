// The manager of a run: its clock and deepest floor, pausing (keys, lock, focus, controller),
// every playing source following the pause, the settings handlers, and saving once per run end.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/player_prefs.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/ui.h"
#include "game/audio/ambience_manager.h"
#include "game/audio/subtitle_backdrop.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/effects/black_panel.h"
#include "game/persistence/game_data.h"
#include "game/persistence/game_settings.h"
#include "game/player/game_manager.h"
#include "game/player/pause_menu.h"
#include "game/ui/settings_panel.h"
#include "player_fixture.h"
#include "tests/game/phone_ads.h"

namespace kelvane::test {
namespace {

using namespace ostrel;

// Drives a whole run in a headless engine: each fixture test starts from cleared statics and a
// blank save, builds the manager with its panels, the ambience and the player, then acts through
// key taps, widget values or direct calls and steps frames before reading the outcome. Scene
// changes are seen through counters raised by registered callbacks, and saves by counting log
// lines, so a save check compares with a number taken earlier. Values the run should find at its
// start, such as an old best or a changed key, have to be set before the run is built.
AudioClipPtr Tone(double seconds) {
    return AudioClip::Create("tone", std::vector<float>(size_t(seconds * 48000), 0.1f), 1, 48000);
}

class GameManagerTest : public PlayerFixture {
protected:
    GameManager* gm = nullptr;
    int gameOverScenes = 0, menuScenes = 0;

    void SetUp() override {
        // Cleared before the blank save is made further down, because a reset drops the record and
        // leaves GameData::data null.
        GameData::ResetStatics();
        GameSettings::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
        // The callbacks only count, so opening a scene shows as an increment and builds nothing.
        h.RegisterScene(1, "Menu", [this] { ++menuScenes; });
        h.RegisterScene(3, "GameOver", [this] { ++gameOverScenes; });
        GameData::CreateBlankSave();
    }
    void TearDown() override {
        PlayerFixture::TearDown();
        GameData::ResetStatics();
        GameSettings::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
        // The platform is process-wide and the settings test leaves it on the web build, so it is
        // put back here for the tests that follow.
        Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    }
    // The game scene's pieces: the manager with its panels, the ambience, the player.
    void StartRun() {
        // gm stays null until this line has run, so a test has to start the run before it touches
        // the manager.
        gm = &GameObject::Create("GameManager").AddComponent<GameManager>();
        BuildPauseMenu(*gm);
        GameObject::Create("Ambience").AddComponent<AmbienceManager>();
        Spawn();
    }
    // Searches the whole log, so earlier saves are included; tests note the number first and
    // compare with it later.
    int Saves() {
        int n = 0;
        for (auto& l : h.log().lines()) n += l.text == "[Save] Local save written";
        return n;
    }
    // The frame step lets the game read the key, which also puts two taps in a row on two separate
    // frames.
    void Tap(Key k) {
        InputSimulator::TapKey(k);
        h.Step();
    }
};

TEST(GameManagerTime, ParseTimeWritesTwoDigitsEach) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // 3725 is 3600 + 2 x 60 + 5, hence 01:02:05, and 359999 is the last second whose hours still
    // fit two digits.
    for (const Case& c : {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{60, "00:01:00"}, Case{3600, "01:00:00"},
                          Case{3725, "01:02:05"}, Case{359999, "99:59:59"}})
        EXPECT_EQ(GameManager::ParseTime(c.seconds), c.text) << c.seconds;
}

TEST_F(GameManagerTest, ARunStartsFromZeroCountsGameSecondsAndKeepsTheDeepestFloor) {
    // Both totals are static and outlive the manager that wrote them, so stale values here show
    // that starting a run clears them.
    GameManager::CompletionTime = 4000;  // what the last run left behind
    GameManager::FloorsCompleted = 9;
    StartRun();
    EXPECT_EQ(GameManager::CompletionTime, 0);
    EXPECT_EQ(GameManager::FloorsCompleted, 0);
    EXPECT_EQ(gm->timerTxt->text, "00:00:00");
    EXPECT_FALSE(gm->initializing);
    EXPECT_EQ(Application::targetFrameRate(), 120);
    // The extra hundredth carries the clock clearly past the third whole second, so rounding in
    // the frame steps cannot leave it at 2.
    h.StepSeconds(3.01);
    EXPECT_EQ(GameManager::CompletionTime, 3);
    EXPECT_EQ(gm->timerTxt->text, "00:00:03");
    gm->PauseState(true);
    h.StepSeconds(5);
    EXPECT_EQ(GameManager::CompletionTime, 3) << "the clock stands still while paused";
    gm->PauseState(false);
    // The floor count is a maximum, not the latest value: 12 followed by 5 stays 12.
    gm->UpdateFloorsCompleted(12);
    gm->UpdateFloorsCompleted(5);  // climbing back up
    EXPECT_EQ(GameManager::FloorsCompleted, 12);
}

TEST_F(GameManagerTest, PauseKeysTimeScaleCursorPanelsAndTheDeathLock) {
    // One long scenario: each part goes on from the paused or running state the part before it
    // left.
    StartRun();
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    Tap(Key::Tab);
    EXPECT_TRUE(gm->isPaused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(gm->pausePanel->activeSelf());
    // Resuming with the settings open closes them; a change made there stays unsaved.
    gm->settingsPanel->Open();
    gm->settingsPanel->sensitivitySlider->SetValue(5.0f);
    // Taken after the slider moved, so the equality further down shows that closing the panel by
    // resuming writes nothing.
    const int saves = Saves();
    Tap(Key::Escape);
    EXPECT_FALSE(gm->isPaused);
    EXPECT_FALSE(gm->settingsPanel->isOpen());
    EXPECT_FALSE(gm->pausePanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_TRUE(gm->unsavedSettings);
    EXPECT_EQ(Saves(), saves);

    // Escape with a list open closes the list and leaves the game paused.
    Tap(Key::Tab);
    gm->settingsPanel->Open();
    gm->settingsPanel->textLanguageDropdown->Show();
    h.Step();
    Tap(Key::Escape);
    EXPECT_TRUE(gm->isPaused);
    // With the list gone the same key resumes the game, so an open list uses up just one press.
    Tap(Key::Escape);
    EXPECT_FALSE(gm->isPaused);

    // The death sequence locks pausing; a game already paused can still be resumed.
    gm->PauseLockState(true);
    Tap(Key::Tab);
    EXPECT_FALSE(gm->isPaused);
    // The lock comes off so the game can be paused, then goes back on while it is paused: it
    // blocks the way in but not the way out.
    gm->PauseLockState(false);
    Tap(Key::Tab);
    gm->PauseLockState(true);
    Tap(Key::Tab);
    EXPECT_FALSE(gm->isPaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameManagerTest, RebindingThePauseKeyMovesThePauseAndEscapeStillPauses) {
    // These two bindings are in place before the run starts; the forward key below changes in
    // mid-run and is handed on by ChangeExtraSettings.
    GameSettings::current().Rebind(KeyAction::Pause, Key::P);
    GameSettings::current().Rebind(KeyAction::Use, Key::F);
    StartRun();
    Tap(Key::Tab);
    EXPECT_FALSE(gm->isPaused);
    Tap(Key::P);
    EXPECT_TRUE(gm->isPaused);
    Tap(Key::Escape);
    EXPECT_FALSE(gm->isPaused);
    EXPECT_EQ(player->_useKey, Key::F);
    // The walking keys move with their binding.
    GameSettings::current().Rebind(KeyAction::Forward, Key::I);
    gm->ChangeExtraSettings();
    InputSimulator::PressKey(Key::I);
    // Twenty frames give the axis time to climb, so it only has to be past one half, while the raw
    // axis below has to be exactly 0.
    h.Step(20);
    EXPECT_GT(Input::GetAxis("Vertical"), 0.5f);
    // Released before W goes down, so whatever the axis reads next can only come from W.
    InputSimulator::ReleaseKey(Key::I);
    InputSimulator::PressKey(Key::W);
    h.Step(20);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f) << "W no longer walks";
}

TEST_F(GameManagerTest, PausingPausesEveryPlayingSourceAndResumingContinuesThem) {
    StartRun();
    // Three ways of playing are covered: the player's own heartbeat, a looping clip on the music
    // bus and a one-shot on the shared effects source.
    player->PlayHeartbeat(0.8f, 30, 1);
    auto& ambience = GameObject::Create("AmbienceBed").AddComponent<AudioSource>();
    ambience.bus = AudioBus::Music;
    ambience.clip = Tone(60);
    ambience.loop = true;
    ambience.Play();
    auto& sfx = *AmbienceManager::Instance->sfxAudio;
    // Thirty seconds far outlasts the few frames stepped here, so a silent source was paused and
    // did not simply run out.
    sfx.PlayOneShot(Tone(30));
    h.Step(5);
    std::vector<AudioSource*> sources{player->_heartbeatAudio.get(), &ambience, &sfx};
    for (AudioSource* s : sources) ASSERT_TRUE(s->isPlaying()) << s->name();
    gm->PauseState(true);
    h.Step(3);
    for (AudioSource* s : sources) {
        EXPECT_FALSE(s->isPlaying()) << s->name();
        // isPlaying() is false for a stopped source as well; isPaused() is what shows it can
        // continue.
        EXPECT_TRUE(s->isPaused()) << s->name();
    }
    gm->PauseState(false);
    h.Step();
    for (AudioSource* s : sources) EXPECT_TRUE(s->isPlaying()) << s->name();
}

TEST_F(GameManagerTest, FocusLossAndTheLostControllerPauseButComingBackDoesNotResume) {
    StartRun();
    InputSimulator::SetFocus(false);
    h.Step();
    EXPECT_TRUE(gm->isPaused);
    InputSimulator::SetFocus(true);
    h.Step(3);
    EXPECT_TRUE(gm->isPaused);
    // Resumed by hand, so that the next pause can only come from the controller.
    gm->PauseState(false);

    InputSimulator::ConnectController(7);  // plugged in mid-run: read at once, no pause
    h.Step();
    EXPECT_EQ(Input::connectedControllers(), 1);
    EXPECT_FALSE(gm->isPaused);
    InputSimulator::DisconnectController(7);
    h.Step();
    EXPECT_TRUE(gm->isPaused);
    gm->PauseState(false);
    // During the death sequence neither may pause.
    gm->PauseLockState(true);
    InputSimulator::SetFocus(false);
    h.Step();
    EXPECT_FALSE(gm->isPaused);
}

TEST_F(GameManagerTest, SettingsChangeTheLiveGameAndOnlyApplySaves) {
    StartRun();
    const int saves = Saves();
    SettingsPanel& panel = *gm->settingsPanel;
    panel.sensitivitySlider->SetValue(6.5f);
    EXPECT_FLOAT_EQ(player->_sensitivity, 6.5f) << "at once, on the live player";
    // Muting acts on volume(), which is separate from masterVolume(), so the master slider below
    // still sets its level while the sound is off.
    panel.soundToggle->SetIsOn(false);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    // The stored language is one below the dropdown entry, because entry 0 is taken by automatic:
    // entry 3 stores 2 and entry 0 stores -1.
    panel.textLanguageDropdown->SetValue(3);
    EXPECT_EQ(GameData::data->textLang, 2);
    panel.textLanguageDropdown->SetValue(0);
    EXPECT_EQ(GameData::data->textLang, -1) << "entry 0 stores automatic";
    // The slider's value becomes the first of the pair and 5 more becomes the second, so 90 gives
    // 90 and 95.
    panel.fovSlider->SetValue(90);
    EXPECT_EQ(player->_fieldOfViewSettings, Vec2(90, 95));
    panel.masterSlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(AudioListener::masterVolume(), 0.5f);
    panel.musicSlider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(AudioListener::busVolume(AudioBus::Music), 0.25f);
    // The two subtitle settings are read back from the HUD itself, the text's font size and the
    // alpha of the backdrop above it, so the check covers what is shown and not just what is
    // stored.
    panel.subtitleSizeDropdown->SetValue(2);
    panel.subtitleBackgroundSlider->SetValue(0.2f);
    EXPECT_FLOAT_EQ(hud.subtitles->GetComponent<Text>()->fontSize, 48.0f);
    EXPECT_FLOAT_EQ(hud.subtitles->GetComponentInParent<SubtitleBackdrop>()->backing->color.a, 0.2f);
    EXPECT_EQ(Saves(), saves) << "nothing saved before apply";
    EXPECT_FALSE(PlayerPrefs::HasKey(GameSettings::kStoreKey));
    // Apply writes both stores, the game save and the settings key, and clears unsavedSettings; a
    // second apply straight after it therefore writes nothing.
    panel.applyButton->onClick.Invoke();
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_FALSE(gm->unsavedSettings);
    EXPECT_TRUE(PlayerPrefs::HasKey(GameSettings::kStoreKey));
    gm->ApplySettings();
    EXPECT_EQ(Saves(), saves + 1) << "nothing left to save";
    // The web build keeps the high level whatever the texture choice.
    panel.textureQualityDropdown->SetValue(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    Application::SetPlatform(RuntimePlatform::WebGLPlayer);
    // Entry 1 is chosen first so that going back to 0 is a real change; the level then stays at 1,
    // where the same choice gave 0 on the desktop.
    panel.textureQualityDropdown->SetValue(1);
    panel.textureQualityDropdown->SetValue(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
}

TEST_F(GameManagerTest, GameOverCountsTheAttemptSavesOnceAndOpensTheGameOverScene) {
    GameData::data->maxFloorsCompleted = 7;
    StartRun();
    gm->UpdateFloorsCompleted(7);  // equal to the best: no leaderboard
    const int saves = Saves();
    // The time scale is global, so a game over reached while time stands still has to set it back
    // to 1 or the next scene would start frozen.
    Time::SetTimeScale(0);
    gm->GameOver();
    // The repeat has to be ignored: for both calls together the attempts, the saves and the scene
    // each go up by one.
    gm->GameOver();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(GameData::data->attemptsCount, 1);
    EXPECT_EQ(GameData::data->maxFloorsCompleted, 7);
    EXPECT_EQ(Saves(), saves + 1);
    // The first letter is left out so that the search matches with or without a capital.
    EXPECT_FALSE(h.log().ContainsSubstring("eaderboard"));
    h.Step();
    EXPECT_EQ(gameOverScenes, 1);
}

TEST_F(GameManagerTest, BackToTheMenuWaitsForTheAdvertThenSavesOnceWithTheNewBest) {
    auto& sdkGo = GameObject::Create("SDK");
    sdkGo.AddComponent<BrevoltGamesSDK>();
    kelvane::testing::PhoneAds ads;
    StartRun();
    ASSERT_TRUE(ads.WaitReady(h));
    // Back-dating the last advert lets its interval be over however little of the clock the test
    // has used.
    BrevoltGamesSDK::Instance->prevAdShowTime = -100;  // an advert is due
    gm->UpdateFloorsCompleted(3);
    gm->PauseState(true);
    const int saves = Saves();
    gm->ToMainMenuRequest();
    gm->ToMainMenuRequest();  // a second click while the advert shows
    EXPECT_TRUE(gm->loadingPanel->activeSelf());
    ASSERT_TRUE(ads.service()->interstitialOnScreen());
    Tap(Key::Tab);
    EXPECT_TRUE(gm->isPaused) << "the run behind the loading panel stays paused";
    EXPECT_EQ(Saves(), saves);
    // The new save is the condition handed to Close, so the test does not depend on how many
    // frames closing takes; the exact count after it would catch a second save.
    ASSERT_TRUE(ads.Close(h, [&] { return Saves() == saves + 1; }));
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_EQ(GameData::data->attemptsCount, 1);
    EXPECT_EQ(GameData::data->maxFloorsCompleted, 3);
    EXPECT_TRUE(h.log().ContainsSubstring("eaderboard"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    h.Step();
    EXPECT_EQ(menuScenes, 1);
}

TEST_F(GameManagerTest, WithoutARecordTheRunEndsWithoutSaving) {
    // Drops the blank save made in SetUp, so there is no record to count the attempt in, yet the
    // game over scene still has to open.
    GameData::ResetStatics();
    StartRun();
    const int saves = Saves();
    gm->GameOver();
    h.Step();
    EXPECT_EQ(Saves(), saves);
    EXPECT_EQ(gameOverScenes, 1);
}

}  // namespace
}  // namespace kelvane::test

namespace kelvane::test {
namespace {

// Phones have no Escape key: the HUD's pause button opens the pause panel, and the pad behind
// the panel no longer takes the finger.
TEST_F(GameManagerTest, OnPhonesThePauseButtonPausesTheRun) {
    // Built by hand and not through StartRun, because Spawn needs the mobile flag here.
    gm = &GameObject::Create("GameManager").AddComponent<GameManager>();
    BuildPauseMenu(*gm);
    GameObject::Create("Ambience").AddComponent<AmbienceManager>();
    Spawn(0, /*mobile=*/true);
    // Until the black panel has faded it takes the touches itself, and a finger put down earlier
    // would never reach the button.
    ASSERT_TRUE(h.StepUntil([&] { return !hud.blackPanel->image->raycastTarget; }, 2000));
    GameObject* button = nullptr;
    for (Transform* t : hud.mobileControls->transform().children())
        if (t->gameObject().name() == "PauseButton") button = &t->gameObject();
    ASSERT_NE(button, nullptr);
    // The touch point comes from the button's real rectangle, so the test does not depend on where
    // the layout puts it.
    const Vec2 at = RectTransform::Of(*button).worldRect().center();
    InputSimulator::BeginTouch(0, at);
    h.Step();
    InputSimulator::EndTouch(0);
    h.Step();
    EXPECT_TRUE(gm->isPaused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const float yaw = JoystickRight::rotX;
    InputSimulator::BeginTouch(1, {1300, 300});
    h.Step();
    InputSimulator::MoveTouch(1, {1310, 300});
    h.Step();
    // The first move of a drag turns nothing, so it is this second move, 190 pixels long, that
    // would turn the view if the pad had the finger.
    InputSimulator::MoveTouch(1, {1500, 300});
    h.Step();
    InputSimulator::EndTouch(1);
    h.Step();
    EXPECT_EQ(JoystickRight::rotX, yaw) << "the pause panel covers the look pad";
    // Sets time running again, since the time scale is shared by the whole process.
    gm->PauseState(false);
}

}  // namespace
}  // namespace kelvane::test
