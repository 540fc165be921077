/*
 * Builds a square grey tile from two octaves of value noise, and lays repeated copies of it into
 * an albedo's alpha channel. The bake generates the tile anew on each call, finds the noise
 * position under each albedo texel and blends the four nearest noise texels with wrapping. It then
 * marks the texture dirty, since the pixels were edited in place.
 */
#include "engine/render/procedural/detail_noise.h"

#include <algorithm>
#include <cmath>

namespace ostrel::procedural {

std::vector<uint8_t> DetailNoise() {
    constexpr int N = kDetailNoiseSize;
    auto hash = [](int x, int y) {
        uint32_t h = uint32_t(x & 31) * 374761393u + uint32_t(y & 31) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return float((h ^ (h >> 16)) & 0xFF) / 255.0f;
    };
    auto value = [&](float u, float v, int cells) {
        const float x = u * float(cells), y = v * float(cells);
        const int xi = int(x), yi = int(y);
        float fx = x - float(xi), fy = y - float(yi);
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        // Wrapping by cells makes the lattice point past the last cell equal the first, so the
        // tile has no seam: with 8 cells, xi = 7 blends towards 8 % 8 = 0.
        auto h = [&](int a, int b) { return hash((a % cells) + cells * 7, (b % cells) + cells * 3); };
        const float a = h(xi, yi) + (h(xi + 1, yi) - h(xi, yi)) * fx;
        const float b = h(xi, yi + 1) + (h(xi + 1, yi + 1) - h(xi, yi + 1)) * fx;
        return a + (b - a) * fy;
    };
    std::vector<uint8_t> out(size_t(N) * N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float u = float(x) / N, v = float(y) / N;
            const float n = 0.65f * value(u, v, 8) + 0.35f * value(u, v, 32);
            out[size_t(y) * N + size_t(x)] = uint8_t(std::clamp(n, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return out;
}

void BakeDetailNoiseIntoAlpha(Texture2D& albedo, int repeats) {
    const int w = albedo.width(), h = albedo.height();
    if (w <= 0 || h <= 0 || repeats <= 0) return;
    constexpr int N = kDetailNoiseSize;
    const std::vector<uint8_t> noise = DetailNoise();
    auto texel = [&](int x, int y) { return float(noise[size_t((y % N + N) % N) * N + size_t((x % N + N) % N)]); };
    // The noise texel under albedo texel (x, y) at the same place of the surface, read the way
    // the GL's bilinear filter reads a repeating texture.
    auto at = [&](int x, int y) {
        // The two halves line up texel centres. With w = 256 and repeats = 2, nx equals x and the
        // noise is copied exactly; with w = 512, x = 0 gives -0.25, which blends texels -1
        // (wrapped to 127) and 0.
        const double nx = (double(x) + 0.5) * double(repeats) * N / double(w) - 0.5;
        const double ny = (double(y) + 0.5) * double(repeats) * N / double(h) - 0.5;
        const int x0 = int(std::floor(nx)), y0 = int(std::floor(ny));
        const float fx = float(nx - x0), fy = float(ny - y0);
        const float a = texel(x0, y0) + (texel(x0 + 1, y0) - texel(x0, y0)) * fx;
        const float b = texel(x0, y0 + 1) + (texel(x0 + 1, y0 + 1) - texel(x0, y0 + 1)) * fx;
        return uint8_t(std::clamp(a + (b - a) * fy, 0.0f, 255.0f) + 0.5f);
    };
    auto& px = albedo.pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = at(x, y);
    albedo.MarkDirty();
}

}  // namespace ostrel::procedural
