// game/scenes/first_start.h — the one-time screens before the menu first shows: a
// photosensitivity warning (the mode can be switched on right there) and a brightness
// calibration (raise the brightness until a faint symbol is barely visible). What the player
// chose is kept in the extra settings record (stored key "SETTINGS", beside the other extra
// settings, whose keys are left as they are); the settings reach both screens again later.
#pragma once

#include <functional>

#include "engine/core/core.h"

namespace ostrel {
class Image;
class Slider;
class Toggle;
}  // namespace ostrel

namespace kelvane {

// The first-start choices inside the "SETTINGS" record.
struct FirstStartSettings {
    bool firstStartDone = false;
    bool brightnessChecked = false;
    bool photosensitivityMode = false;
    float gamma = 1.0f;  // 1 = neutral; 0.5..2

    static FirstStartSettings Load();
    // Writes these four keys into the stored record, keeping every other key.
    void Save() const;
    static constexpr const char* kStoreKey = "SETTINGS";
};

// The brightness of the calibration symbol on its near-black field after `gamma`.
float CalibrationSymbolLevel(float gamma);

class FirstStartPanel : public ostrel::Component {
public:
    ostrel::Ref<ostrel::GameObject> warningPage;
    ostrel::Ref<ostrel::GameObject> brightnessPage;
    ostrel::Ref<ostrel::Toggle> photosensitivityToggle;
    ostrel::Ref<ostrel::Slider> gammaSlider;
    ostrel::Ref<ostrel::Image> symbol;
    // Runs once both screens are done (the menu goes on).
    std::function<void()> onFinished;

    // Opens on the warning (a later visit from the settings opens the same way).
    void Open();
    void ContinueToBrightness();
    void Finish();
    void SetGamma(float gamma);
    void SetPhotosensitivityMode(bool on);
    bool isOpen() const { return gameObject().activeSelf(); }

private:
    FirstStartSettings settings_;
};

}  // namespace kelvane
