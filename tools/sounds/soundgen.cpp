// kelvane_soundgen — writes the game's sound set into assets/Sounds/<name>.wav.
// Every clip is built in code from the synth toolkit and espeak-ng (no recorded samples),
// mastered to its role's loudness and written as 16-bit PCM; the same sources and espeak-ng
// version give the same bytes on every run.
//   kelvane_soundgen [--out DIR] [--only NAME] [--check] [--list]
// --check renders in memory and compares with the files on disk (exit 1 on a difference);
// --list prints one row per clip: name | role | seconds | channels | rate | LUFS | peak dBFS | purpose
// (the generator's own measure; tools/sounds/measure.sh gives FFmpeg's).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "engine/audio/wav_file.h"
#include "tools/sounds/speech.h"

namespace fs = std::filesystem;
using namespace kelvane::sounds;

namespace {

std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    fs::path outDir = fs::path(KELVANE_SOURCE_DIR) / "assets/Sounds";
    std::string only;
    bool check = false, list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (a == "--only" && i + 1 < argc) only = argv[++i];
        else if (a == "--check") check = true;
        else if (a == "--list") list = true;
        else {
            std::cerr << "usage: kelvane_soundgen [--out DIR] [--only NAME] [--check] [--list]\n";
            return 2;
        }
    }
    if (!InitSpeech()) {
        std::cerr << "espeak-ng failed to initialise\n";
        return 1;
    }
    std::vector<Recipe> recipes = EffectRecipes();
    for (auto* more : {&BedRecipes, &SpeechRecipes})
        for (Recipe& r : more()) recipes.push_back(std::move(r));
    int failures = 0;
    for (const Recipe& r : recipes) {
        if (!only.empty() && only != r.name) continue;
        const ostrel::synth::Buffer clip = Render(r);
        const auto bytes = Encode(clip);
        const fs::path target = outDir / (r.name + ".wav");
        if (list) {
            std::printf("%s | %s | %.2f | %s | %d | %.1f | %.2f | %s\n", r.name.c_str(),
                        std::string(RoleName(r.role)).c_str(), clip.seconds(), clip.channels() == 2 ? "stereo" : "mono",
                        clip.sampleRate(), IntegratedLoudness(clip), 20.0 * std::log10(std::max(1e-9f, clip.Peak())),
                        r.purpose.c_str());
        }
        if (check) {
            const bool same = ReadAll(target) == bytes;
            std::cout << (same ? "same      " : "DIFFERENT ") << target.string() << "\n";
            if (!same) ++failures;
            continue;
        }
        if (list) continue;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        std::string error;
        if (!ostrel::audio::WriteWavFile(target, bytes, &error)) {
            std::cerr << "cannot write " << target << ": " << error << "\n";
            ++failures;
            continue;
        }
        std::cout << "wrote " << target.string() << " (" << bytes.size() << " bytes)\n";
    }
    ShutdownSpeech();
    return failures ? 1 : 0;
}
