#include "engine/ui/ui_fonts.h"

#include <memory>
#include <mutex>

#include "engine/core/log.h"
#include "engine/render/text/font_atlas.h"

namespace ostrel {
namespace {

constexpr float kLargeAtlasThreshold = 40.0f;  // pixels per em above which the 64 px bake is used

const FontAtlas& Large(bool bold) {
    static std::once_flag once[2];
    static std::unique_ptr<FontAtlas> atlas[2];
    const int i = bold ? 1 : 0;
    std::call_once(once[i], [&] {
        FontBakeSettings s;
        s.path = bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                      : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        s.pixelSize = 64.0f;
        s.oversample = 1;
        s.pageSize = 2048;
        std::string error;
        atlas[i] = FontAtlas::Bake(s, &error);
        if (!atlas[i]) Debug::LogWarning("[UI] large font atlas unavailable: " + error);
        // Drawn near its bake size (40..64+ px per em from 64 texels): plain bilinear, no mip
        // chain — mipmapped atlas pages lost thin marks (the acute of "á") and bled the edges
        // of neighbouring glyph cells at 4K.
        if (atlas[i])
            for (int p = 0; p < atlas[i]->pageCount(); ++p) {
                atlas[i]->page(p)->mipmaps = false;
                atlas[i]->page(p)->filter = TextureFilter::Bilinear;
                atlas[i]->page(p)->MarkDirty();
            }
    });
    if (atlas[i]) return *atlas[i];
    return bold ? FontAtlas::DefaultBold() : FontAtlas::Default();
}

}  // namespace

const FontAtlas& UIFontFor(bool bold, float pixelsPerEm) {
    if (pixelsPerEm > kLargeAtlasThreshold) return Large(bold);
    return bold ? FontAtlas::DefaultBold() : FontAtlas::Default();
}

}  // namespace ostrel
