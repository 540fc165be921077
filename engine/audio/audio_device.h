// engine/audio/audio_device.h — an output that pulls the mix on its own thread (internal to
// engine/audio; the SDL back end lives in sdl_audio_device.cpp). Without a device the audio
// module renders the mix itself once per frame (the null device).
#pragma once

#include <memory>
#include <string>

namespace ostrel::audio {

class Mixer;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // True once the device stopped pulling (unplugged, driver gone): switch to the null device.
    virtual bool lost() const = 0;
    virtual std::string name() const = 0;
    // Stops the audio thread; after this the caller owns the mixer again.
    virtual void Close() = 0;
    // Keeps the audio thread out of the mixer between Lock and Unlock (short sections only).
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// Opens the default SDL output at 48 kHz stereo float pulling from `mixer`; nullptr when SDL
// has no usable audio driver or device (nothing is logged at warning level).
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer);

}  // namespace ostrel::audio
