// engine/audio/mixer.h — the one software mixer: 48 kHz stereo float out.
// The game side (AudioModule, main thread) sends MixerCommands through Send(); the mixing
// thread (SDL callback, or the main thread with the null device) calls Render(). Render drains
// the commands, mixes every active voice (linear-interpolation resampling for pitch and clip
// rate, equal-power pan, smoothed gains, short fade ramps at start/stop/pause), applies the
// listener volume and a soft safety limiter, then publishes each voice's state and position
// and the sequence number of the last command applied. Render never allocates or locks.
// PCM referenced by a voice must stay alive until the voice reports Done (AudioModule holds it).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/audio/spsc_queue.h"

namespace ostrel {
class AudioStream;
}

namespace ostrel::audio {

constexpr int kOutputRate = 48000;
constexpr int kOutputChannels = 2;
constexpr int kMaxVoices = 256;
constexpr int kChunkFrames = 256;  // internal render block
constexpr float kStartRampSeconds = 0.002f;
constexpr float kStopRampSeconds = 0.005f;

// Gains of an equal-power pan, pan in [-1, 1]. Mono: L² + R² = 1 (−3 dB each at the centre).
// Stereo input: each channel keeps unity at the centre and fades out towards the other side.
struct PanGains {
    float left, right;
};
PanGains MonoPan(float pan);
PanGains StereoPan(float pan);

enum class VoiceState : uint8_t { Done = 0, Playing = 1, Paused = 2 };

enum class CommandType : uint8_t { Start, Stop, Pause, Resume, SetParams, Seek, SetMaster };

struct VoiceParams {
    float volume = 1.0f;  // already multiplied by one-shot scale and mute
    float pitch = 1.0f;   // ≥ 0
    float pan = 0.0f;     // −1 … 1
    bool loop = false;
};

struct MixerCommand {
    CommandType type = CommandType::SetParams;
    uint16_t voice = 0;
    uint64_t seq = 0;  // filled by Send
    VoiceParams params;
    // Start: the PCM (interleaved) or a stream; position in source frames.
    const float* pcm = nullptr;
    int64_t frames = 0;
    uint8_t channels = 1;
    int32_t rate = kOutputRate;
    AudioStream* stream = nullptr;
    double position = 0.0;
    // SetMaster
    float masterVolume = 1.0f;
    bool masterPaused = false;
};

class Mixer {
public:
    Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // --- game side ---
    // Queues a command and returns its sequence number (queued internally when the ring is
    // full and flushed on the next Send/Flush, order kept).
    uint64_t Send(MixerCommand cmd);
    // Retries commands held back because the ring was full.
    void Flush();
    // Sequence number of the last command Render has applied.
    uint64_t processedSeq() const { return processedSeq_.load(std::memory_order_acquire); }
    // State and position (source frames) of a voice as of the last Render.
    VoiceState voiceState(int voice) const;
    int64_t voicePosition(int voice) const;
    int64_t framesRendered() const { return framesRendered_.load(std::memory_order_relaxed); }

    // --- mixing thread ---
    // Writes `frames` interleaved stereo frames to out (overwrites).
    void Render(float* out, int frames);
    // Called after each Render with the finished output (mixing thread). Set before mixing
    // starts or while the mixing thread is stopped.
    using Tap = std::function<void(const float* interleaved, int frames)>;
    void SetTap(Tap tap) { tap_ = std::move(tap); }
    int activeVoices() const { return activeCount_; }

private:
    struct Voice {
        bool active = false;
        VoiceState state = VoiceState::Done;
        const float* pcm = nullptr;
        int64_t frames = 0;
        int channels = 1;
        double rateRatio = 1.0;  // source rate / output rate
        AudioStream* stream = nullptr;
        VoiceParams params;
        double pos = 0.0;
        double step = 1.0;
        float gainL = 0, gainR = 0;  // current smoothed gains
        float targetL = 0, targetR = 0;
        float fade = 0, fadeTarget = 1, fadeStep = 0;
        bool stopAfterFade = false;
        bool pauseAfterFade = false;
        bool fresh = true;  // gains jump to target on the first block
    };
    void Apply(const MixerCommand& c);
    void UpdateTargets(Voice& v);
    void RenderVoice(Voice& v, float* acc, int frames);
    void RenderStreamVoice(Voice& v, float* acc, int frames);
    void Publish(int index);
    void Finish(Voice& v, int index);

    SpscQueue<MixerCommand> queue_;
    // Game side only.
    std::vector<MixerCommand> backlog_;
    uint64_t nextSeq_ = 1;
    // Mixing side only.
    std::array<Voice, kMaxVoices> voices_{};
    int activeCount_ = 0;
    std::array<float, kChunkFrames * 2> acc_{};
    std::array<float, kChunkFrames * 2> streamScratch_{};
    float master_ = 1.0f, masterTarget_ = 1.0f;
    float pauseFade_ = 1.0f;
    bool masterPaused_ = false;
    uint64_t appliedSeq_ = 0;
    Tap tap_;
    // Shared.
    std::array<std::atomic<uint64_t>, kMaxVoices> status_;
    std::atomic<uint64_t> processedSeq_{0};
    std::atomic<int64_t> framesRendered_{0};
};

}  // namespace ostrel::audio
