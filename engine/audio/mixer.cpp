/*
 * Turns queued commands into mixed stereo output. The game side numbers commands in Send and
 * pushes them through the queue; Render pops them, lets Apply change the voices, then adds each
 * audible voice into a block accumulator and applies master gain, pause fade and limiter. Voice
 * data belongs to the mixing side alone; the game side sees it only through the packed status
 * words and the processed sequence number. A voice's starts, pauses and stops go through a fade so
 * that the waveform doesn't jump.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_stream.h"

namespace ostrel::audio {

namespace {
constexpr float kHalfPi = 1.57079632679f;
// Samples up to this level pass unchanged; only the range between it and 1 is bent.
constexpr float kLimitKnee = 0.9f;

// Puts the state in the top 2 bits and the position in the lower 62, so a single atomic store
// publishes a matching pair.
uint64_t Pack(VoiceState s, int64_t pos) {
    return (uint64_t(s) << 62) | (uint64_t(std::max<int64_t>(0, pos)) & ((uint64_t(1) << 62) - 1));
}

// Squeezes everything above the knee into the remaining 0.1 with tanh, whose slope is 1 at the
// knee, so the curve has no corner. An input of 1.0 gives 0.9 + 0.1 × tanh(1) ≈ 0.976, and larger
// inputs approach 1.
inline float SoftLimit(float x) {
    const float a = std::fabs(x);
    if (a <= kLimitKnee) return x;
    const float room = 1.0f - kLimitKnee;
    const float y = kLimitKnee + room * std::tanh((a - kLimitKnee) / room);
    return std::copysign(y, x);
}
}  // namespace

// Maps the pan to a quarter circle: −1 gives angle 0 (left only), and 0 gives π/4, about 0.707 on
// both sides.
PanGains MonoPan(float pan) {
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const float theta = (p + 1.0f) * 0.5f * kHalfPi;
    return {std::cos(theta), std::sin(theta)};
}

PanGains StereoPan(float pan) {
    const float p = std::clamp(pan, -1.0f, 1.0f);
    if (p >= 0) return {std::cos(p * kHalfPi), 1.0f};
    return {1.0f, std::cos(-p * kHalfPi)};
}

Mixer::Mixer() : queue_(4096) {
    for (auto& s : status_) s.store(0, std::memory_order_relaxed);
    backlog_.reserve(256);
}

uint64_t Mixer::Send(MixerCommand cmd) {
    cmd.seq = nextSeq_++;
    Flush();
    // While older commands are waiting, a new one must queue behind them even if the ring has room
    // again, or it would overtake them.
    if (!backlog_.empty() || !queue_.TryPush(cmd)) backlog_.push_back(cmd);
    return cmd.seq;
}

void Mixer::Flush() {
    size_t sent = 0;
    while (sent < backlog_.size() && queue_.TryPush(backlog_[sent])) ++sent;
    if (sent) backlog_.erase(backlog_.begin(), backlog_.begin() + long(sent));
}

VoiceState Mixer::voiceState(int voice) const {
    return VoiceState(status_[size_t(voice)].load(std::memory_order_acquire) >> 62);
}

int64_t Mixer::voicePosition(int voice) const {
    return int64_t(status_[size_t(voice)].load(std::memory_order_acquire) & ((uint64_t(1) << 62) - 1));
}

// Needs channels, stream and rateRatio to be set already. A 44100 Hz clip at pitch 2 gets a step
// of 2 × 0.91875 = 1.8375 source frames per output frame.
void Mixer::UpdateTargets(Voice& v) {
    const PanGains g = (v.stream || v.channels == 2) ? StereoPan(v.params.pan) : MonoPan(v.params.pan);
    const float vol = std::max(0.0f, v.params.volume);
    v.targetL = g.left * vol;
    v.targetR = g.right * vol;
    v.step = double(std::max(0.0f, v.params.pitch)) * v.rateRatio;
}

void Mixer::Publish(int index) {
    const Voice& v = voices_[size_t(index)];
    int64_t pos = 0;
    // A stream has no position of its own here, so its read counter serves as the position.
    if (v.active) pos = v.stream ? v.stream->framesRead() : int64_t(v.pos);
    status_[size_t(index)].store(Pack(v.active ? v.state : VoiceState::Done, pos), std::memory_order_release);
}

// Drops the PCM and stream pointers before Publish reports Done, because from then on the owner
// may release the samples. The active check keeps the count right if the voice has already
// finished.
void Mixer::Finish(Voice& v, int index) {
    if (v.active) --activeCount_;
    v.active = false;
    v.state = VoiceState::Done;
    v.pcm = nullptr;
    v.stream = nullptr;
    Publish(index);
}

void Mixer::Apply(const MixerCommand& c) {
    // Handled before the voice lookup because this command addresses no voice.
    if (c.type == CommandType::SetMaster) {
        masterTarget_ = std::max(0.0f, c.masterVolume);
        if (activeCount_ == 0) master_ = masterTarget_;  // nothing audible: no ramp needed
        masterPaused_ = c.masterPaused;
        return;
    }
    if (c.voice >= kMaxVoices) return;
    Voice& v = voices_[c.voice];
    switch (c.type) {
    case CommandType::Start: {
        // Starting over a voice that is still active replaces it, so the count must not grow
        // again.
        if (!v.active) ++activeCount_;
        v = Voice{};
        v.active = true;
        v.state = VoiceState::Playing;
        v.pcm = c.pcm;
        v.frames = c.frames;
        v.channels = c.channels == 2 ? 2 : 1;
        v.rateRatio = c.rate > 0 ? double(c.rate) / kOutputRate : 1.0;
        v.stream = c.stream;
        v.params = c.params;
        v.pos = std::clamp(c.position, 0.0, double(std::max<int64_t>(0, c.frames - 1)));
        v.fade = 0.0f;
        v.fadeTarget = 1.0f;
        v.fadeStep = 1.0f / (kStartRampSeconds * kOutputRate);
        v.fresh = true;
        UpdateTargets(v);
        // With nothing to play, the voice ends at once; Finish also takes back the count added
        // above and publishes Done.
        if (!v.stream && (!v.pcm || v.frames <= 0)) {
            Finish(v, c.voice);
            return;
        }
        Publish(c.voice);
        break;
    }
    case CommandType::Stop:
        if (!v.active) break;
        // Render skips a paused voice whose fade has reached zero, so a stop fade would never run;
        // it has to finish here.
        if (v.state == VoiceState::Paused && v.fade <= 0.0f) {
            Finish(v, c.voice);
            break;
        }
        v.fadeTarget = 0.0f;
        v.fadeStep = 1.0f / (kStopRampSeconds * kOutputRate);
        v.stopAfterFade = true;
        break;
    case CommandType::Pause:
        if (!v.active || v.state != VoiceState::Playing) break;
        // The state reads Paused from now on, although the voice is still rendered until its
        // fade-out reaches zero.
        v.state = VoiceState::Paused;
        v.fadeTarget = 0.0f;
        v.fadeStep = 1.0f / (kStopRampSeconds * kOutputRate);
        Publish(c.voice);
        break;
    case CommandType::Resume:
        // A voice that is already fading towards its stop can't be revived by a resume.
        if (!v.active || v.state != VoiceState::Paused || v.stopAfterFade) break;
        v.state = VoiceState::Playing;
        v.fadeTarget = 1.0f;
        v.fadeStep = 1.0f / (kStartRampSeconds * kOutputRate);
        Publish(c.voice);
        break;
    case CommandType::SetParams:
        if (!v.active) break;
        v.params = c.params;
        UpdateTargets(v);
        break;
    case CommandType::Seek:
        if (!v.active || v.stream) break;
        v.pos = std::clamp(c.position, 0.0, double(std::max<int64_t>(0, v.frames - 1)));
        Publish(c.voice);
        break;
    case CommandType::SetMaster: break;
    }
}

// Adds up to n output frames of a PCM voice to acc. Gains move linearly from their current values
// to the targets across the block, so a volume or pan change is spread over it. The fade moves
// separately, by a fixed step per frame.
void Mixer::RenderVoice(Voice& v, float* acc, int n) {
    if (v.fresh) {
        v.gainL = v.targetL;
        v.gainR = v.targetR;
        v.fresh = false;
    }
    const float dL = (v.targetL - v.gainL) / float(n);
    const float dR = (v.targetR - v.gainR) / float(n);
    float gL = v.gainL, gR = v.gainR;
    float fade = v.fade;
    const float fadeTarget = v.fadeTarget, fadeStep = v.fadeStep;
    double pos = v.pos;
    const double step = v.step;
    const double len = double(v.frames);
    const int64_t last = v.frames - 1;
    const float* pcm = v.pcm;
    const bool loop = v.params.loop;
    const bool stereo = v.channels == 2;
    const int index = int(&v - voices_.data());

    for (int i = 0; i < n; ++i) {
        if (fade != fadeTarget) {
            fade = fade < fadeTarget ? std::min(fadeTarget, fade + fadeStep) : std::max(fadeTarget, fade - fadeStep);
            if (fade <= 0.0f && fadeTarget <= 0.0f) {
                if (v.stopAfterFade) {
                    Finish(v, index);
                    return;
                }
                // Paused: hold position from here on.
                v.fade = 0.0f;
                // The position is kept at the frame where the fade reached zero, and a resume
                // continues from there.
                v.pos = pos;
                v.gainL = v.targetL;
                v.gainR = v.targetR;
                return;
            }
        }
        const int64_t i0 = int64_t(pos);
        const float fr = float(pos - double(i0));
        int64_t i1 = i0 + 1;
        // The right-hand neighbour of the last frame is the first one in a loop, which keeps the
        // seam continuous; otherwise the last frame is repeated to stay inside the data.
        if (i1 > last) i1 = loop ? 0 : last;
        float l, r;
        if (stereo) {
            const float* a = pcm + i0 * 2;
            const float* b = pcm + i1 * 2;
            l = a[0] + (b[0] - a[0]) * fr;
            r = a[1] + (b[1] - a[1]) * fr;
        } else {
            const float a = pcm[i0], b = pcm[i1];
            l = r = a + (b - a) * fr;
        }
        acc[i * 2] += l * gL * fade;
        acc[i * 2 + 1] += r * gR * fade;
        gL += dL;
        gR += dR;
        pos += step;
        if (pos >= len) {
            if (loop) {
                // The remainder keeps the fractional phase, and also works when one step spans
                // several loop lengths: with len 100, 99.5 + 1 becomes 0.5.
                pos = std::fmod(pos, len);
            } else {
                Finish(v, index);
                return;
            }
        }
    }
    v.gainL = v.targetL;
    v.gainR = v.targetR;
    v.fade = fade;
    v.pos = pos;
}

void Mixer::RenderStreamVoice(Voice& v, float* acc, int n) {
    if (v.fresh) {
        v.gainL = v.targetL;
        v.gainR = v.targetR;
        v.fresh = false;
    }
    const int index = int(&v - voices_.data());
    float* tmp = streamScratch_.data();
    std::fill(tmp, tmp + n * 2, 0.0f);
    // A fading-out pause or stop plays its last few milliseconds and consumes no more than that,
    // so the stream resumes exactly where it was held.
    int want = n;
    // A full fade-out takes 0.005 × 48000 = 240 frames, so 240 of a 256-frame block are read. The
    // small subtraction stops rounding error from raising the ceiling to 241.
    if (v.fadeTarget <= 0.0f && v.fadeStep > 0.0f) want = std::min(n, int(std::ceil(v.fade / v.fadeStep - 1e-3f)));
    int64_t got = want > 0 ? v.stream->Read(tmp, want) : 0;
    const float dL = (v.targetL - v.gainL) / float(n);
    const float dR = (v.targetR - v.gainR) / float(n);
    float gL = v.gainL, gR = v.gainR, fade = v.fade;
    for (int i = 0; i < int(got); ++i) {
        if (fade != v.fadeTarget) {
            fade = fade < v.fadeTarget ? std::min(v.fadeTarget, fade + v.fadeStep)
                                       : std::max(v.fadeTarget, fade - v.fadeStep);
        }
        acc[i * 2] += tmp[i * 2] * gL * fade;
        acc[i * 2 + 1] += tmp[i * 2 + 1] * gR * fade;
        gL += dL;
        gR += dR;
    }
    v.gainL = v.targetL;
    v.gainR = v.targetR;
    v.fade = fade;
    if (v.fadeTarget <= 0.0f && fade <= 0.0f) {
        if (v.stopAfterFade) {
            Finish(v, index);
            return;
        }
    }
    // An underrun alone does not end the voice; the producer must also have called SetEnded.
    if (v.stream->drained()) Finish(v, index);
}

// Applies all waiting commands first, then works in blocks of at most kChunkFrames, the size of
// the scratch arrays.
void Mixer::Render(float* out, int frames) {
    MixerCommand c;
    while (queue_.TryPop(c)) {
        Apply(c);
        appliedSeq_ = c.seq;
    }
    int done = 0;
    const float pauseStep = 1.0f / (kStopRampSeconds * kOutputRate);
    while (done < frames) {
        const int n = std::min(kChunkFrames, frames - done);
        float* acc = acc_.data();
        std::fill(acc, acc + n * 2, 0.0f);
        // Voices keep advancing while the master pause fades out, and hold their positions once it
        // has reached zero.
        const bool frozen = masterPaused_ && pauseFade_ <= 0.0f;
        if (!frozen && activeCount_ > 0) {
            for (auto& v : voices_) {
                if (!v.active) continue;
                if (v.state == VoiceState::Paused && v.fade <= 0.0f) continue;
                if (v.stream) RenderStreamVoice(v, acc, n);
                else RenderVoice(v, acc, n);
            }
        }
        const float m0 = master_;
        const float dm = (masterTarget_ - master_) / float(n);
        const float pauseTarget = masterPaused_ ? 0.0f : 1.0f;
        float pf = pauseFade_;
        float* o = out + done * 2;
        for (int i = 0; i < n; ++i) {
            if (pf != pauseTarget)
                pf = pf < pauseTarget ? std::min(1.0f, pf + pauseStep) : std::max(0.0f, pf - pauseStep);
            // Using i + 1 makes the last frame of the block land exactly on the master target.
            const float g = (m0 + dm * float(i + 1)) * pf;
            o[i * 2] = SoftLimit(acc[i * 2] * g);
            o[i * 2 + 1] = SoftLimit(acc[i * 2 + 1] * g);
        }
        pauseFade_ = pf;
        master_ = masterTarget_;
        done += n;
    }
    // Voices that ended during this call were already published by Finish.
    for (int i = 0; i < kMaxVoices; ++i)
        if (voices_[size_t(i)].active) Publish(i);
    framesRendered_.fetch_add(frames, std::memory_order_relaxed);
    if (tap_) tap_(out, frames);
    // Stored last, with release order: a game thread that reads this number with acquire order
    // also sees the voice states published before it.
    processedSeq_.store(appliedSeq_, std::memory_order_release);
}

}  // namespace ostrel::audio
