/*
 * Builds and edits short sounds offline as interleaved float samples, mono or stereo. Generators
 * such as Tone and Noise create a buffer, editing methods change it in place and return it so that
 * calls can be chained, and ToClip hands the result to the audio engine. Times are given in
 * seconds and turned into frames with the buffer's own rate. Operations that need more room
 * lengthen the buffer, and some, such as Pan and Reverb, turn mono into stereo.
 */
#include "engine/audio/synth/buffer.h"

#include <algorithm>
#include <cmath>

namespace ostrel::synth {

// Any channel count other than 2 becomes mono, so the rest of the code has just two layouts to
// handle.
Buffer::Buffer(int channels, size_t frames, int sampleRate)
    : channels_(channels == 2 ? 2 : 1), rate_(std::max(1, sampleRate)), data_(frames * size_t(channels_), 0.0f) {}

Buffer Buffer::FromClip(const AudioClip& clip) { return FromSamples(clip.data(), clip.channels(), clip.sampleRate()); }

Buffer Buffer::FromSamples(std::vector<float> interleaved, int channels, int sampleRate) {
    Buffer b(channels, 0, sampleRate);
    b.data_ = std::move(interleaved);
    // Drops an incomplete last frame: 5 samples given as stereo become 4.
    b.data_.resize(b.data_.size() - b.data_.size() % size_t(b.channels_));
    return b;
}

Buffer Buffer::Generate(double seconds, const std::function<float(double)>& fn, int sampleRate) {
    Buffer b(1, size_t(std::max(0.0, seconds) * sampleRate), sampleRate);
    for (size_t i = 0; i < b.frames(); ++i) b.data_[i] = fn(double(i) / sampleRate);
    return b;
}

float Buffer::Peak() const {
    float p = 0.0f;
    for (float s : data_) p = std::max(p, std::fabs(s));
    return p;
}

float Buffer::Rms() const {
    if (data_.empty()) return 0.0f;
    // Summed in double so that long buffers don't lose small squares to rounding.
    double acc = 0.0;
    for (float s : data_) acc += double(s) * s;
    return float(std::sqrt(acc / double(data_.size())));
}

Buffer& Buffer::Gain(float g) {
    for (float& s : data_) s *= g;
    return *this;
}

Buffer& Buffer::Normalize(float peak) {
    const float p = Peak();
    // A silent buffer is left as it is instead of being divided by a peak near zero.
    if (p > 1e-9f) Gain(peak / p);
    return *this;
}

// Subtracts the previous input and feeds back the previous output times r, so a constant offset
// decays to zero. Each channel starts with its own cleared history.
Buffer& Buffer::RemoveDc() {
    // One-pole high pass at about 10 Hz.
    const float r = 1.0f - 2.0f * float(M_PI) * 10.0f / float(rate_);
    for (int c = 0; c < channels_; ++c) {
        float x1 = 0.0f, y1 = 0.0f;
        for (size_t i = 0; i < frames(); ++i) {
            float& s = At(i, c);
            const float y = s - x1 + r * y1;
            x1 = s;
            y1 = y;
            s = y;
        }
    }
    return *this;
}

// The gain rises linearly from exactly 0 on the first frame. A fade longer than the buffer is
// shortened to fit, and with n = 0 the loop never runs, so nothing is divided by zero.
Buffer& Buffer::FadeIn(double seconds) {
    const size_t n = std::min(frames(), size_t(std::max(0.0, seconds) * rate_));
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels_; ++c) At(i, c) *= float(i) / float(n);
    return *this;
}

// Mirrors FadeIn by counting back from the end, so the last frame becomes exactly 0.
Buffer& Buffer::FadeOut(double seconds) {
    const size_t n = std::min(frames(), size_t(std::max(0.0, seconds) * rate_));
    const size_t f = frames();
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels_; ++c) At(f - 1 - i, c) *= float(i) / float(n);
    return *this;
}

Buffer& Buffer::ApplyAdsr(const Adsr& e, double gate) {
    const size_t want = size_t(e.totalSeconds(gate) * rate_);
    // Adds silence when the buffer is shorter than the envelope for this gate, so the result
    // covers the envelope's whole length.
    if (frames() < want) PadEnd(double(want - frames()) / rate_);
    for (size_t i = 0; i < frames(); ++i) {
        const float g = e.Value(double(i) / rate_, gate);
        for (int c = 0; c < channels_; ++c) At(i, c) *= g;
    }
    return *this;
}

Buffer& Buffer::ApplyEnvelope(const Envelope& e) {
    for (size_t i = 0; i < frames(); ++i) {
        const float g = e.Value(double(i) / rate_);
        for (int c = 0; c < channels_; ++c) At(i, c) *= g;
    }
    return *this;
}

// Past the end of the other buffer the factor is 0, which silences the rest. Frames are paired by
// index without converting rates, and a mono factor applies to both channels.
Buffer& Buffer::Multiply(const Buffer& other) {
    for (size_t i = 0; i < frames(); ++i)
        for (int c = 0; c < channels_; ++c) {
            const float m = i < other.frames() ? other.At(i, std::min(c, other.channels_ - 1)) : 0.0f;
            At(i, c) *= m;
        }
    return *this;
}

Buffer& Buffer::Tremolo(float hz, float depth) {
    for (size_t i = 0; i < frames(); ++i) {
        const double t = double(i) / rate_;
        // The gain starts at 1 and dips to 1 − depth half a period later: with depth 0.4 it moves
        // between 1 and 0.6.
        const float g = 1.0f - depth * float(0.5 - 0.5 * std::cos(2.0 * M_PI * hz * t));
        for (int c = 0; c < channels_; ++c) At(i, c) *= g;
    }
    return *this;
}

Buffer& Buffer::Reverse() {
    const size_t f = frames();
    // Stopping at half the length swaps each pair once; the middle frame of an odd count stays
    // put.
    for (size_t i = 0; i < f / 2; ++i)
        for (int c = 0; c < channels_; ++c) std::swap(At(i, c), At(f - 1 - i, c));
    return *this;
}

// Adds the other sound on top, starting at atSeconds, with negative times taken as 0. The buffer
// grows if needed: a 0.5 s sound mixed at 1.5 s into a 1 s buffer makes it 2 s long, with silence
// in the gap. Sums are not clipped.
Buffer& Buffer::Mix(const Buffer& otherIn, double atSeconds, float gain) {
    Buffer conv;
    const Buffer* other = &otherIn;
    if (otherIn.rate_ != rate_) {
        // The argument is const, so a copy is resampled.
        conv = otherIn;
        conv.Resample(rate_);
        other = &conv;
    }
    // Must come before the resize below, which counts samples using the channel count.
    if (other->channels_ == 2 && channels_ == 1) ToStereo();
    const size_t start = size_t(std::max(0.0, atSeconds) * rate_);
    const size_t need = start + other->frames();
    if (need > frames()) data_.resize(need * size_t(channels_), 0.0f);
    for (size_t i = 0; i < other->frames(); ++i)
        for (int c = 0; c < channels_; ++c) At(start + i, c) += other->At(i, std::min(c, other->channels_ - 1)) * gain;
    return *this;
}

Buffer& Buffer::Append(const Buffer& other, double crossfadeSeconds) {
    // The overlap can't be longer than the shorter of the two sounds.
    const double xf = std::clamp(crossfadeSeconds, 0.0, std::min(seconds(), other.seconds()));
    if (xf <= 0.0) return Mix(other, seconds());
    // The fade-in is applied to a copy, which leaves the caller's buffer unchanged. It is
    // resampled first so that both fades cover the same time.
    Buffer tail = other;
    if (tail.rate_ != rate_) tail.Resample(rate_);
    tail.FadeIn(xf);
    FadeOut(xf);
    return Mix(tail, seconds() - xf);
}

Buffer& Buffer::PadEnd(double seconds) {
    data_.resize(data_.size() + size_t(std::max(0.0, seconds) * rate_) * size_t(channels_), 0.0f);
    return *this;
}

Buffer Buffer::Slice(double startSeconds, double endSeconds) const {
    const size_t a = std::min(frames(), size_t(std::max(0.0, startSeconds) * rate_));
    // Clamping the end to at least a makes a reversed range give an empty buffer.
    const size_t b = std::clamp(size_t(std::max(0.0, endSeconds) * rate_), a, frames());
    Buffer out(channels_, 0, rate_);
    out.data_.assign(data_.begin() + long(a * size_t(channels_)), data_.begin() + long(b * size_t(channels_)));
    return out;
}

// Keeps the span from the first to the last frame in which either channel exceeds the threshold;
// quiet stretches between them stay. If no frame does, the buffer becomes empty.
Buffer& Buffer::TrimSilence(float threshold) {
    size_t first = frames(), last = 0;
    for (size_t i = 0; i < frames(); ++i)
        for (int c = 0; c < channels_; ++c)
            if (std::fabs(At(i, c)) > threshold) {
                first = std::min(first, i);
                last = std::max(last, i);
            }
    if (first >= frames()) {
        data_.clear();
        return *this;
    }
    *this = Slice(double(first) / rate_, double(last + 1) / rate_);
    return *this;
}

Buffer& Buffer::ToMono() {
    if (channels_ == 1) return *this;
    std::vector<float> m(frames());
    // Averaging instead of adding keeps the result within the range of the two inputs.
    for (size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (data_[i * 2] + data_[i * 2 + 1]);
    data_ = std::move(m);
    channels_ = 1;
    return *this;
}

Buffer& Buffer::ToStereo() {
    if (channels_ == 2) return *this;
    std::vector<float> s(data_.size() * 2);
    for (size_t i = 0; i < data_.size(); ++i) s[i * 2] = s[i * 2 + 1] = data_[i];
    data_ = std::move(s);
    channels_ = 2;
    return *this;
}

Buffer& Buffer::Pan(float pan) {
    const float theta = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * float(M_PI);
    // Must be read before ToStereo, which changes the channel count that the gain choice depends
    // on.
    const bool wasMono = channels_ == 1;
    ToStereo();
    // A mono source keeps its power; a stereo one is balanced with unity at the centre.
    const float gl = wasMono ? std::cos(theta) : std::min(1.0f, std::sqrt(2.0f) * std::cos(theta));
    // For stereo at pan 0.5, the left gain is 1.414 × cos(0.375π) ≈ 0.54, while the right would
    // exceed 1 and is held there.
    const float gr = wasMono ? std::sin(theta) : std::min(1.0f, std::sqrt(2.0f) * std::sin(theta));
    for (size_t i = 0; i < frames(); ++i) {
        data_[i * 2] *= gl;
        data_[i * 2 + 1] *= gr;
    }
    return *this;
}

// Changes the rate while keeping duration and pitch, by reading between neighbouring frames at
// steps of old rate / new rate. From 48000 to 24000 the ratio is 2, so half the frames remain.
Buffer& Buffer::Resample(int newRate) {
    newRate = std::max(1, newRate);
    if (newRate == rate_ || data_.empty()) {
        rate_ = newRate;
        return *this;
    }
    if (newRate < rate_) {
        // Remove what the new rate cannot hold before decimating.
        Filter(FilterType::LowPass, 0.45f * float(newRate), 0.7071f);
        // Running the same second-order filter twice doubles the steepness of the cut just below
        // the new upper limit of newRate / 2.
        Filter(FilterType::LowPass, 0.45f * float(newRate), 0.7071f);
    }
    const double ratio = double(rate_) / newRate;
    const size_t outFrames = size_t(double(frames()) / ratio);
    std::vector<float> out(outFrames * size_t(channels_));
    const size_t last = frames() - 1;
    for (size_t i = 0; i < outFrames; ++i) {
        const double pos = double(i) * ratio;
        const size_t i0 = std::min(last, size_t(pos));
        const size_t i1 = std::min(last, i0 + 1);
        const float fr = float(pos - double(i0));
        for (int c = 0; c < channels_; ++c)
            out[i * size_t(channels_) + size_t(c)] = At(i0, c) + (At(i1, c) - At(i0, c)) * fr;
    }
    data_ = std::move(out);
    rate_ = newRate;
    return *this;
}

// Relabels the samples with a scaled rate, then resamples back to the real one. Ratio 2 at 48000
// treats them as 96000 Hz, so the result is half as long and an octave higher. Ratios of 0 or less
// are ignored.
Buffer& Buffer::Speed(double ratio) {
    if (ratio <= 0.0) return *this;
    const int keep = rate_;
    rate_ = int(std::lround(double(rate_) * ratio));
    Resample(keep);
    return *this;
}

Buffer& Buffer::Filter(FilterType type, float frequency, float q, float gainDb) {
    for (int c = 0; c < channels_; ++c) {
        // A new filter per channel, because a Biquad carries the history of the signal it
        // processes.
        Biquad f(type, rate_, frequency, q, gainDb);
        for (size_t i = 0; i < frames(); ++i) At(i, c) = f.Process(At(i, c));
    }
    return *this;
}

// Updates the cutoff every 32 frames, which saves computing coefficients per sample; Set keeps the
// filter state, so the sound continues across updates. The cutoff function is called again from
// time 0 for each channel, so its result should depend only on the time passed in.
Buffer& Buffer::LowPassSweep(const std::function<float(double)>& cutoff, float q) {
    for (int c = 0; c < channels_; ++c) {
        Biquad f(FilterType::LowPass, rate_, cutoff(0.0), q);
        for (size_t i = 0; i < frames(); ++i) {
            if (i % 32 == 0) f.Set(FilterType::LowPass, rate_, cutoff(double(i) / rate_), q);
            At(i, c) = f.Process(At(i, c));
        }
    }
    return *this;
}

Buffer& Buffer::Distort(float drive, Shape shape) {
    // The lower limit also keeps tanh(d) away from zero, since the Tanh shape divides by it.
    const float d = std::max(0.01f, drive);
    for (float& s : data_) {
        const float x = s * d;
        switch (shape) {
        // The division maps a full-scale input back to exactly ±1, whatever the drive.
        case Shape::Tanh: s = std::tanh(x) / std::tanh(d); break;
        case Shape::HardClip: s = std::clamp(x, -1.0f, 1.0f); break;
        case Shape::Foldback: {
            // Reflects the value at ±1 until it lies inside: 2.5 becomes −0.5, and 5 goes to −3
            // and then 1.
            float y = x;
            while (y > 1.0f || y < -1.0f) y = y > 1.0f ? 2.0f - y : -2.0f - y;
            s = y;
            break;
        }
        }
    }
    return *this;
}

// Rounds to a grid of 2 / 2^bits and repeats each value for holdFrames frames. With 2 bits the
// grid is 0.5, so 0.3 becomes 0.5.
Buffer& Buffer::Bitcrush(int bits, int holdFrames) {
    const float steps = float(1 << std::clamp(bits, 1, 24));
    const size_t hold = size_t(std::max(1, holdFrames));
    for (int c = 0; c < channels_; ++c) {
        float held = 0.0f;
        for (size_t i = 0; i < frames(); ++i) {
            if (i % hold == 0) held = std::round(At(i, c) * steps * 0.5f) / (steps * 0.5f);
            At(i, c) = held;
        }
    }
    return *this;
}

Buffer& Buffer::Delay(double seconds, float feedback, float mix) {
    const size_t d = std::max<size_t>(1, size_t(std::max(0.0, seconds) * rate_));
    const float fb = std::clamp(feedback, 0.0f, 0.95f);
    // Long enough for the echoes to fall under −60 dB.
    const double echoes = fb > 0.001f ? std::ceil(std::log(0.001) / std::log(double(fb))) : 1.0;
    PadEnd(double(d) * std::min(echoes, 50.0) / rate_);
    for (int c = 0; c < channels_; ++c) {
        std::vector<float> line(d, 0.0f);
        size_t at = 0;
        for (size_t i = 0; i < frames(); ++i) {
            const float dry = At(i, c);
            // The slot is read before it is overwritten, so what comes out was stored exactly d
            // frames earlier.
            const float echo = line[at];
            line[at] = dry + echo * fb;
            if (++at == d) at = 0;
            At(i, c) = dry + echo * mix;
        }
    }
    return *this;
}

Buffer& Buffer::Reverb(const ReverbParams& params) {
    PadEnd(params.tailSeconds);
    // Remembered before the conversion so that a mono source feeds the same sample to both reverb
    // inputs.
    const bool stereo = channels_ == 2;
    ToStereo();
    synth::Reverb rv(params, rate_);
    for (size_t i = 0; i < frames(); ++i) {
        float l, r;
        rv.Process(data_[i * 2], stereo ? data_[i * 2 + 1] : data_[i * 2], l, r);
        data_[i * 2] = l;
        data_[i * 2 + 1] = r;
    }
    return *this;
}

// Follows the louder channel with an envelope that rises at the attack rate and falls at the
// release rate, then applies one gain to both channels so the stereo image doesn't shift. With
// threshold −20 dB and ratio 4, a level of −8 dB is 12 over and is lowered by 9 dB to −17.
Buffer& Buffer::Compress(float thresholdDb, float ratio, double attackSeconds, double releaseSeconds) {
    const float att = std::exp(-1.0f / float(std::max(1e-4, attackSeconds) * rate_));
    const float rel = std::exp(-1.0f / float(std::max(1e-4, releaseSeconds) * rate_));
    const float r = std::max(1.0f, ratio);
    float env = 0.0f;
    for (size_t i = 0; i < frames(); ++i) {
        float level = 0.0f;
        for (int c = 0; c < channels_; ++c) level = std::max(level, std::fabs(At(i, c)));
        env = level > env ? att * env + (1 - att) * level : rel * env + (1 - rel) * level;
        // The floor keeps the logarithm finite during silence.
        const float db = 20.0f * std::log10(std::max(env, 1e-6f));
        const float over = db - thresholdDb;
        const float g = over > 0 ? std::pow(10.0f, -over * (1.0f - 1.0f / r) / 20.0f) : 1.0f;
        for (int c = 0; c < channels_; ++c) At(i, c) *= g;
    }
    return *this;
}

Buffer& Buffer::Formant(Vowel vowel, VoiceType voice) {
    for (int c = 0; c < channels_; ++c) {
        FormantFilter f(VowelFormants(vowel, voice), rate_);
        for (size_t i = 0; i < frames(); ++i) At(i, c) = f.Process(At(i, c));
    }
    return *this;
}

AudioClipPtr Buffer::ToClip(std::string name) const {
    return AudioClip::Create(std::move(name), data_, channels_, rate_);
}

Buffer Silence(double seconds, int channels, int sampleRate) {
    return Buffer(channels, size_t(std::max(0.0, seconds) * sampleRate), sampleRate);
}

Buffer Tone(Wave wave, float hz, double seconds, float amplitude, int sampleRate) {
    Buffer b(1, size_t(std::max(0.0, seconds) * sampleRate), sampleRate);
    Oscillator o(wave, hz, sampleRate);
    for (size_t i = 0; i < b.frames(); ++i) b.At(i) = o.Next() * amplitude;
    return b;
}

Buffer Sweep(Wave wave, float f0, float f1, double seconds, float amplitude, int sampleRate) {
    Buffer b(1, size_t(std::max(0.0, seconds) * sampleRate), sampleRate);
    Oscillator o(wave, f0, sampleRate);
    // Dividing by the index of the last frame makes the sweep reach its end there; the minimum of
    // 1 covers buffers of one frame or none.
    const double n = double(std::max<size_t>(1, b.frames() - 1));
    const double ratio = double(std::max(1.0f, f1)) / std::max(1.0f, f0);
    for (size_t i = 0; i < b.frames(); ++i) {
        // The frequency moves by equal ratios in equal times: from 100 to 1600 Hz it passes 400 Hz
        // halfway.
        o.SetFrequency(float(f0 * std::pow(ratio, double(i) / n)));
        b.At(i) = o.Next() * amplitude;
    }
    return b;
}

Buffer Noise(NoiseColor color, double seconds, uint64_t seed, float amplitude, int sampleRate) {
    Buffer b(1, size_t(std::max(0.0, seconds) * sampleRate), sampleRate);
    NoiseGenerator g(color, seed);
    for (size_t i = 0; i < b.frames(); ++i) b.At(i) = g.Next() * amplitude;
    return b;
}

Buffer Crackle(float density, double seconds, uint64_t seed, float amplitude, int sampleRate) {
    Buffer b(1, size_t(std::max(0.0, seconds) * sampleRate), sampleRate);
    CrackleGenerator g(density, sampleRate, seed);
    for (size_t i = 0; i < b.frames(); ++i) b.At(i) = g.Next() * amplitude;
    return b;
}

}  // namespace ostrel::synth
