// game/scenes/main_menu_scene.h — the main menu scene (build index 1).
#pragma once

namespace kelvane {

// Builds the menu into the active scene (the facade is created first when it is not live).
void BuildMainMenuScene();

}  // namespace kelvane
