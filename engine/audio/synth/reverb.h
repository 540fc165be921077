// engine/audio/synth/reverb.h — a simple stereo room reverb: eight damped feedback combs in
// parallel feeding four allpass diffusers, per channel, with the right channel's delays
// slightly longer for width. Stairwell() is hard, bright concrete with a long tail; Small()
// a cramped room. Reverb::Process takes mono or stereo input frames and writes stereo.
#pragma once

#include <cstddef>
#include <vector>

namespace ostrel::synth {

struct ReverbParams {
    float roomSize = 0.7f;  // 0 … 1: longer tail
    float damping = 0.4f;   // 0 … 1: darker tail
    float wet = 0.3f;
    float dry = 0.8f;
    float width = 1.0f;        // 0 mono … 1 wide
    float preDelay = 0.01f;    // seconds
    float tailSeconds = 2.0f;  // Buffer::Reverb extends the buffer by this much

    static ReverbParams Stairwell();
    static ReverbParams Small();
};

class Reverb {
public:
    Reverb(const ReverbParams& params, int sampleRate);
    // in: mono sample (or the mean of a stereo pair); outputs the stereo wet+dry.
    void Process(float inL, float inR, float& outL, float& outR);

private:
    struct Comb {
        std::vector<float> buf;
        std::size_t at = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        std::size_t at = 0;
    };
    float CombStep(Comb& c, float x);
    static float AllpassStep(Allpass& a, float x);

    ReverbParams p_;
    float feedback_, damp_;
    Comb combs_[2][8];
    Allpass allpasses_[2][4];
    std::vector<float> pre_;
    std::size_t preAt_ = 0;
};

}  // namespace ostrel::synth
