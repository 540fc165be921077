// engine/render/text/text_layout.h — lays UTF-8 text out as glyph quads (world text and UI).
// LayoutText turns a string into one quad per visible character (4 vertices: bottom-left,
// top-left, top-right, bottom-right; triangles 0-1-2 and 2-3-0 via AppendQuadIndices), grouped
// in sub-meshes by atlas page, plus one TextCharacterInfo per code point of the input (spaces and
// line breaks included, invisible). Coordinates are y up in the caller's units: fontSize is the
// em size in those units (pixels for the UI, world units for labels). Missing glyphs draw '?'.
// Invalid UTF-8 bytes become U+FFFD (drawn as '?'). Read TextLayoutSettings and LayoutText first.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace ostrel {

class FontAtlas;

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

enum class TextOverflow {
    Overflow,  // every line is laid out, even below the box
    Truncate,  // lines that do not fit the box height entirely are dropped (invisible, no quads)
    Ellipsis,  // like Truncate, and the last kept line ends in "…" when something was dropped
};

// The layout box: x, y is its bottom-left corner, y up. A width of 0 means no horizontal box
// (left text starts at x, centred text is centred on x, right text ends at x, no wrapping); a
// height of 0 means no vertical box (top: the first line's top is at y; middle: the block is
// centred on y; bottom: the last line's bottom is at y; no truncation).
struct TextRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct TextLayoutSettings {
    float fontSize = 32.0f;        // em size in output units
    Color color = Color::White();  // vertex colour of every quad
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    TextRect rect;
    bool wordWrap = true;           // wrap inside rect.width (when > 0)
    float lineSpacing = 1.0f;       // multiplier of the font's line height
    float characterSpacing = 0.0f;  // extra advance per character, in em
    TextOverflow overflow = TextOverflow::Overflow;
    bool kerning = true;
};

struct TextVertex {
    Vec3 position;  // z = 0
    Vec2 uv;
    Color color;
};

struct TextCharacterInfo {
    char32_t character = 0;  // the input code point (not the fallback)
    int sourceIndex = 0;     // byte offset in the UTF-8 input
    bool isVisible = false;  // has a quad: a glyph with ink, not whitespace, not truncated
    int vertexIndex = -1;    // first of its 4 vertices in subMeshes[subMeshIndex]; -1 if none
    int subMeshIndex = 0;    // sub-mesh (= atlas page / material) of its quad
    int lineNumber = 0;
    Vec2 bottomLeft, topRight;    // its quad's corners (zero size for invisible characters)
    float penX = 0, advance = 0;  // pen position on the baseline and advance (for carets)
    float baseline = 0;
};

struct TextLineInfo {
    int firstCharacter = 0;
    int characterCount = 0;     // including the trailing space or line break
    float width = 0;            // ink advance width, trailing spaces excluded
    float left = 0;             // x of the line's start after alignment
    float baseline = 0;         // y of the baseline
    float top = 0, bottom = 0;  // the line's slot
};

struct TextSubMesh {
    int page = 0;                      // atlas page drawn with this sub-mesh
    std::vector<TextVertex> vertices;  // 4 per visible character
};

struct TextLayout {
    std::vector<TextSubMesh> subMeshes;         // index = atlas page; empty pages kept empty
    std::vector<TextCharacterInfo> characters;  // one per input code point
    std::vector<TextLineInfo> lines;            // at least one (an empty text has one line)
    float preferredWidth = 0;                   // widest line with no wrapping (hard breaks only)
    float preferredHeight = 0;                  // height of all lines as wrapped inside rect.width
    float renderedWidth = 0;                    // widest laid-out line
    bool truncated = false;                     // overflow dropped some lines
    int visibleCount() const;
    void Clear();  // keeps capacity
};

// Lays `utf8` out into `out`, reusing its storage (no allocation once warm).
void LayoutText(const FontAtlas& font, std::string_view utf8, const TextLayoutSettings& settings, TextLayout& out);
TextLayout LayoutText(const FontAtlas& font, std::string_view utf8, const TextLayoutSettings& settings);

// Width of the longest line with no wrapping, and the height of the text wrapped in `wrapWidth`
// (0 = no wrapping): what a layout would report as preferredWidth / preferredHeight.
Vec2 MeasureText(const FontAtlas& font, std::string_view utf8, const TextLayoutSettings& settings, float wrapWidth);

// Appends the two triangles of each of `quadCount` quads (starting at vertex `firstVertex`).
void AppendQuadIndices(std::vector<uint32_t>& indices, uint32_t firstVertex, int quadCount);

// Decodes UTF-8 into code points; malformed sequences become U+FFFD. Appends to `out`.
void DecodeUtf8(std::string_view utf8, std::vector<char32_t>& out);
// Encodes one code point as UTF-8, appended to `out`.
void AppendUtf8(char32_t cp, std::string& out);

}  // namespace ostrel
