// game/player/game_manager.h — the manager of one run in the game scene.
// Start-up prepares the run (frame rate, cursor, the settings panel filled from the record,
// graphics settings, the scripted-event registry rebuilt before the staircase numbers its
// first sectors, the language); then it counts the run's time in whole seconds of game time,
// keeps the deepest floor, pauses and resumes (Tab, the pause key, Escape, focus loss, a lost
// gamepad), serves the settings panel and ends the run: GameOver after a death, or the pause
// panel's way back to the menu. Either end counts the attempt, raises the best depth and saves
// the record exactly once. Widgets are scene-set (BuildPauseMenu in pause_menu.h makes them).
// Files: game_manager.cpp (life, timer, pause), game_manager_settings.cpp (the settings
// handlers), game_manager_run.cpp (the end of a run).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/core.h"
#include "engine/core/scene_instance.h"
#include "game/persistence/game_settings.h"

namespace ostrel {
class AudioSource;
class Text;
}  // namespace ostrel

namespace kelvane {

class SettingsPanel;

class GameManager : public ostrel::Component {
public:
    // Before the staircase generator (-50), whose sectors read the event registry.
    static constexpr int kExecutionOrder = -100;
    static constexpr int kTargetFrameRate = 120;

    // --- scene-set ---
    ostrel::Ref<ostrel::GameObject> pausePanel;
    ostrel::Ref<SettingsPanel> settingsPanel;  // its controls are the settings widgets
    ostrel::Ref<ostrel::GameObject> camUI;     // the camera HUD; nothing here uses it
    ostrel::Ref<ostrel::Text> timerTxt;
    ostrel::Ref<ostrel::GameObject> loadingPanel;
    ostrel::Ref<ostrel::AudioSource> clickAudio;

    // --- state ---
    bool isMobile = false;
    bool isPaused = false;
    bool pauseLocked = false;
    bool unsavedSettings = false;
    bool initializing = true;

    // Run time (seconds) and deepest floor of the current or last run; outlive the scene.
    static inline int64_t CompletionTime = 0;
    static inline int32_t FloorsCompleted = 0;

    // The live manager, or nullptr.
    static ostrel::SceneInstance<GameManager> Instance;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PauseState(bool state);
    void PauseLockState(bool lockState) { pauseLocked = lockState; }
    // Raises FloorsCompleted to floorCount when deeper; never lowers it.
    void UpdateFloorsCompleted(int floorCount);
    // "hh:mm:ss", two digits each (3725 → "01:02:05"; 100 hours and more wrap the hours).
    static std::string ParseTime(int64_t time);

    // --- settings (game_manager_settings.cpp) ---
    void ChangeSensitivity(float sens);
    void ChangeSoundState(bool state);
    void ChangeTextLang(int langId);
    void ChangeVoiceLang(int langId);
    void ChangeTextureQuality(int quality);
    void ToggleFXAA(bool val);
    void ToggleAO(bool val);
    void DisableAutoAO();
    void ToggleCameraUI(bool val);
    // An extra setting changed on the panel: applied at once, saved with ApplySettings.
    void ChangeExtraSettings();
    void ApplySettings();
    void PlayClickOption();
    // The panel's callbacks wired to the handlers above.
    void ConnectSettingsPanel(SettingsPanel& panel);

    // --- the end of a run (game_manager_run.cpp) ---
    void ToMainMenuRequest();
    void GameOver();

    // How often the run was saved by this manager (each run end saves once).
    int sessionSaves() const { return sessionSaves_; }

private:
    ostrel::Routine TimerRoutine();
    void UpdateTimeUI();
    void RefreshSettings();
    // Start-up step 3: the player and the panel take the record's settings (once it is there).
    void TakeRecord();
    void TranslateDropdowns();
    void SaveSessionData();
    void RestoreListenerVolume();
    void ApplyCursor();
    void WatchFocusAndDevices();

    ostrel::RoutineHandle timerRoutine_;
    bool extrasUnsaved_ = false;
    bool hadFocus_ = true;
    int sessionSaves_ = 0;
    bool runEnded_ = false;
    bool recordTaken_ = false;
    struct DisplayState {
        WindowMode windowMode = WindowMode::Windowed;
        std::string resolution;
        bool vsync = false;
        bool operator==(const DisplayState&) const = default;
    } display_;
};

}  // namespace kelvane
