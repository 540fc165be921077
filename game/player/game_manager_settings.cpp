// game/player/game_manager_settings.cpp — the in-game settings panel's handlers.
// Each handler compares with the record first and does nothing when the value is unchanged;
// a change is kept in the record at once and marked unsaved, and only ApplySettings (closing
// the panel) saves. Unlike the main menu's twin, sensitivity reaches the live player at once.
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/application.h"
#include "engine/render/effects/fxaa.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/toggle.h"
#include "game/effects/ao_controller.h"
#include "game/effects/camera_effects.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"
#include "game/persistence/game_settings.h"
#include "game/player/game_manager.h"
#include "game/player/player_controller.h"
#include "game/player/settings_apply.h"
#include "game/ui/settings_panel.h"

namespace kelvane {

// Relies on Store to write the record and report whether the value changed; the early return also
// keeps the unsaved mark clear. Without a live player only the record changes.
void GameManager::ChangeSensitivity(float sens) {
    if (!GameData::Store(&GameData::sensitivity, sens)) return;
    if (PlayerController* pc = PlayerController::Instance.get()) pc->SetLookSensitivity(sens);
    unsavedSettings = true;
}

// The listener's volume is switched between full and silent, with nothing in between.
// RestoreListenerVolume reads the same record field at the end of a run, so a sound turned off
// here stays off in the next scene.
void GameManager::ChangeSoundState(bool state) {
    if (!GameData::Store(&GameData::soundEnabled, state)) return;
    unsavedSettings = true;
    ostrel::AudioListener::SetVolume(state ? 1.0f : 0.0f);
}

// The dropdown's index is one higher than the stored language: option 0 is stored as -1, option 3
// as 2. The record must change before TranslateDropdowns runs, because that reads the language
// back through GameData::TextLang().
void GameManager::ChangeTextLang(int langId) {
    if (!GameData::Store(&GameData::textLang, langId - 1)) return;
    unsavedSettings = true;
    if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) sdk->RefreshLang();
    TranslateDropdowns();
}

// Uses the same shift by one as ChangeTextLang, but no text has to be redrawn, so storing the
// value is enough.
void GameManager::ChangeVoiceLang(int langId) {
    if (!GameData::Store(&GameData::voiceLang, langId - 1)) return;  // radio messages started from now on speak it
    unsavedSettings = true;
}

void GameManager::ChangeTextureQuality(int quality) {
    if (!GameData::Store(&GameData::textureQuality, quality)) return;
    unsavedSettings = true;
    // The quality is not passed along: RefreshSettings applies the graphics from the record, which
    // is why Store has to come first.
    RefreshSettings();
}

void GameManager::ToggleFXAA(bool val) {
    if (!GameData::Store(&GameData::fxaaEnabled, val)) return;
    unsavedSettings = true;
    RefreshSettings();
}

void GameManager::ToggleAO(bool val) {
    if (!GameData::Store(&GameData::aoEnabled, val)) return;
    // Brings the widget into line when the change did not come from it. If SetIsOn reports back
    // through the ao callback, the nested ToggleAO stops at Store, since the record already holds
    // val.
    if (SettingsPanel* panel = settingsPanel.get())
        if (panel->AOToggle && panel->AOToggle->isOn() != val) panel->AOToggle->SetIsOn(val);
    unsavedSettings = true;
    RefreshSettings();
}

// Changes only the record's flag. The ao callback calls this before ToggleAO, whose unsaved mark
// then covers the flag too when the AO value changes.
void GameManager::DisableAutoAO() {
    if (GameData* d = GameData::data.get()) d->autoAo = false;
}

void GameManager::ToggleCameraUI(bool) {
    unsavedSettings = true;
    RefreshSettings();
}

// These settings live in GameSettings rather than in the GameData record, so they have their own
// unsaved flag, and ApplySettings saves them separately.
void GameManager::ChangeExtraSettings() {
    extrasUnsaved_ = true;
    const GameSettings& s = GameSettings::current();
    ApplyGameSettings(s);
    // The window changes only when one of its own settings did.
    const DisplayState now{s.windowMode, s.resolution, s.vsync};
    // display_ holds the window settings last seen here. Switching vsync alone makes the two
    // differ and applies the display settings; changing a setting outside these three leaves them
    // equal and the window untouched.
    if (!(now == display_)) {
        display_ = now;
        ApplyDisplaySettings(s);
    }
}

// Each store is written only if its own flag is set, so closing the panel without a change writes
// nothing, and a second call in a row does nothing.
void GameManager::ApplySettings() {
    if (unsavedSettings) {
        GameData::SaveData();
        unsavedSettings = false;
    }
    if (extrasUnsaved_) {
        GameSettings::Save();
        extrasUnsaved_ = false;
    }
}

void GameManager::PlayClickOption() {
    // Filling the widgets during start-up can fire their callbacks; nothing is heard until
    // initializing is cleared.
    if (initializing || !clickAudio) return;
    clickAudio->Play();
}

void GameManager::RefreshSettings() {
    if (const GameData* d = GameData::data.get()) ApplyRecordGraphics(*d);
}

void GameManager::TranslateDropdowns() {
    if (SettingsPanel* panel = settingsPanel.get()) panel->Translate(GameData::TextLang(), BrevoltGamesSDK::AutoLangId);
}

// Sets settingsPanel as well, which ToggleAO and TranslateDropdowns depend on. Each callback holds
// a Ref and tests it before use, so a panel that outlives its manager calls nothing.
void GameManager::ConnectSettingsPanel(SettingsPanel& panel) {
    settingsPanel = &panel;
    SettingsPanelCallbacks cb;
    ostrel::Ref<GameManager> self = this;
    cb.sensitivity = [self](float v) {
        if (self) self->ChangeSensitivity(v);
    };
    cb.sound = [self](bool v) {
        if (self) self->ChangeSoundState(v);
    };
    cb.textLang = [self](int v) {
        if (self) self->ChangeTextLang(v);
    };
    cb.voiceLang = [self](int v) {
        if (self) self->ChangeVoiceLang(v);
    };
    cb.textureQuality = [self](int v) {
        if (self) self->ChangeTextureQuality(v);
    };
    cb.fxaa = [self](bool v) {
        if (self) self->ToggleFXAA(v);
    };
    cb.ao = [self](bool v) {
        if (!self) return;
        // DisableAutoAO must be skipped while the panel is being filled from the record, or merely
        // starting a run would count as the player's choice.
        if (!self->initializing) self->DisableAutoAO();  // the player chose: no automatic AO
        self->ToggleAO(v);
    };
    cb.cameraHud = [self](bool v) {
        if (self) self->ToggleCameraUI(v);
    };
    cb.extrasChanged = [self] {
        if (self) self->ChangeExtraSettings();
    };
    cb.click = [self] {
        if (self) self->PlayClickOption();
    };
    cb.apply = [self] {
        if (self) self->ApplySettings();
    };
    panel.SetCallbacks(std::move(cb));
}

}  // namespace kelvane
