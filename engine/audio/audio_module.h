// engine/audio/audio_module.h — the audio subsystem of one engine: game-side voice table,
// listener state and the output device. Created lazily by the first AudioSource or listener
// call (Engine::current().GetOrAddModule<AudioModule>()).
// EndFrame(dt): starts pending play-on-awake sources, sends changed source parameters, frees
// finished voices, then either mixes exactly dt of audio on the main thread (null device: a
// fractional-sample carry makes the frames add up to exact sample counts) or leaves mixing to
// the SDL audio thread, which reports positions back. Voice handles are only used by
// AudioSource; tests read the output through SetTap.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_bus.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"

namespace ostrel {

class AudioSource;
class AudioStream;

// A voice in the module's table: slot plus a generation so a stale handle never aliases.
struct VoiceHandle {
    int slot = -1;
    uint32_t generation = 0;
    bool valid() const { return slot >= 0; }
};

struct VoiceRequest {
    AudioClipPtr clip;
    std::shared_ptr<AudioStream> stream;
    float volume = 1, pitch = 1, pan = 0;
    bool loop = false;
    double startSeconds = 0;
};

class AudioModule final : public EngineModule {
public:
    AudioModule();
    ~AudioModule() override;
    int order() const override { return 1000; }  // after every other module's EndFrame
    void EndFrame(double unscaledDeltaSeconds) override;

    // --- listener ---
    void SetListenerVolume(float volume);
    float listenerVolume() const;
    void SetListenerPaused(bool paused);
    bool listenerPaused() const;
    // The player's master volume, applied with the listener volume in the mixer's master.
    void SetMasterVolume(float volume);
    float masterVolume() const;
    // Bus volumes, applied by each source to its voices (see AudioSource::bus).
    void SetBusVolume(AudioBus bus, float volume);
    float busVolume(AudioBus bus) const;

    // --- output ---
    bool usingNullDevice() const;
    std::string deviceName() const;  // "null" or the SDL driver
    int64_t framesRendered() const;  // output frames mixed so far
    int voicesInUse() const;
    // Called with every mixed block (interleaved stereo at 48 kHz) on the mixing thread.
    using Tap = std::function<void(const float* interleaved, int frames)>;
    void SetTap(Tap tap);

    // --- used by AudioSource ---
    VoiceHandle StartVoice(const VoiceRequest& request);
    void StopVoice(VoiceHandle h);  // the handle is dead afterwards
    void PauseVoice(VoiceHandle h, bool paused);
    void SetVoiceParams(VoiceHandle h, float volume, float pitch, float pan, bool loop);
    void SeekVoice(VoiceHandle h, double seconds);
    // True once the voice has finished (or the handle is stale).
    bool VoiceEnded(VoiceHandle h);
    double VoiceSeconds(VoiceHandle h);
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace ostrel
