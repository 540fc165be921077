// game/scenes/scene_ui.cpp
#include "game/scenes/scene_ui.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_factory.h"
#include "game/effects/black_panel.h"
#include "game/localisation/text_translator.h"

namespace kelvane {

using ostrel::GameObject;
using ostrel::RectTransform;
using ostrel::UIFactory;
using ostrel::Vec2;

// With both anchors on one point, sizeDelta is the rect's actual size and position is the pivot's
// offset from that point. Anchor {1, 0}, position {-240, 80} and size {300, 64} with the centred
// pivot cover 90 to 390 units from the right edge and 48 to 112 above the bottom.
RectTransform& Place(GameObject& go, Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot) {
    auto& rt = RectTransform::Of(go);
    rt.anchorMin = rt.anchorMax = anchor;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

RectTransform& Stretch(GameObject& go, float inset) {
    auto& rt = RectTransform::Of(go);
    rt.Stretch(inset);
    return rt;
}

ostrel::Text& PlacedText(ostrel::Transform* parent, const std::string& name, const std::string& text, float size,
                         Vec2 anchor, Vec2 position, Vec2 boxSize, ostrel::TextAnchor alignment) {
    auto& t = UIFactory::CreateText(parent, name, text, size, alignment);
    Place(t.gameObject(), anchor, position, boxSize);
    return t;
}

TextTranslator& TranslatedText(ostrel::Transform* parent, const std::string& name,
                               const std::array<std::string, 4>& labels, float size, Vec2 anchor, Vec2 position,
                               Vec2 boxSize, ostrel::TextAnchor alignment) {
    // The English label is only the first content; UpdateText replaces it according to the text
    // language. It is called last because it needs txt and langStrs filled in.
    auto& t = PlacedText(parent, name, labels[1], size, anchor, position, boxSize, alignment);
    auto& tr = t.gameObject().AddComponent<TextTranslator>();
    tr.txt = &t;
    tr.langStrs.assign(labels.begin(), labels.end());
    tr.UpdateText();
    return tr;
}

ostrel::Button& TranslatedButton(ostrel::Transform* parent, const std::string& name,
                                 const std::array<std::string, 4>& labels, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& b = UIFactory::CreateButton(parent, name, labels[1]);
    Place(b.gameObject(), anchor, position, size);
    // The translator goes on the caption's own object, not on the button. A button without a text
    // child is still placed and returned, just without translation.
    if (auto* label = b.GetComponentInChildren<ostrel::Text>(true)) {
        auto& tr = label->gameObject().AddComponent<TextTranslator>();
        tr.txt = label;
        tr.langStrs.assign(labels.begin(), labels.end());
        tr.UpdateText();
    }
    return b;
}

GameObject& TitledPanel(ostrel::Transform* parent, const std::string& name, const std::array<std::string, 4>& title,
                        Vec2 size) {
    auto& go = UIFactory::CreateUIObject(name, parent);
    Place(go, {0.5f, 0.5f}, {0, 0}, size);
    UIFactory::CreatePanel(&go.transform(), "Background");
    const auto& th = ostrel::Theme::current();
    // Hung from the panel's top edge: centred 56 units down and 64 high, the title covers 24 to 88
    // below the edge. Its box is 80 narrower than the panel, which leaves 40 free on each side.
    TranslatedText(&go.transform(), "Title", title, th.headingSize, {0.5f, 1.0f}, {0, -56}, {size.x - 80, 64});
    return go;
}

ostrel::Image& LoadingBar(ostrel::Transform* parent, Vec2 position, Vec2 size) {
    const auto& th = ostrel::Theme::current();
    auto& track = UIFactory::CreateImage(parent, "LoadingBarTrack", th.trackColor);
    Place(track.gameObject(), {0.5f, 0.5f}, position, size);
    auto& fill = UIFactory::CreateImage(&track.transform(), "Fill", th.accentColor);
    // The fill is a child of the track and inset by 3, so a rim of the track stays visible even
    // when the bar is full. It starts empty, and callers move it through fillAmount on the
    // returned image.
    Stretch(fill.gameObject(), 3);
    fill.type = ostrel::ImageType::Filled;
    fill.fillMethod = ostrel::FillMethod::Horizontal;
    fill.fillAmount = 0;
    return fill;
}

// Returns the canvas, while the BlackPanel component sits on the image object below it, so callers
// have to look for it among the children.
GameObject& BlackFadeCanvas(bool startBlack) {
    auto& canvas = UIFactory::CreateCanvas("BlackPanelCanvas", 20000);
    auto& img = UIFactory::CreateImage(&canvas.transform(), "BlackPanel", {0, 0, 0, startBlack ? 1.0f : 0.0f});
    // The image covers the screen even when transparent, so it takes pointer hits at first only if
    // it starts black; otherwise it would block the buttons underneath.
    img.raycastTarget = startBlack;
    img.gameObject().AddComponent<BlackPanel>().image = &img;
    return canvas;
}

}  // namespace kelvane
