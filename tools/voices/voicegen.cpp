// kelvane_voicegen — renders the game's voice lines to WAV.
// Reads tools/voices/lines.json, speaks each line with espeak-ng (voice + variant, speed,
// pitch), applies the treatment in code with the engine's synth (the radio treatment is
// seeded, so the output is the same on every run with the same espeak-ng version) and writes
// 16-bit mono WAVs at the manifest's rate into assets/Voices/.
//   kelvane_voicegen [--manifest FILE] [--out DIR] [--only FILE.wav] [--check]
// --check renders in memory and compares with the files on disk (exit 1 on a difference).
#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/synth/synth.h"
#include "engine/audio/wav_file.h"

namespace fs = std::filesystem;
using namespace ostrel;

namespace {

// Turns a JSON manifest of spoken lines into WAV files, or compares fresh renders with those on
// disk. main() parses and checks the whole manifest before starting espeak-ng, then passes each
// selected line through Render(), which calls Speak() for raw samples and shapes them. Samples
// arrive through the OnSynth() callback into this shared vector, so the callback must be
// registered before the first Speak(), and lines are spoken one at a time. A failed line is
// counted and the run goes on, ending with exit code 1.
std::vector<short> gPcm;

// espeak-ng delivers a line in several chunks, hence the append; a null wav marks the end of
// synthesis. Returning 0 tells it to continue, 1 would abort the line.
int OnSynth(short* wav, int count, espeak_EVENT*) {
    if (wav && count > 0) gPcm.insert(gPcm.end(), wav, wav + count);
    return 0;
}

// One manifest entry. main() assigns every field, with its own fallbacks for absent keys, so
// changing a default here alone does not change what a manifest line gets.
struct Line {
    std::string file, voice, variant, text, treatment;
    int speed = 150, pitch = 50;
    uint64_t seed = 1;
};

// Fills out with mono floats at espeak-ng's own rate, or returns false after printing the reason.
// Voice "en" with variant "m3" is requested as "en+m3"; an empty variant leaves the bare voice
// name.
bool Speak(const Line& line, int espeakRate, std::vector<float>& out) {
    const std::string name = line.variant.empty() ? line.voice : line.voice + "+" + line.variant;
    if (espeak_SetVoiceByName(name.c_str()) != EE_OK) {
        std::cerr << "unknown espeak-ng voice '" << name << "'\n";
        return false;
    }
    espeak_SetParameter(espeakRATE, line.speed, 0);
    espeak_SetParameter(espeakPITCH, line.pitch, 0);
    // Without this the previous line's samples would stay at the front of this one.
    gPcm.clear();
    // espeak-ng's breath and whisper noise come from the C library generator: seed it per line.
    std::srand(unsigned(line.seed));
    // The size counts the terminating zero byte, hence the + 1.
    const espeak_ERROR err = espeak_Synth(line.text.c_str(), line.text.size() + 1, 0, POS_CHARACTER, 0,
                                          espeakCHARS_UTF8, nullptr, nullptr);
    // Waits until synthesis is finished, so gPcm is complete before it is checked and copied.
    espeak_Synchronize();
    if (err != EE_OK || gPcm.empty()) {
        std::cerr << "espeak-ng produced no audio for " << line.file << "\n";
        return false;
    }
    out.resize(gPcm.size());
    // Dividing by 32768 maps -32768 to exactly -1.0 and keeps 32767 just below 1.0.
    for (size_t i = 0; i < gPcm.size(); ++i) out[i] = float(gPcm[i]) / 32768.0f;
    (void)espeakRate;
    return true;
}

// An empty result means the line could not be spoken; main() relies on that to count a failure.
// The buffer is labelled with espeakRate first, so that resampling to outRate keeps pitch and
// duration.
std::vector<uint8_t> Render(const Line& line, int espeakRate, int outRate) {
    std::vector<float> pcm;
    if (!Speak(line, espeakRate, pcm)) return {};
    synth::Buffer voice = synth::Buffer::FromSamples(std::move(pcm), 1, espeakRate);
    voice.TrimSilence(0.002f);
    if (voice.sampleRate() != outRate) voice.Resample(outRate);
    synth::Buffer out;
    // Only the exact string "radio" selects this branch; any other value, the default "none"
    // included, takes the plain path below.
    if (line.treatment == "radio") {
        synth::RadioParams p;
        p.seed = line.seed;
        out = synth::RadioTreatment(voice, p);
    } else {
        // Normalising comes last so that the earlier steps cannot move the peak away from 0.89,
        // about -1 dBFS.
        out = voice.RemoveDc().FadeIn(0.005).FadeOut(0.02).Normalize(0.89f);
    }
    // The channel count and rate are fixed here rather than read from the buffer, so both branches
    // must leave mono audio at outRate.
    return audio::EncodeWav(out.samples().data(), out.frames(), 1, outRate, audio::WavEncoding::Pcm16);
}

// A file that cannot be opened reads as empty, so --check reports a missing WAV as DIFFERENT.
std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    fs::path manifest = fs::path(KELVANE_SOURCE_DIR) / "tools/voices/lines.json";
    fs::path outDir = fs::path(KELVANE_SOURCE_DIR) / "assets/Voices";
    std::string only;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last without its value fails the i + 1 test and falls through to the
        // usage message, exit code 2.
        if (a == "--manifest" && i + 1 < argc) manifest = argv[++i];
        else if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (a == "--only" && i + 1 < argc) only = argv[++i];
        else if (a == "--check") check = true;
        else {
            std::cerr << "usage: kelvane_voicegen [--manifest FILE] [--out DIR] [--only FILE.wav] [--check]\n";
            return 2;
        }
    }
    nlohmann::json doc;
    try {
        std::ifstream f(manifest);
        // A manifest that cannot be opened also lands in the catch, because parsing an empty
        // stream throws.
        doc = nlohmann::json::parse(f);
    } catch (const std::exception& e) {
        std::cerr << "cannot read " << manifest << ": " << e.what() << "\n";
        return 1;
    }
    const int outRate = doc.value("sampleRate", 22050);
    std::vector<Line> lines;
    for (const auto& j : doc.at("lines")) {
        Line l;
        l.file = j.at("file").get<std::string>();
        l.voice = j.at("voice").get<std::string>();
        l.variant = j.value("variant", "");
        l.text = j.at("text").get<std::string>();
        l.treatment = j.value("treatment", "none");
        l.speed = j.value("speed", 150);
        l.pitch = j.value("pitch", 50);
        l.seed = j.value("seed", 1);
        // Output names are plain file names inside the output folder.
        if (l.file.empty() || l.file.find('/') != std::string::npos || l.file.find("..") != std::string::npos) {
            std::cerr << "bad output name '" << l.file << "'\n";
            return 1;
        }
        // The --only filter comes after the name check, so a bad name stops the run even in a line
        // that was not selected.
        if (only.empty() || only == l.file) lines.push_back(std::move(l));
    }
    // Synchronous output hands the audio to the callback instead of playing it. The return value
    // is the sample rate in Hz, or an error when not positive.
    const int espeakRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (espeakRate <= 0) {
        std::cerr << "espeak-ng failed to initialise\n";
        return 1;
    }
    espeak_SetSynthCallback(&OnSynth);
    std::error_code ec;
    // The error code overload keeps a failure here from throwing; a folder that is still missing
    // shows up as a write error for each line.
    fs::create_directories(outDir, ec);
    int failures = 0;
    for (const Line& l : lines) {
        const auto bytes = Render(l, espeakRate, outRate);
        if (bytes.empty()) {
            ++failures;
            continue;
        }
        const fs::path target = outDir / l.file;
        if (check) {
            const bool same = ReadAll(target) == bytes;
            std::cout << (same ? "same     " : "DIFFERENT") << "  " << target.string() << "\n";
            if (!same) ++failures;
            continue;
        }
        std::string error;
        if (!audio::WriteWavFile(target, bytes, &error)) {
            std::cerr << "cannot write " << target << ": " << error << "\n";
            ++failures;
            continue;
        }
        std::cout << "wrote " << target.string() << " (" << bytes.size() << " bytes)\n";
    }
    espeak_Terminate();
    return failures ? 1 : 0;
}
