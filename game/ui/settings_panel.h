// game/ui/settings_panel.h — the settings panel shared by the pause menu and the main menu.
// One component builds the whole panel under a canvas: a shade over the screen, a centred box
// with the title, four tabs (game, audio, display, controls) and the apply/close button. The
// record's controls (sensitivity, sound, text and voice language, texture quality, FXAA, AO,
// camera HUD) report through the owner's callbacks, which keep the record; the extra controls
// write GameSettings::current() themselves and then call `extrasChanged`. Every value change
// also calls `click` (the owner's click sound). Nothing here saves: the owner does that from
// `apply`. See game/ui/README.md for how to build, fill and translate it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/persistence/game_settings.h"
#include "game/ui/settings_strs.h"

namespace ostrel {
class Button;
class Dropdown;
class Image;
class Slider;
class Text;
class Toggle;
}  // namespace ostrel

namespace kelvane {

class GameData;

struct SettingsPanelCallbacks {
    std::function<void(float)> sensitivity;  // slider value
    std::function<void(bool)> sound;
    std::function<void(int)> textLang;  // dropdown entry (0 automatic, k + 1 language k)
    std::function<void(int)> voiceLang;
    std::function<void(int)> textureQuality;  // 0 low, 1 high
    std::function<void(bool)> fxaa;
    std::function<void(bool)> ao;
    std::function<void(bool)> cameraHud;
    std::function<void()> extrasChanged;  // GameSettings::current() was edited
    std::function<void()> click;          // any control changed value
    std::function<void()> apply;          // apply/close pressed; the panel closes after it
};

class SettingsPanel : public ostrel::Component {
public:
    // Builds the panel (hidden) as a child of `canvas` and returns it.
    static SettingsPanel& Build(ostrel::Transform& canvas, SettingsPanelCallbacks callbacks);
    // Replaces the callbacks (an owner made after the panel connects itself).
    void SetCallbacks(SettingsPanelCallbacks callbacks) { cb_ = std::move(callbacks); }

    // Puts the record's values into its controls in the usual order (slider, sound, texture,
    // FXAA, AO, text language + 1, voice language + 1); each control that changes fires its
    // callback, as a player's change would.
    void FillFromRecord(const GameData& data);
    // Puts the extra settings into their controls without firing anything.
    void FillExtras(const GameSettings& settings);
    // Every caption in language `lang`; the dropdowns' automatic entries show the language
    // automatic resolves to (`autoLangId` for text, the voice rule for voice).
    void Translate(int lang, int autoLangId);

    // Shows the panel with the live settings, captions in the current text language.
    void Open();
    void Close();
    bool isOpen() const;
    ostrel::GameObject& root() const { return *root_; }
    // True while a key button waits for the next key (Escape and Tab are then the panel's).
    bool capturingKey() const { return capturing_ >= 0; }
    // True while a key button waits or a dropdown list is open: Escape belongs to the panel.
    bool wantsEscape() const;
    // The tab shown (0 game, 1 audio, 2 display, 3 controls).
    void ShowTab(int tab);
    int tab() const { return tab_; }

    // The record's controls.
    ostrel::Ref<ostrel::Slider> sensitivitySlider;
    ostrel::Ref<ostrel::Toggle> soundToggle;
    ostrel::Ref<ostrel::Dropdown> textLanguageDropdown;
    ostrel::Ref<ostrel::Dropdown> voiceLanguageDropdown;
    ostrel::Ref<ostrel::Dropdown> textureQualityDropdown;
    ostrel::Ref<ostrel::Toggle> FXAAToggle;
    ostrel::Ref<ostrel::Toggle> AOToggle;
    ostrel::Ref<ostrel::Toggle> cameraHudToggle;
    // The extra controls.
    ostrel::Ref<ostrel::Slider> masterSlider, musicSlider, effectsSlider, voiceSlider;
    ostrel::Ref<ostrel::Slider> fovSlider, headBobSlider, gammaSlider, subtitleBackgroundSlider;
    ostrel::Ref<ostrel::Toggle> invertYToggle, photosensitivityToggle, soundCaptionsToggle, vsyncToggle;
    ostrel::Ref<ostrel::Dropdown> subtitleSizeDropdown, windowModeDropdown, resolutionDropdown, frameCapDropdown;
    std::array<ostrel::Ref<ostrel::Button>, kKeyActionCount> keyButtons;
    ostrel::Ref<ostrel::Button> resetKeysButton;
    ostrel::Ref<ostrel::Button> applyButton;

    // The resolutions the display tab offers ("WIDTHxHEIGHT").
    static const std::vector<std::string>& Resolutions();

    void Update() override;
    void LateUpdate() override;

private:
    struct Caption {
        ostrel::Ref<ostrel::Text> text;
        const ui::Strs* strs;
    };
    ostrel::Transform& Row(int page, const ui::Strs& label);
    ostrel::Slider& SliderRow(int page, const ui::Strs& label, float lo, float hi, bool whole,
                              std::function<std::string(float)> format);
    ostrel::Toggle& ToggleRow(int page, const ui::Strs& label);
    ostrel::Dropdown& DropdownRow(int page, const ui::Strs& label, int entries);
    void Wire();
    void Changed();  // an extra control changed: click and tell the owner
    void RefreshKeyLabels();
    void TranslateOptions();
    bool AnyListOpen() const;

    SettingsPanelCallbacks cb_;
    ostrel::GameObject* root_ = nullptr;
    std::array<ostrel::GameObject*, 4> pages_{};
    std::array<ostrel::Ref<ostrel::Button>, 4> tabs_;
    std::vector<Caption> captions_;
    std::vector<std::function<void()>> valueLabels_;  // refresh "75 %" beside the sliders
    int lang_ = 1;
    int autoLang_ = 1;
    int tab_ = 0;
    int capturing_ = -1;  // the action whose key is being chosen, or -1
    int captureFrame_ = -1;
    bool listOpenLastFrame_ = false;  // the frame capture began (its click must not count as the key)
};

}  // namespace kelvane
