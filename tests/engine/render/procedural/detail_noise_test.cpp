// The detail noise baked into an albedo's alpha: texel for texel the noise tile at a matching
// size, a smooth resampling at any other, the colour untouched.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/procedural/detail_noise.h"

using namespace ostrel;
using namespace ostrel::procedural;

namespace {

// An albedo of w × h with a colour pattern in RGB and alpha 255.
Texture2D Albedo(int w, int h) {
    Texture2D t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stored one after another with four bytes per texel. The casts widen the
            // operands before the multiplication.
            uint8_t* p = &t.pixels()[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(x * 7);
            p[1] = uint8_t(y * 5);
            p[2] = uint8_t(x ^ y);
            p[3] = 255;
        }
    return t;
}

// Alpha is the fourth byte of a texel, hence the + 3.
uint8_t AlphaAt(const Texture2D& t, int x, int y) {
    return t.pixels()[(size_t(y) * size_t(t.width()) + size_t(x)) * 4 + 3];
}

}  // namespace

TEST(DetailNoise, AMatchingSizeHoldsTheTileTexelForTexelAndKeepsTheColour) {
    const std::vector<uint8_t> noise = DetailNoise();
    ASSERT_EQ(noise.size(), size_t(kDetailNoiseSize) * kDetailNoiseSize);
    for (const int repeats : {1, 2, 4}) {
        // A whole number of tiles at one texel per noise texel, so no value needs interpolating
        // and exact equality can be demanded.
        const int size = kDetailNoiseSize * repeats;
        Texture2D t = Albedo(size, size);
        const Texture2D before = t;
        const uint64_t version = t.version();
        BakeDetailNoiseIntoAlpha(t, repeats);
        EXPECT_GT(t.version(), version) << "the upload must see the new alpha";
        int wrong = 0, colourChanged = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const size_t i = (size_t(y) * size_t(size) + size_t(x)) * 4;
                // The modulo folds a texel back into the tile: at x = kDetailNoiseSize + 3 the
                // expected value is noise column 3. Mismatches are summed so that a failure prints
                // one count rather than a line per texel.
                wrong += AlphaAt(t, x, y) !=
                         noise[size_t(y % kDetailNoiseSize) * kDetailNoiseSize + size_t(x % kDetailNoiseSize)];
                for (int c = 0; c < 3; ++c)
                    colourChanged += t.pixels()[i + size_t(c)] != before.pixels()[i + size_t(c)];
            }
        EXPECT_EQ(wrong, 0) << repeats << " repeats";
        EXPECT_EQ(colourChanged, 0) << repeats << " repeats";
    }
}

TEST(DetailNoise, OtherSizesResampleTheTileSmoothlyAndStillTile) {
    const std::vector<uint8_t> noise = DetailNoise();
    // Starting with the limits reversed lets the first noise value set both.
    int lo = 255, hi = 0;
    for (uint8_t v : noise) {
        lo = std::min<int>(lo, v);
        hi = std::max<int>(hi, v);
    }
    // A flat tile would satisfy the range and step checks below without proving anything.
    ASSERT_GT(hi - lo, 60) << "the tile has relief to bake";
    // Three tiles across 512 texels: each texel steps 0.75 of a noise texel.
    Texture2D t = Albedo(512, 512);
    // Because a step is shorter than one noise texel, interpolated neighbours can't differ by more
    // than the steepest step between adjacent noise texels. That is the limit tested below.
    BakeDetailNoiseIntoAlpha(t, 3);
    int worstStep = 0, worstWrap = 0, outside = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            const int a = AlphaAt(t, x, y);
            outside += a < lo || a > hi;
            // Column 0 has no left neighbour; its step across the wrap is measured separately.
            if (x > 0) worstStep = std::max(worstStep, std::abs(a - AlphaAt(t, x - 1, y)));
        }
    // When the texture repeats, column 511 lies directly beside column 0.
    for (int y = 0; y < 512; ++y) worstWrap = std::max(worstWrap, std::abs(AlphaAt(t, 0, y) - AlphaAt(t, 511, y)));
    EXPECT_EQ(outside, 0) << "a bilinear read never leaves the tile's range";
    // The steepest horizontal step inside the tile. The inner loop starts at 1, so the tile's own
    // wrap from last to first column is left out, and the seam is held to the limit of the
    // interior.
    int tileStep = 0;
    for (int y = 0; y < kDetailNoiseSize; ++y)
        for (int x = 1; x < kDetailNoiseSize; ++x)
            tileStep = std::max(tileStep, std::abs(int(noise[size_t(y) * kDetailNoiseSize + size_t(x)]) -
                                                   int(noise[size_t(y) * kDetailNoiseSize + size_t(x - 1)])));
    EXPECT_LE(worstStep, tileStep) << "no step steeper than the tile's own";
    EXPECT_LE(worstWrap, tileStep) << "the seam across the wrap is no steeper either";
}
