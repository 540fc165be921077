/*
 * Builds widgets bottom-up from small helpers: an object with a RectTransform, a size, a
 * background image, the behaviour component and child parts, with the behaviour pointed at the
 * parts it drives. Measurements and textures come mostly from the theme, so a change there reaches
 * widgets built afterwards. Toggle, slider, dropdown and scrollbar receive their starting value
 * last, through silent setters, once their parts are connected. The scroll view reuses the
 * scrollbar builder and then overrides its placement.
 */
#include "engine/ui/ui_factory.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/toggle.h"

namespace ostrel {
namespace {

const Theme& T() { return Theme::current(); }

// `tex` should be one of the theme's bordered textures: the same borderPixels (6 texels) is cut
// from every side, so the middle stretches with the control while the corners keep their shape.
Image& SlicedImage(GameObject& go, const TexturePtr& tex) {
    Image& img = go.AddComponent<Image>();
    img.texture = tex;
    img.type = ImageType::Sliced;
    const float b = T().borderPixels;
    img.border = {b, b, b, b};
    img.borderScale = 1.0f;
    return img;
}

// The size is given twice because sizeDelta serves a control standing alone, while a layout group
// reads the LayoutElement. Minimum and preferred height are equal, so the element never asks for
// less than `height`; the width is only a preference.
void ControlSize(GameObject& go, float height) {
    RectTransform& rt = RectTransform::Of(go);
    rt.sizeDelta = {T().controlWidth, height};
    LayoutElement& le = go.AddComponent<LayoutElement>();
    le.minHeight = height;
    le.preferredHeight = height;
    le.preferredWidth = T().controlWidth;
}

// Raycasts find graphics, not bare rectangles, so a control without a background of its own needs
// this image to be clickable across its whole area, gaps between parts included.
Image& Invisible(GameObject& go) {
    Image& img = go.AddComponent<Image>();
    img.color = Color::Clear();  // takes the pointer without drawing
    return img;
}

}  // namespace

GameObject& UIFactory::CreateCanvas(std::string name, int sortOrder) {
    GameObject& go = GameObject::Create(std::move(name));
    go.AddComponent<RectTransform>();
    Canvas& c = go.AddComponent<Canvas>();
    c.sortOrder = sortOrder;
    return go;
}

GameObject& UIFactory::CreateUIObject(std::string name, Transform* parent) {
    GameObject& go = GameObject::Create(std::move(name), parent);
    go.AddComponent<RectTransform>();
    return go;
}

Image& UIFactory::CreatePanel(Transform* parent, std::string name) {
    GameObject& go = CreateUIObject(std::move(name), parent);
    RectTransform::Of(go).Stretch();
    return SlicedImage(go, T().panelTexture);
}

Image& UIFactory::CreateImage(Transform* parent, std::string name, Color color, TexturePtr texture) {
    GameObject& go = CreateUIObject(std::move(name), parent);
    RectTransform::Of(go).Stretch();
    Image& img = go.AddComponent<Image>();
    img.color = color;
    img.texture = std::move(texture);
    return img;
}

Text& UIFactory::CreateText(Transform* parent, std::string name, std::string text, float fontSize,
                            TextAnchor alignment) {
    GameObject& go = CreateUIObject(std::move(name), parent);
    RectTransform::Of(go).Stretch();
    Text& t = go.AddComponent<Text>();
    t.text = std::move(text);
    // Negative sizes select the body size too, not just 0.
    t.fontSize = fontSize > 0 ? fontSize : T().bodySize;
    t.color = T().textColor;
    t.alignment = alignment;
    return t;
}

Button& UIFactory::CreateButton(Transform* parent, std::string name, std::string label) {
    GameObject& go = CreateUIObject(std::move(name), parent);
    ControlSize(go, T().controlHeight);
    Image& bg = SlicedImage(go, T().controlTexture);
    Button& b = go.AddComponent<Button>();
    b.targetGraphic = &bg;
    Text& t = CreateText(&go.transform(), "Label", std::move(label), 0, TextAnchor::MiddleCenter);
    // Half the field inset, 18 * 0.5 = 9 units a side, which leaves the label 402 × 42 units
    // inside a 420 × 60 button.
    RectTransform::Of(t.gameObject()).Stretch(T().textInset * 0.5f);
    // Kept to one line, since the control's height is fixed; a label that is too long is fitted by
    // size instead.
    t.wordWrap = false;
    t.bestFit = true;
    return b;
}

Toggle& UIFactory::CreateToggle(Transform* parent, std::string name, std::string label, bool isOn) {
    const Theme& th = T();
    GameObject& go = CreateUIObject(std::move(name), parent);
    ControlSize(go, th.controlHeight);
    Invisible(go);
    Toggle& tg = go.AddComponent<Toggle>();

    GameObject& box = CreateUIObject("Background", &go.transform());
    RectTransform& boxRt = RectTransform::Of(box);
    // Anchors and pivot meet at the middle of the left edge, so the 40-unit box sits flush left
    // with 10 units above and below it in a 60-unit row.
    boxRt.anchorMin = boxRt.anchorMax = {0, 0.5f};
    boxRt.pivot = {0, 0.5f};
    boxRt.sizeDelta = {th.checkBoxSize, th.checkBoxSize};
    boxRt.anchoredPosition = {0, 0};
    Image& boxImg = SlicedImage(box, th.controlTexture);

    GameObject& mark = CreateUIObject("Checkmark", &box.transform());
    RectTransform::Of(mark).Stretch(3);
    Image& markImg = mark.AddComponent<Image>();
    markImg.texture = th.checkTexture;
    // The tick is decoration: leaving it out of raycasts lets the pointer reach the box beneath
    // it.
    markImg.raycastTarget = false;

    Text& t = CreateText(&go.transform(), "Label", std::move(label));
    RectTransform& lrt = RectTransform::Of(t.gameObject());
    // CreateText stretched the label over the whole row; moving its left edge to 40 + 14 = 54
    // units clears the box and one spacing.
    lrt.SetOffsetMin({th.checkBoxSize + th.spacing, 0});
    t.wordWrap = false;

    tg.targetGraphic = &boxImg;
    tg.graphic = &markImg;
    // Must follow the assignment of `graphic`, through which the setter shows or hides the tick.
    // Called earlier, it would leave the tick of a toggle created off visible until the next
    // update.
    tg.SetIsOnWithoutNotify(isOn);
    return tg;
}

Slider& UIFactory::CreateSlider(Transform* parent, std::string name, float minValue, float maxValue, float value,
                                bool wholeNumbers) {
    const Theme& th = T();
    GameObject& go = CreateUIObject(std::move(name), parent);
    ControlSize(go, th.controlHeight);
    Invisible(go);
    Slider& s = go.AddComponent<Slider>();

    // Makes a vertically centred strip as wide as the control less one knob: 420 - 34 = 386 units.
    // The 17 units left free at each end let a knob centred on the strip's end stay inside the
    // control.
    auto band = [&](const char* n, float height) -> GameObject& {
        GameObject& o = CreateUIObject(n, &go.transform());
        RectTransform& rt = RectTransform::Of(o);
        rt.anchorMin = {0, 0.5f};
        rt.anchorMax = {1, 0.5f};
        rt.sizeDelta = {-th.knobSize, height};
        rt.anchoredPosition = {};
        return o;
    };
    GameObject& bg = band("Background", th.sliderTrackHeight);
    Image& bgImg = bg.AddComponent<Image>();
    bgImg.color = th.trackColor;
    bgImg.raycastTarget = false;

    GameObject& fillArea = band("Fill Area", th.sliderTrackHeight);
    GameObject& fill = CreateUIObject("Fill", &fillArea.transform());
    // Adds nothing to the span of the anchors, so the fill's size is decided by its anchors alone.
    RectTransform::Of(fill).sizeDelta = {0, 0};
    Image& fillImg = fill.AddComponent<Image>();
    fillImg.color = th.accentColor;
    fillImg.raycastTarget = false;

    GameObject& slide = band("Handle Slide Area", th.knobSize);
    GameObject& handle = CreateUIObject("Handle", &slide.transform());
    // The width is fixed at one knob; the height comes from the anchors within the slide area,
    // which is itself one knob high.
    RectTransform::Of(handle).sizeDelta = {th.knobSize, 0};
    Image& knob = handle.AddComponent<Image>();
    knob.texture = th.knobTexture;

    s.fillRect = &RectTransform::Of(fill);
    s.handleRect = &RectTransform::Of(handle);
    s.targetGraphic = &knob;
    // Range and step go in before the value, so the value meets its final limits and not the
    // defaults.
    s.SetMinValue(minValue);
    s.SetMaxValue(maxValue);
    s.SetWholeNumbers(wholeNumbers);
    s.SetValueWithoutNotify(value);
    return s;
}

Dropdown& UIFactory::CreateDropdown(Transform* parent, std::string name, const std::vector<std::string>& options) {
    const Theme& th = T();
    GameObject& go = CreateUIObject(std::move(name), parent);
    ControlSize(go, th.controlHeight);
    Image& bg = SlicedImage(go, th.controlTexture);
    Dropdown& d = go.AddComponent<Dropdown>();
    d.targetGraphic = &bg;

    Text& caption = CreateText(&go.transform(), "Label", "");
    RectTransform& crt = RectTransform::Of(caption.gameObject());
    crt.SetOffsetMin({th.textInset, 0});
    // Keeps 18 * 2 + 24 = 60 units free on the right: the arrow's margin, the 24-unit arrow and a
    // gap before it. The caption is left 420 - 18 - 60 = 342 units.
    crt.SetOffsetMax({-(th.textInset * 2 + 24), 0});
    caption.wordWrap = false;
    caption.bestFit = true;  // long language names shrink rather than run under the arrow

    GameObject& arrow = CreateUIObject("Arrow", &go.transform());
    RectTransform& art = RectTransform::Of(arrow);
    art.anchorMin = art.anchorMax = {1, 0.5f};
    art.pivot = {1, 0.5f};
    art.sizeDelta = {24, 24};
    art.anchoredPosition = {-th.textInset, 0};
    Image& arrowImg = arrow.AddComponent<Image>();
    arrowImg.texture = th.arrowTexture;
    arrowImg.raycastTarget = false;

    d.captionText = &caption;
    // The caption is connected and the options are in place before index 0 is selected, because
    // that index refers to the first option.
    d.AddOptions(options);
    d.SetValueWithoutNotify(0);
    return d;
}

Scrollbar& UIFactory::CreateScrollbar(Transform* parent, std::string name) {
    const Theme& th = T();
    GameObject& go = CreateUIObject(std::move(name), parent);
    // The 300-unit length matters only for a bar used on its own; CreateScrollView replaces it
    // with the full height of the view.
    RectTransform::Of(go).sizeDelta = {th.scrollbarWidth, 300};
    Image& track = go.AddComponent<Image>();
    track.color = th.trackColor;
    Scrollbar& sb = go.AddComponent<Scrollbar>();

    GameObject& area = CreateUIObject("Sliding Area", &go.transform());
    RectTransform::Of(area).Stretch(2);
    GameObject& handle = CreateUIObject("Handle", &area.transform());
    RectTransform::Of(handle).sizeDelta = {0, 0};
    Image& himg = handle.AddComponent<Image>();
    himg.color = th.controlBorderColor;

    sb.handleRect = &RectTransform::Of(handle);
    sb.targetGraphic = &himg;
    // With values running from bottom to top, the starting value 1 below puts the handle at the
    // top, where content begins.
    sb.direction = ScrollbarDirection::BottomToTop;
    sb.SetValueWithoutNotify(1);
    return sb;
}

ScrollRect& UIFactory::CreateScrollView(Transform* parent, std::string name) {
    const Theme& th = T();
    GameObject& go = CreateUIObject(std::move(name), parent);
    RectTransform::Of(go).Stretch();
    ScrollRect& sr = go.AddComponent<ScrollRect>();

    GameObject& viewport = CreateUIObject("Viewport", &go.transform());
    RectTransform& vrt = RectTransform::Of(viewport);
    vrt.Stretch();
    // Reserves 14 + 7 = 21 units on the right for the scrollbar and a gap, so content never runs
    // under the bar.
    vrt.SetOffsetMax({-(th.scrollbarWidth + th.spacing * 0.5f), 0});
    viewport.AddComponent<RectMask2D>();
    // Gives the pointer something to hit in the empty stretches between content items.
    Invisible(viewport);

    GameObject& content = CreateUIObject("Content", &viewport.transform());
    RectTransform& crt = RectTransform::Of(content);
    // Anchors and pivot lie on the top edge, so content grows downward while its top stays put:
    // 900 units of content in a 600-unit viewport leave 300 below the clip.
    crt.anchorMin = {0, 1};
    crt.anchorMax = {1, 1};
    crt.pivot = {0.5f, 1};
    crt.sizeDelta = {0, 0};
    crt.anchoredPosition = {0, 0};

    Scrollbar& sb = CreateScrollbar(&go.transform(), "Scrollbar");
    RectTransform& srt = RectTransform::Of(sb.gameObject());
    // Anchored along the whole right edge with the pivot on it, so the bar spans the view's height
    // and its width extends inward.
    srt.anchorMin = {1, 0};
    srt.anchorMax = {1, 1};
    srt.pivot = {1, 0.5f};
    srt.sizeDelta = {th.scrollbarWidth, 0};
    srt.anchoredPosition = {0, 0};

    sr.viewport = &vrt;
    sr.content = &crt;
    sr.verticalScrollbar = &sb;
    return sr;
}

}  // namespace ostrel
