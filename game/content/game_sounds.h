// game/content/game_sounds.h — the game's generated sound set, by name.
// Every clip of the stairwell (stingers, ambience beds, layers, interface clicks, radio lines)
// is a WAV file under assets/Sounds/, written by the sound generator in tools/. GameSound("chase")
// loads assets/Sounds/chase.wav once per process and shares it; a missing file gives the engine's
// short silent stand-in and one warning. Names are plain words, digits, '_' and '/' (for the
// radio/ subfolder); anything else is refused with a warning and gives silence.
#pragma once

#include <string_view>

#include "engine/audio/audio_clip.h"

namespace kelvane::content {

// Never null.
ostrel::AudioClipPtr GameSound(std::string_view name);

// The file a name maps to, relative to the assets root ("Sounds/chase.wav"); empty when the name
// is not a valid sound name.
std::string GameSoundPath(std::string_view name);

}  // namespace kelvane::content
