// tools/sounds/speech.h — the spoken part of the sound set (espeak-ng): the whispering loop, the
// screaming loop (formant screams with spoken cries) and the lost team's radio messages in the
// four voice languages.
#pragma once

#include <vector>

#include "tools/sounds/sound_recipes.h"

namespace kelvane::sounds {

// Initialises espeak-ng once for the process; false when it cannot.
bool InitSpeech();
void ShutdownSpeech();
std::vector<Recipe> SpeechRecipes();

}  // namespace kelvane::sounds
