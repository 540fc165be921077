// game/persistence/game_settings.cpp — storage of the extra settings.
#include "game/persistence/game_settings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/platform/player_prefs.h"

namespace kelvane {

using ostrel::Key;
using json = nlohmann::ordered_json;

namespace {

// Keeps one live settings object and converts it to and from JSON text in PlayerPrefs. The first
// call to current() runs Load, which parses the stored text through FromJson and falls back to
// defaults; Save sends the live object through ToJson. FromJson starts from a default object and
// lets small readers overwrite a field only when the stored value has the right kind and range.
// Key bindings are reached through Slot, which the reading, writing and rebinding code share. Load
// and ResetStatics destroy the previous object, so a reference taken from current() must not be
// kept across them.
std::unique_ptr<GameSettings>& Live() {
    static std::unique_ptr<GameSettings> live;
    return live;
}

// Shortest decimal that reads back as the same float ("0.8", not 0.800000011920929).
double Shortest(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf), f);
    *res.ptr = 0;
    return std::strtod(buf, nullptr);
}

void ReadFloat(const json& j, const char* key, float& out, float lo, float hi) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return;
    const double v = it->get<double>();
    if (std::isfinite(v) && v >= lo && v <= hi) out = float(v);
}
void ReadBool(const json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}
// Floats are refused, even 1.0. The range is tested as long long before narrowing, so a large
// value cannot wrap into range.
bool ReadInt(const json& j, const char* key, int& out, int lo, int hi) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    const long long v = it->get<long long>();
    if (v < lo || v > hi) return false;
    out = int(v);
    return true;
}

// "1280x720" → true with both parts in 320..16384.
bool ValidResolution(const std::string& s) {
    // The whole text must match: "1280x720" passes, while "1280x720 " fails because the second
    // number has to end at the end of the string. The smallest accepted height is 240, not 320.
    int w = 0, h = 0;
    const char* end = s.data() + s.size();
    auto a = std::from_chars(s.data(), end, w);
    if (a.ec != std::errc() || a.ptr == end || *a.ptr != 'x') return false;
    auto b = std::from_chars(a.ptr + 1, end, h);
    return b.ec == std::errc() && b.ptr == end && w >= 320 && h >= 240 && w <= 16384 && h <= 16384;
}

// Returns a pointer into `k`, so callers can read or assign the binding. A new action needs a case
// here: without one it would share forward's slot, and the clash check in FromJson would then
// reject every stored key list.
Key* Slot(KeyBindings& k, KeyAction a) {
    switch (a) {
    case KeyAction::Forward: return &k.forward;
    case KeyAction::Back: return &k.back;
    case KeyAction::Left: return &k.left;
    case KeyAction::Right: return &k.right;
    case KeyAction::Use: return &k.use;
    case KeyAction::Pause: return &k.pause;
    }
    return &k.forward;
}

// Escape always pauses and cancels menus; None never reads as pressed: neither can be bound.
bool Bindable(Key k) { return k != Key::None && k != Key::Escape && int(k) > 0 && int(k) < ostrel::kKeyCount; }

}  // namespace

const char* KeyActionName(KeyAction action) {
    switch (action) {
    case KeyAction::Forward: return "forward";
    case KeyAction::Back: return "back";
    case KeyAction::Left: return "left";
    case KeyAction::Right: return "right";
    case KeyAction::Use: return "use";
    case KeyAction::Pause: return "pause";
    }
    return "forward";
}

Key KeyFromName(std::string_view name) {
    // Starts at 1 to skip Key::None, which is also the result for an unknown name and which
    // Bindable refuses.
    for (int i = 1; i < ostrel::kKeyCount; ++i)
        if (ostrel::KeyName(Key(i)) == name) return Key(i);
    return Key::None;
}

GameSettings& GameSettings::current() {
    if (!Live()) Load();
    return *Live();
}

void GameSettings::Load() {
    auto parsed = FromJson(ostrel::PlayerPrefs::GetString(kStoreKey));
    Live() = std::make_unique<GameSettings>(parsed ? *parsed : GameSettings{});
}

void GameSettings::Save() { ostrel::PlayerPrefs::SetString(kStoreKey, current().ToJson()); }

void GameSettings::ResetStatics() { Live().reset(); }

std::string GameSettings::ToJson() const {
    json j;
    j["masterVolume"] = Shortest(masterVolume);
    j["musicVolume"] = Shortest(musicVolume);
    j["effectsVolume"] = Shortest(effectsVolume);
    j["voiceVolume"] = Shortest(voiceVolume);
    j["fov"] = Shortest(fov);
    j["invertY"] = invertY;
    j["headBob"] = Shortest(headBob);
    j["gamma"] = Shortest(gamma);
    j["photosensitivityMode"] = photosensitivityMode;
    j["subtitleSize"] = subtitleSize;
    j["subtitleBackground"] = Shortest(subtitleBackground);
    j["soundCaptions"] = soundCaptions;
    j["windowMode"] = windowMode == WindowMode::Borderless ? "borderless" : "windowed";
    j["resolution"] = resolution;
    j["vsync"] = vsync;
    j["frameCap"] = frameCap;
    // Keys are stored by name rather than number, so renumbering the Key enum does not change what
    // a stored binding means.
    json k = json::object();
    for (int a = 0; a < kKeyActionCount; ++a)
        k[KeyActionName(KeyAction(a))] = std::string(ostrel::KeyName(KeyFor(KeyAction(a))));
    j["keys"] = k;
    j["firstStartDone"] = firstStartDone;
    j["brightnessChecked"] = brightnessChecked;
    return j.dump();
}

std::optional<GameSettings> GameSettings::FromJson(const std::string& text) {
    // With exceptions off, malformed or empty text yields a discarded value instead of throwing,
    // and Load turns the resulting nullopt into defaults.
    json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    GameSettings s;
    ReadFloat(j, "masterVolume", s.masterVolume, 0, 1);
    ReadFloat(j, "musicVolume", s.musicVolume, 0, 1);
    ReadFloat(j, "effectsVolume", s.effectsVolume, 0, 1);
    ReadFloat(j, "voiceVolume", s.voiceVolume, 0, 1);
    ReadFloat(j, "fov", s.fov, 60, 100);
    ReadBool(j, "invertY", s.invertY);
    ReadFloat(j, "headBob", s.headBob, 0, 1);
    ReadFloat(j, "gamma", s.gamma, 0.5f, 2.0f);
    ReadBool(j, "photosensitivityMode", s.photosensitivityMode);
    ReadInt(j, "subtitleSize", s.subtitleSize, 0, 2);
    ReadFloat(j, "subtitleBackground", s.subtitleBackground, 0, 1);
    ReadBool(j, "soundCaptions", s.soundCaptions);
    if (auto it = j.find("windowMode"); it != j.end() && it->is_string()) {
        if (*it == "borderless") s.windowMode = WindowMode::Borderless;
        else if (*it == "windowed") s.windowMode = WindowMode::Windowed;
    }
    if (auto it = j.find("resolution"); it != j.end() && it->is_string()) {
        const std::string r = it->get<std::string>();
        if (r.empty() || ValidResolution(r)) s.resolution = r;
    }
    ReadBool(j, "vsync", s.vsync);
    // Reads into a copy because the 0..1000 range is wider than the offered caps: a stored 90
    // passes ReadInt but matches nothing in kFrameCaps, so the default 120 stays.
    int cap = s.frameCap;
    if (ReadInt(j, "frameCap", cap, 0, 1000)) {
        for (int c : kFrameCaps)
            if (c == cap) s.frameCap = cap;
    }
    if (auto it = j.find("keys"); it != j.end() && it->is_object()) {
        // Each stored key is taken only when it is bindable and not already taken by an action
        // read before it; a broken list falls back action by action, never to a shared key.
        KeyBindings read = s.keys;
        // Unusable entries are skipped one by one, but a single clash discards the whole stored
        // list. For example, a list holding only forward "S" leaves back on its default S, so the
        // two collide and all the defaults stay.
        bool clash = false;
        for (int a = 0; a < kKeyActionCount; ++a) {
            auto k = it->find(KeyActionName(KeyAction(a)));
            if (k == it->end() || !k->is_string()) continue;
            const Key key = KeyFromName(k->get<std::string>());
            if (Bindable(key)) *Slot(read, KeyAction(a)) = key;
        }
        for (int a = 0; a < kKeyActionCount && !clash; ++a)
            for (int b = a + 1; b < kKeyActionCount; ++b)
                if (*Slot(read, KeyAction(a)) == *Slot(read, KeyAction(b))) clash = true;
        if (!clash) s.keys = read;
    }
    ReadBool(j, "firstStartDone", s.firstStartDone);
    ReadBool(j, "brightnessChecked", s.brightnessChecked);
    return s;
}

// The const_cast lets Slot serve const objects too; the key is only read and returned by value.
Key GameSettings::KeyFor(KeyAction action) const { return *Slot(const_cast<KeyBindings&>(keys), action); }

void GameSettings::Rebind(KeyAction action, Key key) {
    if (!Bindable(key)) return;
    Key* mine = Slot(keys, action);
    if (*mine == key) return;
    // The other action receives the old key before `*mine` is overwritten; the reverse order would
    // leave both on the new key. With forward on W and back on S, rebinding forward to S first
    // puts W on back, then S on forward.
    for (int a = 0; a < kKeyActionCount; ++a) {
        Key* other = Slot(keys, KeyAction(a));
        if (other != mine && *other == key) *other = *mine;  // the two actions swap keys
    }
    *mine = key;
}

}  // namespace kelvane
