// Baking TrueType fonts into atlas pages with stb_truetype (implementation lives in libstb).
#include "engine/render/text/font_atlas.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/core/log.h"

namespace ostrel {

namespace {

// 0x0600 is 1536, so Latin and Cyrillic lookups are plain array reads, while the punctuation from
// 0x2010 goes through the hash map.
constexpr char32_t kDenseLimit = 0x0600;  // code points below this use a flat table
const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// An empty file counts as a failure too, so the font parser is never handed an empty buffer.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

// Both ends of a range are inclusive. Together these span 600 code points; Bake drops those the
// font has no glyph for.
const std::vector<CodePointRange>& DefaultCodePointRanges() {
    static const std::vector<CodePointRange> ranges = {
        {0x0020, 0x007E},  // ASCII
        {0x00A0, 0x00FF},  // Latin-1 Supplement
        {0x0100, 0x017F},  // Latin Extended-A
        {0x0400, 0x04FF},  // Cyrillic
        {0x2010, 0x2027},  // dashes, quotes, ellipsis
        {0x2116, 0x2116},  // numero sign
    };
    return ranges;
}

struct FontAtlas::Impl {
    // stbtt_fontinfo keeps a pointer into these bytes and Kerning reads them after baking, so they
    // must stay alive and unmoved as long as `info` is used.
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    bool hasFont = false;
    float scale = 1;                           // font units to bake pixels
    std::vector<int> dense;                    // code point -> glyph index + 1 (0 = none)
    std::unordered_map<char32_t, int> sparse;  // the same above kDenseLimit
    std::vector<Glyph> glyphs;
    int fallback = 0;  // index of '?'

    // Returns -1 for an unknown code point. The size check covers the time before the first dense
    // Add, when the table is still empty.
    int IndexOf(char32_t cp) const {
        if (cp < kDenseLimit) return cp < dense.size() ? dense[cp] - 1 : -1;
        auto it = sparse.find(cp);
        return it == sparse.end() ? -1 : it->second;
    }
    void Add(const Glyph& g) {
        int index = int(glyphs.size());
        glyphs.push_back(g);
        if (g.codePoint < kDenseLimit) {
            // Grows once, straight to the full limit. The index is stored plus one so that the
            // zero fill means missing: 'A' added as glyph 3 stores 4 at entry 65, and IndexOf
            // gives 3 back.
            if (dense.size() <= g.codePoint) dense.resize(kDenseLimit, 0);
            dense[g.codePoint] = index + 1;
        } else {
            sparse[g.codePoint] = index;
        }
    }
};

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) {}
FontAtlas::~FontAtlas() = default;

size_t FontAtlas::glyphCount() const { return impl_->glyphs.size(); }

// Unknown code points give the fallback glyph, so at least one glyph must have been added before
// this is called.
const Glyph& FontAtlas::Find(char32_t cp) const {
    int i = impl_->IndexOf(cp);
    return impl_->glyphs[size_t(i >= 0 ? i : impl_->fallback)];
}

bool FontAtlas::HasGlyph(char32_t cp) const { return impl_->hasFont && impl_->IndexOf(cp) >= 0; }

float FontAtlas::Kerning(char32_t left, char32_t right) const {
    // Fonts with neither a GPOS nor a kern table skip the lookup. The result is in bake pixels,
    // like Glyph::advance.
    if (!impl_->hasFont || (!impl_->info.gpos && !impl_->info.kern)) return 0;
    return float(stbtt_GetCodepointKernAdvance(&impl_->info, int(left), int(right))) * impl_->scale;
}

// Loads the font, collects the code points it covers, then fills one page after another until none
// are left. On any failure the partly built atlas is destroyed, nullptr is returned, and the
// reason is written if `error` is given.
std::unique_ptr<FontAtlas> FontAtlas::Bake(const FontBakeSettings& s, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<FontAtlas> {
        if (error) *error = why;
        return nullptr;
    };
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    Impl& im = *atlas->impl_;
    if (!ReadFile(s.path, im.ttf)) return fail("cannot read font file " + s.path);
    int offset = stbtt_GetFontOffsetForIndex(im.ttf.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&im.info, im.ttf.data(), offset))
        return fail("not a usable TrueType font: " + s.path);
    im.hasFont = true;
    // Settings out of range are pulled in rather than rejected: an oversample of 0 becomes 1 and a
    // page size of 10 becomes 64.
    const int over = std::clamp(s.oversample, 1, 4);
    const int pageSize = std::clamp(s.pageSize, 64, 8192);
    const float px = std::max(4.0f, s.pixelSize);
    // Maps the em square, not ascent to descent, to px, matching STBTT_POINT_SIZE below, so line
    // metrics and kerning agree with the glyph sizes. With 2048 units per em and px 32 the scale
    // is 1/64, and an ascent of 1536 units becomes 24 pixels.
    im.scale = stbtt_ScaleForMappingEmToPixels(&im.info, px);
    atlas->pixelSize_ = px;
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&im.info, &asc, &desc, &gap);
    atlas->ascent_ = float(asc) * im.scale;
    atlas->descent_ = float(desc) * im.scale;
    atlas->lineGap_ = float(gap) * im.scale;
    // A path without a slash is kept whole: npos + 1 wraps to 0.
    atlas->name_ = s.path.substr(s.path.find_last_of('/') + 1);

    // Every requested code point the font really has; '?' first so it is always baked.
    std::vector<int> pending;
    if (stbtt_FindGlyphIndex(&im.info, '?') != 0) pending.push_back('?');
    // Glyph index 0 is the font's missing-glyph shape, so those code points are left to the
    // fallback. The 0x110000 test ends a range that runs past the last Unicode code point.
    for (const CodePointRange& r : s.ranges)
        for (char32_t cp = r.first; cp <= r.last && cp != 0x110000; ++cp)
            if (cp != '?' && stbtt_FindGlyphIndex(&im.info, int(cp)) != 0) pending.push_back(int(cp));
    // Sorting from the second element leaves a leading '?' in place and brings repeats from
    // overlapping ranges together, since unique removes only neighbours: A B C B C D becomes A B B
    // C C D, then A B C D.
    std::sort(pending.begin() + (pending.empty() ? 0 : 1), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    if (pending.empty()) return fail("font has none of the requested glyphs: " + s.path);

    std::vector<unsigned char> bitmap(size_t(pageSize) * size_t(pageSize));
    std::vector<stbtt_packedchar> packed;
    std::vector<stbrp_rect> rects;
    // Each pass bakes one page and carries the leftovers into the next. It ends because a pass
    // that places nothing returns an error.
    while (!pending.empty()) {
        std::fill(bitmap.begin(), bitmap.end(), 0);
        stbtt_pack_context pc;
        // Stride 0 means rows are packed without gaps. The padding is at least 1 so that filtered
        // reads do not pick up a neighbouring glyph.
        if (!stbtt_PackBegin(&pc, bitmap.data(), pageSize, pageSize, 0, std::clamp(s.padding, 1, 32), nullptr))
            return fail("cannot start packing");
        stbtt_PackSetOversampling(&pc, unsigned(over), unsigned(over));
        packed.assign(pending.size(), stbtt_packedchar{});
        stbtt_pack_range range{};
        range.font_size = STBTT_POINT_SIZE(px);
        range.array_of_unicode_codepoints = pending.data();
        range.num_chars = int(pending.size());
        range.chardata_for_range = packed.data();
        range.h_oversample = (unsigned char)over;
        range.v_oversample = (unsigned char)over;
        rects.assign(pending.size(), stbrp_rect{});
        // Only measures and places; nothing is drawn yet. Pending holds only glyphs the font has,
        // so rectangle i belongs to pending[i].
        int n = stbtt_PackFontRangesGatherRects(&pc, &im.info, &range, 1, rects.data());
        stbtt_PackFontRangesPackRects(&pc, rects.data(), n);
        // Keep what fitted on this page, in order; the rest goes to the next page.
        std::vector<int> onPage, rest;
        std::vector<stbrp_rect> pageRects;
        for (int i = 0; i < n; ++i) {
            if (rects[size_t(i)].was_packed) {
                onPage.push_back(pending[size_t(i)]);
                pageRects.push_back(rects[size_t(i)]);
            } else {
                rest.push_back(pending[size_t(i)]);
            }
        }
        if (onPage.empty()) {
            stbtt_PackEnd(&pc);
            return fail("glyphs too large for the atlas page size");
        }
        // The range now names just the placed glyphs, in the same order as pageRects, so rendering
        // writes entry i of `packed` for onPage[i]. The array was sized for all of pending and is
        // therefore large enough.
        range.array_of_unicode_codepoints = onPage.data();
        range.num_chars = int(onPage.size());
        stbtt_PackFontRangesRenderIntoRects(&pc, &im.info, &range, 1, pageRects.data());
        stbtt_PackEnd(&pc);

        const int pageIndex = int(atlas->pages_.size());
        auto tex = std::make_shared<Texture2D>(pageSize, pageSize);
        tex->name = atlas->name_ + " atlas " + std::to_string(pageIndex);
        tex->singleChannel = true;
        tex->wrap = TextureWrap::Clamp;
        tex->filter = TextureFilter::Trilinear;
        tex->mipmaps = true;
        auto& dst = tex->pixels();
        // stb_truetype puts the top row first and the texture the bottom row, so rows are flipped:
        // on a 512 page, row 0 lands in row 511. Coverage goes into all four channels.
        for (int y = 0; y < pageSize; ++y) {
            const unsigned char* src = bitmap.data() + size_t(y) * size_t(pageSize);
            uint8_t* row = dst.data() + size_t(pageSize - 1 - y) * size_t(pageSize) * 4;
            for (int x = 0; x < pageSize; ++x) {
                uint8_t c = src[x];
                row[x * 4 + 0] = c;
                row[x * 4 + 1] = c;
                row[x * 4 + 2] = c;
                row[x * 4 + 3] = c;
            }
        }
        atlas->pages_.push_back(tex);

        for (size_t i = 0; i < onPage.size(); ++i) {
            float x = 0, y = 0;
            stbtt_aligned_quad q;
            // With the pen at 0, 0 the quad comes out relative to the baseline origin, y pointing
            // down. Negating swaps top and bottom: y0 = -20 and y1 = 5 give a quad from -5 to 20.
            // The v coordinates are mirrored likewise to match the flipped rows.
            stbtt_GetPackedQuad(packed.data(), pageSize, pageSize, int(i), &x, &y, &q, 0);
            Glyph g;
            g.codePoint = char32_t(onPage[i]);
            g.page = pageIndex;
            g.advance = packed[i].xadvance;
            g.quadMin = {q.x0, -q.y1};
            g.quadMax = {q.x1, -q.y0};
            g.uvMin = {q.s0, 1.0f - q.t1};
            g.uvMax = {q.s1, 1.0f - q.t0};
            im.Add(g);
        }
        pending.swap(rest);
    }
    int q = im.IndexOf('?');
    // Without a '?' in the font, the first baked glyph stands in for unknown characters.
    im.fallback = q >= 0 ? q : 0;
    return atlas;
}

const FontAtlas& FontAtlas::Default() {
    static const std::unique_ptr<FontAtlas> atlas = [] {
        FontBakeSettings s;
        s.path = kDejaVuSans;
        std::string err;
        auto a = Bake(s, &err);
        if (!a) {
            Debug::LogError("Font: " + err + " (text will show boxes)");
            // Stand-in when the system font is missing: a hollow box for every code point.
            a.reset(new FontAtlas());
            {
                FontAtlas* f = a.get();
                f->pixelSize_ = 32;
                f->ascent_ = 29.7f;
                f->descent_ = -7.5f;
                auto tex = std::make_shared<Texture2D>(16, 16);
                tex->singleChannel = true;
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x) {
                        // Draws a one-pixel frame on rows and columns 1 and 14. The outermost ring
                        // stays clear, so clamped reads at the border fade to nothing.
                        bool inside = x >= 1 && x <= 14 && y >= 1 && y <= 14;
                        bool edge = x == 1 || x == 14 || y == 1 || y == 14;
                        float v = inside && edge ? 1.0f : 0.0f;
                        tex->SetPixel(x, y, Color(v, v, v, v));
                    }
                f->pages_.push_back(tex);
                // This single glyph has index 0, which is also the default fallback, so Find
                // returns it for every code point. The box is 16 wide from x = 1 and the advance
                // is 19, leaving a gap of 3 between boxes.
                Glyph g;
                g.codePoint = '?';
                g.uvMin = {0, 0};
                g.uvMax = {1, 1};
                g.quadMin = {1, 0};
                g.quadMax = {17, 22};
                g.advance = 19;
                f->impl_->Add(g);
            }
        }
        return a;
    }();
    return *atlas;
}

const FontAtlas& FontAtlas::DefaultBold() {
    static const std::unique_ptr<FontAtlas> atlas = [] {
        FontBakeSettings s;
        s.path = kDejaVuSansBold;
        std::string err;
        auto a = Bake(s, &err);
        if (!a) {
            Debug::LogWarning("Font: " + err + " (bold text uses the regular face)");
            // The null result is kept in the static, so a missing bold font is tried and logged
            // once, and later calls go straight to Default().
            return std::unique_ptr<FontAtlas>();
        }
        return a;
    }();
    return atlas ? *atlas : Default();
}

}  // namespace ostrel
