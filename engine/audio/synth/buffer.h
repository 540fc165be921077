// engine/audio/synth/buffer.h — the sound-building buffer: interleaved float frames at a rate.
// Generators make a Buffer (Tone, Sweep, Noise, Silence, Vocalize); operations change it in
// place and return *this so they chain:
//   auto hit = synth::Noise(NoiseColor::Brown, 0.6, seed).LowPass(180).ApplyAdsr({0.002f, 0.2f, 0, 0.3f}, 0.05)
//                  .Reverb(ReverbParams::Stairwell()).Normalize().ToClip("rock_hit");
// Mixing buffers of different channel counts broadcasts mono to both sides (or averages to
// mono); a different sample rate is resampled first. Nothing here touches the engine's random
// generator: every random source takes a seed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth/biquad.h"
#include "engine/audio/synth/envelope.h"
#include "engine/audio/synth/formant.h"
#include "engine/audio/synth/noise.h"
#include "engine/audio/synth/oscillator.h"
#include "engine/audio/synth/reverb.h"

namespace ostrel::synth {

constexpr int kDefaultRate = 48000;

enum class Shape { Tanh, HardClip, Foldback };

class Buffer {
public:
    Buffer() = default;
    Buffer(int channels, size_t frames, int sampleRate = kDefaultRate);
    static Buffer FromClip(const AudioClip& clip);
    static Buffer FromSamples(std::vector<float> interleaved, int channels, int sampleRate);
    // fn(t seconds) → sample, mono.
    static Buffer Generate(double seconds, const std::function<float(double)>& fn, int sampleRate = kDefaultRate);

    int channels() const { return channels_; }
    int sampleRate() const { return rate_; }
    size_t frames() const { return channels_ ? data_.size() / size_t(channels_) : 0; }
    double seconds() const { return double(frames()) / rate_; }
    const std::vector<float>& samples() const { return data_; }
    std::vector<float>& samples() { return data_; }
    float& At(size_t frame, int channel = 0) { return data_[frame * size_t(channels_) + size_t(channel)]; }
    float At(size_t frame, int channel = 0) const { return data_[frame * size_t(channels_) + size_t(channel)]; }
    float Peak() const;
    float Rms() const;

    // --- level and shape ---
    Buffer& Gain(float g);
    Buffer& Normalize(float peak = 0.9f);  // silent buffers stay silent
    Buffer& RemoveDc();
    Buffer& FadeIn(double seconds);
    Buffer& FadeOut(double seconds);
    Buffer& ApplyAdsr(const Adsr& e, double gateSeconds);
    Buffer& ApplyEnvelope(const Envelope& e);
    // Multiplies sample by sample with another buffer (mono `other` applies to every channel).
    Buffer& Multiply(const Buffer& other);
    // Tremolo / sobbing: gain 1 − depth·(0.5 − 0.5·cos) at `hz`.
    Buffer& Tremolo(float hz, float depth);
    Buffer& Reverse();

    // --- time and channels ---
    Buffer& Mix(const Buffer& other, double atSeconds = 0.0, float gain = 1.0f);
    Buffer& Append(const Buffer& other, double crossfadeSeconds = 0.0);
    Buffer& PadEnd(double seconds);
    Buffer Slice(double startSeconds, double endSeconds) const;
    Buffer& TrimSilence(float threshold = 1e-4f);
    Buffer& ToMono();
    Buffer& ToStereo();
    // Places the sound in the stereo field with equal power (a mono buffer becomes stereo).
    Buffer& Pan(float pan);
    // Sample-rate conversion (low-pass before linear interpolation when going down).
    Buffer& Resample(int newRate);
    // Varispeed: ratio 2 plays an octave up and half as long.
    Buffer& Speed(double ratio);

    // --- filters and effects ---
    Buffer& Filter(FilterType type, float frequency, float q = 0.7071f, float gainDb = 0.0f);
    Buffer& LowPass(float hz, float q = 0.7071f) { return Filter(FilterType::LowPass, hz, q); }
    Buffer& HighPass(float hz, float q = 0.7071f) { return Filter(FilterType::HighPass, hz, q); }
    Buffer& BandPass(float hz, float q = 1.0f) { return Filter(FilterType::BandPass, hz, q); }
    Buffer& Notch(float hz, float q = 1.0f) { return Filter(FilterType::Notch, hz, q); }
    Buffer& Peaking(float hz, float q, float gainDb) { return Filter(FilterType::Peaking, hz, q, gainDb); }
    // A low pass whose cutoff follows `cutoff(t)` (updated every 32 frames).
    Buffer& LowPassSweep(const std::function<float(double)>& cutoff, float q = 0.7071f);
    Buffer& Distort(float drive, Shape shape = Shape::Tanh);
    Buffer& Bitcrush(int bits, int holdFrames = 1);
    Buffer& Delay(double seconds, float feedback, float mix);
    // Stereo out; extends the buffer by params.tailSeconds so the tail is not cut.
    Buffer& Reverb(const ReverbParams& params);
    // Feed-forward compressor on the loudest channel.
    Buffer& Compress(float thresholdDb, float ratio, double attackSeconds = 0.005, double releaseSeconds = 0.08);
    Buffer& Formant(Vowel vowel, VoiceType voice);

    AudioClipPtr ToClip(std::string name) const;

private:
    int channels_ = 1;
    int rate_ = kDefaultRate;
    std::vector<float> data_;
};

// --- generators ---
Buffer Silence(double seconds, int channels = 1, int sampleRate = kDefaultRate);
Buffer Tone(Wave wave, float hz, double seconds, float amplitude = 1.0f, int sampleRate = kDefaultRate);
// Exponential glide from f0 to f1.
Buffer Sweep(Wave wave, float f0, float f1, double seconds, float amplitude = 1.0f, int sampleRate = kDefaultRate);
Buffer Noise(NoiseColor color, double seconds, uint64_t seed, float amplitude = 1.0f, int sampleRate = kDefaultRate);
Buffer Crackle(float density, double seconds, uint64_t seed, float amplitude = 1.0f, int sampleRate = kDefaultRate);

}  // namespace ostrel::synth
