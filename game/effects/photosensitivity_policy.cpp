// game/effects/photosensitivity_policy.cpp
#include "game/effects/photosensitivity_policy.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/platform/player_prefs.h"

namespace kelvane {

// A function-local static is built on first use, so the switch can be asked even during static
// initialisation. The reference lets callers assign through it.
bool& PhotosensitivityPolicy::State() {
    static bool on = false;
    return on;
}
bool& PhotosensitivityPolicy::Loaded() {
    static bool loaded = false;
    return loaded;
}

void PhotosensitivityPolicy::LoadFromSettings() {
    if (Loaded()) return;
    // Set before the read, so a missing or broken record is not parsed again at every question.
    Loaded() = true;
    // The only place that reads the stored switch: the settings record under "SETTINGS".
    const std::string raw = ostrel::PlayerPrefs::GetString("SETTINGS", "");
    if (raw.empty()) return;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // and the switch keeps its value.
    nlohmann::json j = nlohmann::json::parse(raw, nullptr, false);
    if (j.is_object()) {
        auto it = j.find("photosensitivityMode");
        if (it != j.end() && it->is_boolean()) State() = it->get<bool>();
    }
}

void PhotosensitivityPolicy::ResetForTests() {
    Loaded() = false;
    // Cleared too, because a record without the key leaves the switch as it was.
    State() = false;
}

void PhotosensitivityPolicy::SetEnabled(bool enabled) {
    Loaded() = true;  // an explicit choice outranks the stored one
    State() = enabled;
}

bool PhotosensitivityPolicy::enabled() {
    LoadFromSettings();
    return State();
}

float PhotosensitivityPolicy::Distortion(float amount) {
    // Limited on both sides because the amount may be negative: -0.5 becomes -0.08, while 0.05
    // passes unchanged.
    return enabled() ? std::clamp(amount, -kMaxDistortion, kMaxDistortion) : amount;
}
float PhotosensitivityPolicy::Noise(float amount) { return enabled() ? std::min(amount, kMaxNoise) : amount; }
float PhotosensitivityPolicy::ShakeDelay(float shakeDelay) {
    // A floor, since longer delays mean fewer changes: 0.1 becomes about 0.343.
    return enabled() ? std::max(shakeDelay, kMinShakeDelay) : shakeDelay;
}
float PhotosensitivityPolicy::FadeSpeed(float fadeSpeed) {
    return enabled() ? std::min(fadeSpeed, kMaxFadeSpeed) : fadeSpeed;
}
bool PhotosensitivityPolicy::AllowBlackout() { return !enabled(); }
float PhotosensitivityPolicy::FlickerLoss(float intensityLoss) {
    // Scaled, not capped, so stronger flickers still dim more: a loss of 2 becomes 0.7.
    return enabled() ? intensityLoss * kFlickerLossShare : intensityLoss;
}
float PhotosensitivityPolicy::FlickerStep(float interval) {
    return enabled() ? std::max(interval, kFlickerMinStep) : interval;
}

}  // namespace kelvane
