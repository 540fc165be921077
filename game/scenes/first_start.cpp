// game/scenes/first_start.cpp
#include "game/scenes/first_start.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/persistence/game_settings.h"

namespace kelvane {

// The field is black; the symbol is a grey at 2 % that the chosen gamma lifts or buries.
float CalibrationSymbolLevel(float gamma) { return std::pow(0.02f, 1.0f / std::clamp(gamma, 0.5f, 2.0f)); }

void FirstStartPanel::Open() {
    const GameSettings& s = GameSettings::current();
    gameObject().SetActive(true);
    if (warningPage) warningPage->SetActive(true);
    if (brightnessPage) brightnessPage->SetActive(false);
    // Both controls are filled without notifying, so opening the panel does not look like a choice
    // by the player.
    if (photosensitivityToggle) photosensitivityToggle->SetIsOnWithoutNotify(s.photosensitivityMode);
    if (gammaSlider) gammaSlider->SetValueWithoutNotify(s.gamma);
    // Brings the symbol in line with the stored gamma. It also clamps that setting and runs
    // onChanged, even though nothing was touched yet.
    SetGamma(s.gamma);
}

void FirstStartPanel::ContinueToBrightness() {
    if (warningPage) warningPage->SetActive(false);
    if (brightnessPage) brightnessPage->SetActive(true);
}

void FirstStartPanel::SetGamma(float gamma) {
    GameSettings& s = GameSettings::current();
    s.gamma = std::clamp(gamma, 0.5f, 2.0f);
    if (symbol) {
        // Gamma 1 leaves the symbol at 0.02, 2 lifts it to about 0.14 and 0.5 buries it at 0.0004.
        const float v = CalibrationSymbolLevel(s.gamma);
        symbol->color = {v, v, v, 1};
    }
    if (onChanged) onChanged();
}

void FirstStartPanel::SetPhotosensitivityMode(bool on) {
    GameSettings::current().photosensitivityMode = on;
    if (onChanged) onChanged();
}

// The setters above change only the settings in memory; this is the step that saves them. The
// panel is hidden before onFinished runs, so the callback already finds it closed.
void FirstStartPanel::Finish() {
    GameSettings& s = GameSettings::current();
    s.firstStartDone = true;
    s.brightnessChecked = true;
    GameSettings::Save();
    gameObject().SetActive(false);
    if (onFinished) onFinished();
}

}  // namespace kelvane
