// game/player/game_hud.h — the game scene's own HUD canvas (sort order 10, above the floor
// counter's labels): the interaction crosshair in the centre (hidden until the player's ray
// rests on something it can use), the phone controls group (active on mobile builds only: the
// movement stick, the look pad, the interact and pause buttons and the frame-rate counter), the black
// fade panel (BlackPanel, starting black so the player's Start fades the picture in) and, on top of everything, the
// subtitle line at the lower centre (SubtitleCntrl on the Text, SubtitleBackdrop for the backing and shadow; long lines
// wrap).
#pragma once

#include "engine/core/core.h"

namespace kelvane {

class BlackPanel;
class JoystickRight;
class PlayerController;
class SubtitleCntrl;

struct GameHud {
    ostrel::GameObject* canvas = nullptr;
    ostrel::GameObject* crosshair = nullptr;
    ostrel::GameObject* mobileControls = nullptr;
    ostrel::GameObject* interactButton = nullptr;
    JoystickRight* lookPad = nullptr;
    BlackPanel* blackPanel = nullptr;
    SubtitleCntrl* subtitles = nullptr;
};

inline constexpr int kGameHudSortOrder = 10;

// Builds the HUD in the active scene.
GameHud BuildGameHud();
// Gives the player its HUD widgets (crosshair, interact button, phone controls).
void ConnectHud(PlayerController& player, const GameHud& hud);

}  // namespace kelvane
