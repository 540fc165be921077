// Texture builders: deterministic per seed, seamless, the same picture at both quality sizes,
// the colours the stairwell needs, and overlay masks that spread as their amount rises.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/procedural/texture_builders.h"

using namespace ostrel;
using namespace ostrel::procedural;

namespace {

using Builder = std::function<TexturePtr(int, uint32_t)>;

const std::vector<std::pair<const char*, Builder>>& Builders() {
    static const std::vector<std::pair<const char*, Builder>> all = {
        {"concrete", MakeConcreteTexture}, {"wall", [](int n, uint32_t s) { return MakePaintedWallTexture(n, s); }},
        {"grime", MakeGrimeTexture},       {"blood", MakeBloodTexture},
        {"metal", MakeMetalTexture},       {"rust", MakeRustTexture},
        {"wood", MakeWoodTexture},
    };
    return all;
}

struct Mean {
    double r = 0, g = 0, b = 0, a = 0;
};

// Mean colour of the rows [y0, y1) (fractions of the height).
Mean MeanRows(const Texture2D& t, float y0, float y1) {
    Mean m;
    int count = 0;
    for (int y = int(y0 * float(t.height())); y < int(y1 * float(t.height())); ++y)
        for (int x = 0; x < t.width(); ++x) {
            const uint8_t* p = t.pixels().data() + (size_t(y) * size_t(t.width()) + size_t(x)) * 4;
            m.r += p[0];
            m.g += p[1];
            m.b += p[2];
            m.a += p[3];
            ++count;
        }
    m.r /= 255.0 * count;
    m.g /= 255.0 * count;
    m.b /= 255.0 * count;
    m.a /= 255.0 * count;
    return m;
}

double Fraction(const Texture2D& t, const std::function<bool(const uint8_t*)>& pred) {
    size_t n = 0;
    for (size_t i = 0; i < t.pixels().size(); i += 4) n += pred(t.pixels().data() + i);
    return double(n) / double(t.pixels().size() / 4);
}

}  // namespace

TEST(TextureBuilders, AreDeterministicPerSeedAndSeamless) {
    for (const auto& [name, build] : Builders()) {
        SCOPED_TRACE(name);
        const TexturePtr a = build(128, 3), b = build(128, 3), c = build(128, 4);
        ASSERT_EQ(a->width(), 128);
        ASSERT_EQ(a->height(), 128);
        EXPECT_EQ(a->pixels(), b->pixels());
        EXPECT_NE(a->pixels(), c->pixels());
        EXPECT_EQ(a->wrap, TextureWrap::Repeat);
        // Across the wrap the picture changes no more than between neighbouring columns.
        const int n = a->width();
        auto colDiff = [&](int x0, int x1) {
            double d = 0;
            for (int y = 0; y < n; ++y)
                for (int ch = 0; ch < 4; ++ch)
                    d += std::abs(int(a->pixels()[(size_t(y) * n + x0) * 4 + ch]) -
                                  int(a->pixels()[(size_t(y) * n + x1) * 4 + ch]));
            return d;
        };
        double inner = 0;
        for (int x = 1; x < n; ++x) inner += colDiff(x - 1, x);
        inner /= double(n - 1);
        EXPECT_LT(colDiff(n - 1, 0), inner * 2.5 + 1.0);
        if (std::string(name) != "wall" && std::string(name) != "grime") {
            // Walls run floor to ceiling in v; everything else also tiles vertically.
            auto rowDiff = [&](int y0, int y1) {
                double d = 0;
                for (int x = 0; x < n; ++x)
                    for (int ch = 0; ch < 4; ++ch)
                        d += std::abs(int(a->pixels()[(size_t(y0) * n + x) * 4 + ch]) -
                                      int(a->pixels()[(size_t(y1) * n + x) * 4 + ch]));
                return d;
            };
            double innerRows = 0;
            for (int y = 1; y < n; ++y) innerRows += rowDiff(y - 1, y);
            innerRows /= double(n - 1);
            EXPECT_LT(rowDiff(n - 1, 0), innerRows * 2.5 + 1.0);
        }
    }
}

TEST(TextureBuilders, ShowTheSamePictureAtBothQualitySizes) {
    for (const auto& [name, build] : Builders()) {
        SCOPED_TRACE(name);
        const TexturePtr lo = build(128, 11), hi = build(256, 11);
        // Compare 16×16 block means (8×8 texels at 128, 16×16 at 256).
        double err = 0;
        int blocks = 0;
        for (int by = 0; by < 16; ++by)
            for (int bx = 0; bx < 16; ++bx) {
                for (int ch = 0; ch < 4; ++ch) {
                    double ml = 0, mh = 0;
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 8; ++x)
                            ml += lo->pixels()[(size_t(by * 8 + y) * 128 + size_t(bx * 8 + x)) * 4 + size_t(ch)];
                    for (int y = 0; y < 16; ++y)
                        for (int x = 0; x < 16; ++x)
                            mh += hi->pixels()[(size_t(by * 16 + y) * 256 + size_t(bx * 16 + x)) * 4 + size_t(ch)];
                    err += std::fabs(ml / 64.0 - mh / 256.0);
                }
                ++blocks;
            }
        EXPECT_LT(err / (blocks * 4), 6.0);  // mean block difference in 0..255 units
    }
}

TEST(TextureBuilders, ConcreteIsGreyAndPitted) {
    const TexturePtr t = MakeConcreteTexture(256, 1);
    const Mean m = MeanRows(*t, 0, 1);
    EXPECT_GT(m.r, 0.35);
    EXPECT_LT(m.r, 0.65);
    EXPECT_NEAR(m.r, m.g, 0.03);
    EXPECT_NEAR(m.g, m.b, 0.04);
    // Pits: a few percent of clearly sunken, darker texels.
    const double pits = Fraction(*t, [](const uint8_t* p) { return p[3] < 110 && p[0] < 110; });
    EXPECT_GT(pits, 0.005);
    EXPECT_LT(pits, 0.15);
}

TEST(TextureBuilders, PaintedWallIsGreenBelowAStripeAndWhitewashAbove) {
    const PaintedWallSettings s;
    const TexturePtr t = MakePaintedWallTexture(256, 2, s);
    const Mean lower = MeanRows(*t, 0.15f, s.paintLine - 0.03f);
    const Mean stripe = MeanRows(*t, s.paintLine + 0.004f, s.paintLine + s.stripeWidth - 0.006f);
    const Mean upper = MeanRows(*t, s.paintLine + 0.1f, 0.95f);
    EXPECT_GT(lower.g, lower.r + 0.04);
    EXPECT_GT(lower.g, lower.b + 0.06);
    EXPECT_LT(stripe.g, 0.3);
    EXPECT_GT(upper.r, 0.6);
    EXPECT_GT(upper.r + upper.g + upper.b, 1.25 * (lower.r + lower.g + lower.b));
    EXPECT_LT(std::fabs(upper.r - upper.g), 0.08);
}

TEST(TextureBuilders, GrimeDarkensEverywhereAtFullAmountAndStartsAtTheEdges) {
    const TexturePtr t = MakeGrimeTexture(256, 5);
    // Growth never below 0.45: at amount 1 the whole wall is dirty; the colour darkens.
    EXPECT_EQ(Fraction(*t, [](const uint8_t* p) { return p[3] < 114; }), 0.0);
    EXPECT_EQ(Fraction(*t, [](const uint8_t* p) { return p[0] > 160 || p[1] > 160 || p[2] > 160; }), 0.0);
    // Where the wall meets the floor and ceiling the dirt comes first.
    const Mean floorBand = MeanRows(*t, 0.0f, 0.03f), middle = MeanRows(*t, 0.4f, 0.6f);
    const Mean ceilingBand = MeanRows(*t, 0.97f, 1.0f);
    EXPECT_GT(floorBand.a, middle.a + 0.2);
    EXPECT_GT(ceilingBand.a, middle.a + 0.2);
    EXPECT_LT(floorBand.r, middle.r);
}

TEST(TextureBuilders, BloodSpreadsAsItsAmountRisesAndIsRed) {
    const TexturePtr t = MakeBloodTexture(512, 6);
    // Covered at amount x: growth above 1 - x.
    std::vector<double> cover;
    for (float amount : {0.05f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        const int threshold = int(std::lround((1 - amount) * 255.0f));
        cover.push_back(Fraction(*t, [&](const uint8_t* p) { return p[3] > threshold; }));
    }
    for (size_t i = 1; i < cover.size(); ++i) EXPECT_GT(cover[i], cover[i - 1]) << i;
    EXPECT_LT(cover[0], 0.03);  // a little: splatter cores
    EXPECT_GT(cover[0], 0.002);
    EXPECT_LT(cover[2], 0.15);  // half way: splatters, drips, prints
    EXPECT_GT(cover[4], 0.35);  // full: a wall red with blood
    // Where there is blood it is dark red: red well above green and blue.
    const double red = Fraction(*t, [](const uint8_t* p) { return p[3] > 128 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; });
    const double any = Fraction(*t, [](const uint8_t* p) { return p[3] > 128; });
    EXPECT_GT(red, 0.98 * any);
}
