// game/persistence/game_settings.h — the player's extra settings: mix, view, comfort, display
// and keys. Stored as compact JSON under the PlayerPrefs key "SETTINGS", beside (never inside)
// the "GAME_DATA" record, so the record keeps its own format. One live copy per process
// (`GameSettings::current()`, loaded from the store on first use); the panels edit it and call
// Save(). Reading is tolerant like the record: an unknown key is ignored, a value of the wrong
// kind or out of range keeps its default. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "engine/input/key.h"

namespace kelvane {

// Physical keys (positions, not letters) of the rebindable actions.
struct KeyBindings {
    ostrel::Key forward = ostrel::Key::W;
    ostrel::Key back = ostrel::Key::S;
    ostrel::Key left = ostrel::Key::A;
    ostrel::Key right = ostrel::Key::D;
    ostrel::Key use = ostrel::Key::E;
    ostrel::Key pause = ostrel::Key::Tab;  // Escape always pauses as well
    bool operator==(const KeyBindings&) const = default;
};

enum class KeyAction { Forward, Back, Left, Right, Use, Pause };
inline constexpr int kKeyActionCount = 6;

enum class WindowMode { Windowed = 0, Borderless = 1 };

class GameSettings {
public:
    // Mix (0..1): master on top of the sound toggle's listener volume, then one per bus.
    float masterVolume = 1.0f;
    float musicVolume = 1.0f;    // ambience and its layers
    float effectsVolume = 1.0f;  // one-shots and stingers
    float voiceVolume = 1.0f;    // radio lines
    // View and comfort.
    float fov = 60.0f;  // standing field of view, 60..100; walking adds its usual widening
    bool invertY = false;
    float headBob = 1.0f;               // 0 = a steady camera, 1 = the full walk bob
    float gamma = 1.0f;                 // 1 neutral; 0.5..2.0
    bool photosensitivityMode = false;  // fewer and softer flashes and glitches
    int subtitleSize = 1;               // 0 small, 1 medium, 2 large
    float subtitleBackground = 0.66f;   // opacity of the backing behind subtitles, 0..1
    bool soundCaptions = true;
    // Display.
    WindowMode windowMode = WindowMode::Windowed;
    std::string resolution;  // "WIDTHxHEIGHT" of the windowed size; empty = the default size
    bool vsync = false;
    int frameCap = 120;  // 60, 120, 144 or 0 (unlimited)
    KeyBindings keys;
    // First-start flow.
    bool firstStartDone = false;
    bool brightnessChecked = false;

    bool operator==(const GameSettings&) const = default;

    // The live settings (read from the store the first time).
    static GameSettings& current();
    // Re-reads the store into current(); defaults when the key is missing or unreadable.
    static void Load();
    // Writes current() under kStoreKey (reaching the disk at the end of the frame).
    static void Save();
    // Forgets the live copy (a fresh process, for tests).
    static void ResetStatics();

    std::string ToJson() const;
    // Settings from stored text; nullopt when it is not a JSON object.
    static std::optional<GameSettings> FromJson(const std::string& text);

    // The key bound to an action; Rebind moves an action to a key, and the action that held
    // that key before takes the moved action's old key, so no two actions ever share one.
    ostrel::Key KeyFor(KeyAction action) const;
    void Rebind(KeyAction action, ostrel::Key key);
    void ResetKeys() { keys = KeyBindings{}; }

    // The frame caps the panel offers, in order (0 = unlimited).
    static constexpr int kFrameCaps[] = {60, 120, 144, 0};

    static constexpr const char* kStoreKey = "SETTINGS";
};

// Stable storage name of an action ("forward", "use", ...).
const char* KeyActionName(KeyAction action);
// The key with this KeyName ("W", "Tab", "LeftShift"); Key::None when unknown.
ostrel::Key KeyFromName(std::string_view name);

}  // namespace kelvane
