// engine/render/text/font_atlas.h — a TrueType font baked into R8 atlas pages.
// A FontAtlas rasterises every code point of its ranges once (stb_truetype, oversampled) into
// one or more square single-channel Texture2D pages (row 0 = bottom, like GL) and keeps per-glyph
// metrics at the bake size, y up. Lookups never fail: a code point the font lacks falls back to
// '?' (HasGlyph tells whether it is really covered). Default() / DefaultBold() are the game's
// DejaVu Sans faces, baked on first use (call them during start-up to keep the ~25 ms bake
// off the first frame).
// Read Glyph and FontAtlas::Find first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace ostrel {

// One code point range [first, last], inclusive.
struct CodePointRange {
    char32_t first;
    char32_t last;
};

// ASCII, Latin-1 Supplement, Latin Extended-A, Cyrillic, General Punctuation U+2010–U+2027
// (dashes, curly quotes, "…") and U+2116 ("№").
const std::vector<CodePointRange>& DefaultCodePointRanges();

struct FontBakeSettings {
    std::string path;  // .ttf file
    // Em size in pixels at which glyphs are rasterised. With 2× oversampling (80 texels per em)
    // the default ranges of DejaVu Sans, regular or bold, fit one 2048² page at 40 px.
    float pixelSize = 40.0f;
    int oversample = 2;   // horizontal and vertical oversampling (1..4)
    int pageSize = 2048;  // width = height of each atlas page
    // Empty texels between glyphs. 8 keeps neighbours apart down to the third mip level
    // (text drawn at an eighth of the bake size).
    int padding = 8;
    std::vector<CodePointRange> ranges = DefaultCodePointRanges();
};

struct Glyph {
    char32_t codePoint = 0;
    int page = 0;           // atlas page (= text sub-mesh index)
    Vec2 uvMin, uvMax;      // atlas UVs of the bottom-left and top-right corners (v up)
    Vec2 quadMin, quadMax;  // quad corners relative to the pen on the baseline, bake pixels, y up
    float advance = 0;      // pen advance in bake pixels
    bool hasBitmap() const { return quadMax.x > quadMin.x && quadMax.y > quadMin.y; }
};

class FontAtlas {
public:
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Bakes a font; nullptr (and an error in `error`) when the file is missing or unusable.
    static std::unique_ptr<FontAtlas> Bake(const FontBakeSettings& settings, std::string* error = nullptr);
    // DejaVu Sans / DejaVu Sans Bold, baked once per process on first use. Never null: a
    // missing font file logs an error once and gives an atlas holding only a box glyph for '?'.
    static const FontAtlas& Default();
    static const FontAtlas& DefaultBold();

    // The glyph for `cp`, or the fallback '?' glyph when the font lacks it.
    const Glyph& Find(char32_t cp) const;
    // Whether `cp` has its own glyph (inside the baked ranges and present in the font).
    bool HasGlyph(char32_t cp) const;
    // Extra advance between two code points (kerning), in bake pixels.
    float Kerning(char32_t left, char32_t right) const;

    float pixelSize() const { return pixelSize_; }
    // Font metrics in bake pixels: ascent > 0, descent < 0 (baseline to lowest point).
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    int pageCount() const { return int(pages_.size()); }
    const TexturePtr& page(int index) const { return pages_[size_t(index)]; }
    const std::string& name() const { return name_; }
    size_t glyphCount() const;

private:
    FontAtlas();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<TexturePtr> pages_;
    std::string name_;
    float pixelSize_ = 32, ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

}  // namespace ostrel
