// game/player/settings_apply.h — puts the player's extra settings into the live game.
// ApplyGameSettings is idempotent and cheap: the game scene calls it at start-up and whenever
// a setting changes on the panel; the menu's twin calls it too. It sets the mix (master and bus
// volumes), the walking keys, the player's field of view, look inversion, head bob and use key,
// the subtitle size and backing, the frame cap and the screen effects' settings.
// ApplyDisplaySettings changes the window (mode, windowed size, vsync) and is called only when
// the player changes one of those, or by the executable at start when no flag overrides them.
#pragma once

namespace kelvane {

class GameSettings;

void ApplyGameSettings(const GameSettings& settings);
void ApplyDisplaySettings(const GameSettings& settings);

// Subtitle font size for subtitleSize 0, 1, 2 (canvas units).
inline constexpr float kSubtitleFontSizes[3] = {30.0f, 38.0f, 48.0f};

}  // namespace kelvane
