// engine/render/gl/mip_chain.cpp — CPU mip levels (see mip_chain.h).
#include "engine/render/gl/mip_chain.h"

#include <algorithm>

namespace ostrel::gl {

bool PowerOfTwo(int width, int height) {
    // A power of two has a single set bit, so x & (x - 1) clears it to zero: 8 & 7 = 0, but 6 & 5
    // = 4. Zero would pass that test too, hence the checks for positive sizes.
    return width > 0 && height > 0 && (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
}

// dst must not be the vector that src points into, because the resize may move the texels being
// read.
void HalveLevel(const uint8_t* src, int width, int height, int channels, std::vector<uint8_t>& dst) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    dst.resize(size_t(w) * size_t(h) * size_t(channels));
    const size_t stride = size_t(width) * size_t(channels);
    const size_t right = width > 1 ? size_t(channels) : 0;  // a 1-texel row pairs the texel with itself
    const size_t down = height > 1 ? stride : 0;
    uint8_t* out = dst.data();
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = src + size_t(2 * y) * stride;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = row + size_t(2 * x) * right;
            for (int c = 0; c < channels; ++c) {
                // Rounding up per pair is not the plain mean: 0, 1 over 0, 0 gives top 1, bottom 0
                // and result 1.
                const int top = (p[c] + p[c + right] + 1) >> 1;
                const int bottom = (p[c + down] + p[c + down + right] + 1) >> 1;
                *out++ = uint8_t((top + bottom + 1) >> 1);
            }
        }
    }
}

}  // namespace ostrel::gl
