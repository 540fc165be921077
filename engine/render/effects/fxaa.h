// engine/render/effects/fxaa.h — FXAA-style anti-aliasing as a camera image effect.
// Put it on the camera's object, normally as the last effect (it smooths whatever the effects
// before it drew). One full-screen pass ("Ostrel/FXAA", see effect_shaders.cpp): pixels whose
// neighbourhood has little luma contrast are copied unchanged, edge pixels are blended along
// the edge. Fxaa::IsEnabled switches every instance at once (the settings menu); while it is
// false, or the component is disabled, the picture passes through untouched.
#pragma once

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace ostrel {

class Fxaa : public Component {
public:
    Fxaa();

    // Class-wide switch, true from the start; false = a plain copy.
    static bool IsEnabled;

    // Edges need a local luma contrast (over the pixel and its 2×2 means) above both
    // thresholds; raising them leaves faint edges, grain and dark detail alone.
    float contrastThreshold = 0.0312f;  // absolute, luma 0..1
    float relativeThreshold = 0.125f;   // of the neighbourhood's brightest luma
    float subpixelBlend = 0.75f;        // 0..1: how far thin lines and lone pixels soften

    void OnRenderImage(RenderTexture& src, RenderTexture& dst) override;

private:
    Material material_{"Ostrel/FXAA"};
};

}  // namespace ostrel
