// game/effects/photosensitivity_policy.h — the photosensitivity-safe mode, asked by every effect
// that changes the whole picture's brightness at once.
// With the mode on, nothing on screen may flash more than three times in one second: glitches
// tear and grain the picture less and change their tear no more than three times a second, the
// torch's flicker dims and wavers instead of blinking off, and full-screen fades take at least
// a second. With it off every answer is the effect's own value, unchanged.
// The switch's first value comes from the stored settings ("photosensitivityMode"); the
// settings menu flips it with SetEnabled.
#pragma once

namespace kelvane {

class PhotosensitivityPolicy {
public:
    static void SetEnabled(bool enabled);
    static bool enabled();
    // Reads the stored settings once (the first question asks it); later calls do nothing.
    static void LoadFromSettings();
    // Forgets the switch so that the next question reads the stored settings again.
    static void ResetForTests();

    // At most this many brightness swings of the whole picture in any one second.
    static constexpr int kMaxFlashesPerSecond = 3;
    // Glitch tear (distortion) and grain amounts, capped while the mode is on.
    static constexpr float kMaxDistortion = 0.08f;
    static constexpr float kMaxNoise = 0.08f;
    // Fades and glitch tears: the shortest time between two changes while the mode is on.
    static constexpr float kMinShakeDelay = 1.0f / kMaxFlashesPerSecond + 0.01f;
    static constexpr float kMaxFadeSpeed = 1.0f;  // a full fade takes at least one second
    // A flicker's dimming: how much of its intensity loss is kept, and how fast it moves.
    static constexpr float kFlickerLossShare = 0.35f;
    static constexpr float kFlickerMinStep = 0.4f;

    static float Distortion(float amount);
    static float Noise(float amount);
    static float ShakeDelay(float shakeDelay);
    static float FadeSpeed(float fadeSpeed);
    // May the torch switch itself off for a moment inside a flicker?
    static bool AllowBlackout();
    static float FlickerLoss(float intensityLoss);
    static float FlickerStep(float interval);

private:
    static bool& State();
    static bool& Loaded();
};

}  // namespace kelvane
