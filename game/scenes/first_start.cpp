// game/scenes/first_start.cpp
#include "game/scenes/first_start.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/platform/player_prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace kelvane {

using json = nlohmann::json;

namespace {

json StoredRecord() {
    if (!ostrel::PlayerPrefs::HasKey(FirstStartSettings::kStoreKey)) return json::object();
    json j = json::parse(ostrel::PlayerPrefs::GetString(FirstStartSettings::kStoreKey), nullptr, false);
    return j.is_object() ? j : json::object();
}

void ReadBool(const json& j, const char* key, bool& out) {
    if (auto it = j.find(key); it != j.end() && it->is_boolean()) out = it->get<bool>();
}

}  // namespace

FirstStartSettings FirstStartSettings::Load() {
    const json j = StoredRecord();
    FirstStartSettings s;
    ReadBool(j, "firstStartDone", s.firstStartDone);
    ReadBool(j, "brightnessChecked", s.brightnessChecked);
    ReadBool(j, "photosensitivityMode", s.photosensitivityMode);
    if (auto it = j.find("gamma"); it != j.end() && it->is_number()) s.gamma = std::clamp(it->get<float>(), 0.5f, 2.0f);
    return s;
}

void FirstStartSettings::Save() const {
    json j = StoredRecord();
    j["firstStartDone"] = firstStartDone;
    j["brightnessChecked"] = brightnessChecked;
    j["photosensitivityMode"] = photosensitivityMode;
    j["gamma"] = gamma;
    ostrel::PlayerPrefs::SetString(kStoreKey, j.dump());
}

// The field is black; the symbol is a grey at 2 % that the display's gamma lifts or buries.
float CalibrationSymbolLevel(float gamma) { return std::pow(0.02f, 1.0f / std::clamp(gamma, 0.5f, 2.0f)); }

void FirstStartPanel::Open() {
    settings_ = FirstStartSettings::Load();
    gameObject().SetActive(true);
    if (warningPage) warningPage->SetActive(true);
    if (brightnessPage) brightnessPage->SetActive(false);
    if (photosensitivityToggle) photosensitivityToggle->SetIsOnWithoutNotify(settings_.photosensitivityMode);
    if (gammaSlider) gammaSlider->SetValueWithoutNotify(settings_.gamma);
    SetGamma(settings_.gamma);
}

void FirstStartPanel::ContinueToBrightness() {
    if (warningPage) warningPage->SetActive(false);
    if (brightnessPage) brightnessPage->SetActive(true);
}

void FirstStartPanel::SetGamma(float gamma) {
    settings_.gamma = std::clamp(gamma, 0.5f, 2.0f);
    if (symbol) {
        float v = CalibrationSymbolLevel(settings_.gamma);
        symbol->color = {v, v, v, 1};
    }
}

void FirstStartPanel::SetPhotosensitivityMode(bool on) { settings_.photosensitivityMode = on; }

void FirstStartPanel::Finish() {
    settings_.firstStartDone = true;
    settings_.brightnessChecked = true;
    settings_.Save();
    gameObject().SetActive(false);
    if (onFinished) onFinished();
}

}  // namespace kelvane
