// game/player/pause_menu.h — the game scene's pause interface, given to the GameManager.
// One canvas above the HUD holds: the pause panel (shade, "Paused" box with the run time and
// the resume / settings / main menu buttons), the shared SettingsPanel opened from it, and
// the loading panel shown while leaving for the menu (its own canvas above everything). The
// click sound of the settings controls is an AudioSource on the canvas with "ui_click".
// Captions are TextTranslators, so the facade's RefreshLang re-labels them.
#pragma once

namespace kelvane {

class GameManager;

void BuildPauseMenu(GameManager& manager);

}  // namespace kelvane
