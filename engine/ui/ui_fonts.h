// engine/ui/ui_fonts.h — which baked DejaVu atlas a UI text uses.
// Text drawn up to about 40 window pixels per em uses the engine's default 32 px atlases; larger
// text (big titles, 4K windows) uses 64 px atlases baked on first need, so glyphs stay crisp
// when the canvas scales up. Never null: a failed bake falls back to the default atlas.
#pragma once

namespace ostrel {

class FontAtlas;

const FontAtlas& UIFontFor(bool bold, float pixelsPerEm);

}  // namespace ostrel
