// game/scenes/background_loading.h — what the stairwell needs, made on worker threads from launch.
// The game scene's building blocks (the floor and entrance meshes, the stairwell's textures and
// materials, every creature's body, the player's synthesised sounds, the decoded sound set, the
// interface's fonts) do not depend on one another and take a good part of a second on one
// thread. StartBackgroundLoading starts them all at once, as the process starts and while the
// window opens, so the scene finds them ready. Each piece is one of the content caches (built
// once per process behind a static), so a scene that asks before its worker is done simply
// waits for that one piece: never late, never built twice.
#pragma once

namespace kelvane {

// Starts the workers (once; later calls do nothing).
void StartBackgroundLoading();
// Waits for every worker (before the process tears its statics down).
void FinishBackgroundLoading();

}  // namespace kelvane
