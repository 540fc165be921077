// engine/render/gl/mip_chain.h — the mip levels of an 8-bit texture, built on the CPU.
// The GL's own mipmap generation runs, on the software rasteriser, as a chain of filtered
// blits that each stall on the driver (about 0.2 s for the stairwell's textures at every
// launch). For power-of-two sizes this builds the same levels bit for bit: each level
// averages 2×2 texels of the one above, horizontally first, each pair rounded up half a step
// ((a + b + 1) >> 1) as the driver's 8-bit filter does. Other sizes are left to the GL.
#pragma once

#include <cstdint>
#include <vector>

namespace ostrel::gl {

// True when both sides are powers of two (and at least 1).
bool PowerOfTwo(int width, int height);

// The level below `src` (width × height texels of `channels` bytes each): max(1, w / 2) ×
// max(1, h / 2), written into `dst`. A side of 1 is kept (its texel paired with itself).
void HalveLevel(const uint8_t* src, int width, int height, int channels, std::vector<uint8_t>& dst);

}  // namespace ostrel::gl
