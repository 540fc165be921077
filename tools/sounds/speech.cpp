// tools/sounds/speech.cpp
#include "tools/sounds/speech.h"

#include <espeak-ng/speak_lib.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "game/audio/radio_messages.h"

namespace kelvane::sounds {

using namespace ostrel::synth;

namespace {

int gRate = 0;
std::vector<short> gPcm;

int OnSynth(short* wav, int count, espeak_EVENT*) {
    if (wav && count > 0) gPcm.insert(gPcm.end(), wav, wav + count);
    return 0;
}

// One line through espeak-ng; silence (and a message) when the voice is unknown.
Buffer Speak(const std::string& voice, int speed, int pitch, const std::string& text, uint64_t seed) {
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
        std::cerr << "unknown espeak-ng voice '" << voice << "'\n";
        return Silence(0.1, 1, gRate);
    }
    espeak_SetParameter(espeakRATE, speed, 0);
    espeak_SetParameter(espeakPITCH, pitch, 0);
    gPcm.clear();
    // espeak-ng's breath noise comes from the C library generator: seeded per line.
    std::srand(unsigned(seed));
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    std::vector<float> pcm(gPcm.size());
    for (size_t i = 0; i < gPcm.size(); ++i) pcm[i] = float(gPcm[i]) / 32768.0f;
    Buffer b = Buffer::FromSamples(std::move(pcm), 1, gRate);
    return b.TrimSilence(0.002f);
}

// --- whispering ---

struct Whisper {
    const char* voice;
    const char* text;
};
// Fragments a player half-catches; several languages, since the staircase takes everyone.
constexpr Whisper kWhispers[] = {
    {"en+whisper", "don't look back"},        {"ru+whisperf", "мы всё ещё здесь"},
    {"es+whisper", "sigue bajando"},          {"pt-br+whisperf", "ele está atrás de você"},
    {"en+whisperf", "it is behind you"},      {"ru+whisper", "не оборачивайся"},
    {"en+whisper", "keep going down"},        {"es+whisperf", "no hay salida"},
    {"pt-br+whisper", "desça mais"},          {"en+whisperf", "we are still here"},
    {"ru+whisper", "вниз, вниз"},             {"en+whisper", "turn off the light"},
    {"es+whisper", "te está mirando"},        {"en+whisperf", "stay with us"},
};

Buffer WhisperLoop() {
    const double loop = 40, fade = 3, len = loop + fade;
    const int rate = 32000;
    Buffer bed = Silence(len, 2, rate);
    Rng rng(801);
    int k = 0;
    // Three to four voices at a time: each new one 0.7–2.2 s after the last.
    for (double t = 0; t < len - 1; t += 0.7 + 1.5 * rng.Uniform(), ++k) {
        const Whisper& w = kWhispers[size_t(rng.RangeInt(0, int(std::size(kWhispers))))];
        Buffer line = Speak(w.voice, 95 + rng.RangeInt(0, 40), 20 + rng.RangeInt(0, 40), w.text, 810 + uint64_t(k));
        line.Speed(0.78 + 0.3 * rng.Uniform());
        if (rng.Chance(0.3f)) line.Reverse();
        line.HighPass(350).LowPass(5500).FadeIn(0.08).FadeOut(0.2).Normalize(0.8f).Pan(rng.Bipolar());
        bed.Mix(line, t, 0.4f + 0.5f * rng.Uniform());
    }
    bed.Mix(Noise(NoiseColor::Pink, len, 899, 0.03f, rate).BandPass(2500, 0.6f));
    ReverbParams p = ReverbParams::Stairwell();
    p.wet = 0.5f;
    p.dry = 0.6f;
    bed.Reverb(p);
    return LoopCrossfade(bed, loop, fade);
}

// --- radio ---

// The team leader and the second voice: a low and a higher male voice.
constexpr const char* kVariant[] = {"m3", "m7"};
constexpr int kPitch[] = {36, 52};
constexpr const char* kVoice[] = {"ru", "en", "es", "pt-br"};

Buffer RadioLine(size_t message, int lang) {
    const radio::RadioMessage& m = radio::kMessages[message];
    const uint64_t seed = 900 + message * 10 + uint64_t(lang);
    Buffer voice = Speak(std::string(kVoice[lang]) + "+" + kVariant[m.speaker], 148, kPitch[m.speaker],
                         std::string(m.text[size_t(lang)]), seed);
    RadioParams p;
    p.seed = seed;
    p.staticLevel = 0.07f;
    return RadioTreatment(voice, p);
}

}  // namespace

bool InitSpeech() {
    gRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (gRate <= 0) return false;
    espeak_SetSynthCallback(&OnSynth);
    return true;
}

void ShutdownSpeech() { espeak_Terminate(); }

std::vector<Recipe> SpeechRecipes() {
    std::vector<Recipe> r;
    r.push_back({"whisper_loop", Role::Layer, 32000, true, "whispering voices in four languages, loops seamlessly", WhisperLoop});
    for (size_t m = 0; m < radio::kMessages.size(); ++m)
        for (int lang = 0; lang < 4; ++lang)
            r.push_back({"radio/" + std::string(radio::kMessages[m].file) + "_" + std::string(radio::kLangSuffix[size_t(lang)]),
                         Role::Voice, 22050, false, "radio message " + std::to_string(m) + " of the lost team",
                         [m, lang] { return RadioLine(m, lang); }});
    return r;
}

}  // namespace kelvane::sounds
