// Text layout: line breaking, alignment, overflow and quad generation.
#include "engine/render/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/text/font_atlas.h"

namespace ostrel {

namespace {

// Turns UTF-8 text into positioned glyph quads. Decode yields code points with byte offsets,
// LayoutText scales their advances and kerning, breaks them into spans, decides how many lines the
// box keeps, then walks the spans to write lines, characters and vertices. Wrapping, alignment and
// drawing read the same per-character arrays, so their widths agree. Working buffers are per
// thread and hold data only until the next layout there. MeasureText runs the same layout and
// keeps just the preferred size.
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEllipsis = 0x2026;

// The no-break spaces U+00A0, U+2007 and U+202F count here but not in IsBreakingSpace: they are
// trimmed at a line's end and draw nothing, yet offer no wrap point.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0xA0 || c == 0x2007 || c == 0x202F || c == '\r'; }
bool IsBreakingSpace(char32_t c) { return c == ' ' || c == '\t'; }
bool IsHyphen(char32_t c) { return c == '-' || c == 0x2010 || c == 0x2012 || c == 0x2013 || c == 0x2014; }
// Tab, line feed and carriage return fall in this range too, so code that treats them specially
// has to test for them first.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x200B; }

// The byte offset ends up as sourceIndex, which lets a caller map a character back to the input
// string.
struct Decoded {
    char32_t cp;
    int byte;
};

void Decode(std::string_view s, std::vector<Decoded>& out) {
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // A length of 0 marks a byte that cannot start a sequence, such as a stray continuation
        // byte.
        int len = 0;
        char32_t cp = 0, min = 0;
        if (b0 < 0x80) {
            len = 1;
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2;
            cp = b0 & 0x1F;
            min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
            cp = b0 & 0x0F;
            min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
            cp = b0 & 0x07;
            min = 0x10000;
        }
        // Checking the length first keeps the continuation loop inside the string when the text
        // ends in mid-sequence.
        bool ok = len > 0 && i + size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((b & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (b & 0x3F);
        }
        // Rejects overlong forms, values past U+10FFFF and surrogates. C0 80, for example, decodes
        // to 0, below the two-byte minimum of 0x80, and gives one U+FFFD.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back({kReplacement, int(i)});
            // Skip the lead byte and any continuation bytes that follow it.
            ++i;
            while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
            continue;
        }
        out.push_back({cp, int(i)});
        i += size_t(len);
    }
}

// Room for a long caption from the start: a text longer than any laid out before on this
// thread would otherwise grow the scratch in the frame that shows it.
constexpr size_t kScratchRoom = 512;

struct Scratch {
    Scratch() {
        cps.reserve(kScratchRoom);
        adv.reserve(kScratchRoom);
        kern.reserve(kScratchRoom);
    }
    std::vector<Decoded> cps;
    std::vector<float> adv;   // advance of each code point (no kerning)
    std::vector<float> kern;  // kerning against the previous code point
};

// Each thread gets its own buffers, so layouts on different threads do not overwrite each other.
Scratch& ThreadScratch() {
    thread_local Scratch s;
    return s;
}

// Indices count code points, not bytes. A line feed belongs to the span it ends.
struct LineSpan {
    int first, end;  // [first, end)
};

}  // namespace

void DecodeUtf8(std::string_view utf8, std::vector<char32_t>& out) {
    // Decode clears its output while this function appends, so a temporary keeps what the caller
    // already has in `out`.
    std::vector<Decoded> tmp;
    Decode(utf8, tmp);
    for (const Decoded& d : tmp) out.push_back(d.cp);
}

void AppendUtf8(char32_t cp, std::string& out) {
    // Surrogates and out-of-range values have no valid UTF-8 form and are written as U+FFFD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+2116 becomes E2 84 96: the top 4 bits, then two groups of 6.
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

void AppendQuadIndices(std::vector<uint32_t>& indices, uint32_t firstVertex, int quadCount) {
    for (int q = 0; q < quadCount; ++q) {
        uint32_t v = firstVertex + uint32_t(q) * 4;
        // A quad starting at vertex 8 gives 8, 9, 10 and 10, 11, 8, so both triangles share the
        // diagonal from bottom-left to top-right.
        indices.insert(indices.end(), {v, v + 1, v + 2, v + 2, v + 3, v});
    }
}

// An ellipsis quad has no character entry, so a sub-mesh can hold four more vertices than this
// count suggests.
int TextLayout::visibleCount() const {
    int n = 0;
    for (const auto& c : characters) n += c.isVisible ? 1 : 0;
    return n;
}

void TextLayout::Clear() {
    // Only the vertex lists are emptied. The sub-meshes stay so that their storage can be reused.
    for (auto& sm : subMeshes) sm.vertices.clear();
    characters.clear();
    lines.clear();
    preferredWidth = preferredHeight = renderedWidth = 0;
    truncated = false;
}

void LayoutText(const FontAtlas& font, std::string_view utf8, const TextLayoutSettings& s, TextLayout& out) {
    out.Clear();
    // At least one sub-mesh exists even for a font without pages.
    out.subMeshes.resize(size_t(std::max(1, font.pageCount())));
    for (size_t i = 0; i < out.subMeshes.size(); ++i) out.subMeshes[i].page = int(i);

    Scratch& sc = ThreadScratch();
    Decode(utf8, sc.cps);
    const int n = int(sc.cps.size());
    // Converts bake pixels to output units: a 40 px bake shown at size 20 scales by 0.5, so an
    // advance of 24 becomes 12.
    const float scale = std::max(0.0f, s.fontSize) / font.pixelSize();
    const float spacing = s.characterSpacing * s.fontSize;
    // Despite its name this is the unspaced line height, not a baseline position.
    const float baseLine = font.lineHeight() * scale;
    // The tiny lower bound keeps the division that counts fitting lines away from zero when the
    // size or spacing is 0.
    const float lineHeight = std::max(1e-6f, baseLine * std::max(0.0f, s.lineSpacing));
    const float ascent = font.ascent() * scale;
    const float spaceAdvance = font.Find(' ').advance * scale;

    sc.adv.resize(size_t(n));
    sc.kern.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const char32_t c = sc.cps[size_t(i)].cp;
        float a = 0;
        // Tab is tested before IsControl, which would give it no width. It advances by a fixed
        // four spaces, whatever the column.
        if (c == '\t') a = spaceAdvance * 4 + spacing;
        else if (c == '\n' || IsControl(c)) a = 0;
        else a = font.Find(c).advance * scale + spacing;
        sc.adv[size_t(i)] = a;
        float k = 0;
        // Characters without advance take no kerning, nor do those that follow a control
        // character.
        if (s.kerning && i > 0 && a > 0 && !IsControl(sc.cps[size_t(i - 1)].cp))
            k = font.Kerning(sc.cps[size_t(i - 1)].cp, c) * scale;
        sc.kern[size_t(i)] = k;
    }

    // Width of [first, end) with trailing spaces dropped.
    auto spanWidth = [&](int first, int end) {
        // Line feeds and carriage returns are dropped with the spaces, so both "\n" and "\r\n"
        // endings add nothing to the width.
        int last = end - 1;
        while (last >= first && (IsSpace(sc.cps[size_t(last)].cp) || sc.cps[size_t(last)].cp == '\n')) --last;
        // The first character's kerning is left out because its neighbour sits on another line.
        // Wrapping and the pen walk follow the same rule.
        float w = 0;
        for (int i = first; i <= last; ++i) w += sc.adv[size_t(i)] + (i > first ? sc.kern[size_t(i)] : 0);
        return std::max(0.0f, w);
    };

    // Preferred width: hard lines only.
    {
        int start = 0;
        // Running to n inclusive measures the last line, which has no line feed to close it.
        for (int i = 0; i <= n; ++i) {
            if (i == n || sc.cps[size_t(i)].cp == '\n') {
                out.preferredWidth = std::max(out.preferredWidth, spanWidth(start, i));
                start = i + 1;
            }
        }
    }

    // Greedy line breaking.
    const bool wrap = s.wordWrap && s.rect.width > 0;
    // The small tolerance stops rounding in the summed advances from wrapping text that exactly
    // fills the box. A width of 200 allows 200.02.
    const float maxWidth = s.rect.width + 1e-4f * std::max(1.0f, s.rect.width);
    thread_local std::vector<LineSpan> spans;
    spans.clear();
    {
        // `lastBreak` is the index where the next line could start, or -1. `ink` tells whether the
        // line already holds something worth breaking after, which prevents empty lines.
        int lineStart = 0, lastBreak = -1;
        float x = 0;
        bool ink = false;
        for (int i = 0; i < n; ++i) {
            const char32_t c = sc.cps[size_t(i)].cp;
            if (c == '\n') {
                spans.push_back({lineStart, i + 1});
                lineStart = i + 1;
                x = 0;
                lastBreak = -1;
                ink = false;
                continue;
            }
            // A word that ran over the width moves to a new line; a word wider than the whole
            // line is split before the character that does not fit.
            while (wrap && !IsBreakingSpace(c) && ink &&
                   x + sc.adv[size_t(i)] + (i > lineStart ? sc.kern[size_t(i)] : 0) > maxWidth) {
                // With 10-unit characters and a width of 40, "aa bb" overflows at the second b.
                // The line ends after the space, at index 3, and the first b is measured again on
                // the new line. Without a break point the split falls before the current
                // character.
                const int breakAt = lastBreak > lineStart ? lastBreak : i;
                spans.push_back({lineStart, breakAt});
                lineStart = breakAt;
                lastBreak = -1;
                x = 0;
                // After a split at the current character `ink` stays false, which ends the loop. A
                // character wider than the box therefore still gets a line.
                ink = false;
                for (int j = lineStart; j < i; ++j) {
                    x += sc.adv[size_t(j)] + (j > lineStart ? sc.kern[size_t(j)] : 0);
                    ink = ink || !IsSpace(sc.cps[size_t(j)].cp);
                }
            }
            const float a2 = sc.adv[size_t(i)] + (i > lineStart ? sc.kern[size_t(i)] : 0);
            x += a2;
            if (IsBreakingSpace(c)) {
                // Spaces never trigger a wrap themselves. They hang past the edge, and spanWidth
                // ignores them there.
                lastBreak = i + 1;
            } else {
                // A dash that opens a line, as in "-5", offers no break after it.
                if (IsHyphen(c) && ink) lastBreak = i + 1;
                ink = true;
            }
        }
        // Always adds the last line, so empty text has one line and "a\n" has two.
        spans.push_back({lineStart, n});
    }

    const int lineCount = int(spans.size());
    // Counts every wrapped line, including those that overflow drops below.
    out.preferredHeight = float(lineCount) * lineHeight;

    int kept = lineCount;
    if (s.overflow != TextOverflow::Overflow && s.rect.height > 0) {
        // Only whole lines are kept: a height of 100 with lines of 40 keeps 2. The tolerance saves
        // a line that fits exactly, and a box lower than one line keeps none.
        kept = std::min(lineCount, int(std::floor((s.rect.height + 1e-4f * lineHeight) / lineHeight)));
        kept = std::max(0, kept);
        out.truncated = kept < lineCount;
    }
    // Alignment uses the kept lines only, so dropped ones do not shift the visible block.
    const float blockHeight = float(kept) * lineHeight;
    float top = 0;
    if (s.rect.height > 0) {
        switch (s.alignV) {
        case TextAlignV::Top: top = s.rect.y + s.rect.height; break;
        // With y = 0, a height of 100 and a block of 60, the top is 80, leaving 20 above and
        // below.
        case TextAlignV::Middle: top = s.rect.y + (s.rect.height + blockHeight) * 0.5f; break;
        case TextAlignV::Bottom: top = s.rect.y + blockHeight; break;
        }
    } else {
        switch (s.alignV) {
        case TextAlignV::Top: top = s.rect.y; break;
        case TextAlignV::Middle: top = s.rect.y + blockHeight * 0.5f; break;
        case TextAlignV::Bottom: top = s.rect.y + blockHeight; break;
        }
    }

    // Ellipsis: cut the last kept line so that "…" fits after it.
    int ellipsisLine = -1, ellipsisCut = -1;
    if (s.overflow == TextOverflow::Ellipsis && out.truncated && kept > 0) {
        ellipsisLine = kept - 1;
        const float ew = font.Find(kEllipsis).advance * scale;
        LineSpan sp = spans[size_t(ellipsisLine)];
        // Characters go one at a time until the rest plus "…" fits, then trailing spaces go so the
        // dots touch the last word. In a very narrow box only "…" remains.
        int cut = sp.end;
        while (cut > sp.first && s.rect.width > 0 && spanWidth(sp.first, cut) + ew > maxWidth) --cut;
        while (cut > sp.first && (IsSpace(sc.cps[size_t(cut - 1)].cp) || sc.cps[size_t(cut - 1)].cp == '\n')) --cut;
        ellipsisCut = cut;
    }

    // A text's first layout makes room for a longer one: a counter or caption growing by a
    // few characters later in play reuses it.
    if (out.characters.capacity() < size_t(n)) out.characters.reserve(std::max(size_t(n), size_t(64)));
    out.characters.resize(size_t(n));
    out.lines.reserve(size_t(lineCount));
    for (int li = 0; li < lineCount; ++li) {
        const LineSpan sp = spans[size_t(li)];
        // Dropped lines still get line and character entries with positions, but no quads.
        const bool shown = li < kept;
        const int drawEnd = li == ellipsisLine ? ellipsisCut : sp.end;
        float width = spanWidth(sp.first, drawEnd);
        float ellipsisWidth = 0;
        if (li == ellipsisLine) {
            ellipsisWidth = font.Find(kEllipsis).advance * scale;
            // Added before alignment, so centred and right-aligned lines make room for the dots.
            width += ellipsisWidth;
        }
        TextLineInfo line;
        line.firstCharacter = sp.first;
        line.characterCount = sp.end - sp.first;
        line.width = width;
        float left = s.rect.x;
        if (s.rect.width > 0) {
            if (s.alignH == TextAlignH::Center) left += (s.rect.width - width) * 0.5f;
            else if (s.alignH == TextAlignH::Right) left += s.rect.width - width;
        } else {
            if (s.alignH == TextAlignH::Center) left -= width * 0.5f;
            else if (s.alignH == TextAlignH::Right) left -= width;
        }
        line.left = left;
        line.top = top - float(li) * lineHeight;
        line.bottom = line.top - lineHeight;
        // Extra spacing and the line gap are split evenly above and below. With ascent 30, descent
        // -8, gap 2 and spacing 1.5, the slot is 60 and the baseline lies 10 + 1 + 30 = 41 below
        // its top.
        line.baseline = line.top - (lineHeight - baseLine) * 0.5f - font.lineGap() * scale * 0.5f - ascent;
        if (shown) out.renderedWidth = std::max(out.renderedWidth, width);

        float pen = left;
        for (int i = sp.first; i < sp.end; ++i) {
            const char32_t c = sc.cps[size_t(i)].cp;
            TextCharacterInfo& ci = out.characters[size_t(i)];
            ci = TextCharacterInfo{};
            ci.character = c;
            ci.sourceIndex = sc.cps[size_t(i)].byte;
            ci.lineNumber = li;
            ci.baseline = line.baseline;
            if (i > sp.first) pen += sc.kern[size_t(i)];
            ci.penX = pen;
            ci.advance = sc.adv[size_t(i)];
            ci.bottomLeft = ci.topRight = {pen, line.baseline};
            // Characters cut for the ellipsis keep their pen positions but draw nothing.
            const bool drawn = shown && i < drawEnd && !IsSpace(c) && !IsControl(c) && c != '\n';
            if (drawn) {
                const Glyph& g = font.Find(c);
                if (g.hasBitmap()) {
                    TextSubMesh& sm = out.subMeshes[size_t(g.page)];
                    const Vec2 p0{pen + g.quadMin.x * scale, line.baseline + g.quadMin.y * scale};
                    const Vec2 p1{pen + g.quadMax.x * scale, line.baseline + g.quadMax.y * scale};
                    ci.isVisible = true;
                    ci.subMeshIndex = g.page;
                    // Taken before the four pushes, and relative to this sub-mesh rather than to
                    // the whole text.
                    ci.vertexIndex = int(sm.vertices.size());
                    ci.bottomLeft = p0;
                    ci.topRight = p1;
                    sm.vertices.push_back({{p0.x, p0.y, 0}, {g.uvMin.x, g.uvMin.y}, s.color});
                    sm.vertices.push_back({{p0.x, p1.y, 0}, {g.uvMin.x, g.uvMax.y}, s.color});
                    sm.vertices.push_back({{p1.x, p1.y, 0}, {g.uvMax.x, g.uvMax.y}, s.color});
                    sm.vertices.push_back({{p1.x, p0.y, 0}, {g.uvMax.x, g.uvMin.y}, s.color});
                }
            }
            pen += sc.adv[size_t(i)];
        }
        if (li == ellipsisLine) {
            // The "…" quad follows every character quad of its sub-mesh and belongs to none.
            float ex = left + width - ellipsisWidth;
            const Glyph& g = font.Find(kEllipsis);
            if (g.hasBitmap()) {
                TextSubMesh& sm = out.subMeshes[size_t(g.page)];
                const Vec2 p0{ex + g.quadMin.x * scale, line.baseline + g.quadMin.y * scale};
                const Vec2 p1{ex + g.quadMax.x * scale, line.baseline + g.quadMax.y * scale};
                sm.vertices.push_back({{p0.x, p0.y, 0}, {g.uvMin.x, g.uvMin.y}, s.color});
                sm.vertices.push_back({{p0.x, p1.y, 0}, {g.uvMin.x, g.uvMax.y}, s.color});
                sm.vertices.push_back({{p1.x, p1.y, 0}, {g.uvMax.x, g.uvMax.y}, s.color});
                sm.vertices.push_back({{p1.x, p0.y, 0}, {g.uvMax.x, g.uvMin.y}, s.color});
            }
        }
        out.lines.push_back(line);
    }
}

TextLayout LayoutText(const FontAtlas& font, std::string_view utf8, const TextLayoutSettings& s) {
    TextLayout out;
    LayoutText(font, utf8, s, out);
    return out;
}

Vec2 MeasureText(const FontAtlas& font, std::string_view utf8, const TextLayoutSettings& settings, float wrapWidth) {
    thread_local TextLayout scratch;
    TextLayoutSettings s = settings;
    // A zero height turns truncation off, so the whole text is measured.
    s.rect = TextRect{0, 0, wrapWidth, 0};
    s.wordWrap = wrapWidth > 0;
    s.overflow = TextOverflow::Overflow;
    LayoutText(font, utf8, s, scratch);
    return {scratch.preferredWidth, scratch.preferredHeight};
}

}  // namespace ostrel
