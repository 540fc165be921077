// game/player/game_hud.cpp
#include "game/player/game_hud.h"

#include <cmath>
#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_factory.h"
#include "game/audio/subtitle_backdrop.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/effects/black_panel.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/player/fps_counter.h"
#include "game/player/game_manager.h"
#include "game/player/joysticks.h"
#include "game/player/player_controller.h"

namespace kelvane {

using namespace ostrel;

namespace {

// A thin ring with a dot in the middle, anti-aliased.
const TexturePtr& CrosshairTexture() {
    // Built on the first call and then shared by the crosshair and the interact button's icon.
    static const TexturePtr tex = [] {
        const int n = 64;
        auto t = std::make_shared<Texture2D>(n, n);
        t->name = "Crosshair";
        t->wrap = TextureWrap::Clamp;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Pixel centres are mapped to -1..1 on both axes: for n = 64, x = 0 gives 0.5 / 32
                // - 1 = -0.984. r is then 0 at the centre and 1 at the middle of each side.
                float dx = (float(x) + 0.5f) / (n / 2.0f) - 1.0f, dy = (float(y) + 0.5f) / (n / 2.0f) - 1.0f;
                float r = std::sqrt(dx * dx + dy * dy);
                const float px = 2.0f / n;
                // Brightness falls linearly from radius 0.82 to zero about 0.101 away on either
                // side (0.07 + 0.031). The factor 1.4 lifts the peak above 1, and the clamp below
                // cuts it to a fully opaque band about 0.029 to each side, with soft edges.
                float ring = Mathf::Clamp01(1.0f - std::fabs(r - 0.82f) / (0.07f + px)) * 1.4f;
                // Opaque up to r = 0.129 and transparent from 0.16, so the edge fades over one
                // pixel's width.
                float dot = Mathf::Clamp01((0.16f - r) / px);
                t->SetPixel(x, y, {1, 1, 1, Mathf::Clamp01(std::max(ring, dot))});
            }
        return t;
    }();
    return tex;
}

// Pins an element to a single anchor point by giving both anchors the same value, so `size` is its
// own extent and `pos` the offset of its pivot from that point.
RectTransform& Place(GameObject& go, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
    auto& r = RectTransform::Of(go);
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

}  // namespace

// Creation order matters here: later siblings lie over earlier ones, so the black panel covers the
// crosshair and phone controls, while the subtitles, made last, stay readable over it.
GameHud BuildGameHud() {
    const Theme& theme = Theme::current();
    GameHud hud;
    GameObject& canvas = UIFactory::CreateCanvas("GameHud", kGameHudSortOrder);
    hud.canvas = &canvas;

    Image& cross = UIFactory::CreateImage(&canvas.transform(), "InteractionCrosshair",
                                          {theme.textColor.r, theme.textColor.g, theme.textColor.b, 0.85f},
                                          CrosshairTexture());
    Place(cross.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {30, 30});
    // Decoration takes no pointer hits, so touches reach the controls underneath.
    cross.raycastTarget = false;
    cross.gameObject().SetActive(false);
    hud.crosshair = &cross.gameObject();

    GameObject& mobile = UIFactory::CreateUIObject("MobileControls", &canvas.transform());
    RectTransform::Of(mobile).Stretch();
    // The look pad takes the right half, the movement stick the lower left; the interact
    // button, made after them, sits on top of the pad.
    hud.lookPad = &BuildJoystickRight(mobile.transform());
    BuildJoystickLeft(mobile.transform());
    Text& fps = UIFactory::CreateText(&mobile.transform(), "FPSCounter", "", 26, TextAnchor::UpperRight);
    Place(fps.gameObject(), {1, 1}, {1, 1}, {-24, -18}, {200, 40});
    fps.color = {theme.textColor.r, theme.textColor.g, theme.textColor.b, 0.6f};
    fps.raycastTarget = false;
    fps.gameObject().AddComponent<FPSCounter>().txt = &fps;
    // Phones have no Escape key: the pause panel opens from a button at the top right.
    Button& pause = UIFactory::CreateButton(&mobile.transform(), "PauseButton", "");
    Place(pause.gameObject(), {1, 1}, {1, 1}, {-40, -70}, {110, 110});
    // Each bar is 16 wide and centred on its x, so they span -24..-8 and 8..24 with a gap of 16
    // between them: a pause sign.
    for (float x : {-16.0f, 16.0f}) {
        Image& bar = UIFactory::CreateImage(&pause.transform(), "Bar", theme.textColor);
        Place(bar.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {16, 50});
        bar.raycastTarget = false;
    }
    // The manager is looked up at the moment of the click, not captured, so the button follows a
    // replaced manager and does nothing when there is none.
    pause.onClick.AddListener([] {
        if (GameManager* gm = GameManager::Instance()) gm->PauseState(true);
    });
    Button& interact = UIFactory::CreateButton(&mobile.transform(), "InteractButton", "");
    Place(interact.gameObject(), {1, 0}, {1, 0}, {-80, 300}, {150, 150});
    Image& icon = UIFactory::CreateImage(&interact.transform(), "Icon", theme.textColor, CrosshairTexture());
    RectTransform::Of(icon.gameObject()).Stretch(28);
    icon.raycastTarget = false;
    interact.onClick.AddListener([] {
        if (PlayerController* p = PlayerController::Instance.get()) p->PerformInteraction();
    });
    // Starts hidden like the crosshair; ConnectHud hands it to the player.
    interact.gameObject().SetActive(false);
    hud.interactButton = &interact.gameObject();
    mobile.SetActive(BrevoltGamesSDK::IsMobile);
    hud.mobileControls = &mobile;

    // Stretched over the whole canvas, and left out of the mobile group so that it exists on
    // desktop as well.
    Image& black = UIFactory::CreateImage(&canvas.transform(), "BlackPanel", Color::Black());
    RectTransform::Of(black.gameObject()).Stretch();
    auto& panel = black.gameObject().AddComponent<BlackPanel>();
    panel.image = &black;
    hud.blackPanel = &panel;

    // Subtitles: a wrapped, centred line at the bottom, on a backing fitted to it.
    GameObject& area = UIFactory::CreateUIObject("SubtitleArea", &canvas.transform());
    Place(area, {0.5f, 0}, {0.5f, 0}, {0, 92}, {1440, 340});
    auto& backdrop = area.AddComponent<SubtitleBackdrop>();
    Image& backing = UIFactory::CreateImage(&area.transform(), "Backing", {0.015f, 0.015f, 0.018f, 0.66f});
    // Made before the shadow and the line so that it lies behind both. It has no size of its own
    // yet; SubtitleBackdrop holds the pointers needed to fit it to the text.
    Place(backing.gameObject(), {0.5f, 0}, {0.5f, 0}, {0, 0}, {0, 0});
    backing.raycastTarget = false;
    Text& shadow = UIFactory::CreateText(&area.transform(), "Shadow", "", 38, TextAnchor::LowerCenter);
    shadow.color = {0, 0, 0, 0.85f};
    shadow.raycastTarget = false;
    Text& line = UIFactory::CreateText(&area.transform(), "Subtitle", "", 38, TextAnchor::LowerCenter);
    // Raised by the backdrop's vertical padding to leave room for the backing below the text. At
    // 1320 wide in an area of 1440, the line keeps 60 free on each side.
    Place(line.gameObject(), {0.5f, 0}, {0.5f, 0}, {0, backdrop.padding.y}, {1320, 320});
    line.wordWrap = true;
    line.color = theme.textColor;
    line.raycastTarget = false;
    // The shadow has to wrap like the line, and shares its font size and alignment, or its words
    // would break at other places.
    shadow.wordWrap = true;
    backdrop.text = &line;
    backdrop.shadow = &shadow;
    backdrop.backing = &backing;
    hud.subtitles = &line.gameObject().AddComponent<SubtitleCntrl>();
    return hud;
}

// Hands over plain pointers into the canvas built by BuildGameHud, so it must run after that and
// while those objects live. A GameHud without a look pad or phone controls is accepted.
void ConnectHud(PlayerController& player, const GameHud& hud) {
    player._interactionCrosshair = hud.crosshair;
    player._interactButton = hud.interactButton;
    player._mobileControls = hud.mobileControls;
    player._rightJoystick = hud.lookPad;
    // The pad gets the player's own look limits, so both work with the same vertical range.
    if (hud.lookPad) hud.lookPad->rotationYMaxAngles = player._lookAngleLimits;
    // IsMobile is read again, so a value that changed since the canvas was built still decides
    // whether the controls show.
    if (hud.mobileControls) hud.mobileControls->SetActive(BrevoltGamesSDK::IsMobile);
}

}  // namespace kelvane
