// game/scenes/main_menu_manager.cpp — the menu's record sync, settings, loading and glitches.
#include "game/scenes/main_menu_manager.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/system_info.h"
#include "engine/render/effects/fxaa.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/ads/ads_sticky_controller.h"
#include "game/effects/ao_controller.h"
#include "game/effects/black_panel.h"
#include "game/effects/cam_overlay.h"
#include "game/effects/camera_effects.h"
#include "game/effects/material_overlay_cntrl.h"
#include "game/localisation/global_lang_data.h"
#include "game/localisation/text_translator.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"
#include "game/persistence/game_settings.h"
#include "game/persistence/menu_notices.h"
#include "game/persistence/run_statistics.h"
#include "game/player/settings_apply.h"
#include "game/scenes/first_start.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/init_scene_manager.h"
#include "game/scenes/menu_panels.h"
#include "game/ui/settings_panel.h"

namespace kelvane {

using namespace ostrel;

// Runs the main menu: it copies the saved record into the widgets, stores and applies changes made
// there, and starts the game. Start sets up what needs no record; DataLoaded does the rest, called
// directly when the record is already there or by name when it arrives later. Change handlers
// write to the record and raise unsavedSettings, and ApplySettings writes to storage when the
// settings panel closes or play begins. The level-loading routine at the end is a free function
// shared with the game-over scene.
SceneInstance<MainMenuManager> MainMenuManager::Instance;

namespace {

// The extra settings go live at once; the menu keeps its own frame rate.
void ApplyExtras() {
    // Must come before the frame rate line, so that the menu's 60 is the value that stays.
    ApplyGameSettings(GameSettings::current());
    Application::SetTargetFrameRate(60);
}

bool IsWeb() { return Application::platform() == RuntimePlatform::WebGLPlayer; }

std::string Str(std::string_view s) { return std::string(s); }

// Lifetime statistics line, by text language.
std::string StatisticsLine(const RunStatistics& s, int lang) {
    // Every translation must keep the same placeholders in the same order (%lld, %s, %lld, %d,
    // %d), as they share one argument list.
    static constexpr std::array<const char*, 4> kFormat{
        "Забегов: %lld   Время: %s   Этажей всего: %lld   Глубже всего: %d   Документов: %d/4",
        "Runs: %lld   Time: %s   Floors in total: %lld   Deepest: %d   Documents: %d/4",
        "Partidas: %lld   Tiempo: %s   Pisos en total: %lld   Más profundo: %d   Documentos: %d/4",
        "Partidas: %lld   Tempo: %s   Andares no total: %lld   Mais fundo: %d   Documentos: %d/4"};
    char buf[256];
    // Hours are not wrapped into days: 3725 seconds give 1:02:05, and 360000 seconds give
    // 100:00:00.
    const int64_t h = s.totalSeconds / 3600, m = (s.totalSeconds % 3600) / 60, sec = s.totalSeconds % 60;
    char time[32];
    std::snprintf(time, sizeof time, "%lld:%02lld:%02lld", (long long)h, (long long)m, (long long)sec);
    std::snprintf(buf, sizeof buf, kFormat[size_t(std::clamp(lang, 0, 3))], (long long)s.runs, time,
                  (long long)s.totalFloors, s.deepestFloor, s.documentsFound);
    return buf;
}

}  // namespace

MainMenuManager::MainMenuManager() {
    // The record and the facade reach the menu through these, by name.
    Expose("DataLoaded", &MainMenuManager::DataLoaded);
    Expose("DevLinkLoaded", &MainMenuManager::DevLinkLoaded);
    Expose("PromoIsActive", &MainMenuManager::PromoIsActive);
}

void MainMenuManager::Awake() {
    // A newer menu replaces an older live one.
    Instance.ClaimReplacing(this);
    menu_notices::SetReceiver(&gameObject());
}

void MainMenuManager::OnDestroy() {
    Instance.Release(this);
    // A newer menu may have registered itself before this one is destroyed, so the receiver is
    // cleared only if it is still this object.
    if (menu_notices::Receiver() == &gameObject()) menu_notices::SetReceiver(nullptr);
}

void MainMenuManager::Start() {
    // Silences PlayClickOption while widgets are given their saved values; DataLoaded lowers it
    // again.
    initializing = true;
    Application::SetTargetFrameRate(60);
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);

    if (moreGamesBtn) {
        // The link may arrive after the menu opens; DevLinkLoaded then makes the button usable.
        moreGamesBtn->interactable = !BrevoltGamesSDK::DevLink.empty();
        moreGamesBtn->gameObject().SetActive(IsWeb());
    }
    if (quitBtn) quitBtn->gameObject().SetActive(!IsWeb());
    if (channelBtn) {
        channelBtn->SetActive(!IsWeb() || BrevoltGamesSDK::IsPromoActive);
        // Without an address to open the button is shown but not usable.
        if (auto* b = channelBtn->GetComponent<Button>()) b->interactable = !devChannelURL.empty();
    }

    // With the record in memory the menu fills at once. The editor loads it here, and other builds
    // show the loading panel until DataLoaded is called.
    if (GameData::dataLoaded) {
        DataLoaded(false);
    } else if (Application::isEditor()) {
        GameData::LoadData();
    } else if (loadingPanel) {
        loadingPanel->SetActive(true);
    }
    // Phones show the sticky banner at the bottom of the menu (nothing on other builds).
    AdsStickyController::Show();
    AdsStickyController::Move(false);
    if (BlackPanel* fade = BlackPanel::Instance.get()) fade->FadeOut(0.5f);
    StartRoutine(GlitchTimerRoutine());
}

void MainMenuManager::Update() {
    // While the settings panel waits for a key, Escape is the panel's.
    if (settings && settings->capturingKey()) return;
    if (Input::GetKeyDown(Key::Escape) && !IsWeb()) {
        // Escape closes an open panel first; on the bare menu it quits.
        bool panelOpen = false;
        for (auto* p : {settingsPanel.get(), documentsPanel.get(), creditsPanel.get(), dataRemovalPanel.get()})
            panelOpen = panelOpen || (p && p->activeSelf());
        // These two checks come before any action, so Escape neither closes nor quits while the
        // first-start panel is open or a level is loading.
        if (firstStartPanel && firstStartPanel->isOpen()) return;
        if (loadingGamePanel && loadingGamePanel->activeSelf()) return;
        if (panelOpen) ClosePanels();
        else QuitTheGame();
    }
}

void MainMenuManager::DataLoaded(bool firstTime) {
    GameData* d = GameData::data.get();
    // Without a record nothing is touched, and the loading panel stays up.
    if (!d) return;
    if (loadingPanel) loadingPanel->SetActive(false);
    if (firstTime) {
        if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) sdk->GameInitialized();
        // Automatic ambient occlusion is decided only on the first load and only while autoAo is
        // set. Mobile devices get it off without a hardware check.
        if (d->autoAo) ToggleAO(BrevoltGamesSDK::IsMobile ? false : CheckGPUCapabilities());
    }
    const std::string running = Application::version();
    // Saves once after a version change; on later starts the versions match and this is skipped.
    if (d->prevGameVersion != running) {
        Debug::Log("Save data ported from " + d->prevGameVersion + " to " + running);
        d->prevGameVersion = running;
        GameData::SaveData();
    }
    if (sensitivitySlider) sensitivitySlider->SetValue(d->sensitivity);
    if (soundToggle) soundToggle->SetIsOn(d->soundEnabled);
    // The record stores -1 for automatic and 0 upwards for a language, while the dropdown has
    // automatic as entry 0. A stored 1 therefore selects entry 2, and the change handlers subtract
    // the 1 again.
    if (textLanguageDropdown) textLanguageDropdown->SetValue(d->textLang + 1);
    if (voiceLanguageDropdown) voiceLanguageDropdown->SetValue(d->voiceLang + 1);
    AudioListener::SetVolume(d->soundEnabled ? 1.0f : 0.0f);
    if (textureQualityDropdown) textureQualityDropdown->SetValue(d->textureQuality);
    if (FXAAToggle) FXAAToggle->SetIsOn(d->fxaaEnabled);
    if (AOToggle) AOToggle->SetIsOn(d->aoEnabled);

    UpdateVersionText();
    if (maxFloorCompletedTxt) {
        maxFloorCompletedTxt->SetAdditionalText(" " + std::to_string(d->maxFloorsCompleted));
        maxFloorCompletedTxt->UpdateText();
    }
    RefreshSettings();
    TranslateDropdowns();
    ApplyExtras();

    int found = 0;
    for (size_t i = 0; i < documentBtns.size(); ++i) {
        // The button lists and the record may differ in length; a button with no matching record
        // entry counts as not found.
        const bool isFound = i < d->documentsFound.size() && d->documentsFound[i];
        if (documentBtns[i]) documentBtns[i]->SetActive(isFound);
        if (i < documentLockedBtns.size() && documentLockedBtns[i]) documentLockedBtns[i]->SetActive(!isFound);
        found += isFound ? 1 : 0;
    }
    if (docsBtn) docsBtn->SetActive(found > 0);
    if (docsLockedBtn) docsLockedBtn->SetActive(found == 0);

    if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) sdk->RefreshLang();
    UpdateStatisticsText();
    // Lowered only after all widgets hold their saved values, so clicks are audible from here on.
    initializing = false;

    // The first start: warning and brightness before the menu itself.
    if (firstStartPanel && !GameSettings::current().firstStartDone) {
        if (mainButtons) mainButtons->SetActive(false);
        // The panel keeps this callback, so it holds a Ref and checks that the menu still exists
        // before showing the buttons.
        firstStartPanel->onFinished = [self = Ref<MainMenuManager>(this)] {
            if (self) self->ShowMenu();
        };
        // Changes made in the first-start panel take effect immediately, so brightness can be
        // judged while it is being adjusted.
        firstStartPanel->onChanged = [] { ApplyExtras(); };
        firstStartPanel->Open();
    }
}

void MainMenuManager::ShowMenu() {
    if (mainButtons) mainButtons->SetActive(true);
}

void MainMenuManager::ExtraSettingsChanged() {
    // Only marks the change; storage is written later by ApplySettings.
    unsavedSettings = true;
    ApplyExtras();
}

// Decides whether ambient occlusion starts enabled. The platform must be Windows, Linux or web,
// the shader level at least 30, the GPU not an Intel HD or UHD model, and compute shaders
// supported.
bool MainMenuManager::CheckGPUCapabilities() {
    const auto p = Application::platform();
    if (p != RuntimePlatform::WindowsPlayer && p != RuntimePlatform::LinuxPlayer && p != RuntimePlatform::WebGLPlayer)
        return false;
    if (SystemInfo::graphicsShaderLevel() < 30) return false;
    std::string name = SystemInfo::graphicsDeviceName();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // The name is already lower case here. "Intel(R) UHD Graphics 620" matches and is turned down,
    // while "Intel(R) Iris(R) Xe Graphics" does not match and goes on to the compute shader check.
    const bool intelHd = name.find("intel") != std::string::npos && (name.find("hd graphics") != std::string::npos ||
                                                                     name.find("uhd graphics") != std::string::npos);
    if (intelHd) return false;
    return SystemInfo::supportsComputeShaders();
}

std::string MainMenuManager::PlatformSuffix() {
    switch (Application::platform()) {
    case RuntimePlatform::WebGLPlayer: return GameData::TextLang() != 0 ? "YG" : "ЯИ";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::WindowsPlayer: return "PC";
    default: return "";
    }
}

void MainMenuManager::UpdateVersionText() {
    if (versionTxt) versionTxt->text = "v." + Application::version() + " " + PlatformSuffix();
}

void MainMenuManager::UpdateStatisticsText() {
    if (statisticsTxt) statisticsTxt->text = StatisticsLine(RunStatistics::Load(), GameData::TextLang());
}

void MainMenuManager::RefreshSettings() {
    // Reapplies the graphics part of the whole record, so each graphics handler can store its one
    // value and call this.
    if (const GameData* d = GameData::data.get()) ApplyRecordGraphics(*d);
}

void MainMenuManager::TranslateDropdowns() {
    const size_t L = size_t(GameData::TextLang());
    if (settings) settings->Translate(int(L), BrevoltGamesSDK::AutoLangId);
    // Entries 0 and 1 are written below, so a shorter list is left alone.
    if (textureQualityDropdown && textureQualityDropdown->options.size() >= 2) {
        textureQualityDropdown->options[0].text = Str(GlobalLangData::LowQualityStrs[L]);
        textureQualityDropdown->options[1].text = Str(GlobalLangData::HighQualityStrs[L]);
        textureQualityDropdown->RefreshShownValue();
    }
    if (textLanguageDropdown && !textLanguageDropdown->options.empty()) {
        // The detected language is clamped because it indexes a four-entry table. The label joins
        // the word for automatic in the current text language with the detected language's name.
        const size_t autoLang = size_t(std::clamp(BrevoltGamesSDK::AutoLangId, 0, 3));
        textLanguageDropdown->options[0].text = Str(GlobalLangData::AutoStrs[L]) + " - " +
                                                Str(GlobalLangData::LangNames[autoLang]);
        textLanguageDropdown->RefreshShownValue();
    }
    if (voiceLanguageDropdown && !voiceLanguageDropdown->options.empty()) {
        // Automatic voice has only the first two languages to name: text languages 2 and 3 both
        // show entry 1.
        const size_t V = L <= 1 ? L : 1;
        voiceLanguageDropdown->options[0].text = Str(GlobalLangData::AutoStrs[L]) + " - " +
                                                 Str(GlobalLangData::LangNames[V]);
        voiceLanguageDropdown->RefreshShownValue();
    }
}

// --- settings changes ---

void MainMenuManager::ChangeSensitivity(float sens) {
    // When Store returns false the handler stops, so nothing is marked unsaved. The other change
    // handlers follow the same pattern.
    if (!GameData::Store(&GameData::sensitivity, sens)) return;
    unsavedSettings = true;
}

void MainMenuManager::ChangeSoundState(bool state) {
    if (!GameData::Store(&GameData::soundEnabled, state)) return;
    unsavedSettings = true;
    AudioListener::SetVolume(state ? 1.0f : 0.0f);
}

void MainMenuManager::ChangeTextLang(int langId) {
    if (!GameData::Store(&GameData::textLang, langId - 1)) return;
    unsavedSettings = true;
    // The language is refreshed first; the calls after it rebuild the texts this class puts
    // together itself, using the new choice.
    if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) sdk->RefreshLang();
    TranslateDropdowns();
    UpdateVersionText();
    UpdateStatisticsText();
}

void MainMenuManager::ChangeVoiceLang(int langId) {
    if (!GameData::Store(&GameData::voiceLang, langId - 1)) return;
    unsavedSettings = true;
}

void MainMenuManager::ChangeTextureQuality(int quality) {
    if (!GameData::Store(&GameData::textureQuality, quality)) return;
    unsavedSettings = true;
    RefreshSettings();
}

void MainMenuManager::ToggleFXAA(bool val) {
    if (!GameData::Store(&GameData::fxaaEnabled, val)) return;
    unsavedSettings = true;
    RefreshSettings();
}

void MainMenuManager::ToggleAO(bool val) {
    if (!GameData::Store(&GameData::aoEnabled, val)) return;
    // DataLoaded also calls this without a click, so the toggle may still show the old state. The
    // comparison avoids setting it when it already agrees.
    if (AOToggle && AOToggle->isOn() != val) AOToggle->SetIsOn(val);
    unsavedSettings = true;
    RefreshSettings();
}

void MainMenuManager::DisableAutoAO() {
    // Once cleared, a first-time load no longer replaces the ambient occlusion choice with the
    // detected one.
    if (GameData* d = GameData::data.get()) d->autoAo = false;
}

void MainMenuManager::ApplySettings() {
    // Called on each panel close and on play, so it returns early unless something changed. The
    // record and the extra settings are saved together under the one flag.
    if (!unsavedSettings) return;
    GameData::SaveData();
    GameSettings::Save();
    unsavedSettings = false;
}

void MainMenuManager::PlayClickOption() {
    if (!initializing && clickAudio) clickAudio->Play();
}

// --- navigation ---

void MainMenuManager::OpenPanel(GameObject* panel) {
    // Closing first keeps a single panel open and saves pending settings. It also shows the main
    // buttons again, which is why they are hidden only afterwards; a null panel thus ends at the
    // bare menu.
    ClosePanels();
    if (!panel) return;
    if (mainButtons) mainButtons->SetActive(false);
    // The settings panel has its own Open and must be shown through it, not just activated.
    if (settings && panel == settingsPanel.get()) settings->Open();
    else panel->SetActive(true);
}

void MainMenuManager::ClosePanels() {
    // Must run before the loop below, which deactivates the panel and would make this test fail.
    if (settingsPanel && settingsPanel->activeSelf()) ApplySettings();
    for (auto* p : {settingsPanel.get(), documentsPanel.get(), creditsPanel.get(), dataRemovalPanel.get()})
        if (p) p->SetActive(false);
    if (mainButtons) mainButtons->SetActive(true);
}

void MainMenuManager::MoreGames() {
    if (!BrevoltGamesSDK::DevLink.empty()) Application::OpenURL(BrevoltGamesSDK::DevLink);
}

void MainMenuManager::DevChannel() {
    if (!devChannelURL.empty()) Application::OpenURL(devChannelURL);
}

void MainMenuManager::DevLinkLoaded() {
    if (moreGamesBtn) moreGamesBtn->interactable = true;
}

void MainMenuManager::PromoIsActive() {
    if (channelBtn) channelBtn->SetActive(true);
}

void MainMenuManager::ResetProgress() {
    GameData::CreateBlankSave();
    RunStatistics::Clear();
    if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) sdk->SaveToLeaderboard(0);
    // Goes back to the start-up scene rather than reloading the menu, so the game begins again
    // from the blank record.
    SceneManager::LoadScene(kStartupSceneIndex);
}

void MainMenuManager::QuitTheGame() { Application::Quit(); }

// --- routines ---

void MainMenuManager::PlayGame() {
    // Saves pending changes before the menu scene is left.
    ApplySettings();
    if (loadingGamePanel) loadingGamePanel->SetActive(true);
    ++loadRoutinesStarted_;
    // The callback runs after the routine's two-second wait and just before loading starts, so the
    // banner and the fade last until then.
    StartRoutine(LevelLoadingRoutine(loadingBar, [] {
        AdsStickyController::Hide();
        if (BlackPanel* fade = BlackPanel::Instance.get()) fade->FadeIn(1.0f);
    }));
}

float MainMenuManager::LoadingBarFill(float progress, float timer) {
    // Progress is scaled so that 0.9 counts as full: 0.45 gives 0.5. Below a tenth the bar follows
    // the clock instead, so progress 0.045 after 1.5 seconds gives 0.5 rather than 0.05.
    float p = std::clamp(progress / 0.9f, 0.0f, 1.0f);
    if (p < 0.1f) p = timer / 3.0f;
    return p;
}

// Loads the game scene in the background while moving the bar. Both arguments are optional: an
// empty bar or callback is skipped.
Routine LevelLoadingRoutine(Ref<Image> bar, std::function<void()> beforeLoad) {
    co_await Wait(2.0f);
    if (beforeLoad) beforeLoad();
    auto op = SceneManager::LoadSceneAsync(kGameSceneIndex);
    // Holds the loaded scene back, so the switch happens only when the routine allows it.
    op->allowSceneActivation = false;
    float timer = 0, shown = 0;
    while (!op->isDone()) {
        // The early timer estimate can run ahead of the load's first reports: the bar waits for
        // the load to catch up instead of jumping back.
        shown = std::max(shown, MainMenuManager::LoadingBarFill(op->progress(), timer));
        if (bar) bar->fillAmount = shown;
        timer += Time::deltaTime();
        // With activation held back, 0.9 means the load is done and waiting. The full bar stays
        // for one more second before the scene is let in.
        if (op->progress() >= 0.9f) {
            co_await Wait(1.0f);
            op->allowSceneActivation = true;
            co_return;
        }
        co_await NextFrame();
    }
}

Routine MainMenuManager::GlitchTimerRoutine() {
    // Runs for as long as the component's routines do; the wait at the top keeps each pass from
    // spinning.
    for (;;) {
        co_await Wait(Random::Range(2.0f, 5.0f));
        const float duration = Random::Range(0.5f, 1.25f);
        const float shakeDelay = Random::Range(0.2f, 0.4f);
        const float amplitude = Random::Range(0.3f, 0.5f);
        if (CamOverlay* overlay = CamOverlay::Instance.get()) overlay->Glitch(duration, shakeDelay, amplitude, false);
        // The walls change halfway through the glitch, so the picture disturbance covers the
        // switch. A glitch of 1.0 s changes them after 0.5 s.
        co_await Wait(duration / 2);
        if (MaterialOverlayCntrl* walls = MaterialOverlayCntrl::Instance()) {
            walls->SetDirtAmount(Random::Range(0.0f, 1.0f));
            walls->SetBloodAmount(Random::Range(0.0f, 1.0f));
        }
    }
}

}  // namespace kelvane
