// tools/sounds/loudness.h — loudness by role for the generated sound set.
// IntegratedLoudness() is the gated programme loudness in LUFS (K-weighted mean square over
// 400 ms blocks with 75 % overlap, absolute gate −70 LUFS, relative gate −10 LU), the figure
// FFmpeg's ebur128 filter reports. Master() brings a clip to its role's target: gain to the
// target loudness, then a look-ahead peak limiter under the ceiling, repeated until both hold
// (short, peaky clips settle a little under their target rather than clip).
#pragma once

#include <string_view>

#include "engine/audio/synth/buffer.h"

namespace kelvane::sounds {

enum class Role { Ambience, Layer, Creepy, Stinger, Effect, Voice, Interface };

// Target integrated loudness of a role in LUFS; Interface clips are too short to gate and are
// set by peak instead (see kInterfacePeak).
float TargetLoudness(Role role);
std::string_view RoleName(Role role);

// No sample of a mastered clip exceeds this (−1.5 dBFS: under −1 dBFS after 16-bit rounding).
constexpr float kCeiling = 0.841f;
constexpr float kInterfacePeak = 0.4f;

// Gated integrated loudness, LUFS; −70 or lower for silence or clips shorter than one block.
double IntegratedLoudness(const ostrel::synth::Buffer& b);

// Soft-edged look-ahead limiter: no sample above `ceiling`, gain changes spread over ~5 ms.
void Limit(ostrel::synth::Buffer& b, float ceiling);

void Master(ostrel::synth::Buffer& b, Role role);

}  // namespace kelvane::sounds
