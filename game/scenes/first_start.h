// game/scenes/first_start.h — the one-time screens before the menu first shows: a
// photosensitivity warning (the mode can be switched on right there) and a brightness
// calibration (raise the brightness until a faint symbol is barely visible). The choices go
// into the extra settings (photosensitivityMode, gamma, firstStartDone, brightnessChecked),
// where the settings panel shows them again later.
#pragma once

#include <functional>

#include "engine/core/core.h"

namespace ostrel {
class Image;
class Slider;
class Toggle;
}  // namespace ostrel

namespace kelvane {

// The brightness of the calibration symbol on its black field after `gamma`.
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
    // Runs after each change of the mode or the brightness (the owner puts it into effect).
    std::function<void()> onChanged;

    // Opens on the warning, with the current settings in the controls.
    void Open();
    void ContinueToBrightness();
    // Marks the first start done, saves the settings and closes.
    void Finish();
    void SetGamma(float gamma);
    void SetPhotosensitivityMode(bool on);
    bool isOpen() const { return gameObject().activeSelf(); }
};

}  // namespace kelvane
