// engine/ui/image.h — a coloured, optionally textured rectangle.
// Simple draws the texture stretched over the rect (or a plain colour without one). Sliced is
// nine-slice: `border` (texture pixels: left, bottom, right, top) keeps the corners at their
// size (× borderScale canvas units per texture pixel) and stretches edges and centre — panels,
// buttons and fields of the theme are drawn so. Filled draws the part `fillAmount` (0..1) of
// the rect: Horizontal/Vertical from an edge (progress bars), Radial360 as a pie sweep.
#pragma once

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace ostrel {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom, Right, Top, Left.
enum class FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };

class Image : public Graphic {
public:
    TexturePtr texture;             // nullptr = plain colour
    Vec2 uvMin{0, 0}, uvMax{1, 1};  // the part of the texture used (v up)
    ImageType type = ImageType::Simple;
    Vec4 border;               // nine-slice borders in texture pixels (l, b, r, t)
    float borderScale = 1.0f;  // canvas units per texture pixel of the borders
    bool fillCenter = true;    // Sliced: draw the middle patch
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;           // see FillOrigin; Radial360: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;    // Radial360
    float fillAmount = 1.0f;      // 0..1, clamped when drawn
    bool preserveAspect = false;  // Simple: fit the texture's aspect inside the rect

    void Paint(UIPainter& painter, const RectGeometry& geom, Color color) override;
    float preferredWidth() override;
    float preferredHeight() override;

    // The screen-space area actually drawn for a Filled horizontal/vertical image (tests, hit
    // checks); the whole rect for other types.
    Rect FilledRect(const Rect& screenRect) const;

private:
    void PaintSliced(UIPainter& painter, const Rect& r, const Vec2& scale, Color color);
    void PaintRadial(UIPainter& painter, const Rect& r, Color color);
};

}  // namespace ostrel
