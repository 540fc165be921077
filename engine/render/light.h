// engine/render/light.h — point and spot lights.
// Up to 8 lights take part in a frame (the shadowed spot first, then by how brightly they can
// reach the camera); each object is lit by those whose range touches its bounds. The first
// enabled spot light with shadows (the flashlight) gets the shadow map; other lights do not
// cast shadows. A light lights only the renderers on the layers of its cullingMask.
// Attenuation falls smoothly to 0 at `range`; a spot's cone is `spotAngle` degrees across (full
// angle) with a soft rim of `spotSoftness` of it.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ostrel {

enum class LightType { Spot, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    Light() = default;
    ~Light() override;

    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;    // full cone angle, degrees
    float spotSoftness = 0.2f;  // fraction of the cone's half-angle that fades out at the rim
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;  // 0 no darkening .. 1 full shadow
    float shadowBias = 0.05f;     // world units along the normal, against acne
    // The layers whose renderers it lights (bit n: layer n; all by default). Renderers on other
    // layers are drawn as if it were not there; it still takes one of the frame's 8 slots.
    uint32_t cullingMask = 0xFFFFFFFFu;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ostrel
