// engine/audio/audio_settings.h — process-wide choice of the audio output, set by the app
// before the engine starts (e.g. from --no-sound). Read when the audio module is created.
//   Auto: the SDL device when the engine has a window (not headless), else the null device.
//   Null: never open a device (the mix still runs, clocks advance exactly with frame time).
//   Sdl:  open the SDL device even headless (tests of the threaded path with SDL_AUDIODRIVER=dummy).
// A device that fails to open, or disappears later, falls back to the null device silently.
#pragma once

namespace ostrel {

enum class AudioDeviceMode { Auto, Null, Sdl };

class AudioSettings {
public:
    static void SetDeviceMode(AudioDeviceMode mode);
    static AudioDeviceMode deviceMode();
    // false = Null, true = Auto.
    static void SetDeviceEnabled(bool enabled) {
        SetDeviceMode(enabled ? AudioDeviceMode::Auto : AudioDeviceMode::Null);
    }
    static bool deviceEnabled() { return deviceMode() != AudioDeviceMode::Null; }
};

}  // namespace ostrel
