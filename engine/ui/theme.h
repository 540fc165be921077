// engine/ui/theme.h — the game's one look for every widget, defined here and nowhere else.
// Dark translucent panels with thin light borders, off-white DejaVu Sans text, restrained red
// accents (slider fills, check marks, the hover and pressed tints of controls). Sizes are
// canvas units of the 1920×1080 reference, so the look scales with the window (readable at
// 1280×720 and at 4K). The textures are drawn in code once per process and shared.
#pragma once

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace ostrel {

struct Theme {
    // Colours (linear RGBA).
    Color panelColor{0.035f, 0.035f, 0.04f, 0.84f};
    Color panelBorderColor{0.60f, 0.58f, 0.55f, 0.50f};
    Color controlColor{0.09f, 0.09f, 0.10f, 0.92f};
    Color controlBorderColor{0.50f, 0.48f, 0.46f, 0.80f};
    Color textColor{0.91f, 0.89f, 0.85f, 1.0f};  // off-white
    Color textDimColor{0.60f, 0.58f, 0.55f, 1.0f};
    Color accentColor{0.62f, 0.08f, 0.07f, 1.0f};  // dried-blood red
    Color accentBrightColor{0.84f, 0.15f, 0.12f, 1.0f};
    Color trackColor{0.16f, 0.16f, 0.17f, 0.95f};
    Color knobColor{0.88f, 0.86f, 0.82f, 1.0f};
    Color shadeColor{0.0f, 0.0f, 0.0f, 0.55f};  // behind modal panels
    Color popupColor{0.05f, 0.05f, 0.055f, 0.97f};

    // Tints multiplied onto a control's background by state (values above 1 brighten).
    Color normalTint{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedTint{1.55f, 1.10f, 1.08f, 1.0f};
    Color pressedTint{2.0f, 0.75f, 0.72f, 1.0f};
    Color selectedTint{1.40f, 1.0f, 0.98f, 1.0f};
    Color disabledTint{0.55f, 0.55f, 0.55f, 0.55f};
    float disabledContentAlpha = 0.45f;  // labels and marks inside a disabled control

    // Type sizes (em, canvas units).
    float titleSize = 56.0f;
    float headingSize = 40.0f;
    float bodySize = 30.0f;
    float smallSize = 24.0f;

    // Metrics (canvas units).
    float controlHeight = 60.0f;
    float controlWidth = 420.0f;
    float spacing = 14.0f;
    float panelPadding = 36.0f;
    float textInset = 18.0f;  // label inset inside fields and buttons
    float sliderTrackHeight = 10.0f;
    float knobSize = 34.0f;
    float checkBoxSize = 40.0f;
    float scrollbarWidth = 14.0f;
    float borderPixels = 6.0f;  // nine-slice border of the panel/control textures (texture px)

    // Shared textures (nine-slice ones use border = borderPixels on every side).
    TexturePtr panelTexture;    // translucent dark fill, thin light border
    TexturePtr controlTexture;  // buttons, fields, check boxes
    TexturePtr popupTexture;    // open dropdown lists: nearly opaque
    TexturePtr knobTexture;     // round slider handle
    TexturePtr checkTexture;    // tick mark
    TexturePtr arrowTexture;    // dropdown arrow (pointing down)

    // The game's theme (built on first use).
    static const Theme& current();
};

}  // namespace ostrel
