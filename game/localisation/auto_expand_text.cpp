// game/localisation/auto_expand_text.cpp
#include "game/localisation/auto_expand_text.h"

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "game/persistence/brevolt_games_sdk.h"

namespace kelvane {

using namespace ostrel;

// Measures a text and resizes its scroll content to fit. OnEnable, Update and UpdateText all end
// in Refit, and the remembered screen size keeps Update from repeating the layout work on each
// frame.
static Vec2 ScreenSize() { return {float(Screen::width()), float(Screen::height())}; }

void AutoExpandText::OnEnable() {
    if (fitted_) return;
    fitted_ = true;
    Refit();
    lastScreenSize = ScreenSize();
}

void AutoExpandText::Update() {
    Vec2 now = ScreenSize();
    if (now.x != lastScreenSize.x || now.y != lastScreenSize.y) {
        lastScreenSize = now;
        Refit();
    }
}

void AutoExpandText::UpdateText(const std::string& newText, float textSize) {
    if (textWidget) {
        textWidget->text = newText;
        textWidget->fontSize = textSize;
    }
    Refit();
}

void AutoExpandText::Refit() {
    // With either reference unset the content keeps its size.
    if (!textWidget || !contentRect) return;
    // Layout is brought up to date first, because the preferred height depends on the text's
    // current width. A preferred height of 600 then gives 740 on phones and 640 elsewhere.
    Canvas::ForceUpdateCanvases();
    if (auto* rt = textWidget->GetComponent<RectTransform>()) LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
    float height = textWidget->preferredHeight() + (BrevoltGamesSDK::IsMobile ? 140.0f : 40.0f);
    Vec2 size = contentRect->sizeDelta;
    size.y = height;
    contentRect->sizeDelta = size;
}

}  // namespace kelvane
