// game/ui/ui_theme.h — the look shared by the game's own panels (pause, settings, game over,
// the menu's twin): sizes and colours in canvas units of the 1920×1080 reference, on top of
// the engine's widget Theme. Root canvases scale by min(width/1920, height/1080), so every
// size here is the same share of the screen from 1280×720 (×2/3) to 3840×2160 (×2); nothing
// here is in window pixels. Panels are fixed-size boxes centred on the screen and always fit.
#pragma once

#include "engine/core/math.h"

namespace kelvane::ui {

// Type sizes (em, canvas units).
inline constexpr float kTitleSize = 64.0f;    // "PAUSED", panel headings
inline constexpr float kHeadingSize = 40.0f;  // tab captions, section heads
inline constexpr float kBodySize = 30.0f;     // row labels, buttons
inline constexpr float kSmallSize = 24.0f;    // hints, values beside sliders
inline constexpr float kTimerSize = 34.0f;    // the run timer of the HUD

// Panel geometry.
inline constexpr ostrel::Vec2 kSettingsPanelSize{1480, 980};
inline constexpr ostrel::Vec2 kPausePanelSize{640, 600};
inline constexpr float kRowHeight = 58.0f;
inline constexpr float kRowSpacing = 10.0f;
inline constexpr float kLabelWidth = 560.0f;    // row label column
inline constexpr float kControlWidth = 600.0f;  // the control column
inline constexpr float kButtonWidth = 440.0f;
inline constexpr float kButtonHeight = 70.0f;
inline constexpr float kPanelPadding = 40.0f;

// Colours (linear RGBA).
inline constexpr ostrel::Color kShade{0.0f, 0.0f, 0.0f, 0.62f};  // behind a modal panel
inline constexpr ostrel::Color kTitleColor{0.86f, 0.80f, 0.74f, 1.0f};
inline constexpr ostrel::Color kLabelColor{0.88f, 0.86f, 0.82f, 1.0f};
inline constexpr ostrel::Color kHintColor{0.58f, 0.56f, 0.53f, 1.0f};
inline constexpr ostrel::Color kTabActiveColor{0.62f, 0.08f, 0.07f, 0.95f};  // the open tab
inline constexpr ostrel::Color kTabIdleColor{0.09f, 0.09f, 0.10f, 0.92f};

// Sort orders of the game's canvases (dropdown lists open at 30000 above all of them).
inline constexpr int kHudSortOrder = 0;
inline constexpr int kPauseSortOrder = 100;
inline constexpr int kLoadingSortOrder = 200;
inline constexpr int kOverlaySortOrder = 300;  // the F3 frame-time overlay

}  // namespace kelvane::ui
