// tools/sounds/loudness.cpp
#include "tools/sounds/loudness.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace kelvane::sounds {

using ostrel::synth::Buffer;

// Targets are on the scale that IntegratedLoudness returns, so Master can subtract one from the
// other. The value after the switch serves a role that has no case of its own.
float TargetLoudness(Role role) {
    switch (role) {
    case Role::Ambience: return -30.0f;
    case Role::Layer: return -26.0f;
    case Role::Creepy: return -26.0f;
    case Role::Stinger: return -16.0f;
    case Role::Effect: return -20.0f;
    case Role::Voice: return -16.0f;
    case Role::Interface: return -30.0f;  // not used: set by peak
    }
    return -23.0f;
}

std::string_view RoleName(Role role) {
    switch (role) {
    case Role::Ambience: return "ambience";
    case Role::Layer: return "layer";
    case Role::Creepy: return "creepy";
    case Role::Stinger: return "stinger";
    case Role::Effect: return "effect";
    case Role::Voice: return "voice";
    case Role::Interface: return "interface";
    }
    return "?";
}

namespace {

// One second-order section in double precision, with the two K-weighting stages of the
// loudness measure (published analog parameters, bilinear transform at the clip's rate).
struct KFilter {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Process(double x) {
        const double y = b0 * x + z1;
        // z1 has to be updated first, because it needs the z2 of the previous sample.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    static KFilter Shelf(int rate) {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(M_PI * f0 / rate);
        // The shelf leaves the lowest frequencies at gain 1 and lifts the highest by vh, about
        // 1.58 for 4 dB.
        const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }
    static KFilter LowCut(int rate) {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(M_PI * f0 / rate);
        const double a0 = 1.0 + k / q + k * k;
        // The numerator 1, -2, 1 sums to zero, so a constant offset adds nothing to the measure
        // once the filter has settled.
        return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }
};

}  // namespace

// Returns -70 when the clip is shorter than one block or no block passes the gate; Master treats
// that as not measurable. Channel energies are added, so the same signal in two channels reads
// about 3 dB louder than in one.
double IntegratedLoudness(const Buffer& b) {
    const int rate = b.sampleRate();
    const int ch = b.channels();
    const size_t n = b.frames();
    // K-weighting: the head's high-frequency lift, then the low cut, designed for this rate.
    const KFilter shelf = KFilter::Shelf(rate), cut = KFilter::LowCut(rate);
    std::vector<double> sq(n, 0.0);
    for (int c = 0; c < ch; ++c) {
        KFilter s1 = shelf, s2 = cut;
        for (size_t i = 0; i < n; ++i) {
            const double y = s2.Process(s1.Process(b.At(i, c)));
            sq[i] += y * y;
        }
    }
    // Blocks of 400 ms start every 100 ms, at 48 kHz 19200 samples every 4800.
    const size_t block = size_t(0.4 * rate), hop = size_t(0.1 * rate);
    if (n < block) return -70.0;
    std::vector<double> blocks;
    double run = 0;
    for (size_t i = 0; i < block; ++i) run += sq[i];
    for (size_t start = 0;; start += hop) {
        blocks.push_back(run / double(block));
        // Checked before the window slides, so the update below never reads past the end. With
        // 24000 samples at 48 kHz there are two blocks, at 0 and 4800; a remainder shorter than a
        // hop is left out.
        if (start + hop + block > n) break;
        for (size_t i = 0; i < hop; ++i) run += sq[start + block + i] - sq[start + i];
    }
    auto lufs = [](double ms) { return -0.691 + 10.0 * std::log10(std::max(ms, 1e-12)); };
    double sum = 0;
    size_t count = 0;
    for (double z : blocks)
        if (lufs(z) > -70.0) {
            sum += z;
            ++count;
        }
    if (!count) return -70.0;
    // The second gate lies 10 below the average of the blocks that passed the first. If half the
    // blocks read -20 and half -40, the average is about -23, the gate -33, and the result -20:
    // quiet stretches don't pull it down.
    const double relGate = lufs(sum / double(count)) - 10.0;
    sum = 0;
    count = 0;
    for (double z : blocks)
        if (lufs(z) > -70.0 && lufs(z) > relGate) {
            sum += z;
            ++count;
        }
    return count ? lufs(sum / double(count)) : -70.0;
}

void Limit(Buffer& b, float ceiling) {
    const size_t n = b.frames();
    const int ch = b.channels();
    const size_t w = size_t(0.005 * b.sampleRate());
    std::vector<float> need(n, 1.0f);
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < ch; ++c) {
            const float a = std::fabs(b.At(i, c));
            // All channels share one gain, set by the loudest, so limiting doesn't shift the
            // stereo image. A sample of 1.8 under a ceiling of 0.9 needs 0.5.
            if (a > ceiling) need[i] = std::min(need[i], ceiling / a);
        }
    // Minimum over ±w, then a moving average over ±w/2: every averaged value comes from a
    // window that covers the sample, so the smoothed gain never exceeds what the sample needs.
    std::vector<float> lo(n);
    // Holds indices whose needed gains increase from front to back, so the front is the window's
    // minimum. Each index enters and leaves at most once, which keeps the pass linear.
    std::deque<size_t> q;
    size_t right = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t hi = std::min(n - 1, i + w);
        for (; right <= hi; ++right) {
            while (!q.empty() && need[q.back()] >= need[right]) q.pop_back();
            q.push_back(right);
        }
        while (q.front() + w < i) q.pop_front();
        lo[i] = need[q.front()];
    }
    const size_t h = w / 2;
    std::vector<double> prefix(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + lo[i];
    for (size_t i = 0; i < n; ++i) {
        // The window is cut short at both ends of the clip, so the sum is divided by the samples
        // it really covers.
        const size_t a = i >= h ? i - h : 0, e = std::min(n, i + h + 1);
        const float g = float((prefix[e] - prefix[a]) / double(e - a));
        for (int c = 0; c < ch; ++c) b.At(i, c) = std::clamp(b.At(i, c) * g, -ceiling, ceiling);
    }
}

void Master(Buffer& b, Role role) {
    b.RemoveDc();
    // A silent clip stays silent, and leaving here avoids scaling it by a peak of zero.
    if (b.Peak() <= 0.0f) return;
    if (role == Role::Interface) {
        b.Normalize(kInterfacePeak);
        return;
    }
    const double target = TargetLoudness(role);
    // Limiting lowers the loudness again, so gain and limiter are repeated up to four times. With
    // -20 measured and -16 wanted, the first pass multiplies by about 1.58. A very peaky clip may
    // still end below its target, since the ceiling takes precedence.
    for (int pass = 0; pass < 4; ++pass) {
        const double now = IntegratedLoudness(b);
        if (now <= -69.0) {  // too short to gate: fall back to a peak level
            b.Normalize(kCeiling * 0.7f);
            return;
        }
        const double diff = target - now;
        if (std::fabs(diff) < 0.05 && b.Peak() <= kCeiling) break;
        b.Gain(float(std::pow(10.0, diff / 20.0)));
        if (b.Peak() > kCeiling) Limit(b, kCeiling);
    }
    if (b.Peak() > kCeiling) Limit(b, kCeiling);
}

}  // namespace kelvane::sounds
