// The camera effects of engine/render/effects on real pixels. FXAA: a white quad turned 20°
// against black, compared with its exact pixel coverage; AO: a room corner (floor and two
// walls, evenly unlit grey) and a pillar standing well in front of the back wall. Frames are
// written as camera_effects_*.png in the test's build folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine/render/effects/ambient_occlusion.h"
#include "engine/render/effects/fxaa.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/render_settings.h"
#include "gl_fixture.h"

using namespace ostrel;
using namespace render_test;
namespace proc = ostrel::procedural;

namespace {

MaterialPtr UnlitMaterial(float grey) {
    auto m = std::make_shared<Material>("Ostrel/Unlit");
    m->SetColor("_Color", {grey, grey, grey});
    m->SetInt("_Cull", 0);
    return m;
}

Camera& AddCamera(Vec3 pos, Vec3 lookAt) {
    auto& go = GameObject::Create("Main Camera");
    go.SetTag("MainCamera");
    go.transform().SetPosition(pos);
    go.transform().SetForward(lookAt - pos);
    auto& cam = go.AddComponent<Camera>();
    cam.fieldOfView = 60;
    cam.nearClipPlane = 0.05f;
    cam.farClipPlane = 100;
    return cam;
}

MeshRenderer& AddBox(Vec3 center, Vec3 size, MaterialPtr mat) {
    auto& go = GameObject::Create("Box");
    go.transform().SetPosition(center);
    return go.AddComponent<MeshRenderer>(proc::Box(size), std::move(mat));
}

// Restores the class-wide switch however the test ends.
struct FxaaSwitchGuard {
    ~FxaaSwitchGuard() { Fxaa::IsEnabled = true; }
};

struct Vec2d {
    double x, y;
};

// Fraction of pixel (x, y) (top-left origin, pixel units) inside a convex polygon given in
// order, from 16 × 16 sample points.
double Coverage(const std::vector<Vec2d>& poly, int x, int y) {
    int inside = 0;
    for (int sy = 0; sy < 16; ++sy)
        for (int sx = 0; sx < 16; ++sx) {
            const double px = x + (sx + 0.5) / 16.0, py = y + (sy + 0.5) / 16.0;
            int sign = 0;
            bool in = true;
            for (size_t i = 0; i < poly.size() && in; ++i) {
                const Vec2d a = poly[i], b = poly[(i + 1) % poly.size()];
                const double c = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
                const int s = c > 0 ? 1 : -1;
                if (sign == 0) sign = s;
                in = s == sign;
            }
            inside += in;
        }
    return inside / 256.0;
}

// Largest per-channel spread (0..255) over the 5×5 block of `a` around (x, y): zero means the
// pixel sits in a flat region.
int LocalSpread(const FrameImage& a, int x, int y) {
    int lo = 255, hi = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int px = std::clamp(x + dx, 0, a.width - 1), py = std::clamp(y + dy, 0, a.height - 1);
            const uint8_t* p = &a.rgba[(size_t(py) * size_t(a.width) + size_t(px)) * 4];
            for (int c = 0; c < 3; ++c) {
                lo = std::min(lo, int(p[c]));
                hi = std::max(hi, int(p[c]));
            }
        }
    return hi - lo;
}

}  // namespace

class CameraEffects : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        RenderSettings::current().fog = false;
    }
};

TEST_F(CameraEffects, FxaaSoftensAnAliasedEdgeTowardsItsCoverageAndLeavesFlatAreasAlone) {
    FxaaSwitchGuard guard;
    Camera& cam = AddCamera({0, 0, 0}, {0, 0, 1});
    auto& quadGo = GameObject::Create("Quad");
    quadGo.transform().SetPosition({0, 0, 5});
    quadGo.transform().SetEulerAngles({0, 0, 20});
    quadGo.AddComponent<MeshRenderer>(proc::Quad({3, 3}), UnlitMaterial(1));

    const FrameImage plain = Render();
    auto& fxaa = cam.gameObject().AddComponent<Fxaa>();
    const FrameImage smoothed = Render();
    ASSERT_TRUE(WritePng("camera_effects_fxaa_off.png", plain));
    ASSERT_TRUE(WritePng("camera_effects_fxaa_on.png", smoothed));

    // The quad's outline in pixels, and how much of each pixel it really covers.
    std::vector<Vec2d> poly;
    for (Vec3 corner : {Vec3{-1.5f, -1.5f, 0}, Vec3{1.5f, -1.5f, 0}, Vec3{1.5f, 1.5f, 0}, Vec3{-1.5f, 1.5f, 0}}) {
        const Vec3 v = cam.WorldToViewportPoint(quadGo.transform().TransformPoint(corner));
        poly.push_back({v.x * plain.width, (1.0 - v.y) * plain.height});
    }
    double errPlain = 0, errSmoothed = 0;
    int edgePixels = 0, newShades = 0, plainShades = 0, flat = 0, flatChanged = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            const float p = At(plain, x, y).lum(), s = At(smoothed, x, y).lum();
            if (p > 0.02f && p < 0.98f) ++plainShades;
            if (LocalSpread(plain, x, y) == 0) {
                ++flat;
                if (CountDifferent(plain, smoothed, x, y, x + 1, y + 1, 1) > 0) ++flatChanged;
                continue;
            }
            const double c = Coverage(poly, x, y);
            if (c <= 0.02 || c >= 0.98) continue;
            ++edgePixels;
            if (s > 0.02f && s < 0.98f) ++newShades;
            errPlain += std::fabs(p - c);
            errSmoothed += std::fabs(s - c);
        }
    errPlain /= std::max(edgePixels, 1);
    errSmoothed /= std::max(edgePixels, 1);
    std::printf("edge pixels %d, new shades %d, coverage error %.3f -> %.3f, flat pixels changed %d of %d\n",
                edgePixels, newShades, errPlain, errSmoothed, flatChanged, flat);
    EXPECT_EQ(plainShades, 0) << "the unfiltered edge is aliased: only black and white";
    EXPECT_GT(edgePixels, 1000);
    EXPECT_GT(newShades, edgePixels / 2) << "most edge pixels take intermediate values";
    EXPECT_LT(errSmoothed, 0.7 * errPlain) << "and those values are nearer the true coverage";
    EXPECT_GT(flat, plain.width * plain.height / 2);
    EXPECT_EQ(flatChanged, 0) << "flat regions stay within 1/255";

    Fxaa::IsEnabled = false;
    EXPECT_EQ(CountDifferent(Render(), plain, 0, 0, kWidth, kHeight), 0) << "switched off: a plain copy";
    Fxaa::IsEnabled = true;
    fxaa.enabled = false;
    EXPECT_EQ(CountDifferent(Render(), plain, 0, 0, kWidth, kHeight), 0) << "disabled component: untouched";
    fxaa.enabled = true;
    EXPECT_EQ(CountDifferent(Render(), smoothed, 0, 0, kWidth, kHeight), 0) << "back on: the same result";
}

class AmbientOcclusionScene : public CameraEffects {
protected:
    // Floor at y = 0, back wall at z = 3, left wall at x = -1.5, and a pillar 1.2 m in front of
    // the back wall, all unlit mid grey: every shade in the picture comes from the effect.
    void Build() {
        auto grey = UnlitMaterial(0.7f);
        AddBox({0, -0.1f, 1}, {5, 0.2f, 6}, grey);
        AddBox({0, 1.5f, 3.1f}, {5, 3, 0.2f}, grey);
        AddBox({-1.6f, 1.5f, 1}, {0.2f, 3, 6}, grey);
        AddBox({0.9f, 1.5f, 1.6f}, {0.3f, 3, 0.3f}, grey);
        cam = &AddCamera({0.6f, 1.4f, -1.8f}, {-0.4f, 0.6f, 3});
    }
    float Lum(const FrameImage& img, Vec3 world, int r = 2) {
        const Pixel p = ToPixel(*cam, world, img);
        return Mean(img, p.x, p.y, r).lum();
    }
    Camera* cam = nullptr;
};

TEST_F(AmbientOcclusionScene, CreasesDarkenOpenWallsAndSilhouettesDoNot) {
    Build();
    const FrameImage plain = Render();
    auto& ao = cam->gameObject().AddComponent<AmbientOcclusion>();
    const FrameImage occluded = Render();
    ASSERT_TRUE(WritePng("camera_effects_ao_off.png", plain));
    ASSERT_TRUE(WritePng("camera_effects_ao_on.png", occluded));

    struct Probe {
        const char* what;
        Vec3 at;
        float minDarkening, maxDarkening;
    };
    // Darkening = plain − occluded luma; plain is 0.7 everywhere on the geometry.
    const Probe probes[] = {
        {"floor meets back wall", {0.0f, 0.03f, 2.97f}, 0.08f, 0.7f},
        {"left wall meets back wall", {-1.47f, 1.6f, 2.97f}, 0.08f, 0.7f},
        {"three-way corner", {-1.46f, 0.04f, 2.96f}, 0.15f, 0.7f},
        {"open back wall", {-0.5f, 2.2f, 3.0f}, 0.0f, 0.02f},
        {"open floor", {-0.4f, 0.0f, 0.6f}, 0.0f, 0.02f},
        // The pillar stands 1.05 m in front of the wall (beyond the 0.5 m radius): the wall
        // right beside its silhouette stays open, and so does the pillar's own face.
        {"wall beside the pillar", {0.65f, 2.0f, 3.0f}, 0.0f, 0.03f},
        {"pillar face", {0.85f, 2.0f, 1.45f}, 0.0f, 0.02f},
    };
    for (const Probe& p : probes) {
        const float before = Lum(plain, p.at), after = Lum(occluded, p.at);
        std::printf("%-26s %.3f -> %.3f\n", p.what, before, after);
        EXPECT_NEAR(before, 0.7f, 0.01f) << p.what << ": the probe is on the geometry";
        EXPECT_GE(before - after, p.minDarkening) << p.what;
        EXPECT_LE(before - after, p.maxDarkening) << p.what;
    }
    // The darkening fades with distance from the crease.
    EXPECT_LT(Lum(occluded, {0.0f, 0.03f, 2.97f}), Lum(occluded, {0.0f, 0.25f, 2.97f}));
    EXPECT_LT(Lum(occluded, {0.0f, 0.25f, 2.97f}), Lum(occluded, {0.0f, 0.8f, 2.97f}));

    // Every variant (taps, full resolution) still darkens the crease and nothing else much.
    struct Variant {
        int samples;
        bool half;
    };
    for (Variant v : {Variant{6, true}, Variant{12, true}, Variant{8, false}}) {
        ao.samples = v.samples;
        ao.halfResolution = v.half;
        const FrameImage img = Render();
        const float crease = Lum(plain, {0.0f, 0.03f, 2.97f}) - Lum(img, {0.0f, 0.03f, 2.97f});
        const float open = Lum(plain, {-0.5f, 2.2f, 3.0f}) - Lum(img, {-0.5f, 2.2f, 3.0f});
        std::printf("%d taps, %s: crease %.3f open %.3f\n", v.samples, v.half ? "half" : "full", crease, open);
        EXPECT_GT(crease, 0.08f) << v.samples << (v.half ? " half" : " full");
        EXPECT_LT(open, 0.02f) << v.samples << (v.half ? " half" : " full");
    }
    ao.samples = 8;
    ao.halfResolution = true;

    // Intensity scales the effect; off (component or intensity) leaves the picture untouched.
    ao.intensity = 0.4f;
    const float halfCrease = Lum(plain, {0.0f, 0.03f, 2.97f}) - Lum(Render(), {0.0f, 0.03f, 2.97f});
    const float fullCrease = Lum(plain, {0.0f, 0.03f, 2.97f}) - Lum(occluded, {0.0f, 0.03f, 2.97f});
    EXPECT_NEAR(halfCrease, fullCrease * 0.5f, fullCrease * 0.2f);
    ao.intensity = 0;
    EXPECT_EQ(CountDifferent(Render(), plain, 0, 0, kWidth, kHeight), 0);
    ao.intensity = 0.8f;
    ao.enabled = false;
    EXPECT_EQ(CountDifferent(Render(), plain, 0, 0, kWidth, kHeight), 0);
}

TEST_F(AmbientOcclusionScene, ReadsTheCameraDepthWhereverItSitsInTheChain) {
    Build();
    // Behind another effect, the occlusion's source is a colour-only temporary.
    cam->gameObject().AddComponent<Fxaa>();
    auto& ao = cam->gameObject().AddComponent<AmbientOcclusion>();
    const FrameImage both = Render();
    ao.enabled = false;
    const FrameImage fxaaOnly = Render();
    const Pixel crease = ToPixel(*cam, {0.0f, 0.03f, 2.97f}, both);
    EXPECT_GT(Mean(fxaaOnly, crease.x, crease.y, 2).lum() - Mean(both, crease.x, crease.y, 2).lum(), 0.08f);
}
