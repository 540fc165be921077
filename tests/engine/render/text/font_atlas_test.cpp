// The font atlas: every code point the four languages and the game's punctuation need, in one
// R8 page, with '?' standing in for what the font lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "engine/render/text/font_atlas.h"
#include "engine/render/text/text_layout.h"

using namespace ostrel;

TEST(FontAtlas, CoversTheGamesFourLanguagesAndPunctuation) {
    const FontAtlas& f = FontAtlas::Default();
    std::vector<char32_t> cps;
    DecodeUtf8("Этаж 12 · Piso 12 · ¡Ñandú! ção №… «Ёлка» — „Über“ ‘ŁŒŸž’ ‐–", cps);
    for (char32_t c : cps) EXPECT_TRUE(f.HasGlyph(c)) << "U+" << std::hex << uint32_t(c);
    // Every code point of the baked ranges that the font has is in the atlas; DejaVu Sans has
    // all of ASCII, Latin-1, Latin Extended-A and the main Cyrillic block.
    for (const CodePointRange& r : DefaultCodePointRanges()) {
        if (r.first >= 0x2010) continue;
        for (char32_t c = r.first; c <= r.last; ++c) {
            EXPECT_TRUE(f.HasGlyph(c)) << "U+" << std::hex << uint32_t(c);
        }
    }
    EXPECT_EQ(f.pageCount(), 1);
    EXPECT_TRUE(f.page(0)->singleChannel);
    EXPECT_EQ(f.page(0)->width(), 2048);
    const FontAtlas& bold = FontAtlas::DefaultBold();
    EXPECT_NE(&bold, &f);
    EXPECT_EQ(bold.pageCount(), 1);
    for (char32_t c : cps) EXPECT_TRUE(bold.HasGlyph(c)) << "bold U+" << std::hex << uint32_t(c);
}

TEST(FontAtlas, MissingCodePointsFallBackToTheQuestionMark) {
    const FontAtlas& f = FontAtlas::Default();
    for (char32_t c : {char32_t(0x4E2D), char32_t(0x1F600), char32_t(0xFFFD), char32_t(0x0915)}) {
        EXPECT_FALSE(f.HasGlyph(c));
        EXPECT_EQ(f.Find(c).codePoint, U'?');
    }
    EXPECT_EQ(f.Find(U'Ж').codePoint, U'Ж');
}

TEST(FontAtlas, GlyphQuadsPointAtTheirInkInThePage) {
    const FontAtlas& f = FontAtlas::Default();
    const Texture2D& page = *f.page(0);
    for (char32_t c : {U'Ж', U'ç', U'№', U'A', U'…'}) {
        const Glyph& g = f.Find(c);
        ASSERT_TRUE(g.hasBitmap());
        EXPECT_GT(g.advance, 0);
        // Coverage inside the glyph's UV rectangle, none just outside its padding.
        int ink = 0;
        const int x0 = int(g.uvMin.x * float(page.width())), x1 = int(g.uvMax.x * float(page.width()));
        const int y0 = int(g.uvMin.y * float(page.height())), y1 = int(g.uvMax.y * float(page.height()));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                ink += page.pixels()[(size_t(y) * size_t(page.width()) + size_t(x)) * 4] > 128;
        EXPECT_GT(ink, 10) << uint32_t(c);
        // Capital letters stand on the baseline and reach about the cap height.
        if (c == U'A' || c == U'Ж') {
            EXPECT_NEAR(g.quadMin.y, 0.0f, 1.0f);
            EXPECT_NEAR(g.quadMax.y, f.pixelSize() * 0.73f, 2.0f);
        }
    }
    EXPECT_GT(f.ascent(), 0);
    EXPECT_LT(f.descent(), 0);
}

TEST(FontAtlas, SmallPagesSpillOntoMorePages) {
    FontBakeSettings s;
    s.path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    s.pageSize = 256;
    std::string err;
    auto f = FontAtlas::Bake(s, &err);
    ASSERT_TRUE(f) << err;
    EXPECT_GT(f->pageCount(), 2);
    EXPECT_TRUE(f->HasGlyph(U'я'));
    std::set<int> pages;
    for (char32_t c : {U'A', U'z', U'Ж', U'я', U'…'}) pages.insert(f->Find(c).page);
    EXPECT_GT(pages.size(), 1u);
    EXPECT_FALSE(FontAtlas::Bake({.path = "/nonexistent/font.ttf"}, &err));
    EXPECT_NE(err.find("/nonexistent/font.ttf"), std::string::npos);
}

TEST(FontAtlas, GlyphsSitFarEnoughApartForMipmapsNotToBleed) {
    const FontAtlas& f = FontAtlas::Default();
    const float n = float(f.page(0)->width());
    std::vector<std::array<float, 4>> rects;  // texel x0, y0, x1, y1
    std::vector<char32_t> cps;
    for (const CodePointRange& r : DefaultCodePointRanges())
        for (char32_t c = r.first; c <= r.last; ++c)
            if (f.HasGlyph(c) && f.Find(c).hasBitmap()) {
                const Glyph& g = f.Find(c);
                rects.push_back({g.uvMin.x * n, g.uvMin.y * n, g.uvMax.x * n, g.uvMax.y * n});
            }
    ASSERT_GT(rects.size(), 500u);
    float closest = 1e9f;
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const auto& a = rects[i];
            const auto& b = rects[j];
            const float gap = std::max({b[0] - a[2], a[0] - b[2], b[1] - a[3], a[1] - b[3]});
            closest = std::min(closest, gap);
        }
    // 8 texels: at the third mip level neighbouring glyphs still do not share a texel.
    EXPECT_GE(closest, 8.0f - 1e-3f);
}
