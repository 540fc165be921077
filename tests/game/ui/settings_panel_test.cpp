// The shared settings panel: the record's controls report to the owner, the extra controls edit
// the live settings, key buttons capture the next key, and captions follow the language.
#include <gtest/gtest.h>

#include "engine/input/input_simulator.h"
#include "engine/platform/player_prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"
#include "game/persistence/game_data.h"
#include "game/persistence/game_settings.h"
#include "game/ui/settings_panel.h"

using namespace ostrel;
using namespace kelvane;

namespace {
// Builds the panel on a bare canvas with callbacks that write down what they receive, so tests can
// check which controls reported, in what order and with what value. Controls of the record only
// report to the owner through these callbacks. The extra controls write into
// GameSettings::current() themselves and then signal a change. Those settings are process-wide, so
// they are reset before the panel is built and again after each test.
class Panel : public ::testing::Test {
protected:
    void SetUp() override {
        GameSettings::ResetStatics();
        cb.sensitivity = [this](float v) { calls.push_back("sens " + std::to_string(int(v * 10))); };
        cb.sound = [this](bool v) { calls.push_back(std::string("sound ") + (v ? "on" : "off")); };
        cb.textLang = [this](int v) { calls.push_back("text " + std::to_string(v)); };
        cb.voiceLang = [this](int v) { calls.push_back("voice " + std::to_string(v)); };
        cb.textureQuality = [this](int v) { calls.push_back("tex " + std::to_string(v)); };
        cb.fxaa = [this](bool v) { calls.push_back(std::string("fxaa ") + (v ? "on" : "off")); };
        cb.ao = [this](bool v) { calls.push_back(std::string("ao ") + (v ? "on" : "off")); };
        cb.extrasChanged = [this] { ++extras; };
        cb.click = [this] { ++clicks; };
        cb.apply = [this] { ++applies; };
        canvas = &UIFactory::CreateCanvas("Canvas");
        panel = &SettingsPanel::Build(canvas->transform(), cb);
    }
    void TearDown() override { GameSettings::ResetStatics(); }
    Harness h;
    SettingsPanelCallbacks cb;
    std::vector<std::string> calls;
    int extras = 0, clicks = 0, applies = 0;
    GameObject* canvas = nullptr;
    SettingsPanel* panel = nullptr;
};
}  // namespace

TEST_F(Panel, FillingFromTheRecordFiresTheChangedControlsInOrderAndApplyCloses) {
    EXPECT_FALSE(panel->isOpen());
    GameData d;
    d.sensitivity = 3.5f;
    d.soundEnabled = false;
    d.textureQuality = 0;
    d.fxaaEnabled = false;
    d.aoEnabled = true;
    // The lists hold the automatic entry first, so a record value of -1 is entry 0 and the voice
    // language 2 below becomes entry 3.
    d.textLang = -1;  // entry 0: equal to the fresh dropdown, fires nothing
    d.voiceLang = 2;
    panel->FillFromRecord(d);
    // The fresh toggles are off, the dropdowns at entry 0: only what differs fires.
    EXPECT_EQ(calls, (std::vector<std::string>{"sens 35", "ao on", "voice 3"}));
    // One click per control that fired; sound, texture quality and FXAA already matched the record
    // and stay silent.
    EXPECT_EQ(clicks, 3);
    panel->Open();
    EXPECT_TRUE(panel->isOpen());
    // The apply button tells the owner once and also closes the panel itself, with no call from
    // the owner.
    panel->applyButton->onClick.Invoke();
    EXPECT_EQ(applies, 1);
    EXPECT_FALSE(panel->isOpen());
}

TEST_F(Panel, ExtraControlsWriteTheLiveSettingsWithoutSaving) {
    panel->Open();
    // Seven controls are moved, each to a new value, which is where the seven change signals and
    // seven clicks below come from.
    panel->masterSlider->SetValue(0.4f);
    panel->fovSlider->SetValue(90);
    panel->photosensitivityToggle->SetIsOn(true);
    panel->subtitleSizeDropdown->SetValue(2);
    panel->windowModeDropdown->SetValue(1);
    panel->resolutionDropdown->SetValue(4);
    panel->frameCapDropdown->SetValue(3);
    const GameSettings& s = GameSettings::current();
    EXPECT_FLOAT_EQ(s.masterVolume, 0.4f);
    EXPECT_FLOAT_EQ(s.fov, 90);
    EXPECT_TRUE(s.photosensitivityMode);
    EXPECT_EQ(s.subtitleSize, 2);
    EXPECT_EQ(s.windowMode, WindowMode::Borderless);
    EXPECT_EQ(s.resolution, "3840x2160");
    EXPECT_EQ(s.frameCap, 0);
    EXPECT_EQ(extras, 7);
    EXPECT_EQ(clicks, 7);
    EXPECT_FALSE(ostrel::PlayerPrefs::HasKey(GameSettings::kStoreKey)) << "only the owner saves";
    // Re-opening shows what the settings hold.
    GameSettings::current().fov = 70;
    panel->Close();
    panel->Open();
    EXPECT_FLOAT_EQ(panel->fovSlider->value(), 70);
    EXPECT_EQ(extras, 7) << "filling fires nothing";
}

TEST_F(Panel, AKeyButtonTakesTheNextKeyAndEscapeKeepsTheOldOne) {
    panel->Open();
    panel->ShowTab(3);
    h.Step();
    panel->keyButtons[int(KeyAction::Use)]->onClick.Invoke();
    EXPECT_TRUE(panel->capturingKey());
    h.Step();
    // Escape ends the capture without becoming the new key, and the binding stays at E.
    InputSimulator::TapKey(Key::Escape);
    h.Step();
    EXPECT_FALSE(panel->capturingKey());
    EXPECT_EQ(GameSettings::current().keys.use, Key::E);
    panel->keyButtons[int(KeyAction::Use)]->onClick.Invoke();
    h.Step();
    InputSimulator::TapKey(Key::F);
    h.Step();
    EXPECT_FALSE(panel->capturingKey());
    EXPECT_EQ(GameSettings::current().keys.use, Key::F);
    // Only the capture that took F signals a change; the cancelled one reports nothing.
    EXPECT_EQ(extras, 1);
    auto* label = panel->keyButtons[int(KeyAction::Use)]->gameObject().GetComponentInChildren<Text>(true);
    EXPECT_EQ(label->text, "F");
    panel->resetKeysButton->onClick.Invoke();
    // Compares all the bindings with a default-made set, not just the one that was changed.
    EXPECT_EQ(GameSettings::current().keys, KeyBindings{});
    // The label pointer was fetched before the reset, so the reset must rewrite the same text
    // object.
    EXPECT_EQ(label->text, "E");
}

TEST_F(Panel, CaptionsAndAutomaticEntriesFollowTheLanguage) {
    // The first argument is the language of the captions, the second the one named in the
    // automatic text entry. So the panel is in Russian while that entry offers Spanish.
    panel->Translate(0, 2);
    EXPECT_EQ(panel->applyButton->gameObject().GetComponentInChildren<Text>(true)->text, "Применить и закрыть");
    EXPECT_EQ(panel->textLanguageDropdown->options[0].text, "Авто - Español");
    // Automatic voice for a Russian text is Russian; for Spanish it is English.
    EXPECT_EQ(panel->voiceLanguageDropdown->options[0].text, "Авто - Русский");
    panel->Translate(2, 2);
    // Checks that the caption ends in " - English", which is 10 characters long; the translated
    // word before it is left open.
    EXPECT_EQ(panel->voiceLanguageDropdown->options[0].text.rfind(" - English"),
              panel->voiceLanguageDropdown->options[0].text.size() - 10);
    EXPECT_EQ(panel->textureQualityDropdown->options.size(), 2u);
}
