// engine/render/render_settings.h — scene-wide lighting: ambient colour and fog.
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

    // The current engine's settings (a process-wide set when no engine exists).
    static RenderSettings& current();
};

}  // namespace ostrel
