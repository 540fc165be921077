// SDL2 back end of the audio output: the SDL audio thread calls Mixer::Render.
#include <SDL.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"

namespace ostrel::audio {

namespace {

// Owns one open SDL device and one reference to the SDL audio subsystem. An id of 0 means closed,
// which turns Close, Lock and Unlock into no-ops, so the destructor can follow an explicit Close.
class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice(SDL_AudioDeviceID id, std::string name) : id_(id), name_(std::move(name)) {}
    ~SdlAudioDevice() override { Close(); }

    bool lost() const override { return id_ != 0 && SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED; }
    std::string name() const override { return name_; }
    void Close() override {
        if (id_ == 0) return;
        SDL_CloseAudioDevice(id_);  // waits for a running callback to return
        id_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Lock() override {
        if (id_) SDL_LockAudioDevice(id_);
    }
    void Unlock() override {
        if (id_) SDL_UnlockAudioDevice(id_);
    }

private:
    SDL_AudioDeviceID id_;
    std::string name_;
};

// Runs on SDL's audio thread. len is in bytes: 4096 bytes / (4 × 2) = 512 frames.
void SDLCALL Callback(void* user, Uint8* stream, int len) {
    auto* mixer = static_cast<Mixer*>(user);
    mixer->Render(reinterpret_cast<float*>(stream), len / int(sizeof(float) * kOutputChannels));
}

}  // namespace

// Returns null when SDL or the device can't be opened. The callback keeps a plain pointer to the
// mixer, so the mixer must outlive the open device.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = kOutputChannels;
    want.samples = 512;
    want.callback = &Callback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants behind the callback.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        // Gives back the subsystem reference taken above, since no device object exists to do it
        // in Close.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    auto dev = std::make_unique<SdlAudioDevice>(id, driver ? driver : "sdl");
    // SDL opens devices paused; the callback starts running only after this call.
    SDL_PauseAudioDevice(id, 0);
    return dev;
}

}  // namespace ostrel::audio
