// game/scenes/main_menu_manager.h — the main menu's controller (scene 1).
// Waits for the saved record behind a loading panel, then copies it into the settings controls,
// shows the best depth, version line, found documents and lifetime statistics; every settings
// change (the shared settings panel's, extra settings included) marks them unsaved (saved when
// the panel closes or a run starts). Play
// loads the game scene in the background behind a progress bar. Behind the panels the picture
// glitches every few seconds and the walls change their dirt and blood. The first start shows
// the photosensitivity warning and brightness calibration before the menu itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/scene_instance.h"

namespace ostrel {
class AudioSource;
class Button;
class Dropdown;
class Image;
class Slider;
class Text;
class Toggle;
}  // namespace ostrel

namespace kelvane {

class TextTranslator;
class DocumentReader;
class FirstStartPanel;
class SettingsPanel;

class MainMenuManager : public ostrel::Component {
public:
    static ostrel::SceneInstance<MainMenuManager> Instance;

    MainMenuManager();  // publishes the entry points the record's and the facade's notices call

    // --- scene data ---
    ostrel::Ref<ostrel::GameObject> loadingPanel;
    ostrel::Ref<ostrel::GameObject> loadingGamePanel;
    ostrel::Ref<ostrel::Image> loadingBar;
    ostrel::Ref<ostrel::Text> versionTxt;
    std::string devChannelURL;
    ostrel::Ref<TextTranslator> maxFloorCompletedTxt;
    ostrel::Ref<ostrel::GameObject> channelBtn;
    ostrel::Ref<ostrel::Button> moreGamesBtn;
    ostrel::Ref<ostrel::Button> quitBtn;
    ostrel::Ref<ostrel::Slider> sensitivitySlider;
    ostrel::Ref<ostrel::Toggle> soundToggle;
    ostrel::Ref<ostrel::Dropdown> textLanguageDropdown;
    ostrel::Ref<ostrel::Dropdown> voiceLanguageDropdown;
    ostrel::Ref<ostrel::Dropdown> textureQualityDropdown;
    ostrel::Ref<ostrel::Toggle> FXAAToggle;
    ostrel::Ref<ostrel::Toggle> AOToggle;
    ostrel::Ref<ostrel::AudioSource> clickAudio;
    ostrel::Ref<ostrel::GameObject> docsBtn;
    ostrel::Ref<ostrel::GameObject> docsLockedBtn;
    std::vector<ostrel::Ref<ostrel::GameObject>> documentBtns;
    std::vector<ostrel::Ref<ostrel::GameObject>> documentLockedBtns;
    // Beyond the record: the lifetime statistics line, the first-start screens, the panels the
    // menu buttons open and the shared settings panel.
    ostrel::Ref<ostrel::Text> statisticsTxt;
    ostrel::Ref<FirstStartPanel> firstStartPanel;
    ostrel::Ref<ostrel::GameObject> mainButtons;
    ostrel::Ref<ostrel::GameObject> settingsPanel;
    ostrel::Ref<ostrel::GameObject> documentsPanel;
    ostrel::Ref<ostrel::GameObject> creditsPanel;
    ostrel::Ref<ostrel::GameObject> dataRemovalPanel;
    ostrel::Ref<DocumentReader> documentReader;
    ostrel::Ref<SettingsPanel> settings;

    bool unsavedSettings = false;
    bool initializing = true;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PlayGame();
    void ChangeSensitivity(float sens);
    void ChangeSoundState(bool state);
    void ChangeTextLang(int langId);
    void ChangeVoiceLang(int langId);
    void ChangeTextureQuality(int quality);
    void ToggleFXAA(bool val);
    void ToggleAO(bool val);
    void DisableAutoAO();
    void ApplySettings();
    void PlayClickOption();
    void MoreGames();
    void DevChannel();
    void ResetProgress();
    void QuitTheGame();
    void DataLoaded(bool firstTime);
    void DevLinkLoaded();
    void PromoIsActive();
    static bool CheckGPUCapabilities();

    // Panels: one open at a time over the main buttons; closing settings applies them.
    void OpenPanel(ostrel::GameObject* panel);
    void ClosePanels();
    // The settings panel changed an extra setting (mix, view, display, keys).
    void ExtraSettingsChanged();

    // The version line's platform suffix for the current text language.
    static std::string PlatformSuffix();
    // The loading routine's bar: progress / 0.9 clamped, or timer / 3 while below 0.1.
    static float LoadingBarFill(float progress, float timer);
    int loadRoutinesStarted() const { return loadRoutinesStarted_; }

private:
    ostrel::Routine GlitchTimerRoutine();
    void RefreshSettings();
    void TranslateDropdowns();
    void UpdateVersionText();
    void UpdateStatisticsText();
    void ShowMenu();
    int loadRoutinesStarted_ = 0;
};

// Runs the game scene's background load for a loading bar: waits 2 s, runs `beforeLoad`, loads
// scene 2 with activation held, fills `bar` each frame (never backwards), holds it full 1 s at
// 0.9 and activates.
ostrel::Routine LevelLoadingRoutine(ostrel::Ref<ostrel::Image> bar, std::function<void()> beforeLoad);

}  // namespace kelvane
