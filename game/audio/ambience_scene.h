// game/audio/ambience_scene.h — the game scene's ambience manager with its sources and clips.
// One object carries the manager and the ambience loop (looping, playing from the start);
// child objects carry the creepy, crying, whispering, screaming, radio and shared effects
// sources. Clips come from the generated sound set by name. Buses: the ambience, creepy, crying,
// whispering and screaming sources on Music, the radio on Voice, the shared effects on Effects.
#pragma once

namespace kelvane {

class AmbienceManager;

AmbienceManager& BuildAmbienceManager();

}  // namespace kelvane
