// game/content/game_sounds.cpp — name → assets/Sounds/<name>.wav, loaded through the engine's
// clip cache.
#include "game/content/game_sounds.h"

#include <string>

#include "engine/core/log.h"

namespace kelvane::content {

namespace {

// Turns a sound's name into a path under Sounds and loads it. Names are checked first, and a bad
// one gives an empty path, which GameSound answers with a warning and a silent clip.
bool IsSoundNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '/';
}

bool IsValidSoundName(std::string_view name) {
    // Emptiness is tested first because front and back are undefined on an empty view.
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    for (char c : name)
        if (!IsSoundNameChar(c)) return false;
    // Dots are already refused, so a name cannot climb out with "..".
    return name.find("//") == std::string_view::npos;
}

}  // namespace

std::string GameSoundPath(std::string_view name) {
    if (!IsValidSoundName(name)) return {};
    return "Sounds/" + std::string(name) + ".wav";
}

ostrel::AudioClipPtr GameSound(std::string_view name) {
    std::string path = GameSoundPath(name);
    if (path.empty()) {
        ostrel::Debug::LogWarning("[Audio] Not a sound name: '" + std::string(name) + "'");
        return ostrel::AudioClip::Silent("invalid sound name");
    }
    return ostrel::AudioClip::Load(path);
}

}  // namespace kelvane::content
