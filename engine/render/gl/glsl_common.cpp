/*
 * Holds GLSL source as three C strings, to be joined into shader stages: the per-frame uniform
 * block, the vertex inputs with the shadow lookup coordinate, and the lighting, fog, noise and
 * bump helpers. The frame block has to come first, since it carries the #version line and the
 * later two strings read its uniforms. In a lit pixel, OstrelLighting derives the eye vector,
 * OstrelLightingV starts from ambient and adds one OstrelLight call per light, and light 0 may be
 * dimmed by OstrelShadow. Fog is a separate call that the shader makes on the lit colour. OSTREL_
 * defines select code by preprocessor, so they must stand before the fragment string.
 */
#include "engine/render/gl/glsl_common.h"

namespace ostrel::gl {

// The raw string opens directly on #version because GLSL allows nothing but white space and
// comments before that directive. With std140 each mat4 takes 64 bytes and each vec4 16, so the
// members pack without gaps: uCameraPos starts at byte 256, uShadowBias at 352, and the block ends
// at 368, the same as the 92 floats of FrameUniforms. Adding a vec3 or a lone float would bring in
// std140 alignment that a plain float array does not follow, so keep to whole vec4s and change
// both sides in the same order. Matrices are read column by column, the GLSL default.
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

// Attribute locations are fixed here so that one vertex array layout fits every program built from
// this text. The invariant line must precede any use of gl_Position, and it only guarantees equal
// depths while shaders compute the position with the same expressions from the same inputs.
// OstrelShadowCoord moves the point along its normal before projecting it, so the depth compared
// lies slightly off the surface, which reduces self-shadowing: with a bias of 0.02, point (1, 0,
// 2) and normal (0, 1, 0) it projects (1, 0.02, 2). The normal should be unit length and in world
// space. The result is not yet divided by w; OstrelShadow does that per pixel.
const char* const kGlslSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
// Every surface shader computes positions the same way, bit for bit: a second draw of the
// same geometry (another material on it, an overlay) meets the first at equal depth.
invariant gl_Position;
vec4 OstrelShadowCoord(vec3 worldPos, vec3 normal) {
    return uShadowMatrix * vec4(worldPos + normal * uShadowBias.x, 1.0);
}
)";

// Worked values: range 10 gives uLightPos.w = 0.01, so at distance 5 the falloff is 0.75⁴, about
// 0.316. Cone cosines 0.9 and 0.8 give scale 10 and offset -8, so cosine 0.85 yields t = 0.5.
// Shininess 32 gives k = 1, so dot(R, L) = 0.9 yields 0.9⁸, about 0.43. The fog constant is 1 / ln
// 2, turning exp2 into exp: density 0.1 at 10 m keeps 0.37. The 1e-8 floor avoids dividing by zero
// at the light itself. OstrelLightReaches must change together with OstrelLight's range and cone
// terms, or pixels skipped on its answer would lose light.
const char* const kGlslFragment = R"(
// The lights touching the object being drawn (at most 8, the shadowed spot first), sent per
// draw. Shaders with ShaderDesc::lighting are compiled per light count and shadow mode
// (OSTREL_LIGHTS, of which OSTREL_SPOTS spots first; OSTREL_SHADOW 0 none / 1 hard / 2 soft),
// so a pixel pays
// only for the lights that reach its object: software rasterisers execute both sides of a
// branch on a uniform. Other shaders read uLightCount / uLightShadowed at run time.
// The specular term is compiled in with OSTREL_SPECULAR (the "_Specular" keyword).
#if defined(OSTREL_LIGHTS) && !defined(OSTREL_SPOTS)
#define OSTREL_SPOTS OSTREL_LIGHTS
#endif
#if defined(OSTREL_LIGHTS) && !defined(OSTREL_SHADOW)
#define OSTREL_SHADOW 0
#endif
uniform int uLightCount;
uniform int uLightShadowed;  // light 0 is the shadowed spot
uniform vec4 uLightPos[8];   // xyz position, w = 1 / range²
uniform vec4 uLightDir[8];   // xyz −(spot axis), w = −cos(outer) / (cos inner − cos outer); points 0, 1
uniform vec4 uLightCol[8];   // rgb colour × intensity, w = 1 / (cos inner − cos outer); points 0
uniform sampler2DShadow uShadowMap;

// One comparison tap of the shadow map, whose filter weighs the 2×2 depth texels around the
// point: soft lights take it as it is (a one-texel ramp at the shadow's edge), hard lights at
// the texel's centre, where the weights fall on that texel alone (a crisp edge). Every tap
// costs a software rasteriser about a millisecond per 720p frame, so there is only one.
float OstrelShadow(vec4 sp) {
    vec3 p = sp.xyz / sp.w;
#if defined(OSTREL_SHADOW) && OSTREL_SHADOW == 1
    p.xy = (floor(p.xy / uShadowParams.y) + 0.5) * uShadowParams.y;
#elif !defined(OSTREL_SHADOW)
    if (uShadowParams.w < 0.5) p.xy = (floor(p.xy / uShadowParams.y) + 0.5) * uShadowParams.y;
#endif
    float s = texture(uShadowMap, p);
    // Outside the map (beyond the cone or the range) counts as lit; the border is depth 1.
    s = p.z >= 1.0 ? 1.0 : s;
    return mix(1.0, s, uShadowParams.z);
}

// One light, added to the diffuse and specular sums; `i` is a constant at every call, so
// every uniform read is direct (an indexed loop makes the software rasterizer gather each
// uniform per pixel). R is the eye vector mirrored about N, k the Phong exponent / 8.
void OstrelLight(int i, vec3 N, vec3 R, vec3 wp, vec4 shadowPos, float k, inout vec3 diffuse, inout vec3 highlight) {
    vec3 Lv = uLightPos[i].xyz - wp;
    float d2 = dot(Lv, Lv);
    // Smooth falloff (1 - d²/r²)⁴: close to inverse-square near the light, exactly 0 at the
    // range, and no division per pixel.
    float w = max(1.0 - d2 * uLightPos[i].w, 0.0);
    w *= w;
    vec3 L = Lv * inversesqrt(max(d2, 1e-8));
    float ndl = max(dot(N, L), 0.0);
    float att = w * w;
#ifdef OSTREL_LIGHTS
    // The object's spot lights come first (OSTREL_SPOTS of them): points skip the cone.
    if (i < OSTREL_SPOTS) {
#endif
        // Spot cone: a smoothstep from the outer to the inner edge with its ramp precomputed
        // (t = dot(L, −axis) / (cos inner − cos outer) + offset); points carry 0 and 1: t = 1.
        float t = clamp(dot(L, uLightDir[i].xyz) * uLightCol[i].w + uLightDir[i].w, 0.0, 1.0);
        att *= t * t * (3.0 - 2.0 * t);
#ifdef OSTREL_LIGHTS
    }
#endif
#ifdef OSTREL_LIGHTS
#if OSTREL_SHADOW > 0
    if (i == 0) att *= OstrelShadow(shadowPos);
#endif
#else
    if (i == 0 && uLightShadowed != 0) att *= OstrelShadow(shadowPos);
#endif
    vec3 light = uLightCol[i].rgb * (att * ndl);
    diffuse += light;
#ifdef OSTREL_SPECULAR
    // Phong lobe e^(n·(cos − 1)) as (1 + (cos − 1)·n/8)^8: three squarings, no transcendental.
    float s = max(1.0 + (dot(R, L) - 1.0) * k, 0.0);
    s *= s;
    s *= s;
    s *= s;
    highlight += light * s;
#endif
}

// Whether light `i` can add anything at wp: inside its range and, for a spot, inside its cone.
// The same expressions as OstrelLight, so where this says no, OstrelLight adds exactly nothing.
bool OstrelLightReaches(int i, vec3 wp) {
    vec3 Lv = uLightPos[i].xyz - wp;
    float d2 = dot(Lv, Lv);
    bool reaches = 1.0 - d2 * uLightPos[i].w > 0.0;
#ifdef OSTREL_LIGHTS
    if (i < OSTREL_SPOTS) {
#endif
        vec3 L = Lv * inversesqrt(max(d2, 1e-8));
        reaches = reaches && dot(L, uLightDir[i].xyz) * uLightCol[i].w + uLightDir[i].w > 0.0;
#ifdef OSTREL_LIGHTS
    }
#endif
    return reaches;
}

// Whether any of the drawn object's lights reaches wp (false: ambient, emission and fog alone).
// For shaders compiled per light mix (ShaderDesc::lighting).
bool OstrelAnyLightReaches(vec3 wp) {
    bool any = false;
#ifdef OSTREL_LIGHTS
#if OSTREL_LIGHTS > 0
    any = any || OstrelLightReaches(0, wp);
#endif
#if OSTREL_LIGHTS > 1
    any = any || OstrelLightReaches(1, wp);
#endif
#if OSTREL_LIGHTS > 2
    any = any || OstrelLightReaches(2, wp);
#endif
#if OSTREL_LIGHTS > 3
    any = any || OstrelLightReaches(3, wp);
#endif
#if OSTREL_LIGHTS > 4
    any = any || OstrelLightReaches(4, wp);
#endif
#if OSTREL_LIGHTS > 5
    any = any || OstrelLightReaches(5, wp);
#endif
#if OSTREL_LIGHTS > 6
    any = any || OstrelLightReaches(6, wp);
#endif
#if OSTREL_LIGHTS > 7
    any = any || OstrelLightReaches(7, wp);
#endif
#else
    any = true;  // without a light variant the lights are not known here: assume lit
#endif
    return any;
}

// Ambient plus every light; V is the unit vector towards the eye. `shininess` is a
// Blinn-Phong exponent (the Phong lobe used here is a quarter of it).
vec3 OstrelLightingV(vec3 albedo, vec3 N, vec3 V, vec3 wp, vec4 shadowPos, float specular, float shininess) {
    vec3 diffuse = uAmbient.rgb;
    vec3 highlight = vec3(0.0);
    vec3 R = reflect(-V, N);
    float k = shininess * (0.25 / 8.0);
#define OSTREL_LIGHT(n) OstrelLight(n, N, R, wp, shadowPos, k, diffuse, highlight)
#ifdef OSTREL_LIGHTS
#if OSTREL_LIGHTS > 0
    OSTREL_LIGHT(0);
#endif
#if OSTREL_LIGHTS > 1
    OSTREL_LIGHT(1);
#endif
#if OSTREL_LIGHTS > 2
    OSTREL_LIGHT(2);
#endif
#if OSTREL_LIGHTS > 3
    OSTREL_LIGHT(3);
#endif
#if OSTREL_LIGHTS > 4
    OSTREL_LIGHT(4);
#endif
#if OSTREL_LIGHTS > 5
    OSTREL_LIGHT(5);
#endif
#if OSTREL_LIGHTS > 6
    OSTREL_LIGHT(6);
#endif
#if OSTREL_LIGHTS > 7
    OSTREL_LIGHT(7);
#endif
#else
    if (uLightCount > 0) OSTREL_LIGHT(0);
    if (uLightCount > 1) OSTREL_LIGHT(1);
    if (uLightCount > 2) OSTREL_LIGHT(2);
    if (uLightCount > 3) OSTREL_LIGHT(3);
    if (uLightCount > 4) OSTREL_LIGHT(4);
    if (uLightCount > 5) OSTREL_LIGHT(5);
    if (uLightCount > 6) OSTREL_LIGHT(6);
    if (uLightCount > 7) OSTREL_LIGHT(7);
#endif
#undef OSTREL_LIGHT
#ifdef OSTREL_SPECULAR
    return albedo * diffuse + highlight * specular;
#else
    return albedo * diffuse;
#endif
}

vec3 OstrelLighting(vec3 albedo, vec3 N, vec3 wp, vec4 shadowPos, float specular, float shininess) {
    return OstrelLightingV(albedo, N, normalize(uCameraPos.xyz - wp), wp, shadowPos, specular, shininess);
}

// Fog towards uFogColor by the distance d from the eye: 1 − exp(−d·density), full from the
// fog end distance on. Compiled in with OSTREL_FOG (RenderSettings::fog), else a no-op.
vec3 OstrelFogAt(vec3 c, float d) {
#ifdef OSTREL_FOG
    float keep = exp2(-1.442695 * uFogColor.a * d);  // the share of the lit colour left
    keep = (uFogParams.x > 0.0 && d >= uFogParams.x) ? 0.0 : keep;
    return mix(uFogColor.rgb, c, keep);
#else
    return c;
#endif
}

vec3 OstrelFog(vec3 c, vec3 wp) {
#ifdef OSTREL_FOG
    return OstrelFogAt(c, length(uCameraPos.xyz - wp));
#else
    return c;
#endif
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
