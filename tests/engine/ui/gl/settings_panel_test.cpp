// A settings panel with every widget, drawn by the real renderer in an off-screen window.
// Labels in Russian, Spanish and Portuguese must come out as glyphs (no '?' boxes, ink where
// each label is). The frames are written as PNGs next to the test binary for a human look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input_simulator.h"
#include "engine/render/camera.h"
#include "engine/render/text/font_atlas.h"
#include "engine/render/text/text_layout.h"
#include "engine/render/window.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"

namespace ostrel {
namespace {

// Builds a settings panel in a hidden window, renders it and checks the captured pixels. The
// fixture opens the window, adds a camera and builds the panel before each test. The build keeps
// raw pointers to the widgets and collects the texts to check in one list. A test steps the
// harness to draw, then compares widget rectangles with image pixels through two helpers, one
// counting bright pixels and one averaging colour. Rectangles have their origin at the bottom
// while image rows start at the top, so both helpers flip y.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class SettingsPanel : public ::testing::Test {
protected:
    // A failed assertion here returns before the build, and gtest then skips the test body, so the
    // widget pointers are not used while they are still null.
    void SetUp() override {
        WindowDesc d;
        d.width = kWidth;
        d.height = kHeight;
        d.hidden = true;
        d.vsync = false;
        d.title = "ui test";
        std::string error;
        ASSERT_TRUE(OpenWindow(d, &error)) << error;
        auto& cam = GameObject::Create("Main Camera").AddComponent<Camera>();
        cam.backgroundColor = {0.06f, 0.07f, 0.06f, 1};
        Build();
    }
    // Simulated input is reached through static calls rather than through the fixture, so it is
    // released even when an assertion ends a test between a press and its release.
    void TearDown() override { InputSimulator::ReleaseAll(); }

    FrameImage Render() {
        FrameImage img;
        // The capture is requested before the step because it applies to the next frame drawn. The
        // image is passed by address and has to stay alive until that step is done.
        CaptureNextFrame(&img);
        h.Step();
        return img;
    }

    // A labelled row: label on the left, the control at a fixed width on the right.
    Transform* Row(Transform* parent, const std::string& label) {
        const Theme& th = Theme::current();
        GameObject& row = UIFactory::CreateUIObject("Row", parent);
        auto& g = row.AddComponent<HorizontalLayoutGroup>();
        g.spacing = th.spacing * 2;
        g.childForceExpandHeight = true;
        auto& le = row.AddComponent<LayoutElement>();
        le.preferredHeight = th.controlHeight;
        Text& t = UIFactory::CreateText(&row.transform(), "Label", label);
        // The label is the flexible child of the row, so it takes the width left over and pushes
        // the fixed-width control to the right edge.
        t.gameObject().AddComponent<LayoutElement>().flexibleWidth = 1;
        // Each row registers its own label, so callers add only the texts that lie inside the
        // controls.
        labels.push_back(&t);
        return &row.transform();
    }
    // Pins the width of a control and returns the same control, so the call can wrap a factory
    // call. An element already on the object is reused, which leaves one set of layout values to
    // obey. Anything with a gameObject() fits, as the loading bar's RectTransform shows.
    template <typename W> W& Fixed(W& w, float width) {
        auto* le = w.gameObject().template GetComponent<LayoutElement>();
        if (!le) le = &w.gameObject().template AddComponent<LayoutElement>();
        le->preferredWidth = width;
        // With no flexible share, the control leaves all spare width to the row's label.
        le->flexibleWidth = 0;
        return w;
    }

    void Build() {
        const Theme& th = Theme::current();
        GameObject& canvas = UIFactory::CreateCanvas("Canvas");
        Image& panel = UIFactory::CreatePanel(&canvas.transform(), "SettingsPanel");
        RectTransform& pr = RectTransform::Of(panel.gameObject());
        // Both anchors sit on the centre of the canvas, so sizeDelta is the panel's full size. The
        // size is in canvas units: 1020 would not fit in 720 window pixels without the canvas
        // scale.
        pr.anchorMin = pr.anchorMax = {0.5f, 0.5f};
        pr.sizeDelta = {1240, 1020};
        pr.anchoredPosition = {};
        auto& v = panel.gameObject().AddComponent<VerticalLayoutGroup>();
        v.padding = {th.panelPadding, th.panelPadding, th.panelPadding, th.panelPadding};
        v.spacing = th.spacing;
        v.childForceExpandWidth = true;

        Text& title = UIFactory::CreateText(&panel.transform(), "Title", "Настройки", th.titleSize,
                                            TextAnchor::MiddleCenter);
        title.gameObject().AddComponent<LayoutElement>().preferredHeight = 76;
        labels.push_back(&title);

        // Row() runs first, as an argument, and adds the row to the panel, so rows stack in the
        // order of these statements. The value 2 in the range 0.1 to 4 puts the fill near 49 %,
        // which leaves a wide area for the colour check.
        slider = &Fixed(UIFactory::CreateSlider(Row(&panel.transform(), "Чувствительность мыши"), "Sensitivity", 0.1f,
                                                4, 2),
                        460);
        sound = &Fixed(UIFactory::CreateToggle(Row(&panel.transform(), "Sonido"), "Sound", "Activado", true), 460);
        labels.push_back(sound->GetComponentInChildren<Text>());
        textLang = &Fixed(UIFactory::CreateDropdown(Row(&panel.transform(), "Idioma do texto"), "TextLang",
                                                    {"Automático - Português (Br)", "Русский", "English", "Español",
                                                     "Português (Br)"}),
                          460);
        // The dropdown test depends on this list: it expects five inked entries and picks index 1,
        // "Русский".
        voiceLang = &Fixed(UIFactory::CreateDropdown(Row(&panel.transform(), "Idioma de la voz"), "VoiceLang",
                                                     {"Automático - English", "Русский", "English", "Español",
                                                      "Português (Br)"}),
                           460);
        quality = &Fixed(UIFactory::CreateDropdown(Row(&panel.transform(), "Качество текстур"), "Quality",
                                                   {"Низкое Качество", "Высокое Качество"}),
                         460);
        // Selects "Высокое Качество" without calling change listeners, so the caption differs from
        // the first option.
        quality->SetValueWithoutNotify(1);
        fxaa = &Fixed(UIFactory::CreateToggle(Row(&panel.transform(), "Suavizado FXAA"), "FXAA", "Sí", true), 460);
        ao = &Fixed(UIFactory::CreateToggle(Row(&panel.transform(), "Oclusão de ambiente"), "AO", "Não", false), 460);
        // The list holds pointers and the strings are read during the test, so a caption is
        // checked with the text it shows then.
        for (Dropdown* d : {textLang, voiceLang, quality}) labels.push_back(d->captionText.get());

        Transform* loadRow = Row(&panel.transform(), "Carregando… 60%");
        GameObject& barBox = UIFactory::CreateUIObject("LoadingBar", loadRow);
        Fixed(RectTransform::Of(barBox), 460);
        Image& track = UIFactory::CreateImage(&barBox.transform(), "Track", th.trackColor);
        // The track covers the middle 30 % of the box height, from 35 % to 65 %, and the full
        // width.
        RectTransform::Of(track.gameObject()).anchorMin = {0, 0.35f};
        RectTransform::Of(track.gameObject()).anchorMax = {1, 0.65f};
        bar = &UIFactory::CreateImage(&track.transform(), "Fill", th.accentColor);
        bar->type = ImageType::Filled;
        // The amount changes how much of the image is painted, not its rectangle. The test can
        // therefore sample both the filled and the empty part from the same rectangle.
        bar->fillAmount = 0.6f;

        GameObject& docBox = UIFactory::CreateUIObject("DocumentBox", &panel.transform());
        docBox.AddComponent<LayoutElement>().preferredHeight = 170;
        UIFactory::CreatePanel(&docBox.transform(), "DocumentFrame");
        ScrollRect& view = UIFactory::CreateScrollView(&docBox.transform(), "Document");
        RectTransform::Of(view.gameObject()).Stretch(10);
        doc = &UIFactory::CreateText(&view.content->transform(), "Text",
                                     "Запись 3. Свет на девятом этаже снова погас. Я слышу шаги сверху, "
                                     "хотя выше никого нет. Nota: no mires atrás. Aviso: não olhe para trás. "
                                     "Лестница не кончается, и каждый пролёт темнее прежнего.",
                                     th.smallSize, TextAnchor::UpperLeft);
        RectTransform::Of(doc->gameObject()).Stretch(6);
        // The content is 260 units high in a box of 170, so the document is taller than the view
        // it scrolls in.
        view.content->sizeDelta = {0, 260};
        labels.push_back(doc);

        GameObject& buttons = UIFactory::CreateUIObject("Buttons", &panel.transform());
        auto& hg = buttons.AddComponent<HorizontalLayoutGroup>();
        hg.spacing = th.spacing * 2;
        hg.childForceExpandWidth = true;
        hg.childForceExpandHeight = true;
        buttons.AddComponent<LayoutElement>().preferredHeight = th.controlHeight;
        apply = &UIFactory::CreateButton(&buttons.transform(), "Apply", "Aplicar");
        back = &UIFactory::CreateButton(&buttons.transform(), "Back", "Voltar");
        wipe = &UIFactory::CreateButton(&buttons.transform(), "Wipe", "Удалить данные (3)");
        // A disabled button gets a dimmer label, which the test measures with a lower threshold
        // and compares with the Apply button.
        wipe->interactable = false;
        for (Button* b : {apply, back, wipe}) labels.push_back(b->GetComponentInChildren<Text>());
    }

    // Declared first, so the harness exists before SetUp() opens the window and is destroyed after
    // the other members. The pointers below own nothing.
    testing::Harness h;
    std::vector<Text*> labels;
    Slider* slider = nullptr;
    Toggle *sound = nullptr, *fxaa = nullptr, *ao = nullptr;
    Dropdown *textLang = nullptr, *voiceLang = nullptr, *quality = nullptr;
    Image* bar = nullptr;
    Text* doc = nullptr;
    Button *apply = nullptr, *back = nullptr, *wipe = nullptr;
};

// Pixels of `r` (window pixels, origin bottom-left) brighter than `threshold`.
int BrightPixels(const FrameImage& img, const Rect& r, float threshold) {
    int n = 0;
    // The rectangle is cut to the image and its far edge rounded up, so partly covered pixels
    // count. A rectangle wholly outside gives an empty loop and 0.
    const int x0 = std::max(0, int(r.x)), x1 = std::min(img.width, int(std::ceil(r.xMax())));
    const int y0 = std::max(0, int(r.y)), y1 = std::min(img.height, int(std::ceil(r.yMax())));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Rows are stored top first while y counts from the bottom: in a 720-pixel image, y =
            // 0 reads row 719. Each pixel takes four bytes.
            const uint8_t* p = &img.rgba[(size_t(img.height - 1 - y) * size_t(img.width) + size_t(x)) * 4];
            const float lum = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
            if (lum > threshold) ++n;
        }
    return n;
}

// Averages each channel over the rectangle, on a scale of 0 to 1. The loops are not cut to the
// image, so the rectangle must lie inside it. Both ends are truncated, so a fractional last column
// or row is left out.
Color MeanColor(const FrameImage& img, const Rect& r) {
    double s[3] = {0, 0, 0};
    int n = 0;
    for (int y = int(r.y); y < int(r.yMax()); ++y)
        for (int x = int(r.x); x < int(r.xMax()); ++x) {
            const uint8_t* p = &img.rgba[(size_t(img.height - 1 - y) * size_t(img.width) + size_t(x)) * 4];
            for (int k = 0; k < 3; ++k) s[k] += p[k] / 255.0;
            ++n;
        }
    // A rectangle smaller than a pixel can give no samples, and then the default colour is
    // returned instead of dividing by zero.
    return n ? Color{float(s[0] / n), float(s[1] / n), float(s[2] / n), 1} : Color{};
}

TEST_F(SettingsPanel, EveryWidgetDrawsAndEveryLabelShowsItsGlyphs) {
    // The first frame after the build is thrown away and the second one is measured.
    Render();
    const FrameImage img = Render();
    // The rectangles are used directly as pixel positions, so the image must have exactly the
    // window's size before anything is sampled.
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    WritePng("ui_settings_panel.png", img);
    EXPECT_EQ(Screen::width(), kWidth);

    for (Text* t : labels) {
        ASSERT_NE(t, nullptr);
        SCOPED_TRACE(t->text);
        std::vector<char32_t> cps;
        DecodeUtf8(t->text, cps);
        // Ink alone cannot tell a letter from a replacement box, so each code point is also looked
        // up in the font.
        for (char32_t cp : cps) EXPECT_TRUE(t->font().HasGlyph(cp)) << "U+" << std::hex << uint32_t(cp);
        // Ink where the label's characters are: the off-white strokes stand out of the panel.
        const TextLayout& info = t->textInfo();
        const RectGeometry g = RectTransform::Of(t->gameObject()).geometry();
        // The box starts inverted, with its minimum at 1e9 and its maximum at -1e9, so the first
        // visible character sets all four edges. Width and height are filled in after the loop.
        Rect ink = {1e9f, 1e9f, 0, 0};
        float x1 = -1e9f, y1 = -1e9f;
        int visible = 0;
        for (const TextCharacterInfo& c : info.characters) {
            // Spaces leave no ink and would raise the number of bright pixels demanded below.
            if (!c.isVisible) continue;
            const Vec2 a = g.LocalToScreen(c.bottomLeft), b = g.LocalToScreen(c.topRight);
            ink.x = std::min(ink.x, a.x);
            ink.y = std::min(ink.y, a.y);
            x1 = std::max(x1, b.x);
            y1 = std::max(y1, b.y);
            ++visible;
        }
        // Without a visible character the box would still be inverted, so the checks below would
        // mean nothing.
        ASSERT_GT(visible, 0);
        ink.width = x1 - ink.x;
        ink.height = y1 - ink.y;
        // The document can be longer than its rectangle, so only the part inside that rectangle is
        // measured.
        if (t == doc) ink = Rect::Intersect(ink, RectTransform::Of(doc->gameObject()).worldRect());
        const int bright = BrightPixels(img, ink, t == wipe->GetComponentInChildren<Text>() ? 0.25f : 0.5f);
        // "Sonido" has 6 visible glyphs, so it needs more than 24 bright pixels. The next check
        // sets the upper limit: in a box of 100 by 20 pixels, fewer than 1200 may be bright.
        EXPECT_GT(bright, visible * 4) << "each glyph leaves some bright pixels";
        EXPECT_LT(float(bright), ink.width * ink.height * 0.6f) << "strokes, not a filled box";
    }

    // The slider's red fill, the loading bar at 60 %, the disabled button darker than the others.
    const Color fill = MeanColor(img, slider->fillRect->worldRect());
    EXPECT_GT(fill.r, 2 * fill.g);
    const Rect barRect = RectTransform::Of(bar->gameObject()).worldRect();
    // Both samples stay a tenth of the width away from the 60 % edge. For a bar 300 pixels wide,
    // the fill ends at 180, this sample covers 2 to 152 and the empty one 210 to 285. The small
    // insets keep blended border pixels out.
    const Color filled = MeanColor(img, {barRect.x + 2, barRect.y + 1, barRect.width * 0.5f, barRect.height - 2});
    const Color empty = MeanColor(img, {barRect.x + barRect.width * 0.7f, barRect.y + 1, barRect.width * 0.25f,
                                        barRect.height - 2});
    EXPECT_GT(filled.r, empty.r + 0.2f);
    const Rect wr = RectTransform::Of(wipe->gameObject()).worldRect();
    const Rect ar = RectTransform::Of(apply->gameObject()).worldRect();
    // The disabled label has more characters than "Aplicar", so it can have fewer bright pixels
    // only if it is really dimmed.
    EXPECT_LT(BrightPixels(img, wr, 0.5f), BrightPixels(img, ar, 0.5f));
}

TEST_F(SettingsPanel, AnOpenDropdownListDrawsOverThePanel) {
    Render();
    // The list is opened after one frame, so the panel has already been through a step. Another
    // frame passes before the captured one.
    voiceLang->Show();
    Render();
    const FrameImage img = Render();
    WritePng("ui_settings_dropdown.png", img);
    GameObject* list = voiceLang->listObject();
    ASSERT_NE(list, nullptr);
    const Rect lr = RectTransform::Of(*list).worldRect();
    // y grows upwards, so opening below means that the top of the list is no higher than the
    // bottom of the dropdown, with one pixel of tolerance.
    EXPECT_LT(lr.yMax(), RectTransform::Of(voiceLang->gameObject()).worldRect().y + 1) << "opens below";
    // Entry texts inside the list are drawn on top of the rows underneath.
    int inked = 0;
    for (Text* t : list->GetComponentsInChildren<Text>())
        if (BrightPixels(img, RectTransform::Of(t->gameObject()).worldRect(), 0.5f) > 20) ++inked;
    // One text for each of the five options. An entry hidden behind the rows would lack its own
    // ink.
    EXPECT_EQ(inked, 5);
    // Choosing through the pointer closes it and shows the entry.
    Transform* item = list->transform().Find("Viewport/Content/Item 1");
    // Items are numbered from 0, so "Item 1" is the second option. The pointer is used right
    // below, so a missing item has to end the test here.
    ASSERT_NE(item, nullptr);
    InputSimulator::SetMousePosition(RectTransform::Of(item->gameObject()).worldRect().center());
    // Press and release each get their own step, so the event pass sees the button down in one
    // frame and up in the next.
    InputSimulator::PressMouseButton(MouseButton::Left);
    h.Step();
    InputSimulator::ReleaseMouseButton(MouseButton::Left);
    h.Step();
    EXPECT_EQ(voiceLang->value(), 1);
    EXPECT_EQ(voiceLang->captionText->text, "Русский");
    EXPECT_FALSE(voiceLang->IsExpanded());
}

}  // namespace
}  // namespace ostrel
