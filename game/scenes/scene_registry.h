// game/scenes/scene_registry.h — every scene and every named template the game offers.
// RegisterScenes registers the scenes by build index with the SceneManager (2: the game; the
// start-up, menu and game-over scenes join as they are built). RegisterPrefabs fills the
// PrefabRegistry with every template that data files (event records) may name. The app calls
// both once at start-up; tests call them in their fixture.
#pragma once

namespace kelvane {

void RegisterScenes();
void RegisterPrefabs();

// --skip-intro: the start-up scene (logo and intro video) asks this and goes straight on when
// it is set. This build has no start-up scene yet, so nothing reads it and the game starts in
// the first registered scene either way.
void SetSkipIntro(bool skip);
bool SkipIntro();

}  // namespace kelvane
