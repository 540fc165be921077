// game/ui/settings_panel.cpp — building, filling and translating the settings panel.
#include "game/ui/settings_panel.h"

#include <cmath>
#include <cstdio>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/localisation/global_lang_data.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"
#include "game/ui/ui_theme.h"

namespace kelvane {

using ostrel::Button;
using ostrel::Dropdown;
using ostrel::GameObject;
using ostrel::Image;
using ostrel::Input;
using ostrel::Key;
using ostrel::RectTransform;
using ostrel::Slider;
using ostrel::Text;
using ostrel::TextAnchor;
using ostrel::Toggle;
using ostrel::Transform;
using ostrel::UIFactory;
using ostrel::Vec2;
using S = ui::SettingsStrs;

namespace {

// Builds the settings panel's widgets in code, joins them to the game's settings and keeps their
// texts current. Build runs first and once per panel: it makes the pages, then the rows on them,
// and Wire then adds listeners that either call the owner's callbacks or write
// GameSettings::current(). Values travel back through FillFromRecord and FillExtras, and texts
// through Translate, which walks the caption list gathered while building. Key rebinding is a
// small state machine on `capturing_`: a button click starts it, and Update ends it with the next
// key press.
constexpr float kHeaderHeight = 100.0f;  // title band
constexpr float kTabsHeight = 70.0f;
constexpr float kFooterHeight = 110.0f;  // apply button band

// Rounds to the nearest whole percent instead of cutting off: 0.746 gives 74.6 and shows "75 %",
// where a plain cast would show 74.
std::string Percent(float v) { return std::to_string(int(std::lround(v * 100))) + " %"; }

// A rect placed inside its parent by anchors and offsets (canvas units).
RectTransform& Place(GameObject& go, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax) {
    // Anchors are fractions of the parent, with y = 1 at the top, so offsets from a top anchor are
    // negative. The title's anchors {0,1} to {1,1} with y offsets -100 to 0 make a band 100 units
    // high along the top edge.
    RectTransform& rt = RectTransform::Of(go);
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = {0.5f, 0.5f};
    rt.SetOffsetMin(offsetMin);
    rt.SetOffsetMax(offsetMax);
    return rt;
}

// Indexed by action number: Build casts the same index to KeyAction when it shows and rebinds the
// key, so the order here must follow that enum. A missing entry would compile as a null pointer,
// which Build dereferences.
const std::array<const ui::Strs*, kKeyActionCount> kKeyLabels{&S::Forward, &S::Back, &S::Left,
                                                              &S::Right,   &S::Use,  &S::Pause};

}  // namespace

// The position in this list is the dropdown's entry number, used by Build, Wire and FillExtras
// alike. An entry must contain an 'x', because Build replaces it for display and
// std::string::replace throws when find has found nothing.
const std::vector<std::string>& SettingsPanel::Resolutions() {
    static const std::vector<std::string> sizes{"1280x720", "1600x900", "1920x1080", "2560x1440", "3840x2160"};
    return sizes;
}

// The steps depend on each other: pages must exist before Row can fill them, and every control
// before Wire, FillExtras and Translate dereference them. Listeners hold a reference to the
// component, not to anything local, so they stay valid after this returns. The panel is hidden
// last.
SettingsPanel& SettingsPanel::Build(Transform& canvas, SettingsPanelCallbacks callbacks) {
    GameObject& root = UIFactory::CreateUIObject("SettingsPanel", &canvas);
    RectTransform::Of(root).Stretch();
    SettingsPanel& p = root.AddComponent<SettingsPanel>();
    p.root_ = &root;
    p.cb_ = std::move(callbacks);

    // The shade takes every click outside the box, so nothing behind the panel reacts.
    UIFactory::CreateImage(&root.transform(), "Shade", ui::kShade);
    GameObject& box = UIFactory::CreateUIObject("Box", &root.transform());
    RectTransform::Of(box).sizeDelta = ui::kSettingsPanelSize;
    // Nearly opaque: the pause panel must not show through the rows.
    UIFactory::CreateImage(&box.transform(), "Fill", {0.02f, 0.02f, 0.024f, 0.94f});
    UIFactory::CreatePanel(&box.transform(), "Background");

    GameObject& titleGo = UIFactory::CreateUIObject("Title", &box.transform());
    Place(titleGo, {0, 1}, {1, 1}, {ui::kPanelPadding, -kHeaderHeight}, {-ui::kPanelPadding, 0});
    Text& title = titleGo.AddComponent<Text>();
    title.fontSize = ui::kTitleSize;
    title.color = ui::kTitleColor;
    title.alignment = TextAnchor::MiddleCenter;
    title.wordWrap = false;
    // The text stays empty here; Translate fills it. The list keeps the address of the string row,
    // which works because SettingsStrs members are static.
    p.captions_.push_back({&title, &S::Title});

    // Tabs: four equal buttons under the title.
    GameObject& tabs = UIFactory::CreateUIObject("Tabs", &box.transform());
    // Starts where the title band ends: from 100 to 170 units below the top of the box.
    Place(tabs, {0, 1}, {1, 1}, {ui::kPanelPadding, -kHeaderHeight - kTabsHeight},
          {-ui::kPanelPadding, -kHeaderHeight});
    auto& tabRow = tabs.AddComponent<ostrel::HorizontalLayoutGroup>();
    tabRow.spacing = ui::kRowSpacing;
    tabRow.childForceExpandWidth = true;
    tabRow.childForceExpandHeight = true;
    const std::array<const ui::Strs*, 4> tabNames{&S::TabGame, &S::TabAudio, &S::TabDisplay, &S::TabControls};
    for (int i = 0; i < 4; ++i) {
        Button& b = UIFactory::CreateButton(&tabs.transform(), "Tab" + std::to_string(i), "");
        b.gameObject().GetComponent<ostrel::LayoutElement>()->flexibleWidth = 1;
        p.tabs_[size_t(i)] = &b;
        p.captions_.push_back({b.gameObject().GetComponentInChildren<Text>(true), tabNames[size_t(i)]});
        // `i` is captured by value because the loop variable is gone by the time the button is
        // clicked.
        b.onClick.AddListener([&p, i] { p.ShowTab(i); });
    }

    // Pages: rows of label + control stacked from the top.
    for (int i = 0; i < 4; ++i) {
        GameObject& page = UIFactory::CreateUIObject("Page" + std::to_string(i), &box.transform());
        // The four pages share one rectangle and ShowTab leaves one of them active. It starts 100
        // + 70 + 24 = 194 units below the top, the 24 being a gap under the tabs, and stops 110
        // above the bottom to leave room for the footer.
        Place(page, {0, 0}, {1, 1}, {ui::kPanelPadding, kFooterHeight},
              {-ui::kPanelPadding, -kHeaderHeight - kTabsHeight - 24});
        auto& col = page.AddComponent<ostrel::VerticalLayoutGroup>();
        col.spacing = ui::kRowSpacing;
        col.childForceExpandWidth = true;
        p.pages_[size_t(i)] = &page;
    }

    // Game.
    const auto value2 = [](float v) {
        // The longest text for the ranges used here is "10.0", four characters and the terminator,
        // so 16 bytes leave ample room. A wider range is still cut to the buffer by snprintf.
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", v);
        return std::string(buf);
    };
    const auto whole = [](float v) { return std::to_string(int(std::lround(v))) + "°"; };
    // The first argument is the page number, the same one ShowTab takes. Rows stack in the order
    // of these calls, so moving a line moves the row on screen.
    p.sensitivitySlider = &p.SliderRow(0, S::Sensitivity, 0.1f, 10.0f, false, value2);
    p.invertYToggle = &p.ToggleRow(0, S::InvertY);
    // Five entries are the automatic one plus four languages. They are blank until
    // TranslateOptions writes entries 0 to 4 by index, so the count here and the indices there
    // must change together.
    p.textLanguageDropdown = &p.DropdownRow(0, S::TextLanguage, 5);
    p.voiceLanguageDropdown = &p.DropdownRow(0, S::VoiceLanguage, 5);
    p.fovSlider = &p.SliderRow(0, S::FieldOfView, 60, 100, true, whole);
    p.headBobSlider = &p.SliderRow(0, S::HeadBob, 0, 1, false, Percent);
    p.subtitleSizeDropdown = &p.DropdownRow(0, S::SubtitleSize, 3);
    p.subtitleBackgroundSlider = &p.SliderRow(0, S::SubtitleBackground, 0, 1, false, Percent);
    p.soundCaptionsToggle = &p.ToggleRow(0, S::SoundCaptions);
    // Audio.
    p.soundToggle = &p.ToggleRow(1, S::Sound);
    p.masterSlider = &p.SliderRow(1, S::MasterVolume, 0, 1, false, Percent);
    p.musicSlider = &p.SliderRow(1, S::MusicVolume, 0, 1, false, Percent);
    p.effectsSlider = &p.SliderRow(1, S::EffectsVolume, 0, 1, false, Percent);
    p.voiceSlider = &p.SliderRow(1, S::VoiceVolume, 0, 1, false, Percent);
    // Display.
    p.textureQualityDropdown = &p.DropdownRow(2, S::TextureQuality, 2);
    p.FXAAToggle = &p.ToggleRow(2, S::Fxaa);
    p.AOToggle = &p.ToggleRow(2, S::Ao);
    p.cameraHudToggle = &p.ToggleRow(2, S::CameraHud);
    p.gammaSlider = &p.SliderRow(2, S::Brightness, 0.5f, 2.0f, false, value2);
    p.photosensitivityToggle = &p.ToggleRow(2, S::Photosensitivity);
    p.windowModeDropdown = &p.DropdownRow(2, S::WindowMode, 2);
    // Starts with no entries, as the loop below adds one per offered size. These texts are the
    // same in every language, so TranslateOptions leaves them alone.
    p.resolutionDropdown = &p.DropdownRow(2, S::Resolution, 0);
    for (const std::string& r : Resolutions()) {
        std::string shown = r;
        // Changes the displayed copy alone: "1920x1080" is shown as "1920 × 1080", while the
        // setting keeps the plain form that FillExtras compares against.
        shown.replace(shown.find('x'), 1, " × ");
        p.resolutionDropdown->options.push_back({shown});
    }
    p.vsyncToggle = &p.ToggleRow(2, S::Vsync);
    // TranslateOptions reads one GameSettings::kFrameCaps value per entry, so this count must not
    // exceed that table's length.
    p.frameCapDropdown = &p.DropdownRow(2, S::FrameCap, 4);
    // Controls.
    for (int a = 0; a < kKeyActionCount; ++a) {
        Transform& slot = p.Row(3, *kKeyLabels[size_t(a)]);
        Button& b = UIFactory::CreateButton(&slot, "Key" + std::to_string(a), "");
        RectTransform::Of(b.gameObject()).Stretch();
        p.keyButtons[size_t(a)] = &b;
        // Clicking a second key button while one is waiting simply moves the wait to the new
        // action. The frame number is kept so that Update ignores input from the frame of the
        // click itself.
        b.onClick.AddListener([&p, a] {
            p.capturing_ = a;
            p.captureFrame_ = int(ostrel::Time::frameCount());
            p.RefreshKeyLabels();
        });
    }
    {
        Transform& slot = p.Row(3, S::ResetKeys);
        Button& b = UIFactory::CreateButton(&slot, "ResetKeys", "");
        RectTransform::Of(b.gameObject()).Stretch();
        p.resetKeysButton = &b;
        // Here the same words serve twice, as the row's label and as the button's caption, so the
        // row is registered a second time. The key buttons above are not registered, since their
        // text depends on the binding and comes from RefreshKeyLabels.
        p.captions_.push_back({b.gameObject().GetComponentInChildren<Text>(true), &S::ResetKeys});
        b.onClick.AddListener([&p] {
            GameSettings& s = GameSettings::current();
            // With the default keys already in place there is nothing to report, so the owner
            // hears neither a click nor a change.
            if (s.keys == KeyBindings{}) return;
            s.ResetKeys();
            p.capturing_ = -1;
            p.RefreshKeyLabels();
            p.Changed();
        });
    }

    // Footer: apply and close.
    Button& apply = UIFactory::CreateButton(&box.transform(), "ApplyButton", "");
    // Anchored and pivoted at the bottom centre of the box, so the y position is the gap below the
    // button. Half of the footer's spare height centres it in the band: a button 60 units high
    // would sit at (110 - 60) / 2 = 25.
    RectTransform& art = RectTransform::Of(apply.gameObject());
    art.anchorMin = art.anchorMax = {0.5f, 0};
    art.pivot = {0.5f, 0};
    art.sizeDelta = {ui::kButtonWidth, ui::kButtonHeight};
    art.anchoredPosition = {0, (kFooterHeight - ui::kButtonHeight) * 0.5f};
    p.applyButton = &apply;
    p.captions_.push_back({apply.gameObject().GetComponentInChildren<Text>(true), &S::Apply});
    // The callback runs while the panel is still open, and the panel closes after it even if no
    // callback is set.
    apply.onClick.AddListener([&p] {
        if (p.cb_.apply) p.cb_.apply();
        p.Close();
    });

    // Filling comes after wiring without setting off the listeners, because FillExtras uses the
    // silent setters. The language here is a placeholder until Open translates again with the
    // current one.
    p.Wire();
    p.FillExtras(GameSettings::current());
    p.ShowTab(0);
    p.Translate(1, 1);
    root.SetActive(false);
    return p;
}

// Returns the empty slot at the right edge, which the caller fills with a control. The page must
// already exist, and `label` must outlive the panel because its address goes into the caption
// list. Setting both minimum and preferred height gives the column one fixed row height to work
// with.
Transform& SettingsPanel::Row(int page, const ui::Strs& label) {
    GameObject& row = UIFactory::CreateUIObject("Row", &pages_[size_t(page)]->transform());
    auto& le = row.AddComponent<ostrel::LayoutElement>();
    le.preferredHeight = le.minHeight = ui::kRowHeight;
    GameObject& labelGo = UIFactory::CreateUIObject("Label", &row.transform());
    Place(labelGo, {0, 0}, {0, 1}, {0, 0}, {ui::kLabelWidth, 0});
    Text& t = labelGo.AddComponent<Text>();
    t.fontSize = ui::kBodySize;
    t.color = ui::kLabelColor;
    t.alignment = TextAnchor::MiddleLeft;
    t.wordWrap = false;
    t.bestFit = true;
    captions_.push_back({&t, &label});
    GameObject& slot = UIFactory::CreateUIObject("Control", &row.transform());
    Place(slot, {1, 0}, {1, 1}, {-ui::kControlWidth, 0}, {0, 0});
    return slot.transform();
}

// The slider leaves 130 units free on the right: 110 for the value text and 20 as a gap. It starts
// at `lo`, and its value text stays empty until the first refresh.
Slider& SettingsPanel::SliderRow(int page, const ui::Strs& label, float lo, float hi, bool whole,
                                 std::function<std::string(float)> format) {
    Transform& slot = Row(page, label);
    Slider& s = UIFactory::CreateSlider(&slot, "Slider", lo, hi, lo, whole);
    Place(s.gameObject(), {0, 0}, {1, 1}, {0, 8}, {-130, -8});
    GameObject& valueGo = UIFactory::CreateUIObject("Value", &slot);
    Place(valueGo, {1, 0}, {1, 1}, {-110, 0}, {0, 0});
    Text& v = valueGo.AddComponent<Text>();
    v.fontSize = ui::kSmallSize;
    v.color = ui::kHintColor;
    v.alignment = TextAnchor::MiddleRight;
    v.wordWrap = false;
    // The closure is stored both in the slider's listener and in `valueLabels_`, so it holds Refs
    // it can test, not plain references, and does nothing once either widget is gone.
    ostrel::Ref<Slider> sr = &s;
    ostrel::Ref<Text> vr = &v;
    auto refresh = [sr, vr, format] {
        if (sr && vr) vr->text = format(sr->value());
    };
    s.onValueChanged.AddListener([refresh](float) { refresh(); });
    // Kept as well because a silent fill does not reach the listener; both fill methods run this
    // list at their end.
    valueLabels_.push_back(refresh);
    return s;
}

// The toggle gets an empty caption of its own, since the row's label already names it.
Toggle& SettingsPanel::ToggleRow(int page, const ui::Strs& label) {
    Transform& slot = Row(page, label);
    Toggle& t = UIFactory::CreateToggle(&slot, "Toggle", "");
    RectTransform::Of(t.gameObject()).Stretch();
    return t;
}

// `entries` sets how many blank options exist; their texts are written later by index. Zero is
// valid for a list the caller fills itself.
Dropdown& SettingsPanel::DropdownRow(int page, const ui::Strs& label, int entries) {
    Transform& slot = Row(page, label);
    Dropdown& d = UIFactory::CreateDropdown(&slot, "Dropdown", std::vector<std::string>(size_t(entries), ""));
    RectTransform::Of(d.gameObject()).Stretch();
    return d;
}

// Called once, from Build; a second call would add a second set of listeners and report each
// change twice. Listeners look up `cb_` at the moment they fire, so SetCallbacks takes effect
// without wiring again. An empty callback is skipped.
void SettingsPanel::Wire() {
    // The record's controls: the owner keeps the record.
    auto click = [this] {
        if (cb_.click) cb_.click();
    };
    // The owner's callback comes before the click, so the new value is already with the owner when
    // the sound is asked for. The other record controls follow the same order.
    sensitivitySlider->onValueChanged.AddListener([this, click](float v) {
        if (cb_.sensitivity) cb_.sensitivity(v);
        click();
    });
    soundToggle->onValueChanged.AddListener([this, click](bool v) {
        if (cb_.sound) cb_.sound(v);
        click();
    });
    textLanguageDropdown->onValueChanged.AddListener([this, click](int v) {
        if (cb_.textLang) cb_.textLang(v);
        click();
    });
    voiceLanguageDropdown->onValueChanged.AddListener([this, click](int v) {
        if (cb_.voiceLang) cb_.voiceLang(v);
        click();
    });
    textureQualityDropdown->onValueChanged.AddListener([this, click](int v) {
        if (cb_.textureQuality) cb_.textureQuality(v);
        click();
    });
    FXAAToggle->onValueChanged.AddListener([this, click](bool v) {
        if (cb_.fxaa) cb_.fxaa(v);
        click();
    });
    AOToggle->onValueChanged.AddListener([this, click](bool v) {
        if (cb_.ao) cb_.ao(v);
        click();
    });
    cameraHudToggle->onValueChanged.AddListener([this, click](bool v) {
        if (cb_.cameraHud) cb_.cameraHud(v);
        click();
    });

    // The extra controls write the live settings.
    auto slider = [this](Slider& s, float GameSettings::*field) {
        // The member pointer lets one listener body serve every float setting. It is captured by
        // value, and the settings object is fetched on each change instead of being held.
        s.onValueChanged.AddListener([this, field](float v) {
            GameSettings::current().*field = v;
            Changed();
        });
    };
    slider(*masterSlider, &GameSettings::masterVolume);
    slider(*musicSlider, &GameSettings::musicVolume);
    slider(*effectsSlider, &GameSettings::effectsVolume);
    slider(*voiceSlider, &GameSettings::voiceVolume);
    slider(*fovSlider, &GameSettings::fov);
    slider(*headBobSlider, &GameSettings::headBob);
    slider(*gammaSlider, &GameSettings::gamma);
    slider(*subtitleBackgroundSlider, &GameSettings::subtitleBackground);
    auto toggle = [this](Toggle& t, bool GameSettings::*field) {
        t.onValueChanged.AddListener([this, field](bool v) {
            GameSettings::current().*field = v;
            Changed();
        });
    };
    toggle(*invertYToggle, &GameSettings::invertY);
    toggle(*photosensitivityToggle, &GameSettings::photosensitivityMode);
    toggle(*soundCaptionsToggle, &GameSettings::soundCaptions);
    toggle(*vsyncToggle, &GameSettings::vsync);
    subtitleSizeDropdown->onValueChanged.AddListener([this](int v) {
        GameSettings::current().subtitleSize = v;
        Changed();
    });
    windowModeDropdown->onValueChanged.AddListener([this](int v) {
        // Entry 1 is borderless and any other value counts as windowed. FillExtras and
        // TranslateOptions rely on the same numbering.
        GameSettings::current().windowMode = v == 1 ? WindowMode::Borderless : WindowMode::Windowed;
        Changed();
    });
    resolutionDropdown->onValueChanged.AddListener([this](int v) {
        // Guards the lookup below: an index outside the list leaves the setting as it was and
        // reports nothing.
        if (v < 0 || v >= int(Resolutions().size())) return;
        GameSettings::current().resolution = Resolutions()[size_t(v)];
        Changed();
    });
    frameCapDropdown->onValueChanged.AddListener([this](int v) {
        if (v < 0 || v >= int(std::size(GameSettings::kFrameCaps))) return;
        // Stores the cap itself, not the entry number, so FillExtras has to search the table to
        // find the entry again.
        GameSettings::current().frameCap = GameSettings::kFrameCaps[v];
        Changed();
    });
}

// Callers write GameSettings::current() first, so an owner reading it from `extrasChanged` sees
// the new value.
void SettingsPanel::Changed() {
    if (cb_.click) cb_.click();
    if (cb_.extrasChanged) cb_.extrasChanged();
}

// The languages are shifted by one because entry 0 is the automatic choice: a stored -1 selects
// entry 0, and 1 (English) selects entry 2.
void SettingsPanel::FillFromRecord(const GameData& d) {
    sensitivitySlider->SetValue(d.sensitivity);
    soundToggle->SetIsOn(d.soundEnabled);
    textureQualityDropdown->SetValue(d.textureQuality);
    FXAAToggle->SetIsOn(d.fxaaEnabled);
    AOToggle->SetIsOn(d.aoEnabled);
    textLanguageDropdown->SetValue(d.textLang + 1);
    voiceLanguageDropdown->SetValue(d.voiceLang + 1);
    // A slider already at the right value fires nothing, so its text would stay blank or stale
    // without this pass.
    for (auto& f : valueLabels_) f();
}

// Uses the silent setters so that showing the settings neither plays clicks nor writes values back
// to where they came from.
void SettingsPanel::FillExtras(const GameSettings& s) {
    masterSlider->SetValueWithoutNotify(s.masterVolume);
    musicSlider->SetValueWithoutNotify(s.musicVolume);
    effectsSlider->SetValueWithoutNotify(s.effectsVolume);
    voiceSlider->SetValueWithoutNotify(s.voiceVolume);
    fovSlider->SetValueWithoutNotify(s.fov);
    headBobSlider->SetValueWithoutNotify(s.headBob);
    gammaSlider->SetValueWithoutNotify(s.gamma);
    subtitleBackgroundSlider->SetValueWithoutNotify(s.subtitleBackground);
    invertYToggle->SetIsOnWithoutNotify(s.invertY);
    photosensitivityToggle->SetIsOnWithoutNotify(s.photosensitivityMode);
    soundCaptionsToggle->SetIsOnWithoutNotify(s.soundCaptions);
    vsyncToggle->SetIsOnWithoutNotify(s.vsync);
    subtitleSizeDropdown->SetValueWithoutNotify(s.subtitleSize);
    windowModeDropdown->SetValueWithoutNotify(s.windowMode == WindowMode::Borderless ? 1 : 0);
    // An empty resolution is the default window size, shown as the closest offered entry.
    const std::string res = s.resolution.empty() ? "1280x720" : s.resolution;
    // A size that is not offered falls back to entry 0 in the display, while the stored setting
    // stays as it is until the player picks another. "2560x1440" gives 3; "1024x768" finds no
    // match and shows 0.
    int resIndex = 0;
    for (size_t i = 0; i < Resolutions().size(); ++i)
        if (Resolutions()[i] == res) resIndex = int(i);
    resolutionDropdown->SetValueWithoutNotify(resIndex);
    // A cap missing from the table is shown as entry 1.
    int capIndex = 1;
    for (size_t i = 0; i < std::size(GameSettings::kFrameCaps); ++i)
        if (GameSettings::kFrameCaps[i] == s.frameCap) capIndex = int(i);
    frameCapDropdown->SetValueWithoutNotify(capIndex);
    RefreshKeyLabels();
    for (auto& f : valueLabels_) f();
}

// Remembers the language because key labels are redrawn later, outside any translation, and need
// it for the prompt. Captions whose text object is gone are skipped.
void SettingsPanel::Translate(int lang, int autoLangId) {
    lang_ = lang;
    autoLang_ = autoLangId;
    for (Caption& c : captions_)
        if (c.text) c.text->text = std::string(ui::Str(*c.strs, lang));
    TranslateOptions();
    RefreshKeyLabels();
}

// Rewrites option texts in place and keeps their number and order, so the selected index still
// means the same choice. RefreshShownValue follows each list because the texts are written
// straight into `options`.
void SettingsPanel::TranslateOptions() {
    const int L = lang_;
    auto& tq = textureQualityDropdown->options;
    tq[0].text = GlobalLangData::Get(GlobalLangData::LowQualityStrs, L);
    tq[1].text = GlobalLangData::Get(GlobalLangData::HighQualityStrs, L);
    textureQualityDropdown->RefreshShownValue();
    const std::string autoWord = GlobalLangData::Get(GlobalLangData::AutoStrs, L);
    // Automatic voice follows the text language when it is Russian or English, else English.
    const int voiceAuto = L == 0 || L == 1 ? L : 1;
    // The two automatic entries can name different languages. With the panel in Spanish (2), the
    // text list names whatever `autoLang_` holds, while the voice list names English.
    auto& tl = textLanguageDropdown->options;
    auto& vl = voiceLanguageDropdown->options;
    tl[0].text = autoWord + " - " + GlobalLangData::Get(GlobalLangData::LangNames, autoLang_);
    vl[0].text = autoWord + " - " + GlobalLangData::Get(GlobalLangData::LangNames, voiceAuto);
    // Language k sits at entry k + 1, so Spanish (2) is entry 3. The names are taken directly,
    // without the panel's language, and read the same in every translation.
    for (int k = 0; k < 4; ++k)
        tl[size_t(k + 1)].text = vl[size_t(k + 1)].text = std::string(GlobalLangData::LangNames[size_t(k)]);
    textLanguageDropdown->RefreshShownValue();
    voiceLanguageDropdown->RefreshShownValue();
    auto& ss = subtitleSizeDropdown->options;
    ss[0].text = ui::Str(S::Small, L);
    ss[1].text = ui::Str(S::Medium, L);
    ss[2].text = ui::Str(S::Large, L);
    subtitleSizeDropdown->RefreshShownValue();
    auto& wm = windowModeDropdown->options;
    wm[0].text = ui::Str(S::Windowed, L);
    wm[1].text = ui::Str(S::Borderless, L);
    windowModeDropdown->RefreshShownValue();
    auto& fc = frameCapDropdown->options;
    // A cap of 0 stands for no limit and shows the translated word; a cap of 60 would read "60
    // FPS".
    for (size_t i = 0; i < fc.size(); ++i)
        fc[i].text = GameSettings::kFrameCaps[i] == 0 ? std::string(ui::Str(S::Unlimited, L))
                                                      : std::to_string(GameSettings::kFrameCaps[i]) + " FPS";
    frameCapDropdown->RefreshShownValue();
}

// Must run after each change to `capturing_` or to the bindings, since it alone decides between
// the prompt and the key's name. The keys are read from the live settings.
void SettingsPanel::RefreshKeyLabels() {
    const GameSettings& s = GameSettings::current();
    for (int a = 0; a < kKeyActionCount; ++a) {
        Button* b = keyButtons[size_t(a)].get();
        if (!b) continue;
        Text* t = b->gameObject().GetComponentInChildren<Text>(true);
        if (!t) continue;
        t->text = a == capturing_ ? std::string(ui::Str(S::PressKey, lang_))
                                  : std::string(ostrel::KeyName(s.KeyFor(KeyAction(a))));
    }
}

// An index outside 0 to 3 is ignored, leaving the current tab in place. Otherwise one page is
// activated and the other three are hidden, with the button colours set in the same pass.
void SettingsPanel::ShowTab(int tab) {
    if (tab < 0 || tab > 3) return;
    tab_ = tab;
    for (int i = 0; i < 4; ++i) {
        pages_[size_t(i)]->SetActive(i == tab);
        if (Button* b = tabs_[size_t(i)].get())
            if (auto* img = b->gameObject().GetComponent<Image>())
                img->color = i == tab ? ui::kTabActiveColor : ui::kTabIdleColor;
    }
}

// Values and captions are set before the panel becomes active, so it appears already up to date.
// The tab from the last visit stays selected, and the record's controls are left to
// FillFromRecord.
void SettingsPanel::Open() {
    if (!root_) return;
    FillExtras(GameSettings::current());
    // The language may have changed since the panel was last shown (the record loads late).
    Translate(GameData::TextLang(), BrevoltGamesSDK::AutoLangId);
    root_->SetActive(true);
}

// Drops a pending key choice, so that a key pressed after the panel is opened again is not taken
// as a binding. The list flag is cleared too, or an old value could claim Escape on the next
// opening.
void SettingsPanel::Close() {
    capturing_ = -1;
    listOpenLastFrame_ = false;
    RefreshKeyLabels();
    if (root_) root_->SetActive(false);
}

bool SettingsPanel::isOpen() const { return root_ && root_->activeSelf(); }

// Example: a list is open at the end of frame 10, so the flag is true. Escape closes it early in
// frame 11; AnyListOpen is now false, but the flag still claims the key and the owner can leave
// the panel open. LateUpdate of frame 11 clears the flag.
bool SettingsPanel::wantsEscape() const {
    if (capturingKey()) return true;
    // The interface handles Escape before any Update: a list it has just closed counts too.
    return isOpen() && (listOpenLastFrame_ || AnyListOpen());
}

// The dropdowns are listed by hand: a new one must be added here, or Escape on its open list would
// not be claimed by the panel.
bool SettingsPanel::AnyListOpen() const {
    for (const ostrel::Ref<Dropdown>* d :
         {&textLanguageDropdown, &voiceLanguageDropdown, &textureQualityDropdown, &subtitleSizeDropdown,
          &windowModeDropdown, &resolutionDropdown, &frameCapDropdown})
        if (*d && (*d)->IsExpanded()) return true;
    return false;
}

// Samples the lists late in the frame, so the value lasts through the next frame's input handling
// and updates.
void SettingsPanel::LateUpdate() { listOpenLastFrame_ = AnyListOpen(); }

// Does nothing unless a key button is waiting, and skips the frame in which it was clicked, so a
// mouse press or key that activated the button is not taken as the choice.
void SettingsPanel::Update() {
    if (capturing_ < 0 || int(ostrel::Time::frameCount()) == captureFrame_) return;
    // Tested before the scan below, which would otherwise bind Escape like any other key.
    if (Input::GetKeyDown(Key::Escape)) {  // keeps the old key
        capturing_ = -1;
        RefreshKeyLabels();
        return;
    }
    // Starts at 1, so code 0 is never bound. If two keys go down in the same frame, the lower code
    // wins and the scan stops there.
    for (int k = 1; k < ostrel::kKeyCount; ++k) {
        if (!Input::GetKeyDown(Key(k))) continue;
        GameSettings& s = GameSettings::current();
        // The whole set is copied and compared, not just one action, so any effect of Rebind on
        // the bindings counts as a change. If nothing differs, the wait ends without a click or a
        // report.
        const KeyBindings before = s.keys;
        s.Rebind(KeyAction(capturing_), Key(k));
        capturing_ = -1;
        RefreshKeyLabels();
        if (!(s.keys == before)) Changed();
        return;
    }
}

}  // namespace kelvane
