// game/scenes/scene_registry.h — every scene and every named template the game offers.
// RegisterScenes registers the scenes by build index with the SceneManager (2: the game; the
// start-up, menu and game-over scenes join as they are built). RegisterPrefabs fills the
// PrefabRegistry with every template that data files (event records) may name. The app calls
// both once at start-up; tests call them in their fixture.
#pragma once

namespace kelvane {

void RegisterScenes();
void RegisterPrefabs();

}  // namespace kelvane
