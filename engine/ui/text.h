// engine/ui/text.h — a UI text label on the engine's glyph layout (DejaVu Sans atlas).
// `text` is UTF-8 and may be assigned any time (a subtitle typed letter by letter, a document
// of many pages); the layout is rebuilt lazily when the text, size, rect or style changed.
// fontSize is the em size in canvas units. Per-character access for effects: ForceMeshUpdate()
// rebuilds now, textInfo() then exposes every character (isVisible, vertexIndex, subMeshIndex)
// and every sub-mesh's vertices in the text's local units (relative to its pivot, y up); edits
// to those vertices are drawn as they are until the next rebuild (UpdateVertexData marks them).
// Text is not a raycast target by default: the widget around it takes the pointer.
#pragma once

#include <string>

#include "engine/render/text/text_layout.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_anchor.h"

namespace ostrel {

class FontAtlas;

class Text : public Graphic {
public:
    Text();

    std::string text;
    float fontSize = 28.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = true;                            // wrap inside the rect's width
    TextOverflow overflow = TextOverflow::Overflow;  // what happens below the rect
    float lineSpacing = 1.0f;                        // × the font's line height
    float characterSpacing = 0.0f;                   // extra advance per character, in em
    bool bold = false;
    // Shrinks the text (not below minFontSize) until it fits the rect: one line of a dropdown
    // caption in a long language, a paragraph in a fixed box.
    bool bestFit = false;
    float minFontSize = 14.0f;

    // Width of the longest line without wrapping, canvas units.
    float preferredWidth() override;
    // Height of the text wrapped in the current rect width (no wrap: hard breaks only).
    float preferredHeight() override;

    // Rebuilds the glyph layout now from the current text and rect (discarding vertex edits).
    void ForceMeshUpdate();
    // The layout of the last rebuild (rebuilt first if anything changed since).
    TextLayout& textInfo();
    // Tells the text that textInfo()'s vertices were edited and should be drawn as they are.
    void UpdateVertexData() { ++vertexEdits_; }
    int characterCount() { return int(textInfo().characters.size()); }

    const FontAtlas& font() const;
    void Paint(UIPainter& painter, const RectGeometry& geom, Color color) override;

private:
    TextLayoutSettings Settings(const Rect& local) const;
    float FittedFontSize(const Rect& local, const FontAtlas& font) const;
    bool LayoutStale(const Rect& local, const FontAtlas& font) const;
    void Rebuild(const Rect& local, const FontAtlas& font);

    Vec2 Measure(const Rect& local, float wrapWidth);

    TextLayout layout_;
    // Last measurement (layout groups ask every frame; long documents must not re-measure).
    struct MeasureKey {
        std::string text;
        float fontSize = -1, wrapWidth = -1, lineSpacing = 0, characterSpacing = 0;
        const FontAtlas* font = nullptr;
        Vec2 result;
    } measured_;
    struct Key {
        std::string text;
        float fontSize = -1, lineSpacing = 0, characterSpacing = 0;
        Rect rect;
        TextAnchor alignment{};
        bool wordWrap = false, bold = false, bestFit = false;
        float minFontSize = 0;
        TextOverflow overflow{};
        const FontAtlas* font = nullptr;
    } key_;
    bool built_ = false;
    int vertexEdits_ = 0;
    float drawScale_ = 1.0f;  // pixels per unit at the last paint: picks the atlas resolution
};

}  // namespace ostrel
