// game/scenes/scene_registry.h — every scene and every named template the game offers.
// RegisterScenes registers the four scenes by build index with the SceneManager (0 start-up,
// 1 main menu, 2 game, 3 game over). The game scene's background load warms the stairwell's
// meshes and textures on the loading thread, so its first frames do not stall.
// RegisterPrefabs fills the PrefabRegistry with every template that data files (event
// records) may name. The app calls both once at start-up; tests call them in their fixture.
#pragma once

namespace kelvane {

void RegisterScenes();
void RegisterPrefabs();
// Creates the platform facade's object (it survives scene loads) unless one is live. Every
// scene builder calls it, so a scene opened directly (--scene N) still has its record.
void EnsurePersistentServices();

// --skip-intro: the start-up scene (logo and intro video) asks this and goes straight on to the
// main menu when it is set.
void SetSkipIntro(bool skip);
bool SkipIntro();

}  // namespace kelvane
