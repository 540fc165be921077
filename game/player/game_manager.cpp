// game/player/game_manager.cpp — the run's life: start-up, the run timer, pausing.
#include "game/player/game_manager.h"

#include "game/player/death_cause.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/ui/text.h"
#include "game/effects/ao_controller.h"
#include "game/events/staircase_sector_event_spawner.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"
#include "game/persistence/game_settings.h"
#include "game/player/player_controller.h"
#include "game/player/settings_apply.h"
#include "game/ui/settings_panel.h"
#include "game/world/staircase_generator.h"

namespace kelvane {

using ostrel::Cursor;
using ostrel::CursorLockMode;
using ostrel::Input;
using ostrel::Key;
using ostrel::Time;

namespace {
char _timeBuffer[8];  // ParseTime's scratch, made once for the whole program
}  // namespace

ostrel::SceneInstance<GameManager> GameManager::Instance;

void GameManager::Awake() {
    // A newer manager replaces an older live one.
    Instance.ClaimReplacing(this);
}

void GameManager::OnDestroy() {
    Instance.Release(this);
    if (timerRoutine_) StopRoutine(timerRoutine_);
    timerRoutine_ = {};
    CancelInvoke();
    // Whatever comes next (game over, the menu) gets a free pointer.
    if (!isMobile) {
        Cursor::SetLockState(CursorLockMode::None);
        Cursor::visible = true;
    }
}

void GameManager::Start() {
    initializing = true;
    DeathCause::Clear();  // a new run: nothing has got the player yet
    ostrel::Application::SetTargetFrameRate(kTargetFrameRate);
    isMobile = BrevoltGamesSDK::IsMobile;
    ApplyCursor();

    TakeRecord();
    // The player's extra settings: mix, view, keys, frame cap (over the 120 above).
    const GameSettings& extras = GameSettings::current();
    ApplyGameSettings(extras);
    display_ = {extras.windowMode, extras.resolution, extras.vsync};
    if (AOController* ao = AOController::Instance.get()) ao->UpdateAOState();
    TranslateDropdowns();

    CompletionTime = 0;
    FloorsCompleted = 0;
    UpdateTimeUI();
    timerRoutine_ = StartRoutine(TimerRoutine());

    StaircaseSectorEventSpawner::InitializeAllEvents();
    // Every floor the staircase shows raises the run's deepest floor.
    if (StaircaseGenerator* gen = StaircaseGenerator::Instance.get())
        gen->onActiveFloor = [](int floor) {
            if (GameManager* gm = Instance.get()) gm->UpdateFloorsCompleted(floor);
        };
    if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) sdk->RefreshLang();
    initializing = false;
}

void GameManager::TakeRecord() {
    GameData* d = GameData::data.get();
    if (!d || !GameData::dataLoaded) return;
    recordTaken_ = true;
    if (PlayerController* pc = PlayerController::Instance.get()) pc->SetLookSensitivity(d->sensitivity);
    if (SettingsPanel* panel = settingsPanel.get()) panel->FillFromRecord(*d);
    // The toggle only fires on a change, so a run started with the sound off is muted here.
    ostrel::AudioListener::SetVolume(d->soundEnabled ? 1.0f : 0.0f);
    RefreshSettings();
}

ostrel::Routine GameManager::TimerRoutine() {
    for (;;) {
        co_await ostrel::Wait(1.0f);  // game time: stands still while paused
        CompletionTime += 1;
        UpdateTimeUI();
    }
}

void GameManager::UpdateTimeUI() {
    if (timerTxt) timerTxt->text = ParseTime(CompletionTime);
}

std::string GameManager::ParseTime(int64_t time) {
    if (time < 0) time = 0;
    const int64_t hours = time / 3600, minutes = (time % 3600) / 60, seconds = time % 60;
    const int64_t parts[3] = {hours % 100, minutes, seconds};
    for (int i = 0; i < 3; ++i) {
        _timeBuffer[i * 3] = char('0' + parts[i] / 10);
        _timeBuffer[i * 3 + 1] = char('0' + parts[i] % 10);
        if (i < 2) _timeBuffer[i * 3 + 2] = ':';
    }
    return std::string(_timeBuffer, 8);
}

void GameManager::UpdateFloorsCompleted(int floorCount) {
    if (floorCount > FloorsCompleted) FloorsCompleted = floorCount;
}

void GameManager::Update() {
    // A run started straight into the game scene gets the record a moment later.
    if (!recordTaken_ && GameData::dataLoaded && GameData::data) {
        initializing = true;
        TakeRecord();
        TranslateDropdowns();
        initializing = false;
    }
    WatchFocusAndDevices();
    if (runEnded_) return;  // the loading panel is up: nothing may resume the run behind it
    // While a key button waits for its key or a list is open, Escape and the pause key belong
    // to the panel (Escape closes the list, not the pause).
    if (settingsPanel && settingsPanel->wantsEscape()) return;
    const Key pauseKey = GameSettings::current().keys.pause;
    if (Input::GetKeyDown(pauseKey) || Input::GetKeyDown(Key::Escape)) PauseState(!isPaused);
}

void GameManager::WatchFocusAndDevices() {
    const bool focus = Input::hasFocus();
    // Losing the window or the controller in the player's hands pauses; coming back does
    // not resume by itself (the player resumes when ready).
    if (!runEnded_ && !isPaused && ((hadFocus_ && !focus) || Input::activeControllerLost())) PauseState(true);
    hadFocus_ = focus;
}

void GameManager::PauseState(bool state) {
    // A locked game cannot be paused, but a paused game can always be resumed.
    if (pauseLocked && !isPaused) return;
    isPaused = state;
    ApplyCursor();
    Time::SetTimeScale(state ? 0.0f : 1.0f);
    if (pausePanel) pausePanel->SetActive(state);
    if (!state && settingsPanel && settingsPanel->isOpen()) settingsPanel->Close();
    for (ostrel::AudioSource* src : ostrel::FindObjectsOfType<ostrel::AudioSource>()) {
        if (src == clickAudio.get()) continue;  // the panel's own click keeps sounding
        if (state) src->Pause();
        else src->UnPause();
    }
}

void GameManager::ApplyCursor() {
    if (isMobile) return;
    Cursor::SetLockState(isPaused ? CursorLockMode::None : CursorLockMode::Locked);
    Cursor::visible = isPaused;
}

}  // namespace kelvane
