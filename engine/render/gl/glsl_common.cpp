#include "engine/render/gl/glsl_common.h"

namespace ostrel::gl {

const char* const kGlslFrameBlock = R"(#version 330 core
layout(std140) uniform OstrelFrame {
    mat4 uView;
    mat4 uProj;
    mat4 uViewProj;
    mat4 uShadowMatrix;     // world -> shadow map texture space (0..1)
    vec4 uCameraPos;        // xyz; w = time in seconds
    vec4 uAmbient;          // rgb
    vec4 uFogColor;         // rgb; a = density (1/m)
    vec4 uFogParams;        // x = distance of full fog (0 = none), y = fog on
    vec4 uScreen;           // width, height, 1/width, 1/height
    vec4 uShadowParams;     // x = shadowed light slot (-1 none), y = texel size, z = strength, w = soft
    vec4 uShadowBias;       // x = normal offset (m)
};
)";

const char* const kGlslSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
// Every surface shader and the depth pre-pass compute positions the same way, bit for bit.
invariant gl_Position;
vec4 OstrelShadowCoord(vec3 worldPos, vec3 normal) {
    return uShadowMatrix * vec4(worldPos + normal * uShadowBias.x, 1.0);
}
)";

const char* const kGlslFragment = R"(
// The lights touching the object being drawn (at most 8, the shadowed spot first). Sent per
// draw and read with constant indices in a fixed-bound loop, which the compiler unrolls: no
// indirect uniform reads per pixel.
uniform int uLightCount;
uniform int uLightShadowed;  // light 0 is the shadowed spot
uniform vec4 uLightPos[8];   // xyz position, w = 1 / range²
uniform vec4 uLightDir[8];   // xyz spot direction, w = cos(outer half-angle)
uniform vec4 uLightCol[8];   // rgb colour × intensity, w = cos(inner half-angle); -2 for points
uniform sampler2DShadow uShadowMap;

float OstrelShadow(vec4 sp) {
    vec3 p = sp.xyz / sp.w;
    float s;
    if (uShadowParams.w > 0.5) {
        // Four bilinear comparison taps one texel apart: a soft 4×4 texel penumbra.
        float t = uShadowParams.y;
        s = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-t, -t), p.z)) +
                    texture(uShadowMap, vec3(p.xy + vec2( t, -t), p.z)) +
                    texture(uShadowMap, vec3(p.xy + vec2(-t,  t), p.z)) +
                    texture(uShadowMap, vec3(p.xy + vec2( t,  t), p.z)));
    } else {
        s = texture(uShadowMap, p);
    }
    // Outside the map (beyond the cone or the range) counts as lit; the border is depth 1.
    s = p.z >= 1.0 ? 1.0 : s;
    return mix(1.0, s, uShadowParams.z);
}

// One light's contribution; `i` is a constant at every call, so every uniform read is direct
// (an indexed loop makes the software rasterizer gather each uniform per pixel).
vec3 OstrelLight(int i, vec3 albedo, vec3 N, vec3 V, vec3 wp, vec4 shadowPos, float specular, float shininess) {
    vec3 Lv = uLightPos[i].xyz - wp;
    float d2 = dot(Lv, Lv);
    // Smooth falloff (1 - d²/r²)⁴: close to inverse-square near the light, exactly 0 at the
    // range, and no division per pixel.
    float w = max(1.0 - d2 * uLightPos[i].w, 0.0);
    w *= w;
    float att = w * w;
    vec3 L = Lv * inversesqrt(max(d2, 1e-8));
    float ndl = max(dot(N, L), 0.0);
    vec4 c = uLightCol[i];
    if (c.w > -1.5) att *= smoothstep(uLightDir[i].w, c.w, dot(-L, uLightDir[i].xyz));
    if (i == 0 && uLightShadowed != 0) att *= OstrelShadow(shadowPos);
    vec3 light = c.rgb * (att * ndl);
    vec3 result = light * albedo;
    if (specular > 0.0) {
        // Blinn-Phong with pow(x, n) ≈ exp2(n·(x − 1)·log2 e): one transcendental instead of
        // two, indistinguishable near the highlight.
        float ndh = max(dot(N, normalize(L + V)), 0.0);
        result += light * (specular * exp2(shininess * 1.442695 * (ndh - 1.0)));
    }
    return result;
}

vec3 OstrelLighting(vec3 albedo, vec3 N, vec3 wp, vec4 shadowPos, float specular, float shininess) {
    vec3 V = normalize(uCameraPos.xyz - wp);
    vec3 sum = uAmbient.rgb * albedo;
#define OSTREL_LIGHT(k) if (uLightCount > k) sum += OstrelLight(k, albedo, N, V, wp, shadowPos, specular, shininess)
    OSTREL_LIGHT(0); OSTREL_LIGHT(1); OSTREL_LIGHT(2); OSTREL_LIGHT(3);
    OSTREL_LIGHT(4); OSTREL_LIGHT(5); OSTREL_LIGHT(6); OSTREL_LIGHT(7);
#undef OSTREL_LIGHT
    return sum;
}

vec3 OstrelFog(vec3 c, vec3 wp) {
    if (uFogParams.y < 0.5) return c;
    float d = length(uCameraPos.xyz - wp);
    float f = 1.0 - exp(-d * uFogColor.a);
    if (uFogParams.x > 0.0 && d >= uFogParams.x) f = 1.0;
    return mix(c, uFogColor.rgb, f);
}

float OstrelHash13(vec3 p) {
    p = fract(p * 0.1031);
    p += dot(p, p.zyx + 31.32);
    return fract((p.x + p.y) * p.z);
}
// Smooth value noise in [0, 1].
float OstrelNoise3(vec3 p) {
    vec3 i = floor(p);
    vec3 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = mix(mix(OstrelHash13(i), OstrelHash13(i + vec3(1, 0, 0)), f.x),
                  mix(OstrelHash13(i + vec3(0, 1, 0)), OstrelHash13(i + vec3(1, 1, 0)), f.x), f.y);
    float b = mix(mix(OstrelHash13(i + vec3(0, 0, 1)), OstrelHash13(i + vec3(1, 0, 1)), f.x),
                  mix(OstrelHash13(i + vec3(0, 1, 1)), OstrelHash13(i + vec3(1, 1, 1)), f.x), f.y);
    return mix(a, b, f.z);
}

// Tilts N by the screen-space gradient of a height value (bump mapping without tangents).
vec3 OstrelBumpNormal(vec3 N, vec3 wp, float height) {
    vec3 dpdx = dFdx(wp);
    vec3 dpdy = dFdy(wp);
    vec3 r1 = cross(dpdy, N);
    vec3 r2 = cross(N, dpdx);
    float det = dot(dpdx, r1);
    vec3 grad = sign(det) * (dFdx(height) * r1 + dFdy(height) * r2);
    return normalize(abs(det) * N - grad);
}
)";

}  // namespace ostrel::gl
