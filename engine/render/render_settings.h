// engine/render/render_settings.h — scene-wide lighting: ambient colour, fog, the flat ambient.
// One set per engine (a fresh test engine starts from the defaults below). Fog is exponential
// towards fogColor: f = 1 − exp(−distance × fogDensity), full beyond fogEndDistance.
#pragma once

#include "engine/core/math.h"

namespace ostrel {

struct RenderSettings {
    Color ambientLight{0.02f, 0.02f, 0.02f, 1};  // very low: a dark stairwell
    bool fog = true;
    Color fogColor{0, 0, 0, 1};
    float fogDensity = 0.25f;      // 1 / metres
    float fogEndDistance = 12.0f;  // fully fogged from here on (0 = never)
    // Pixels of lit surfaces that no light reaches take the ambient light on the material's flat
    // colour (tint × vertex colour, + emission) without reading any of its textures. For scenes
    // whose ambient is so low that the final grade maps every such pixel to (near) black
    // whatever its texture: it spares the texture reads of the dark part of the screen.
    bool flatAmbient = false;

    // The current engine's settings (a process-wide set when no engine exists).
    static RenderSettings& current();
};

}  // namespace ostrel
