// Text layout: wrapping inside the width, alignment offsets, line heights, overflow, and the
// per-character data that effects and the UI read.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/text/font_atlas.h"
#include "engine/render/text/text_layout.h"

using namespace ostrel;

namespace {

const FontAtlas& Font() { return FontAtlas::Default(); }

// Font metrics are in pixels at the baked size, so size / pixelSize() turns them into layout
// units. The expected heights below rest on this one conversion.
float LineHeight(float size) { return Font().lineHeight() * size / Font().pixelSize(); }

// Ink extent of the quads of one line.
std::pair<float, float> LineInk(const TextLayout& t, int line) {
    // The bounds start inverted so the first visible character sets both. A line with no visible
    // characters returns (1e9, -1e9), which still passes the range checks in the wrapping test.
    float lo = 1e9f, hi = -1e9f;
    for (const auto& c : t.characters)
        if (c.isVisible && c.lineNumber == line) {
            lo = std::min(lo, c.bottomLeft.x);
            hi = std::max(hi, c.topRight.x);
        }
    return {lo, hi};
}

// Cuts a line back out of the source by byte offset, then trims trailing spaces and line breaks. A
// line of nothing but spaces therefore comes back empty, and a space found in the result is an
// inner one.
std::string LineText(const TextLayout& t, std::string_view src, int line) {
    const TextLineInfo& l = t.lines[size_t(line)];
    // A line may own no characters, as with empty text; its firstCharacter must not then be used
    // as an index.
    if (l.characterCount == 0) return {};
    const int first = t.characters[size_t(l.firstCharacter)].sourceIndex;
    const int lastIdx = l.firstCharacter + l.characterCount;
    // The end is where the next line's first character starts, so a multi-byte last character is
    // kept whole. The last line has no next character and runs to the end of the source.
    const int end = lastIdx < int(t.characters.size()) ? t.characters[size_t(lastIdx)].sourceIndex : int(src.size());
    std::string s(src.substr(size_t(first), size_t(end - first)));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.pop_back();
    return s;
}

}  // namespace

TEST(TextLayout, WrapsWordsInsideTheWidthAndSplitsOnlyWordsThatCannotFit) {
    TextLayoutSettings s;
    s.fontSize = 20;
    const std::string text = "Этаж двенадцать и ещё один пролёт вниз Supercalifragilisticexpialidocious";
    s.rect = {0, 0, 160, 0};
    const TextLayout t = LayoutText(Font(), text, s);
    ASSERT_GT(t.lines.size(), 3u);
    for (size_t i = 0; i < t.lines.size(); ++i) {
        // The advance width must fit, with slack only for rounding. Ink gets 2 units on either
        // side because a glyph's quad may overhang its advance.
        EXPECT_LE(t.lines[i].width, 160.0f + 1e-3f) << i;
        const auto ink = LineInk(t, int(i));
        EXPECT_GE(ink.first, -2.0f);
        EXPECT_LE(ink.second, 162.0f);
    }
    // Words that fit move whole: a line ends at a space unless it is one piece of a word too
    // long for any line.
    for (size_t i = 0; i + 1 < t.lines.size(); ++i) {
        const std::string line = LineText(t, text, int(i));
        // The space that ends a line belongs to that line, so the character just before the next
        // line's first one shows what kind of break it was. The last line is left out because no
        // break follows it.
        const size_t next = size_t(t.lines[i + 1].firstCharacter);
        const bool atSpace = t.characters[next - 1].character == U' ';
        // A break inside a word is accepted only when the line holds no inner space, so the long
        // word may not start behind other words and then be cut.
        EXPECT_TRUE(atSpace || line.find(' ') == std::string::npos) << line;
    }
    // The long word is split over several full lines.
    int longLines = 0;
    // The vowels pick out pieces of the long word: it is the only Latin text here, and the UTF-8
    // bytes of Cyrillic letters never equal ASCII ones.
    for (size_t i = 0; i < t.lines.size(); ++i)
        if (LineText(t, text, int(i)).find_first_of("aeiou") != std::string::npos &&
            LineText(t, text, int(i)).find(' ') == std::string::npos)
            ++longLines;
    EXPECT_GE(longLines, 2);
    // Without a width nothing wraps; line breaks still break.
    s.rect = {0, 0, 0, 0};
    EXPECT_EQ(LayoutText(Font(), text, s).lines.size(), 1u);
    // The empty line between the two breaks counts: "a", "b", "", "c".
    EXPECT_EQ(LayoutText(Font(), "a\nb\n\nc", s).lines.size(), 4u);
}

TEST(TextLayout, AlignsEachLineInsideTheBox) {
    TextLayoutSettings s;
    s.fontSize = 24;
    // The rect is x, y, width, height with y pointing up, so the box spans 100 to 400 across and
    // 50 to 250 upwards.
    s.rect = {100, 50, 300, 200};
    const std::string text = "Piso 12\n¡Ñandú!";
    struct Case {
        TextAlignH h;
        TextAlignV v;
    };
    // Pairing the axes tries three horizontal and three vertical settings in three layouts instead
    // of nine.
    for (const Case c : {Case{TextAlignH::Left, TextAlignV::Top}, Case{TextAlignH::Center, TextAlignV::Middle},
                         Case{TextAlignH::Right, TextAlignV::Bottom}}) {
        s.alignH = c.h;
        s.alignV = c.v;
        const TextLayout t = LayoutText(Font(), text, s);
        ASSERT_EQ(t.lines.size(), 2u);
        for (const TextLineInfo& l : t.lines) {
            const float expectLeft = c.h == TextAlignH::Left     ? 100.0f
                                     : c.h == TextAlignH::Center ? 100.0f + (300.0f - l.width) * 0.5f
                                                                 : 400.0f - l.width;
            EXPECT_NEAR(l.left, expectLeft, 1e-3f);
        }
        const float block = 2 * LineHeight(24);
        // Lines run downwards while y grows upwards, so the first line has the highest top and the
        // last the lowest bottom.
        const float top = t.lines.front().top, bottom = t.lines.back().bottom;
        EXPECT_NEAR(top - bottom, block, 1e-3f);
        const float anchor = c.v == TextAlignV::Top ? top : c.v == TextAlignV::Bottom ? bottom : (top + bottom) * 0.5f;
        const float expectAnchor = c.v == TextAlignV::Top ? 250.0f : c.v == TextAlignV::Bottom ? 50.0f : 150.0f;
        EXPECT_NEAR(anchor, expectAnchor, 1e-3f);
        // Glyph ink sits inside its line's slot.
        for (const auto& ch : t.characters)
            if (ch.isVisible) {
                const TextLineInfo& l = t.lines[size_t(ch.lineNumber)];
                EXPECT_LE(ch.topRight.y, l.top + 1.0f);
                EXPECT_GE(ch.bottomLeft.y, l.bottom - 1.0f);
            }
    }
    // With no box, centred text is centred on the anchor.
    s.rect = {10, 0, 0, 0};
    s.alignH = TextAlignH::Center;
    const TextLayout t = LayoutText(Font(), "Этаж 12", s);
    EXPECT_NEAR(t.lines[0].left + t.lines[0].width * 0.5f, 10.0f, 1e-3f);
}

TEST(TextLayout, PreferredHeightGrowsWithTheLinesAndMatchesMeasure) {
    TextLayoutSettings s;
    s.fontSize = 16;
    s.rect = {0, 0, 120, 0};
    float previous = 0;
    std::string text;
    for (int words = 1; words <= 12; ++words) {
        text += words > 1 ? " пролёт" : "пролёт";
        const TextLayout t = LayoutText(Font(), text, s);
        EXPECT_NEAR(t.preferredHeight, float(t.lines.size()) * LineHeight(16), 1e-3f);
        EXPECT_GE(t.preferredHeight, previous);
        previous = t.preferredHeight;
        // The wrap width is passed on its own and equals the rect's 120. Measuring and laying out
        // must agree, or callers that size a box from the measurement would clip or leave gaps.
        const Vec2 m = MeasureText(Font(), text, s, 120);
        EXPECT_FLOAT_EQ(m.y, t.preferredHeight);
        EXPECT_FLOAT_EQ(m.x, t.preferredWidth);
    }
    // Proves the loop really wrapped; with everything on one line the growth check above would
    // pass without testing anything.
    EXPECT_GT(previous, 3 * LineHeight(16));
    s.lineSpacing = 1.5f;
    // Spacing multiplies every line, the first included: 2 lines × 1.5 = 3 line heights.
    EXPECT_NEAR(LayoutText(Font(), "a\nb", s).preferredHeight, 3 * LineHeight(16), 1e-3f);
    // Preferred width is the unwrapped width, and scales with the size.
    s.lineSpacing = 1;
    s.rect = {};
    const float w16 = LayoutText(Font(), "Этаж 12", s).preferredWidth;
    s.fontSize = 32;
    EXPECT_NEAR(LayoutText(Font(), "Этаж 12", s).preferredWidth, 2 * w16, 1e-2f);
}

TEST(TextLayout, CharacterInfoDescribesEveryCodePointAndItsQuad) {
    TextLayoutSettings s;
    s.fontSize = 30;
    s.color = Color{0.9f, 0.1f, 0.1f, 1};
    const std::string text = "Этаж 12 · Piso\t12 · ¡Ñandú! ção №…";
    const TextLayout t = LayoutText(Font(), text, s);
    std::vector<char32_t> cps;
    DecodeUtf8(text, cps);
    // Spaces and tabs get entries too, so index i means the same code point in both arrays. The
    // loop below depends on that.
    ASSERT_EQ(t.characters.size(), cps.size());
    int expectedVertex = 0;
    float lastPen = -1e9f;
    for (size_t i = 0; i < cps.size(); ++i) {
        const TextCharacterInfo& c = t.characters[i];
        EXPECT_EQ(c.character, cps[i]);
        const bool space = cps[i] == U' ' || cps[i] == U'\t';
        EXPECT_EQ(c.isVisible, !space) << i;
        // The pen must move on at every character, also across spaces and the tab, which draw
        // nothing.
        EXPECT_GT(c.penX, lastPen);
        lastPen = c.penX;
        if (!c.isVisible) continue;
        // Only visible characters take vertices, four each. In "Этаж 12" the letters start at 0,
        // 4, 8 and 12, the space takes none, and "1" starts at 16.
        EXPECT_EQ(c.vertexIndex, expectedVertex);
        expectedVertex += 4;
        const auto& v = t.subMeshes[size_t(c.subMeshIndex)].vertices;
        ASSERT_LT(size_t(c.vertexIndex + 3), v.size());
        // Bottom-left, top-left, top-right, bottom-right.
        EXPECT_EQ(v[size_t(c.vertexIndex)].position.x, c.bottomLeft.x);
        EXPECT_EQ(v[size_t(c.vertexIndex)].position.y, c.bottomLeft.y);
        EXPECT_EQ(v[size_t(c.vertexIndex + 2)].position.x, c.topRight.x);
        EXPECT_EQ(v[size_t(c.vertexIndex + 1)].position.y, c.topRight.y);
        EXPECT_EQ(v[size_t(c.vertexIndex + 3)].position.x, c.topRight.x);
        EXPECT_EQ(v[size_t(c.vertexIndex)].color, s.color);
        // Its UVs are its glyph's (no missing-glyph stand-ins in this text).
        const Glyph& g = Font().Find(cps[i]);
        EXPECT_EQ(g.codePoint, cps[i]);
        EXPECT_EQ(v[size_t(c.vertexIndex)].uv, g.uvMin);
        EXPECT_EQ(v[size_t(c.vertexIndex + 2)].uv, g.uvMax);
    }
    // No vertices are left over: the whole text sits in sub-mesh 0 and nothing but character quads
    // is in it.
    EXPECT_EQ(t.visibleCount() * 4, int(t.subMeshes[0].vertices.size()));
    // The quads index as two triangles each.
    std::vector<uint32_t> idx;
    // Starting at vertex 8, two quads cover 8 to 11 and 12 to 15. The triangles of the first share
    // the diagonal from 8 to 10.
    AppendQuadIndices(idx, 8, 2);
    EXPECT_EQ(idx, (std::vector<uint32_t>{8, 9, 10, 10, 11, 8, 12, 13, 14, 14, 15, 12}));
}

TEST(TextLayout, MissingGlyphsAndBrokenUtf8DrawAsQuestionMarks) {
    TextLayoutSettings s;
    // In order: "a", a valid three-byte character, a byte that is never legal in UTF-8, "b", and a
    // lead byte cut off by the end. "\xFF" and "b" need separate literals, because b is a hex
    // digit and would be read as part of the escape.
    const std::string text = std::string("a") + "\xE4\xB8\xAD" + "\xFF" + "b\xC3";
    const TextLayout t = LayoutText(Font(), text, s);
    ASSERT_EQ(t.characters.size(), 5u);
    // A valid code point keeps its identity even without a glyph, and only its drawing falls back
    // to "?". Broken bytes are already replaced by U+FFFD during decoding.
    EXPECT_EQ(t.characters[1].character, char32_t(0x4E2D));
    EXPECT_EQ(t.characters[2].character, char32_t(0xFFFD));
    EXPECT_EQ(t.characters[4].character, char32_t(0xFFFD));
    const Glyph& q = Font().Find(U'?');
    for (int i : {1, 2, 4}) {
        const TextCharacterInfo& c = t.characters[size_t(i)];
        ASSERT_TRUE(c.isVisible);
        EXPECT_EQ(t.subMeshes[0].vertices[size_t(c.vertexIndex)].uv, q.uvMin);
    }
    // sourceIndex counts bytes, not characters: 1 for "a", 3 for the next character and 1 for the
    // bad byte put "b" at 5.
    EXPECT_EQ(t.characters[3].sourceIndex, 5);
}

TEST(TextLayout, OverflowTruncatesOrEndsInAnEllipsis) {
    TextLayoutSettings s;
    s.fontSize = 20;
    // Room for two and a half lines, so two fit whole and the third would stick out of the box.
    s.rect = {0, 0, 200, LineHeight(20) * 2.5f};
    const std::string text = "один два три четыре пять шесть семь восемь девять десять";
    s.overflow = TextOverflow::Overflow;
    const TextLayout all = LayoutText(Font(), text, s);
    ASSERT_GT(all.lines.size(), 2u);
    EXPECT_FALSE(all.truncated);

    s.overflow = TextOverflow::Truncate;
    const TextLayout cut = LayoutText(Font(), text, s);
    EXPECT_TRUE(cut.truncated);
    // Truncating hides characters but still reports the height the full text would need.
    EXPECT_EQ(cut.preferredHeight, all.preferredHeight);
    for (const auto& c : cut.characters) {
        // Characters past the cut stay in the array, only invisible, so indices still match the
        // text.
        if (c.lineNumber >= 2) {
            EXPECT_FALSE(c.isVisible);
        } else {
            EXPECT_EQ(c.isVisible, c.character != U' ');
        }
    }

    s.overflow = TextOverflow::Ellipsis;
    const TextLayout dots = LayoutText(Font(), text, s);
    const Glyph& e = Font().Find(U'…');
    const auto& v = dots.subMeshes[0].vertices;
    // Must hold before the reads below, since size() - 4 would wrap around on an empty array. The
    // last quad's bottom-left is at size() - 4 and its top-right at size() - 2.
    ASSERT_GE(v.size(), 4u);
    // The "…" quad comes after every character quad and stays inside the width.
    EXPECT_EQ(v[v.size() - 4].uv, e.uvMin);
    // The dots have a quad but no character entry, hence the four vertices beyond visibleCount().
    EXPECT_EQ(int(v.size()), dots.visibleCount() * 4 + 4);
    EXPECT_LE(dots.lines[1].width, 200.0f + 1e-3f);
    EXPECT_LE(v[v.size() - 2].position.x, 202.0f);
}

TEST(TextLayout, DegenerateSettingsGiveEmptyOrSafeLayouts) {
    TextLayoutSettings s;
    s.fontSize = 0;
    s.rect = {0, 0, 100, 50};
    s.overflow = TextOverflow::Ellipsis;
    const TextLayout zero = LayoutText(Font(), "Этаж 12", s);
    EXPECT_EQ(zero.characters.size(), 7u);
    // At size 0 the quads collapse to zero width, yet all seven characters are still reported.
    for (const auto& c : zero.characters) EXPECT_EQ(c.bottomLeft.x, c.topRight.x);
    s.fontSize = 20;
    s.rect = {0, 0, 5, 0};  // narrower than any glyph: one character per line, none lost
    const TextLayout narrow = LayoutText(Font(), "ab cd", s);
    // Five characters give four lines because the space shares a line with a letter instead of
    // taking its own.
    EXPECT_EQ(narrow.lines.size(), 4u);
    EXPECT_EQ(narrow.visibleCount(), 4);
    const TextLayout empty = LayoutText(Font(), "", s);
    EXPECT_EQ(empty.lines.size(), 1u);
    EXPECT_EQ(empty.preferredWidth, 0.0f);
    // Empty text still counts as one line high.
    EXPECT_NEAR(empty.preferredHeight, LineHeight(20), 1e-4f);
}

TEST(TextLayout, KernsPairsAndBreaksAfterHyphens) {
    TextLayoutSettings s;
    s.fontSize = 40;
    s.kerning = false;
    const float plain = LayoutText(Font(), "AV", s).preferredWidth;
    s.kerning = true;
    const float kerned = LayoutText(Font(), "AV", s).preferredWidth;
    EXPECT_LT(kerned, plain - 1.0f);
    EXPECT_LT(Font().Kerning(U'A', U'V'), 0.0f);
    // A hyphenated word wraps after its hyphen when the whole does not fit.
    const std::string text = "двенадцать-тринадцать";
    // Just wide enough for the first half with its hyphen, plus 2 units against rounding, so the
    // only fitting break is after the hyphen.
    s.rect = {0, 0, LayoutText(Font(), "двенадцать-", s).preferredWidth + 2.0f, 0};
    const TextLayout t = LayoutText(Font(), text, s);
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(t.characters[size_t(t.lines[1].firstCharacter - 1)].character, U'-');
    EXPECT_EQ(t.characters[size_t(t.lines[1].firstCharacter)].character, U'т');
}
