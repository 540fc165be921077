// tools/sounds/sound_recipes.h — the recipes of the game's sound set.
// A recipe names a clip (the GameSound name, "radio/comm_00_en" for a radio line), its role
// (which decides its loudness, see loudness.h), the rate it is stored at and the code that
// builds it. Every recipe is deterministic: fixed seeds, no clock, no shared random generator.
// EffectRecipes() and BedRecipes() need only the synth; SpeechRecipes() (whispers and radio
// lines) also needs espeak-ng and lives in the generator binary.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/synth/synth.h"
#include "tools/sounds/loudness.h"

namespace kelvane::sounds {

struct Recipe {
    std::string name;
    Role role;
    int storeRate;  // the WAV's sample rate
    bool stereo;    // false: stored mono
    std::string purpose;
    std::function<ostrel::synth::Buffer()> build;
};

std::vector<Recipe> EffectRecipes();  // stingers, one-shot effects, the UI click
std::vector<Recipe> BedRecipes();     // ambience loop, creepy pool, crying

// Builds, converts to the stored rate and channels, masters by role: what goes into the file.
ostrel::synth::Buffer Render(const Recipe& r);
// The 16-bit WAV bytes of a rendered clip.
std::vector<uint8_t> Encode(const ostrel::synth::Buffer& b);

// --- building blocks shared by the recipe files ---
// A seamless loop of `loopSeconds` from a buffer at least loopSeconds + fadeSeconds long: the
// overhang is cross-faded (equal power) into the start, so the last sample leads into the first.
ostrel::synth::Buffer LoopCrossfade(const ostrel::synth::Buffer& b, double loopSeconds, double fadeSeconds);
// The screaming layer's formant voices, stereo and dry, `len` seconds at `rate`.
ostrel::synth::Buffer ScreamBed(double len, int rate);
// A short impact: a body of low-passed noise and a falling sine thump.
ostrel::synth::Buffer Thump(uint64_t seed, float lowPassHz, float thumpHz, double decay, int rate = 48000);
// A struck metal object: inharmonic partials with their own decays.
ostrel::synth::Buffer MetalHit(uint64_t seed, float baseHz, double decay, int rate = 48000);

}  // namespace kelvane::sounds
