// engine/render/effects/ambient_occlusion.h — screen-space ambient occlusion as a camera image
// effect: creases, corners and the gaps under things darken, open surfaces do not.
// Put it on the camera's object before the colour grading (it should darken the scene, not
// the grade). Three passes of "Ostrel/AmbientOcclusion" (effect_shaders.cpp): an estimate from
// the camera depth image and a blur that stops at silhouettes, both on targets of its own
// (half size by default), then a composite that multiplies the picture by
// mix(1, ao, intensity). A disabled component costs nothing (the camera skips it); intensity 0
// is a plain copy. The first frame with a new `samples` level or size compiles its variant.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"

namespace ostrel {

class AmbientOcclusion : public Component {
public:
    AmbientOcclusion();

    float intensity = 0.8f;      // 0 none .. 1: a fully occluded pixel goes black
    float radius = 0.5f;         // metres: how far around a point other surfaces occlude it
    int samples = 8;             // depth reads per estimate pixel: 6 (≤ 6), 8 (7..10) or 12 (> 10)
    bool halfResolution = true;  // estimate at half width and height (a quarter of the reads)

    void OnRenderImage(RenderTexture& src, RenderTexture& dst) override;
    // The estimate and blur passes alone, for an effect that multiplies the occlusion into its
    // own pass instead of this component's composite (set hasImageEffect = false so the camera
    // skips the component). Returns the blurred visibility (r; 1 = open), or nullptr while the
    // component is disabled or has nothing to do.
    RenderTexture* RenderOcclusion(RenderTexture& src);
    // The same, estimated and blurred only inside `rects` (0..1 units, as LitTiles gives
    // them); elsewhere the result holds whatever an earlier frame left, so the rectangles must
    // hold every texel that is read, plus the reach of the blur (two texels) and of a filtered
    // read (one) round them.
    RenderTexture* RenderOcclusion(RenderTexture& src, const std::vector<ViewRect>& rects);

private:
    Material estimate_{"Ostrel/AmbientOcclusion"};
    Material blur_{"Ostrel/AmbientOcclusion"};
    Material composite_{"Ostrel/AmbientOcclusion"};
    // Owned rather than pooled: the pool resizes free targets of another size, and the
    // chain's full-size temporaries would take these over every frame.
    std::unique_ptr<RenderTexture> raw_, blurred_;

    RenderTexture* Estimate(RenderTexture& src, const std::vector<ViewRect>* rects);
};

}  // namespace ostrel
