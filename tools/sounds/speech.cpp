// tools/sounds/speech.cpp
#include "tools/sounds/speech.h"

#include <espeak-ng/speak_lib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Synthesises one line in this process (the child's side of Speak).
std::vector<short> SynthLine(const std::string& voice, int speed, int pitch, const std::string& text, uint64_t seed) {
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) return {};
    espeak_SetParameter(espeakRATE, speed, 0);
    espeak_SetParameter(espeakPITCH, pitch, 0);
    gPcm.clear();
    // espeak-ng's breath noise comes from the C library generator: seeded per line.
    std::srand(unsigned(seed));
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    return gPcm;
}

// One line through espeak-ng; silence (and a message) when the voice is unknown or speech fails.
// espeak-ng carries state from one utterance into the next (timing, voice settings), so every
// line is spoken in a forked copy of the freshly initialised synthesiser: a line sounds the same
// whatever was spoken before it, and --only renders exactly what a full run writes.
Buffer Speak(const std::string& voice, int speed, int pitch, const std::string& text, uint64_t seed) {
    int fds[2];
    if (pipe(fds) != 0) return Silence(0.1, 1, gRate);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::vector<short> pcm = SynthLine(voice, speed, pitch, text, seed);
        const char* at = reinterpret_cast<const char*>(pcm.data());
        size_t left = pcm.size() * sizeof(short);
        while (left > 0) {
            const ssize_t n = write(fds[1], at, left);
            if (n <= 0) _exit(1);
            at += n;
            left -= size_t(n);
        }
        _exit(pcm.empty() ? 1 : 0);
    }
    close(fds[1]);
    std::vector<char> bytes;
    char chunk[65536];
    for (ssize_t n; pid > 0 && (n = read(fds[0], chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    close(fds[0]);
    int status = 1;
    if (pid > 0) waitpid(pid, &status, 0);
    if (pid <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes.size() < sizeof(short)) {
        std::cerr << "espeak-ng produced no audio for '" << text << "' (voice " << voice << ")\n";
        return Silence(0.1, 1, gRate);
    }
    std::vector<float> pcm(bytes.size() / sizeof(short));
    for (size_t i = 0; i < pcm.size(); ++i) {
        short v;
        std::memcpy(&v, bytes.data() + i * sizeof(short), sizeof v);
        pcm[i] = float(v) / 32768.0f;
    }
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
    {"en+whisper", "don't look back"},   {"ru+whisperf", "мы всё ещё здесь"},
    {"es+whisper", "sigue bajando"},     {"pt-br+whisperf", "ele está atrás de você"},
    {"en+whisperf", "it is behind you"}, {"ru+whisper", "не оборачивайся"},
    {"en+whisper", "keep going down"},   {"es+whisperf", "no hay salida"},
    {"pt-br+whisper", "desça mais"},     {"en+whisperf", "we are still here"},
    {"ru+whisper", "вниз, вниз"},        {"en+whisper", "turn off the light"},
    {"es+whisper", "te está mirando"},   {"en+whisperf", "stay with us"},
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

// --- screaming ---

// Cries with words in them: espeak-ng voices pitched up, slowed and driven until they break.
constexpr Whisper kCries[] = {
    {"en+f3", "help me"},        {"ru+m2", "помогите"},    {"es+f2", "no, no, no"},  {"pt-br+m5", "socorro"},
    {"en+m4", "let me out"},     {"ru+f4", "нет"},         {"es+m6", "ayuda"},       {"en+f1", "please"},
    {"en+Demonic", "down here"}, {"ru+croak", "не уходи"}, {"pt-br+Demonic", "não"},
};

// The formant screams with broken cries in four languages among them, far down the shaft.
Buffer ScreamLoop() {
    const double loop = 40, fade = 3, len = loop + fade;
    const int rate = 32000;
    Buffer bed = ScreamBed(len, rate);
    Rng rng(851);
    int k = 0;
    for (double t = 0.8; t < len - 2; t += 2.5 + 3.0 * rng.Uniform(), ++k) {
        const Whisper& c = kCries[size_t(rng.RangeInt(0, int(std::size(kCries))))];
        Buffer cry = Speak(c.voice, 110 + rng.RangeInt(0, 50), 60 + rng.RangeInt(0, 39), c.text, 860 + uint64_t(k));
        cry.Speed(0.7 + 0.5 * rng.Uniform());
        if (rng.Chance(0.25f)) cry.Reverse();
        cry.Distort(2.0f + 2.0f * rng.Uniform())
            .HighPass(250)
            .LowPass(2400)
            .FadeIn(0.03)
            .FadeOut(0.15)
            .Normalize(0.7f)
            .Pan(rng.Bipolar() * 0.8f);
        bed.Mix(cry, t, 0.2f + 0.3f * rng.Uniform());
    }
    ReverbParams p = ReverbParams::Stairwell();
    p.wet = 0.7f;
    p.dry = 0.35f;
    p.tailSeconds = 3.5f;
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
    r.push_back({"whisper_loop", Role::Layer, 32000, true, "whispering voices in four languages, loops seamlessly",
                 WhisperLoop});
    r.push_back({"scream_loop", Role::Layer, 32000, true, "far voices screaming and crying for help, loops seamlessly",
                 ScreamLoop});
    for (size_t m = 0; m < radio::kMessages.size(); ++m)
        for (int lang = 0; lang < 4; ++lang)
            r.push_back(
                {"radio/" + std::string(radio::kMessages[m].file) + "_" + std::string(radio::kLangSuffix[size_t(lang)]),
                 Role::Voice, 22050, false, "radio message " + std::to_string(m) + " of the lost team",
                 [m, lang] { return RadioLine(m, lang); }});
    return r;
}

}  // namespace kelvane::sounds
