// game/effects/cam_overlay_view.cpp
#include "game/effects/cam_overlay_view.h"

#include <cmath>
#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/content/game_sounds.h"
#include "game/effects/cam_overlay.h"

namespace kelvane {

using namespace ostrel;

namespace {

// A filled disc with an anti-aliased rim.
const TexturePtr& DotTexture() {
    static const TexturePtr tex = [] {
        const int n = 64;
        auto t = std::make_shared<Texture2D>(n, n);
        t->name = "RecDot";
        t->wrap = TextureWrap::Clamp;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples at pixel centres and maps the texture to −1..1, so the disc is
                // symmetric: x = 0 gives −0.984 and x = 63 gives +0.984.
                float dx = (float(x) + 0.5f) / (n / 2.0f) - 1.0f, dy = (float(y) + 0.5f) / (n / 2.0f) - 1.0f;
                float r = std::sqrt(dx * dx + dy * dy);
                // The alpha falls from 1 at r = 0.889 to 0 at r = 0.92, a rim one pixel wide,
                // since a pixel is 1/32 in these units.
                t->SetPixel(x, y, {1, 1, 1, Mathf::Clamp01((0.92f - r) * n / 2.0f)});
            }
        return t;
    }();
    return tex;
}

RectTransform& Place(GameObject& go, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto& r = RectTransform::Of(go);
    r.anchorMin = r.anchorMax = anchor;
    // With the pivot equal to the anchor, pos is the offset between matching points of the element
    // and its parent, and sizeDelta is the full size because both anchors coincide.
    r.pivot = anchor;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

// One viewfinder corner: two thin bars meeting at the anchor.
void Corner(Transform& parent, Vec2 anchor) {
    const Color c{0.86f, 0.84f, 0.80f, 0.55f};
    // Points from the corner into the screen: anchor (1, 0) gives (−1, 1), hence a margin of (−36,
    // 36). Both bars share that margin and pivot, so their outer corners coincide.
    const Vec2 in{anchor.x < 0.5f ? 1.0f : -1.0f, anchor.y < 0.5f ? 1.0f : -1.0f};
    const Vec2 margin{36 * in.x, 36 * in.y};
    Image& h = UIFactory::CreateImage(&parent, "CornerH", c);
    Place(h.gameObject(), anchor, margin, {70, 3});
    h.raycastTarget = false;
    Image& v = UIFactory::CreateImage(&parent, "CornerV", c);
    Place(v.gameObject(), anchor, margin, {3, 70});
    v.raycastTarget = false;
}

}  // namespace

CamOverlay& BuildCamOverlay(Transform& canvas) {
    GameObject& root = UIFactory::CreateUIObject("CamOverlay", &canvas);
    RectTransform::Of(root).Stretch();
    for (Vec2 a : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) Corner(root.transform(), a);

    GameObject& rec = UIFactory::CreateUIObject("Rec", &root.transform());
    // The 150 wide box holds the 30 wide dot at its left and the 100 wide label at its right,
    // leaving 20 between them.
    Place(rec, {1, 1}, {-64, -56}, {150, 44});
    Image& dot = UIFactory::CreateImage(&rec.transform(), "RedDot", {0.85f, 0.06f, 0.05f, 0.95f}, DotTexture());
    Place(dot.gameObject(), {0, 0.5f}, {0, 0}, {30, 30});
    dot.raycastTarget = false;
    Text& label = UIFactory::CreateText(&rec.transform(), "RecLabel", "REC", 32, TextAnchor::MiddleRight);
    Place(label.gameObject(), {1, 0.5f}, {0, 0}, {100, 44});
    label.color = {0.86f, 0.84f, 0.80f, 0.9f};
    label.raycastTarget = false;

    auto& overlay = root.AddComponent<CamOverlay>();
    // Only the dot's object is handed over, so the label stays visible while the dot blinks. This
    // must be set before Start() runs, which starts the blinking only if it finds the object.
    overlay.redDotObj = &dot.gameObject();
    overlay.glitchAudio = content::GameSound("glitch");
    return overlay;
}

}  // namespace kelvane
