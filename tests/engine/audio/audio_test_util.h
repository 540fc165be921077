// tests/engine/audio/audio_test_util.h — small fixtures for the audio tests: constant-valued
// (DC) clips whose mix can be checked exactly, and a recorder on the mixer's output tap.
#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_module.h"
#include "engine/core/core.h"

namespace ostrel::audio_test {

inline AudioClipPtr DcClip(float value, double seconds, int rate = 48000, int channels = 1) {
    const size_t frames = size_t(seconds * rate + 0.5);
    return AudioClip::Create("dc", std::vector<float>(frames * size_t(channels), value), channels, rate);
}

// Keeps every rendered stereo frame since construction (or the last Clear).
struct MixRecorder {
    std::vector<float> samples;
    MixRecorder() {
        Engine::current().GetOrAddModule<AudioModule>().SetTap(
            [this](const float* p, int n) { samples.insert(samples.end(), p, p + n * 2); });
    }
    ~MixRecorder() {
        if (Engine::exists())
            if (auto* m = Engine::current().FindModule<AudioModule>()) m->SetTap(nullptr);
    }
    size_t frames() const { return samples.size() / 2; }
    float left(size_t frame) const { return samples[frame * 2]; }
    float right(size_t frame) const { return samples[frame * 2 + 1]; }
    float lastLeft() const { return samples[samples.size() - 2]; }
    float lastRight() const { return samples.back(); }
    void Clear() { samples.clear(); }
};

}  // namespace ostrel::audio_test
