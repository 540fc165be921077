// game/player/pause_menu.cpp — building the pause, settings and loading panels.
#include "game/player/pause_menu.h"

#include "engine/audio/audio_source.h"
#include "engine/ui/ui.h"
#include "game/content/game_sounds.h"
#include "game/localisation/text_translator.h"
#include "game/player/game_manager.h"
#include "game/ui/settings_panel.h"
#include "game/ui/settings_strs.h"
#include "game/ui/ui_theme.h"

namespace kelvane {

using namespace ostrel;
using S = ui::SettingsStrs;

namespace {

// The component gets its own copy of the strings. strs needs at least two entries, since entry 1
// is the text shown until the translator sets another.
void Translated(Text& text, const ui::Strs& strs) {
    auto& tr = text.gameObject().AddComponent<TextTranslator>();
    tr.txt = &text;
    tr.langStrs.assign(strs.begin(), strs.end());
    text.text = std::string(strs[1]);
}

// Relies on CreateButton supplying a LayoutElement and a Text child, as both are used without a
// test. The label is created empty because Translated fills it in.
Button& PanelButton(Transform& parent, const char* name, const ui::Strs& label) {
    Button& b = UIFactory::CreateButton(&parent, name, "");
    auto* le = b.gameObject().GetComponent<LayoutElement>();
    le->preferredHeight = le->minHeight = ui::kButtonHeight;
    le->preferredWidth = ui::kButtonWidth;
    Text* t = b.gameObject().GetComponentInChildren<Text>(true);
    t->fontSize = ui::kBodySize;
    Translated(*t, label);
    return b;
}

}  // namespace

// Builds the widgets first, then hands them to the manager, and hides the pause panel last. gm
// must already exist; the listeners keep only a Ref to it.
void BuildPauseMenu(GameManager& gm) {
    GameObject& canvas = UIFactory::CreateCanvas("PauseCanvas", ui::kPauseSortOrder);

    // Pause panel.
    GameObject& pause = UIFactory::CreateUIObject("PausePanel", &canvas.transform());
    RectTransform::Of(pause).Stretch();
    UIFactory::CreateImage(&pause.transform(), "Shade", ui::kShade);
    GameObject& box = UIFactory::CreateUIObject("Box", &pause.transform());
    RectTransform::Of(box).sizeDelta = ui::kPausePanelSize;
    UIFactory::CreateImage(&box.transform(), "Fill", {0.02f, 0.02f, 0.024f, 0.9f});
    UIFactory::CreatePanel(&box.transform(), "Background");
    // The title, timer and buttons are stacked in the order they are created, so moving a creation
    // call below moves the widget on screen.
    auto& col = box.AddComponent<VerticalLayoutGroup>();
    col.padding = {ui::kPanelPadding, ui::kPanelPadding, ui::kPanelPadding, ui::kPanelPadding};
    col.spacing = 18;
    col.childAlignment = TextAnchor::UpperCenter;
    // Without forced expansion the children keep the preferred widths set below instead of filling
    // the box.
    col.childForceExpandWidth = false;

    Text& title = UIFactory::CreateText(&box.transform(), "Title", "", ui::kTitleSize, TextAnchor::MiddleCenter);
    title.color = ui::kTitleColor;
    title.wordWrap = false;
    auto& tle = title.gameObject().AddComponent<LayoutElement>();
    // Equal minimum and preferred heights keep the row from shrinking when space is short.
    tle.preferredHeight = tle.minHeight = 96;
    tle.preferredWidth = ui::kButtonWidth;
    Translated(title, S::Paused);

    // The placeholder has the same form as ParseTime's result for 0 seconds.
    Text& timer = UIFactory::CreateText(&box.transform(), "Timer", "00:00:00", ui::kTimerSize,
                                        TextAnchor::MiddleCenter);
    timer.color = ui::kHintColor;
    timer.wordWrap = false;
    auto& ile = timer.gameObject().AddComponent<LayoutElement>();
    ile.preferredHeight = ile.minHeight = 60;
    ile.preferredWidth = ui::kButtonWidth;

    Button& resume = PanelButton(box.transform(), "ResumeButton", S::Resume);
    Button& settings = PanelButton(box.transform(), "SettingsButton", S::OpenSettings);
    Button& menu = PanelButton(box.transform(), "MainMenuButton", S::ToMenu);

    // The settings panel covers the pause panel while open.
    SettingsPanel& panel = SettingsPanel::Build(canvas.transform(), {});
    // Ticks the box without raising a change, so that building the menu does not mark any settings
    // as unsaved.
    panel.cameraHudToggle->SetIsOnWithoutNotify(true);

    // Loading panel: opaque, above everything, while the menu loads.
    GameObject& loadingCanvas = UIFactory::CreateCanvas("LoadingCanvas", ui::kLoadingSortOrder);
    GameObject& loading = UIFactory::CreateUIObject("LoadingPanel", &loadingCanvas.transform());
    RectTransform::Of(loading).Stretch();
    UIFactory::CreateImage(&loading.transform(), "Black", Color::Black());
    Text& loadingText = UIFactory::CreateText(&loading.transform(), "Label", "", ui::kHeadingSize,
                                              TextAnchor::LowerRight);
    RectTransform::Of(loadingText.gameObject()).Stretch(60);
    loadingText.color = ui::kHintColor;
    Translated(loadingText, S::Loading);
    // Only the panel is switched off, not its canvas, so ToMainMenuRequest can show it by
    // activating this one object.
    loading.SetActive(false);

    // The source sits on the canvas and not on the pause panel, so a click can still sound while
    // that panel is hidden.
    auto& click = canvas.AddComponent<AudioSource>();
    click.clip = content::GameSound("ui_click");
    click.volume = 0.6f;

    gm.pausePanel = &pause;
    gm.timerTxt = &timer;
    gm.loadingPanel = &loading;
    gm.clickAudio = &click;
    // Also stores the panel in gm.settingsPanel, which the settings button's listener below tests
    // before opening it.
    gm.ConnectSettingsPanel(panel);

    // The buttons may outlive the manager, so each listener checks this reference before using it.
    Ref<GameManager> self = &gm;
    resume.onClick.AddListener([self] {
        if (self) self->PauseState(false);
    });
    settings.onClick.AddListener([self] {
        if (self && self->settingsPanel) self->settingsPanel->Open();
    });
    // Repeated clicks are harmless here, because ToMainMenuRequest ignores every call after the
    // first.
    menu.onClick.AddListener([self] {
        if (self) self->ToMainMenuRequest();
    });
    pause.SetActive(false);
}

}  // namespace kelvane
