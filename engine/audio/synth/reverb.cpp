/*
 * Runs a stereo reverb one frame at a time over fixed delay lines. The constructor turns a
 * ReverbParams into feedback, damping and buffer sizes; Process then averages the input to mono,
 * delays it, and sends it through each channel's combs and allpasses before blending in the dry
 * signal. Buffers and cursors carry over between calls, so an instance serves a single stream fed
 * in order.
 */
#include "engine/audio/synth/reverb.h"

#include <algorithm>
#include <cmath>

namespace ostrel::synth {

namespace {
// Mutually detuned delay lengths in milliseconds (chosen so no two share small factors).
constexpr float kCombMs[8] = {25.31f, 26.94f, 28.96f, 30.75f, 32.24f, 33.81f, 35.31f, 36.67f};
constexpr float kAllpassMs[4] = {12.61f, 10.00f, 7.73f, 5.10f};
constexpr float kStereoSpreadMs = 0.52f;
constexpr float kInputGain = 0.045f;
}  // namespace

ReverbParams ReverbParams::Stairwell() {
    ReverbParams p;
    p.roomSize = 0.9f;
    p.damping = 0.22f;
    p.wet = 0.42f;
    p.dry = 0.75f;
    p.width = 0.9f;
    p.preDelay = 0.018f;
    p.tailSeconds = 3.0f;
    return p;
}

ReverbParams ReverbParams::Small() {
    ReverbParams p;
    p.roomSize = 0.45f;
    p.damping = 0.55f;
    p.wet = 0.25f;
    p.dry = 0.9f;
    p.preDelay = 0.004f;
    p.tailSeconds = 0.8f;
    return p;
}

Reverb::Reverb(const ReverbParams& params, int sampleRate) : p_(params) {
    const float rate = float(std::max(1, sampleRate));
    // Maps roomSize 0 to 0.7 and 1 to 0.98, so 0.9 gives 0.952. The clamp keeps the loop gain
    // below 1; above that the combs would build up instead of dying away.
    feedback_ = 0.7f + 0.28f * std::clamp(p_.roomSize, 0.0f, 1.0f);
    damp_ = std::clamp(p_.damping, 0.0f, 1.0f) * 0.4f;
    for (int ch = 0; ch < 2; ++ch) {
        const float spread = ch == 1 ? kStereoSpreadMs : 0.0f;
        for (int i = 0; i < 8; ++i)
            combs_[ch][i].buf.assign(size_t(std::max(1.0f, (kCombMs[i] + spread) * 0.001f * rate)), 0.0f);
        for (int i = 0; i < 4; ++i)
            allpasses_[ch][i].buf.assign(size_t(std::max(1.0f, (kAllpassMs[i] + spread) * 0.001f * rate)), 0.0f);
    }
    // At least one slot even with no pre-delay, because Process reads the buffer unconditionally.
    pre_.assign(size_t(std::max(1.0f, p_.preDelay * rate)), 0.0f);
}

float Reverb::CombStep(Comb& c, float x) {
    // The oldest sample is read before its slot is overwritten, so the delay equals the buffer
    // length.
    const float y = c.buf[c.at];
    c.store = y * (1.0f - damp_) + c.store * damp_;
    c.buf[c.at] = x + c.store * feedback_;
    if (++c.at == c.buf.size()) c.at = 0;
    return y;
}

float Reverb::AllpassStep(Allpass& a, float x) {
    const float b = a.buf[a.at];
    a.buf[a.at] = x + b * 0.5f;
    if (++a.at == a.buf.size()) a.at = 0;
    return b - x;
}

void Reverb::Process(float inL, float inR, float& outL, float& outR) {
    const float mono = (inL + inR) * 0.5f;
    const float delayed = pre_[preAt_];
    pre_[preAt_] = mono;
    if (++preAt_ == pre_.size()) preAt_ = 0;
    const float in = delayed * kInputGain;
    float wet[2];
    for (int ch = 0; ch < 2; ++ch) {
        float acc = 0.0f;
        for (auto& c : combs_[ch]) acc += CombStep(c, in);
        for (auto& a : allpasses_[ch]) acc = AllpassStep(a, acc);
        wet[ch] = acc;
    }
    // Width 1 gives w1 = wet and w2 = 0; width 0 gives both half of wet, so the two wet outputs
    // are equal.
    const float w1 = p_.wet * (0.5f + 0.5f * p_.width);
    const float w2 = p_.wet * (0.5f - 0.5f * p_.width);
    outL = wet[0] * w1 + wet[1] * w2 + inL * p_.dry;
    outR = wet[1] * w1 + wet[0] * w2 + inR * p_.dry;
}

}  // namespace ostrel::synth
