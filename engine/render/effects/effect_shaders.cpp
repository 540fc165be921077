// The camera effects' shaders: "Ostrel/FXAA", "Ostrel/AmbientOcclusion" and "Ostrel/LitTiles". Both are single
// full-screen passes over the camera picture (see fxaa.h and ambient_occlusion.h for what they
// do and README.md for their cost). The occlusion kernel is generated here, so its taps and
// the GLSL that reads them cannot drift apart.
#include "engine/render/effects/effect_shaders.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/render/shader.h"

namespace ostrel {
namespace {

using T = ShaderPropertyType;

// Luma-edge anti-aliasing in one pass: seven reads per pixel, all of them always made (a
// software rasteriser runs both sides of a branch anyway, and each read costs about as much
// as a whole copy pass).
//  1. The pixel and its four direct neighbours, read exactly (texelFetch).
//  2. Contrast test: the pixel is left exactly as it was unless the luma range of those five
//     exceeds both the absolute threshold and the relative one (× the brightest).
//  3. The luma gradient gives the edge's tangent; it is stretched until its shorter component
//     is one pixel, which makes it about one stair step of the aliased line long (long for
//     nearly level lines, short for diagonals), at most 8 pixels.
//  4. Two bilinear reads half that length either side along the tangent, averaged with the
//     pixel: a stair step smeared along the line it approximates. (Two more reads nearer the
//     pixel brought the error against true coverage from 0.161 to 0.159: not worth a copy.)
//  5. Subpixel term: where the centre stands out from the mean of its neighbours (a thin
//     line, a lone bright pixel) the result moves towards a 3×3-like blur of them.
const char* kFxaaFragment = R"(
in vec2 vUV;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _ContrastThreshold;
uniform float _RelativeThreshold;
uniform float _SubpixelBlend;
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec2 px = _MainTex_TexelSize.xy;
#ifdef OSTREL_PIXEL_ALIGNED
    ivec2 ip = ivec2(gl_FragCoord.xy);
    ivec2 lim = ivec2(_MainTex_TexelSize.zw) - 1;
    vec4 centre = texelFetch(_MainTex, ip, 0);
    vec3 n = texelFetch(_MainTex, min(ip + ivec2(0, 1), lim), 0).rgb;
    vec3 s = texelFetch(_MainTex, max(ip - ivec2(0, 1), ivec2(0)), 0).rgb;
    vec3 e = texelFetch(_MainTex, min(ip + ivec2(1, 0), lim), 0).rgb;
    vec3 w = texelFetch(_MainTex, max(ip - ivec2(1, 0), ivec2(0)), 0).rgb;
    vec2 uv = gl_FragCoord.xy * px;
#else
    vec2 uv = vUV;
    vec4 centre = texture(_MainTex, uv);
    vec3 n = texture(_MainTex, uv + vec2(0.0, px.y)).rgb;
    vec3 s = texture(_MainTex, uv - vec2(0.0, px.y)).rgb;
    vec3 e = texture(_MainTex, uv + vec2(px.x, 0.0)).rgb;
    vec3 w = texture(_MainTex, uv - vec2(px.x, 0.0)).rgb;
#endif
    float lc = Luma(centre.rgb);
    float ln = Luma(n), ls = Luma(s), le = Luma(e), lw = Luma(w);
    float lo = min(lc, min(min(ln, ls), min(le, lw)));
    float hi = max(lc, max(max(ln, ls), max(le, lw)));
    float range = hi - lo;

    vec2 t = vec2(ls - ln, le - lw);
    t *= 1.0 / (min(abs(t.x), abs(t.y)) + range * 0.125 + 1e-5);
    t = clamp(t, vec2(-8.0), vec2(8.0)) * px;
    vec3 along = texture(_MainTex, uv - t * 0.5).rgb + texture(_MainTex, uv + t * 0.5).rgb;
    vec3 edge = (centre.rgb + along) * (1.0 / 3.0);

    vec3 cross = 0.25 * (n + s + e + w);
    float sub = clamp(abs(Luma(cross) - lc) / max(range, 1e-5), 0.0, 1.0);
    sub = sub * sub * (3.0 - 2.0 * sub);
    vec3 c = mix(edge, mix(centre.rgb, cross, 0.5), sub * sub * _SubpixelBlend);

    bool isEdge = range >= max(_ContrastThreshold, hi * _RelativeThreshold);
    fragColor = isEdge ? vec4(c, centre.a) : centre;
}
)";

// Screen-space ambient occlusion, two passes of one shader.
// Estimate (_Pass 0; into a target of its own, half size by default): the pixel's view-space
// position from the depth image (linearised with uProj), then TAPS depth reads in pairs on
// opposite sides of it, on a disc of `_Radius` metres in screen space; each pair measures how
// far the surface folds towards the eye between them (see the loop). No normal is needed, so
// there are no screen derivatives to go wrong where a 2×2 quad straddles a silhouette. The
// disc turns by one of 16 angles on a 4×4 ordered pattern: noise instead of banding, and a
// pattern the blur's 4×4 footprint averages out. Output: r = visibility, g = log depth.
// Blur (_Pass 1, same size): four bilinear reads of the estimate (each a 2×2 mean, a 4×4
// footprint in all) weighted by how close their log depth is to the pixel's own, so the blur
// stops at silhouettes.
// Composite (_Pass 2, the picture's size): one bilinear read of the blurred estimate; the
// picture is multiplied by mix(1, ao, _Intensity). The expensive reads all happen on the
// small target: at full size the effect costs about as much as a copy.
const char* kOcclusionFragment = R"(
in vec2 vUV;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _OcclusionTex;
uniform float _Radius;
uniform float _Intensity;
out vec4 fragColor;

#if defined(OSTREL_AO_12)
#define TAPS 12
#elif defined(OSTREL_AO_8)
#define TAPS 8
#else
#define TAPS 6
#endif

// View-space depth (metres along the view axis) of a depth-image value; clip w = z·P[2][3] +
// P[3][3] holds for perspective and orthographic projections alike.
float ViewDepth(float d) {
    float ndc = d * 2.0 - 1.0;
    return (uProj[3][2] - ndc * uProj[3][3]) / (ndc * uProj[2][3] - uProj[2][2]);
}
// Depth as the blur compares it: 1/255 is about 5.6% of the distance, from 1 cm to 1 km.
float DepthKey(float z) { return clamp(log2(max(z, 1e-4)) * 0.05 + 0.4, 0.0, 1.0); }

#if !defined(OSTREL_AO_BLUR)
KERNELS
// Camera projections are symmetric (no off-centre terms), so x and y need only the scale.
vec3 ViewPos(vec2 uv, float z) {
    float w = z * uProj[2][3] + uProj[3][3];
    return vec3((uv * 2.0 - 1.0) * w / vec2(uProj[0][0], uProj[1][1]), z);
}
// The scene point seen through the depth texel at uv. The position is rebuilt at the texel's
// centre, where its depth was measured: off-centre, a plane seen at a slant would seem bent.
vec3 ScenePoint(vec2 uv, vec2 size) {
    uv = (floor(uv * size) + 0.5) / size;
    return ViewPos(uv, ViewDepth(texture(_CameraDepthTexture, uv).r));
}
void main() {
    vec2 size = vec2(textureSize(_CameraDepthTexture, 0));
    // At half size a pixel's centre falls exactly between two depth texels: the small nudge
    // picks the same one whatever rounding the interpolated coordinate carries (a full-screen
    // triangle and a tiled quad must estimate the same pixel alike).
    vec2 uv = (floor(vUV * size + 0.01) + 0.5) / size;
    float d = texture(_CameraDepthTexture, uv).r;
    float z = ViewDepth(d);
    vec3 P = ViewPos(uv, z);

    float w = z * uProj[2][3] + uProj[3][3];
    vec2 r = _Radius * 0.5 * vec2(uProj[0][0], uProj[1][1]) / w;
    // Up close the disc would cover much of the screen: cap it at a tenth of the height.
    r *= min(1.0, 0.1 / max(r.y, 1e-6));

    // One of 16 turns of the disc, on a 4×4 ordered pattern.
    ivec2 q = ivec2(gl_FragCoord.xy) & 3;
    int a = q.x ^ q.y;
    int order = ((a & 1) << 3) | ((q.y & 1) << 2) | (a & 2) | ((q.y & 2) >> 1);
    float angle = (float(order) + 0.5) * (3.14159265 / 16.0);
    float cs = cos(angle), sn = sin(angle);
    mat2 turn = mat2(cs, sn, -sn, cs);

    // Taps go in pairs on either side of the pixel. On a plane the two directions to them
    // are opposite (the three points are on one line); in a crease they fold towards each
    // other, on the side facing the eye: (1 + cos of the angle between them) / 2 is the
    // closed fraction of that slice, 0.5 for a right-angled corner. A convex edge folds away
    // from the eye and counts nothing. A tap farther than the radius (across a silhouette)
    // takes its pair out, so a distant surface neither darkens nor is darkened.
    float invR2 = 1.0 / (_Radius * _Radius);
    float occlusion = 0.0;
    for (int i = 0; i < TAPS / 2; ++i) {
        vec2 o = (turn * kDisc[i]) * r;
        vec3 v1 = ScenePoint(uv + o, size) - P;
        vec3 v2 = ScenePoint(uv - o, size) - P;
        float l1 = dot(v1, v1), l2 = dot(v2, v2);
        vec3 n1 = v1 * inversesqrt(l1 + 1e-8), n2 = v2 * inversesqrt(l2 + 1e-8);
        float closed = max(0.5 + 0.5 * dot(n1, n2) - 0.02, 0.0);
        float facing = dot(n1 + n2, P) < 0.0 ? 1.0 : 0.0;
        // Full weight within the radius, none beyond 1.5 radii.
        float reach = clamp(1.8 - 0.8 * max(l1, l2) * invR2, 0.0, 1.0);
        occlusion += closed * facing * reach;
    }
    float ao = clamp(1.0 - occlusion * (2.0 / float(TAPS / 2)), 0.0, 1.0);
    // The cleared background (depth 1) is open sky: nothing to occlude.
    ao = d >= 0.99999 ? 1.0 : ao;
    fragColor = vec4(ao, DepthKey(z), 0.0, 1.0);
}
#elif !defined(OSTREL_AO_COMPOSITE)
void main() {
#ifdef OSTREL_PIXEL_ALIGNED
    vec2 centre = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0).rg;
    vec2 uv = gl_FragCoord.xy * _MainTex_TexelSize.xy;
#else
    vec2 uv = vUV;
    vec2 centre = texture(_MainTex, uv).rg;
#endif
    // The taps sit on texel corners around the corner nearest this pixel: each averages a 2×2
    // block with equal weights, the four a 4×4 block, one full period of the disc's turns.
    vec2 h = _MainTex_TexelSize.xy;
    vec2 o = (floor(uv * _MainTex_TexelSize.zw - 0.5) + 1.0) * h;
    vec2 a = texture(_MainTex, o + vec2(-h.x, -h.y)).rg;
    vec2 b = texture(_MainTex, o + vec2(h.x, -h.y)).rg;
    vec2 e = texture(_MainTex, o + vec2(-h.x, h.y)).rg;
    vec2 f = texture(_MainTex, o + vec2(h.x, h.y)).rg;
    // A quarter of a stop (about 19%) of depth difference takes a tap out of the blur; the
    // small floor keeps the sum above zero where every tap is on another surface.
    vec4 wt = clamp(1.0 - abs(vec4(a.y, b.y, e.y, f.y) - centre.y) * 60.0, 0.0, 1.0) + 1e-3;
    float ao = dot(wt, vec4(a.x, b.x, e.x, f.x)) / (wt.x + wt.y + wt.z + wt.w);
    fragColor = vec4(ao, centre.y, 0.0, 1.0);
}
#else
void main() {
#ifdef OSTREL_PIXEL_ALIGNED
    vec4 c = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0);
    vec2 uv = gl_FragCoord.xy * _MainTex_TexelSize.xy;
#else
    vec2 uv = vUV;
    vec4 c = texture(_MainTex, uv);
#endif
    float ao = texture(_OcclusionTex, uv).r;
    fragColor = vec4(c.rgb * mix(1.0, ao, _Intensity), c.a);
}
#endif
)";

// Lit tiles (lit_tiles.h): each pixel of the target is one 8 × 2 block of the picture, 1 when
// any of its pixels is above _Level in any channel. Every pixel counts: a mean would average a
// bright pixel away. Where the driver filters by maximum (OSTREL_MAX_READS), four reads on
// texel corners each give a 2×2 block's largest values; elsewhere the sixteen pixels are read
// one by one (clamped to the picture, as the edge clamp does). Blocks this flat keep the target
// tall enough to give every raster thread a share (the driver splits a draw by 64 × 64 pixels
// of its target).
const char* kLitTilesFragment = R"(
in vec2 vUV;
uniform sampler2D _MainTex;
uniform float _Level;
out vec4 fragColor;
void main() {
    ivec2 corner = ivec2(gl_FragCoord.xy) * ivec2(8, 2);
    float hi = 0.0;
#ifdef OSTREL_MAX_READS
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    for (int x = 1; x < 8; x += 2) {
        vec3 c = texture(_MainTex, (vec2(corner) + vec2(float(x), 1.0)) * texel).rgb;
        hi = max(hi, max(c.r, max(c.g, c.b)));
    }
#else
    ivec2 last = textureSize(_MainTex, 0) - 1;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) {
            vec3 c = texelFetch(_MainTex, min(corner + ivec2(x, y), last), 0).rgb;
            hi = max(hi, max(c.r, max(c.g, c.b)));
        }
#endif
    fragColor = vec4(hi > _Level ? 1.0 : 0.0, 0.0, 0.0, 1.0);
}
)";

// Pair offsets on a unit disc: golden-angle directions, radii spread evenly from a quarter of
// a step out to just inside the rim (each offset is used on both sides of the pixel).
std::string DiscKernel(int pairs) {
    std::string s = "const vec2 kDisc[" + std::to_string(pairs) + "] = vec2[](";
    for (int i = 0; i < pairs; ++i) {
        const double r = (i + 0.75) / pairs;
        const double a = i * 2.399963229728653;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%svec2(%.5f, %.5f)", i ? ", " : "", r * std::cos(a), r * std::sin(a));
        s += buf;
    }
    return s + ");\n";
}

std::string OcclusionSource() {
    const std::string kernels = "#if TAPS == 12\n" + DiscKernel(6) + "#elif TAPS == 8\n" + DiscKernel(4) + "#else\n" +
                                DiscKernel(3) + "#endif";
    std::string src = kOcclusionFragment;
    src.replace(src.find("KERNELS"), 7, kernels);
    return src;
}

ShaderDesc EffectDesc(const char* name, std::string fragment) {
    ShaderDesc d;
    d.name = name;
    d.kind = ShaderKind::ImageEffect;
    d.vertexSource = kImageEffectVertex;
    d.fragmentSource = std::move(fragment);
    d.zWrite = false;
    d.zTest = 8;
    d.cull = 0;
    d.castShadows = false;
    return d;
}

}  // namespace

void RegisterEffectShaders() {
    ShaderDesc fxaa = EffectDesc("Ostrel/FXAA", kFxaaFragment);
    fxaa.properties = {{"_MainTex", T::Texture, {}, DefaultTexture::Black},
                       {"_ContrastThreshold", T::Float, {0.0312f, 0, 0, 0}},
                       {"_RelativeThreshold", T::Float, {0.125f, 0, 0, 0}},
                       {"_SubpixelBlend", T::Float, {0.75f, 0, 0, 0}}};
    Shader::Register(fxaa);

    ShaderDesc ao = EffectDesc("Ostrel/AmbientOcclusion", OcclusionSource());
    ao.properties = {{"_MainTex", T::Texture, {}, DefaultTexture::Black},
                     {"_OcclusionTex", T::Texture, {}, DefaultTexture::White},
                     {"_Radius", T::Float, {0.5f, 0, 0, 0}},
                     {"_Intensity", T::Float, {0.8f, 0, 0, 0}},
                     {"_Samples", T::Float, {8, 0, 0, 0}},
                     {"_Pass", T::Float, {0, 0, 0, 0}}};
    // Taps per pixel: 6 up to "_Samples" 6, 8 up to 10, 12 above. "_Pass" 0 estimate, 1 blur
    // (OSTREL_AO_BLUR), 2 composite (OSTREL_AO_BLUR and OSTREL_AO_COMPOSITE).
    ao.keywords = {{"_Samples", "OSTREL_AO_8", 6.5f},
                   {"_Samples", "OSTREL_AO_12", 10.0f},
                   {"_Pass", "OSTREL_AO_BLUR", 0.5f},
                   {"_Pass", "OSTREL_AO_COMPOSITE", 1.5f}};
    Shader::Register(ao);

    ShaderDesc tiles = EffectDesc("Ostrel/LitTiles", kLitTilesFragment);
    tiles.properties = {{"_MainTex", T::Texture, {}, DefaultTexture::Black, TextureReduction::Max},
                        {"_Level", T::Float, {0, 0, 0, 0}},
                        {"_MaxReads", T::Float, {0, 0, 0, 0}}};
    tiles.keywords = {{"_MaxReads", "OSTREL_MAX_READS", 0.5f}};
    Shader::Register(tiles);
}

}  // namespace ostrel
