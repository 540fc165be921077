// The engine's built-in shaders. Sources are GLSL 330 bodies; the GL device prepends the common
// block of gl/glsl_common.cpp (frame uniforms, OstrelLighting, OstrelFog, OstrelNoise3, the
// vertex inputs of surface shaders). Everything here is plain data, so headless runs register
// the same shaders and materials answer HasProperty the same way.
//
// Per-pixel cost matters most (software GL on few cores is fill-rate bound): optional layers
// (detail, dirt, blood) are keywords, compiled out while their amount is 0.
#include <initializer_list>
#include <string>

#include "engine/render/effects/effect_shaders.h"
#include "engine/render/shader.h"

namespace ostrel {
namespace {

using T = ShaderPropertyType;

// The five helpers here fill a ShaderProperty in field order: name, type, four floats of default
// value and, for textures, the default texture. A scalar sits in the first float and the other
// three stay 0.
ShaderProperty F(const char* n, float v) { return {n, T::Float, {v, 0, 0, 0}}; }
ShaderProperty I(const char* n, int v) { return {n, T::Int, {float(v), 0, 0, 0}}; }
ShaderProperty C(const char* n, float r, float g, float b, float a = 1) { return {n, T::Color, {r, g, b, a}}; }
ShaderProperty V(const char* n, float x, float y, float z, float w) { return {n, T::Vector, {x, y, z, w}}; }
ShaderProperty Tex(const char* n, DefaultTexture d) { return {n, T::Texture, {}, d}; }

// The one vertex stage of the surface shaders. Each passes on only what its fragment stage
// reads (unused varyings still cost interpolation on a software rasteriser), chosen by the
// defines in front of it: SURFACE_NORMAL (vNormal), SURFACE_UV (vUV from _MainTex_ST),
// SURFACE_COLOR (vColor; with SURFACE_TINT times _Color, the material tint riding on the vertex
// colour: one multiply less per pixel), SURFACE_SHADOW (vShadowPos) and SURFACE_OBJECT
// (vObjectPos, the object-space position for noise). vWorldPos is always there.
const char* kSurfaceVertexBody = R"(
out vec3 vWorldPos;
#ifdef SURFACE_NORMAL
out vec3 vNormal;
#endif
#ifdef SURFACE_UV
out vec2 vUV;
uniform vec4 _MainTex_ST;
#endif
#ifdef SURFACE_COLOR
out vec4 vColor;
#endif
#ifdef SURFACE_TINT
uniform vec4 _Color;
#endif
#ifdef SURFACE_SHADOW
out vec4 vShadowPos;
#endif
#ifdef SURFACE_OBJECT
out vec3 vObjectPos;
#endif
void main() {
    vec4 wp = uModel * vec4(aPosition, 1.0);
    vWorldPos = wp.xyz;
#ifdef SURFACE_NORMAL
    vNormal = uNormalMatrix * aNormal;
#endif
#ifdef SURFACE_UV
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
#endif
#ifdef SURFACE_TINT
    vColor = aColor * _Color;
#elif defined(SURFACE_COLOR)
    vColor = aColor;
#endif
#ifdef SURFACE_OBJECT
    vObjectPos = aPosition;
#endif
#ifdef SURFACE_SHADOW
    vShadowPos = OstrelShadowCoord(wp.xyz, normalize(vNormal));
#endif
    gl_Position = uViewProj * wp;
}
)";

// Puts one #define line per part in front of the shared body, so {"UV", "COLOR"} switches on the
// SURFACE_UV and SURFACE_COLOR blocks. Two parts lean on another: TINT needs COLOR, whose block
// declares vColor, and SHADOW needs NORMAL, since the shadow coordinate is worked out from
// vNormal. A fragment stage that reads an input whose part is left out will not link.
std::string SurfaceVertex(std::initializer_list<const char*> parts) {
    std::string src;
    for (const char* part : parts) src += std::string("#define SURFACE_") + part + "\n";
    return src + kSurfaceVertexBody;
}

// Builds the colour of a lit pixel in layers whose order matters: texture times vertex colour,
// dirt, blood over the dirt, detail tint, lighting, emission, fog. With _BlendAmount 0.5 the dirt
// starts at alpha 0.5 and is full from 0.62; at 0 it starts at alpha 1, so no texel is covered.
// The blood's own scale and offset keep its pattern from lining up with the dirt's. The detail
// tint is neutral at h = 0.5 and spans 0.7 to 1.3 at strength 1. The 1e-8 floor avoids dividing by
// zero at the eye.
const char* kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadowPos;
in vec3 vObjectPos;
uniform sampler2D _MainTex;
uniform sampler2D _DetailTex;
uniform sampler2D _DirtTex;
uniform sampler2D _BloodTex;
uniform float _DetailScale;
uniform float _DetailStrength;
uniform float _BlendAmount;
uniform float _BloodAmount;
uniform float _OverlayScale;
uniform float _Specular;
uniform float _Shininess;
uniform vec4 _EmissionColor;
out vec4 fragColor;
void main() {
    vec4 texel = texture(_MainTex, vUV);
    vec3 albedo = texel.rgb * vColor.rgb;
    vec3 N = normalize(vNormal);
    float specular = _Specular;
#ifdef OSTREL_DETAIL
    // Noise as a height field: tints the albedo and tilts the normal by its screen-space
    // gradient, which gives concrete a rough look without a normal map. A main texture with
    // the noise baked into its alpha (_DetailInAlpha) spares the second read.
    vec2 duv = vUV * _DetailScale;
#ifdef OSTREL_DETAIL_IN_ALPHA
    float h = texel.a;
#else
    float h = texture(_DetailTex, duv).r;
#endif
    // Seen close up a texel of the noise covers several pixels, and the slope of a filtered
    // texel is flat inside it and jumps at its edges: the bump would show as blocks. It fades
    // out as the noise's texels (128 per tile) grow past about a pixel.
    vec2 fw = fwidth(duv) * 128.0;
    float texelsPerPixel = max(fw.x, fw.y);
    N = OstrelBumpNormal(N, vWorldPos, h * _DetailStrength * 0.04 * smoothstep(0.3, 1.0, texelsPerPixel));
#endif
    // Both overlays carry a growth value in alpha: a texel is covered once the amount passes
    // 1 - alpha, so a rising amount reads as dirt or blood spreading over the wall.
#ifdef OSTREL_DIRT
    vec4 d = texture(_DirtTex, vUV * _OverlayScale);
    float dirt = smoothstep(1.0 - _BlendAmount, 1.12 - _BlendAmount, d.a);
    albedo = mix(albedo, albedo * d.rgb, dirt);
    specular *= 1.0 - 0.8 * dirt;  // grime is matte
#endif
    float shininess = _Shininess;
#ifdef OSTREL_BLOOD
    vec4 b = texture(_BloodTex, vUV * _OverlayScale * 0.73 + vec2(0.31, 0.17));
    float blood = smoothstep(1.0 - _BloodAmount, 1.12 - _BloodAmount, b.a);
    albedo = mix(albedo, b.rgb, blood);
    // Fresh blood (the brighter red) is wet: a small tight highlight; dried blood is matte.
    float wet = smoothstep(0.22, 0.42, b.r);
    specular = mix(specular, 0.28 * wet, blood);
    shininess = mix(shininess, 90.0, blood * wet);
#endif
#ifdef OSTREL_DETAIL
    // The surface's roughness tints whatever covers it too, so grime and blood seen up close
    // still sit on concrete and plaster.
    albedo *= 1.0 + (h - 0.5) * 0.6 * _DetailStrength;
#endif
    // One distance to the eye serves the highlights and the fog.
    vec3 toEye = uCameraPos.xyz - vWorldPos;
    float eyeDist2 = dot(toEye, toEye);
    float invEye = inversesqrt(max(eyeDist2, 1e-8));
    vec3 c = OstrelLightingV(albedo, N, toEye * invEye, vWorldPos, vShadowPos, specular, shininess);
    // Always compiled in: three adds cost nothing measurable, a keyword would double the
    // programs of every lamp and sign that glows.
    c += _EmissionColor.rgb;
    fragColor = vec4(OstrelFogAt(c, eyeDist2 * invEye), 1.0);
}
)";

// The dark pre-pass of lit surfaces with "_DarkPrepass" (RenderModule::ScenePass): the pixels
// none of the object's lights reach, in the ambient on the material's tint (no texture read),
// plus its emission, fogged. The lit pixels are discarded and left to the surface's own shader.
const char* kDarkPrepassFragment = R"(
in vec3 vWorldPos;
in vec4 vColor;
uniform vec4 _EmissionColor;
out vec4 fragColor;
void main() {
    if (OstrelAnyLightReaches(vWorldPos)) discard;
    vec3 c = uAmbient.rgb * vColor.rgb + _EmissionColor.rgb;
    fragColor = vec4(OstrelFog(c, vWorldPos), 1.0);
}
)";

// The edge glow is added first, then the lighting and the rim, and the fog covers the sum. With
// _FadeAmount 0.5 a fragment of noise 0.49 is dropped, one of 0.52 gets about 74 % of _EdgeColor,
// and from 0.56 on there is no glow. Cubing the rim keeps it near the silhouette: where dot(N, V)
// is 0.5 it adds only 0.125 of _RimColor.
const char* kCreatureFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadowPos;
in vec3 vObjectPos;
uniform sampler2D _MainTex;
uniform float _FadeAmount;
uniform float _DissolveScale;
uniform vec4 _EdgeColor;
uniform vec4 _RimColor;
uniform float _Specular;
uniform float _Shininess;
out vec4 fragColor;
void main() {
    vec3 c = vec3(0.0);
#ifdef OSTREL_DISSOLVE
    // Dissolve: object-space noise in [0.01, 0.99] against the fade amount, so 0 keeps
    // every fragment and 1 removes every fragment; a thin glowing rim follows the front.
    // Compiled in only while fading: a shader that may discard loses early depth rejection.
    float n = OstrelNoise3(vObjectPos * _DissolveScale) * 0.98 + 0.01;
    if (n < _FadeAmount) discard;
    c += _EdgeColor.rgb * (1.0 - smoothstep(0.0, 0.06, n - _FadeAmount));
#endif
    vec3 albedo = texture(_MainTex, vUV).rgb * vColor.rgb;
    vec3 N = normalize(vNormal);
    vec3 toEye = uCameraPos.xyz - vWorldPos;
    float eyeDist2 = dot(toEye, toEye);
    float invEye = inversesqrt(max(eyeDist2, 1e-8));
    vec3 V = toEye * invEye;
    c += OstrelLightingV(albedo, N, V, vWorldPos, vShadowPos, _Specular, _Shininess);
    float rim = 1.0 - max(dot(N, V), 0.0);
    c += _RimColor.rgb * (rim * rim * rim);
    fragColor = vec4(OstrelFogAt(c, eyeDist2 * invEye), 1.0);
}
)";

// Gets its transparency from the angle to the eye and takes no light. abs() makes surfaces facing
// away count like those facing the eye. With _EdgeSoftness 0.55 a facing of 0.275 gives a body of
// 0.5, and from 0.55 up it is full; the noise then takes away at most a quarter. _EdgeSoftness has
// to stay above 0, because smoothstep is undefined when its edges meet.
const char* kShadowFigureFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec3 vObjectPos;
uniform vec4 _Color;
uniform float _Visibility;
uniform float _EdgeSoftness;
out vec4 fragColor;
void main() {
    // A body of smoke-like darkness: dense where it faces the eye, thinning to nothing at its
    // silhouette, with a slow churn of noise; _Visibility scales the whole figure.
    vec3 N = normalize(vNormal);
    vec3 V = normalize(uCameraPos.xyz - vWorldPos);
    float facing = abs(dot(N, V));
    float body = smoothstep(0.0, _EdgeSoftness, facing);
    float churn = OstrelNoise3(vObjectPos * 3.0 + vec3(0.0, uCameraPos.w * 0.4, 0.0));
    float a = clamp(_Visibility, 0.0, 1.0) * _Color.a * body * (0.75 + 0.25 * churn);
    fragColor = vec4(OstrelFog(_Color.rgb, vWorldPos), a);
}
)";

// Takes no light: texture, material colour and vertex colour are multiplied, alpha included. Only
// the rgb goes through the fog, so distance does not change how see-through a pixel is.
const char* kUnlitFragment = R"(
in vec3 vWorldPos;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, vUV) * _Color * vColor;
    fragColor = vec4(OstrelFog(c.rgb, vWorldPos), c.a);
}
)";

// The texture's red channel is glyph coverage and scales the alpha alone, so a half-covered texel
// of text with alpha 0.5 ends at 0.25 while its colour stays undimmed.
const char* kTextFragment = R"(
in vec3 vWorldPos;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    float coverage = texture(_MainTex, vUV).r;
    vec4 c = vColor * _Color;
    fragColor = vec4(OstrelFog(c.rgb, vWorldPos), c.a * coverage);
}
)";

// Works in screen pixels without the camera matrices. uScreen.zw has to hold one over the screen
// size: on a 1920 wide screen pixel 960 becomes 0.5 and then 0 in clip space, the middle. y is not
// flipped, so row 0 lies at the bottom edge. The vertex buffer has to match locations 0 to 2.
const char* kUIVertex = R"(
layout(location = 0) in vec2 aPixel;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPixel * uScreen.zw * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With uAlphaTexture set, the texture is read as white with its red value as alpha, so the vertex
// colour alone gives the hue; otherwise all four channels are multiplied by it. Choosing by
// uniform lets both kinds share one program.
const char* kUIFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform int uAlphaTexture;
out vec4 fragColor;
void main() {
    vec4 t = texture(_MainTex, vUV);
    if (uAlphaTexture != 0) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = t * vColor;
}
)";

// The pixel-aligned form fetches the texel under the pixel without filtering. That is right only
// when source and target are the same size: a smaller source would be read outside its bounds,
// where texelFetch is undefined. The other form samples by vUV and so rescales.
const char* kBlitFragment = R"(
in vec2 vUV;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
#ifdef OSTREL_PIXEL_ALIGNED
    fragColor = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0);
#else
    fragColor = texture(_MainTex, vUV);
#endif
}
)";

// Grades the picture in a fixed order: tearing, edge smoothing, occlusion, colour, vignette,
// scanlines, exposure, shoulder, gamma, grain. At _Contrast 1.2, with brightness and tint at 1, an
// input of 0.25 stays 0.25, the pivot, and 0.5 becomes 0.55. A corner has r = 1, so with
// _VignetteRadius 0.75 the darkening runs from r = 0.3 to the very corner. At _ToneKnee 0.8 the
// shoulder turns 1 into 0.9. Grain comes after gamma, so its swing of half _NoiseAmount either way
// is even across dark and bright pixels.
const char* kPostFragment = R"(
in vec2 vUV;
uniform sampler2D _MainTex;
uniform float _Brightness;
uniform float _Saturation;
uniform float _Contrast;
uniform vec4 _Tint;
uniform float _VignetteIntensity;
uniform float _VignetteRadius;
uniform float _NoiseAmount;
uniform float _DistortionAmount;
uniform float _yScanline;
uniform float _xScanline;
uniform float _Exposure;
uniform float _ToneKnee;
uniform float _InvGamma;
uniform sampler2D _OcclusionTex;
uniform float _AOIntensity;
out vec4 fragColor;
float Hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
#ifdef OSTREL_FXAA
uniform vec4 _MainTex_TexelSize;
float FxLuma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
// Edge smoothing folded into this pass (one full-screen pass instead of two), on the scene's
// own colours before the grade: the test and blend of the engine's FXAA effect with its
// default thresholds (0.0312 absolute, 0.125 relative, subpixel 0.75).
vec3 Antialiased(vec2 uv) {
    vec2 px = _MainTex_TexelSize.xy;
#if defined(OSTREL_PIXEL_ALIGNED) && !defined(OSTREL_DISTORT)
    ivec2 ip = ivec2(gl_FragCoord.xy);
    ivec2 lim = ivec2(_MainTex_TexelSize.zw) - 1;
    vec3 centre = texelFetch(_MainTex, ip, 0).rgb;
    vec3 n = texelFetch(_MainTex, min(ip + ivec2(0, 1), lim), 0).rgb;
    vec3 s = texelFetch(_MainTex, max(ip - ivec2(0, 1), ivec2(0)), 0).rgb;
    vec3 e = texelFetch(_MainTex, min(ip + ivec2(1, 0), lim), 0).rgb;
    vec3 w = texelFetch(_MainTex, max(ip - ivec2(1, 0), ivec2(0)), 0).rgb;
    uv = gl_FragCoord.xy * px;
#else
    vec3 centre = texture(_MainTex, uv).rgb;
    vec3 n = texture(_MainTex, uv + vec2(0.0, px.y)).rgb;
    vec3 s = texture(_MainTex, uv - vec2(0.0, px.y)).rgb;
    vec3 e = texture(_MainTex, uv + vec2(px.x, 0.0)).rgb;
    vec3 w = texture(_MainTex, uv - vec2(px.x, 0.0)).rgb;
#endif
    float lc = FxLuma(centre);
    float ln = FxLuma(n), ls = FxLuma(s), le = FxLuma(e), lw = FxLuma(w);
    float lo = min(lc, min(min(ln, ls), min(le, lw)));
    float hi = max(lc, max(max(ln, ls), max(le, lw)));
    float range = hi - lo;
    vec2 t = vec2(ls - ln, le - lw);
    t *= 1.0 / (min(abs(t.x), abs(t.y)) + range * 0.125 + 1e-5);
    t = clamp(t, vec2(-8.0), vec2(8.0)) * px;
    vec3 along = texture(_MainTex, uv - t * 0.5).rgb + texture(_MainTex, uv + t * 0.5).rgb;
    vec3 edge = (centre + along) * (1.0 / 3.0);
    vec3 cross = 0.25 * (n + s + e + w);
    float sub = clamp(abs(FxLuma(cross) - lc) / max(range, 1e-5), 0.0, 1.0);
    sub = sub * sub * (3.0 - 2.0 * sub);
    vec3 c = mix(edge, mix(centre, cross, 0.5), sub * sub * 0.75);
    return range >= max(0.0312, hi * 0.125) ? c : centre;
}
#endif
#ifdef OSTREL_GRAIN
// Film grain: an integer hash of the pixel and a seed that changes every frame.
vec3 Grain(vec3 c, float t) {
    uvec2 q = uvec2(gl_FragCoord.xy);
    uint h = q.x * 1973u + q.y * 9277u + uint(fract(t * 7.31) * 1024.0) * 26699u;
    h = (h ^ (h >> 15u)) * 0x2c1b3c6du;
    h ^= h >> 12u;
    return c + vec3((float(h & 0xFFFFu) * (1.0 / 65535.0) - 0.5) * _NoiseAmount);
}
#endif
#ifdef OSTREL_DARK
// Where the picture is known to lie under the grade's black level (outside the frame's lit
// region), every stage of the full grade ends at exactly 0 and only the grain is left.
void main() {
    vec3 c = vec3(0.0);
#ifdef OSTREL_GRAIN
    c = Grain(c, uCameraPos.w);
#endif
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
#else
void main() {
    float t = uCameraPos.w;
    // Each stage is compiled in only while its material value is on (keywords).
#ifdef OSTREL_DISTORT
    // Horizontal tearing in bands that re-roll twenty times a second, plus a slow wave.
    vec2 uv = vUV;
    float band = floor(uv.y * 48.0);
    float tear = Hash12(vec2(band, floor(t * 20.0))) - 0.5;
    uv.x += tear * _DistortionAmount * 0.06 + sin(uv.y * 30.0 + t * 7.0) * _DistortionAmount * 0.004;
#ifdef OSTREL_FXAA
    vec3 c = Antialiased(uv);
#else
    vec3 c = texture(_MainTex, uv).rgb;
#endif
#elif defined(OSTREL_FXAA)
    vec3 c = Antialiased(vUV);
#elif defined(OSTREL_PIXEL_ALIGNED)
    vec3 c = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0).rgb;
#else
    vec3 c = texture(_MainTex, vUV).rgb;
#endif
#ifdef OSTREL_AO
    // Ambient occlusion folded in (one bilinear read of the blurred visibility instead of a
    // composite pass of its own), before the grade: it darkens the scene, not the look.
    c *= mix(1.0, texture(_OcclusionTex, vUV).r, _AOIntensity);
#endif
    float l = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(l), c, _Saturation);
    // Brightness, contrast and tint fold into one multiply-add per channel (k and b come from
    // uniforms alone). Contrast pivots on a dark mid-grey: the stairwell is mostly shadow,
    // and pivoting on 0.5 would crush everything below it to black.
    vec3 k = _Tint.rgb * (_Brightness * _Contrast);
    vec3 b = _Tint.rgb * (0.25 - 0.25 * _Contrast);
    c = c * k + b;
#ifdef OSTREL_VIGNETTE
    float r = length(vUV - 0.5) * 1.41421356;
    c *= 1.0 - _VignetteIntensity * smoothstep(_VignetteRadius - 0.45, _VignetteRadius + 0.25, r);
#endif
    // Two faint scanlines: a bright one across at _yScanline, a dark one down at _xScanline.
#ifdef OSTREL_SCANLINE_Y
    c += vec3(0.035) * (1.0 - smoothstep(0.0, 0.0035, abs(vUV.y - _yScanline)));
#endif
#ifdef OSTREL_SCANLINE_X
    c *= 1.0 - 0.12 * (1.0 - smoothstep(0.0, 0.0025, abs(vUV.x - _xScanline)));
#endif
    // Exposure, then a shoulder: linear up to the knee, above it light rolls off towards white
    // and never reaches it, so a torch's hot spot on a near wall keeps its texture. (A scene
    // rendered to 8 bits never passes 1, so only the top of its range is bent.)
    c = max(c * _Exposure, 0.0);
    vec3 over = max(c - _ToneKnee, 0.0);
    float room = max(1.0 - _ToneKnee, 1e-4);
    c = min(c, vec3(_ToneKnee)) + over * room / (over + room);
#ifdef OSTREL_GAMMA
    c = pow(c, vec3(_InvGamma));
#endif
#ifdef OSTREL_GRAIN
    c = Grain(c, t);
#endif
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
#endif
)";

// Reads no input or uniform, so it works behind the barest vertex stage; flat magenta is hard to
// miss on screen.
const char* kErrorFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

}  // namespace

// Makes its vertices from gl_VertexID, so no vertex attribute is read. In the full-screen form ids
// 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3) in clip space, and the part inside the screen
// has vUV from 0 to 1. In the tiled form six ids make one rectangle: id 8 is rectangle 1, corner
// 2, its top right. One draw can take at most 64 rectangles, which is 384 vertices.
const char* const kImageEffectVertex = R"(
out vec2 vUV;
#ifdef OSTREL_TILED
// Only a list of rectangles of the target (Graphics::BlitRects): uRects holds each as
// (x0, y0, x1, y1) in 0..1 units from the bottom-left corner, six vertices apiece.
uniform vec4 uRects[64];
const vec2 kRectCorner[6] = vec2[](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
void main() {
    int i = gl_VertexID / 6;
    vec4 r = uRects[i];
    vec2 p = mix(r.xy, r.zw, kRectCorner[gl_VertexID - i * 6]);
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#else
void main() {
    // One triangle covering the screen, from the vertex id alone.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif
)";

// Alpha-blended, drawn back to front in the transparent queue, no depth write, no shadow.
static void MakeTransparent(ShaderDesc& d) {
    d.renderQueue = 3000;
    d.blend = BlendMode::Alpha;
    // A see-through surface that wrote depth would hide whatever is drawn behind it later.
    d.zWrite = false;
    d.castShadows = false;
}

// Fills one descriptor per shader and registers it. Later blocks borrow vertex sources from
// earlier ones or start as copies of them, so the order of the blocks matters and an edit to one
// can change several shaders.
void RegisterBuiltinShaders() {
    // Shared by the lit and creature shaders, so a default changed here changes both. Scale (1, 1)
    // and offset (0, 0) in _MainTex_ST leave the mesh's UVs as they are.
    const std::vector<ShaderProperty> litBase = {
        Tex("_MainTex", DefaultTexture::White),
        V("_MainTex_ST", 1, 1, 0, 0),
        C("_Color", 1, 1, 1),
        F("_Specular", 0.15f),
        F("_Shininess", 24.0f),
    };

    ShaderDesc lit;
    lit.name = "Ostrel/Lit";
    // The creature shader reuses this text and its dissolve reads vObjectPos, so OBJECT has to
    // stay in the list.
    lit.vertexSource = SurfaceVertex({"NORMAL", "UV", "COLOR", "TINT", "SHADOW", "OBJECT"});
    lit.fragmentSource = kLitFragment;
    lit.properties = litBase;
    // The amounts start at 0, so a new material has no detail, dirt or blood. _DetailInAlpha has
    // no uniform in the fragment stage; it acts through its keyword.
    for (auto p : {Tex("_DetailTex", DefaultTexture::Noise), F("_DetailScale", 4), F("_DetailStrength", 0),
                   F("_DetailInAlpha", 0), F("_DarkPrepass", 0), Tex("_DirtTex", DefaultTexture::Clear),
                   F("_BlendAmount", 0), Tex("_BloodTex", DefaultTexture::Clear), F("_BloodAmount", 0),
                   F("_OverlayScale", 1), C("_EmissionColor", 0, 0, 0), I("_Cull", 2)})
        lit.properties.push_back(p);
    lit.lighting = true;
    // Blood is glossy: it switches the highlights on even on a matte wall. Dirt and blood rise
    // together from the third floor on and are compiled in together (one program for the walls
    // instead of three; a layer at amount 0 leaves the wall exactly as it was).
    const char* grime = "OSTREL_DIRT OSTREL_BLOOD OSTREL_SPECULAR";
    // One property can switch on several names: a wall with _BlendAmount 0.3 and _BloodAmount 0
    // gets dirt, blood and highlights compiled in, and the blood mask stays 0. _DetailInAlpha does
    // nothing alone, since its #ifdef sits inside the one for OSTREL_DETAIL.
    lit.keywords = {{"_Specular", "OSTREL_SPECULAR"},
                    {"_DetailStrength", "OSTREL_DETAIL"},
                    {"_DetailInAlpha", "OSTREL_DETAIL_IN_ALPHA"},
                    {"_BlendAmount", grime},
                    {"_BloodAmount", grime}};
    Shader::Register(lit);

    ShaderDesc prepass;
    prepass.name = "Hidden/Ostrel/DarkPrepass";
    // The fragment stage uses only vWorldPos and the tinted vertex colour, so normals, UVs and
    // shadow coordinates are left out and cost nothing.
    prepass.vertexSource = SurfaceVertex({"COLOR", "TINT"});
    prepass.fragmentSource = kDarkPrepassFragment;
    // Same names and defaults as in lit. The two shaders share the pixels of one object between
    // them, so tint and emission have to agree or the border of the lit area would show.
    prepass.properties = {C("_Color", 1, 1, 1), C("_EmissionColor", 0, 0, 0), I("_Cull", 2)};
    prepass.lighting = true;
    Shader::Register(prepass);

    ShaderDesc creature;
    creature.name = "Ostrel/Creature";
    creature.vertexSource = lit.vertexSource;
    creature.fragmentSource = kCreatureFragment;
    creature.properties = litBase;
    // _DissolveScale multiplies the object-space position, so a larger value gives finer holes,
    // and they stay fixed to the object as it moves.
    for (auto p : {F("_FadeAmount", 0), I("_ZWriteControl", 1), I("_ZTestControl", 4), I("_Cull", 2),
                   F("_DissolveScale", 6), C("_EdgeColor", 0.35f, 0.08f, 0.04f), C("_RimColor", 0.04f, 0.04f, 0.05f)})
        creature.properties.push_back(p);
    creature.fadeInShadow = true;
    creature.lighting = true;
    creature.keywords = {{"_Specular", "OSTREL_SPECULAR"}, {"_FadeAmount", "OSTREL_DISSOLVE"}};
    Shader::Register(creature);

    ShaderDesc figure;
    figure.name = "Ostrel/ShadowFigure";
    figure.vertexSource = SurfaceVertex({"NORMAL", "OBJECT"});
    figure.fragmentSource = kShadowFigureFragment;
    // Alpha 0.96 is the ceiling: even where the body is densest, a little of the background shows
    // through.
    figure.properties = {C("_Color", 0.006f, 0.006f, 0.008f, 0.96f),
                         F("_Visibility", 1),
                         F("_EdgeSoftness", 0.55f),
                         I("_ZWriteControl", 0),
                         I("_ZTestControl", 4),
                         I("_Cull", 2)};
    MakeTransparent(figure);
    Shader::Register(figure);

    ShaderDesc unlit;
    unlit.name = "Ostrel/Unlit";
    // No TINT here, because the unlit and text fragment stages multiply by _Color themselves;
    // adding it would apply the tint twice.
    unlit.vertexSource = SurfaceVertex({"UV", "COLOR"});
    unlit.fragmentSource = kUnlitFragment;
    unlit.properties = {Tex("_MainTex", DefaultTexture::White), V("_MainTex_ST", 1, 1, 0, 0), C("_Color", 1, 1, 1),
                        I("_Cull", 2)};
    Shader::Register(unlit);

    // Copied whole, so the transparent form keeps the same sources, properties and culling and
    // differs only in name, queue, blending, depth write and shadow casting.
    ShaderDesc unlitT = unlit;
    unlitT.name = "Ostrel/UnlitTransparent";
    MakeTransparent(unlitT);
    Shader::Register(unlitT);

    ShaderDesc text;
    text.name = "Ostrel/Text";
    text.vertexSource = unlit.vertexSource;
    text.fragmentSource = kTextFragment;
    text.properties = {Tex("_MainTex", DefaultTexture::White), V("_MainTex_ST", 1, 1, 0, 0), C("_Color", 1, 1, 1),
                       I("_Cull", 0)};
    MakeTransparent(text);
    text.cull = 0;
    Shader::Register(text);

    ShaderDesc ui;
    ui.name = "Ostrel/UI";
    ui.kind = ShaderKind::Overlay;
    ui.vertexSource = kUIVertex;
    ui.fragmentSource = kUIFragment;
    ui.properties = {Tex("_MainTex", DefaultTexture::White)};
    // MakeTransparent is not used here: the overlay has its own queue, above the 3000 of
    // transparent surfaces.
    ui.renderQueue = 4000;
    ui.blend = BlendMode::Alpha;
    ui.zWrite = false;
    ui.zTest = 8;
    ui.cull = 0;
    ui.castShadows = false;
    Shader::Register(ui);

    ShaderDesc blit;
    blit.name = "Ostrel/Blit";
    blit.kind = ShaderKind::ImageEffect;
    blit.vertexSource = kImageEffectVertex;
    blit.fragmentSource = kBlitFragment;
    blit.properties = {Tex("_MainTex", DefaultTexture::Black)};
    blit.zWrite = false;
    blit.zTest = 8;
    blit.cull = 0;
    blit.castShadows = false;
    Shader::Register(blit);

    // Keeps blit's vertex stage and fixed states. The property list is replaced, not extended,
    // which is why _MainTex appears in it again.
    ShaderDesc post = blit;
    post.name = "Ostrel/PostProcess";
    // _ToneKnee 1 leaves values up to 1 untouched, and the final clamp cuts what little is left
    // above. _GammaShift only decides whether the gamma stage exists while _InvGamma is the
    // exponent, so whoever sets one must set the other. With the scanline limit at -0.01 a line at
    // exactly 0 counts as on and the default -1 does not.
    post.fragmentSource = kPostFragment;
    // Defaults leave the picture unchanged; the camera's effect component sets its own values.
    post.properties = {Tex("_MainTex", DefaultTexture::Black),
                       F("_Brightness", 1),
                       F("_Saturation", 1),
                       F("_Contrast", 1),
                       C("_Tint", 1, 1, 1, 1),
                       F("_VignetteIntensity", 0),
                       F("_VignetteRadius", 0.75f),
                       F("_NoiseAmount", 0),
                       F("_DistortionAmount", 0),
                       F("_yScanline", -1),
                       F("_xScanline", -1),
                       F("_Exposure", 1),
                       F("_ToneKnee", 1),
                       F("_GammaShift", 0),
                       F("_InvGamma", 1),
                       F("_Fxaa", 0),
                       Tex("_OcclusionTex", DefaultTexture::White),
                       F("_AOIntensity", 0)};
    // Scanline positions below -0.01 are off screen: the line cannot show. The gamma stage is
    // compiled in while |1 / gamma − 1| ("_GammaShift") is above zero.
    post.keywords = {{"_DistortionAmount", "OSTREL_DISTORT"},
                     {"_VignetteIntensity", "OSTREL_VIGNETTE"},
                     {"_NoiseAmount", "OSTREL_GRAIN"},
                     {"_yScanline", "OSTREL_SCANLINE_Y", -0.01f},
                     {"_xScanline", "OSTREL_SCANLINE_X", -0.01f},
                     {"_GammaShift", "OSTREL_GAMMA", 0.001f},
                     {"_Fxaa", "OSTREL_FXAA", 0.5f},
                     {"_AOIntensity", "OSTREL_AO"}};
    Shader::Register(post);
    // The grade's form for the dark part of the picture (only the grain, no read of the
    // scene): CameraPostProcessEffect draws it outside the frame's lit region.
    ShaderDesc dark = blit;
    dark.name = "Ostrel/PostProcessDark";
    // The define selects the short main() of the same source, so both forms run the same Grain
    // code and the noise matches at the border of the lit region. With _NoiseAmount 0.1 a pixel
    // here ends between 0 and 0.05, since the clamp cuts off the negative half.
    dark.fragmentSource = std::string("#define OSTREL_DARK\n") + kPostFragment;
    dark.properties = {Tex("_MainTex", DefaultTexture::Black), F("_NoiseAmount", 0)};
    dark.keywords = {{"_NoiseAmount", "OSTREL_GRAIN"}};
    Shader::Register(dark);

    ShaderDesc error;
    error.name = "Hidden/Ostrel/Error";
    // With no parts the vertex stage passes on only vWorldPos and needs no material uniforms.
    error.vertexSource = SurfaceVertex({});
    error.fragmentSource = kErrorFragment;
    Shader::Register(error);
    RegisterEffectShaders();
}

}  // namespace ostrel
