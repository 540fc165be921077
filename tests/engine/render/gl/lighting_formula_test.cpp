// The lit and creature shaders against the lighting formula, pixel by pixel: a wall lit by the
// camera's spot (with a soft rim) and a point light near one end must show ambient × albedo
// (+ emission, + the creature's rim), fogged, where no light reaches, the full sum where one
// does, even faintly in the cone's rim, and the fog colour alone past the fog end. Any shortcut
// for the dark or fogged-out part of the screen has to keep all of these.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/render_settings.h"
#include "gl_fixture.h"

using namespace ostrel;
using namespace render_test;

namespace {

constexpr float kWallFront = 4.9f;  // the wall's face towards the camera (z)
constexpr float kAmbient = 0.1f;
constexpr Vec3 kTint{0.6f, 0.5f, 0.4f};
constexpr Vec3 kTexel{0.5f, 0.8f, 1.0f};  // the wall's texture, one colour all over
constexpr Vec3 kAlbedo{kTint.x * kTexel.x, kTint.y* kTexel.y, kTint.z* kTexel.z};
constexpr Vec3 kEmission{0.03f, 0.0f, 0.05f};
constexpr Vec3 kRim{6.0f, 2.0f, 0.0f};  // strong enough to show where the rim is thin
constexpr Vec3 kFogColor{0.10f, 0.20f, 0.30f};
constexpr float kFogDensity = 0.05f;

struct LightDesc {
    Vec3 position;
    float range, intensity;
    bool spot;  // along +z from the camera: 40° cone, half of its half-angle soft
};
const LightDesc kSpot{{0, 0, 0}, 10.0f, 1.5f, true};
const LightDesc kPoint{{-3.0f, 0, 4.0f}, 2.0f, 0.6f, false};
constexpr float kHalfAngle = 20.0f * 3.14159265f / 180.0f;
constexpr float kSoftness = 0.5f;

struct LitWall {
    Camera* camera = nullptr;
    MaterialPtr material;
};

LitWall Build(const char* shader, float fogEnd) {
    RenderSettings& rs = RenderSettings::current();
    rs.ambientLight = {kAmbient, kAmbient, kAmbient, 1};
    rs.fog = true;
    rs.fogColor = {kFogColor.x, kFogColor.y, kFogColor.z, 1};
    rs.fogDensity = kFogDensity;
    rs.fogEndDistance = fogEnd;

    LitWall s;
    auto& camGo = GameObject::Create("Camera");
    s.camera = &camGo.AddComponent<Camera>();
    s.camera->backgroundColor = {0, 0, 0, 1};

    s.material = std::make_shared<Material>(shader);
    s.material->SetColor("_Color", {kTint.x, kTint.y, kTint.z});
    auto tex = std::make_shared<Texture2D>(4, 4);
    for (size_t i = 0; i < tex->pixels().size(); i += 4) {
        tex->pixels()[i] = uint8_t(std::lround(kTexel.x * 255));
        tex->pixels()[i + 1] = uint8_t(std::lround(kTexel.y * 255));
        tex->pixels()[i + 2] = uint8_t(std::lround(kTexel.z * 255));
        tex->pixels()[i + 3] = 255;
    }
    tex->MarkDirty();
    s.material->SetTexture("_MainTex", tex);
    s.material->SetFloat("_Specular", 0);
    if (s.material->HasProperty("_EmissionColor"))
        s.material->SetColor("_EmissionColor", {kEmission.x, kEmission.y, kEmission.z});
    if (s.material->HasProperty("_RimColor")) s.material->SetColor("_RimColor", {kRim.x, kRim.y, kRim.z});
    procedural::BoxDesc d;
    d.size = {12, 5, 0.2f};
    auto& wall = GameObject::Create("Wall");
    wall.transform().SetPosition({0, 0, kWallFront + 0.1f});
    wall.AddComponent<MeshRenderer>(procedural::Box(d), s.material);

    auto& spot = GameObject::Create("Spot", &camGo.transform()).AddComponent<Light>();
    spot.type = LightType::Spot;
    spot.spotAngle = 40;
    spot.spotSoftness = kSoftness;
    spot.range = kSpot.range;
    spot.intensity = kSpot.intensity;
    auto& pointGo = GameObject::Create("Point");
    pointGo.transform().SetPosition(kPoint.position);
    auto& point = pointGo.AddComponent<Light>();
    point.type = LightType::Point;
    point.range = kPoint.range;
    point.intensity = kPoint.intensity;
    return s;
}

Vec3 Normalized(Vec3 v) { return v / v.Length(); }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// What one light adds at a point of the wall (normal −z): smooth falloff to the range, the
// spot's cone with its smoothstep rim.
float LightAt(const LightDesc& l, Vec3 wp) {
    const Vec3 lv = l.position - wp;
    const float w = std::max(1.0f - lv.SqrLength() / (l.range * l.range), 0.0f);
    const Vec3 L = Normalized(lv);
    float att = w * w * w * w * std::max(Dot({0, 0, -1}, L), 0.0f);
    if (l.spot) {
        const float cosOuter = std::cos(kHalfAngle), cosInner = std::cos(kHalfAngle * (1 - kSoftness));
        const float t = std::clamp((Dot(-L, {0, 0, 1}) - cosOuter) / (cosInner - cosOuter), 0.0f, 1.0f);
        att *= t * t * (3 - 2 * t);
    }
    return l.intensity * att;
}

struct Expected {
    Vec3 colour;
    float lightShare;  // how much of the colour the lights add (0 where none reaches)
};

Expected Shade(Vec3 wp, bool creature, float fogEnd) {
    const float lights = LightAt(kSpot, wp) + LightAt(kPoint, wp);
    Vec3 c = kAlbedo * (kAmbient + lights);
    const float eye = wp.Length();
    if (creature) {
        const float rim = 1 - std::max(Dot({0, 0, -1}, Normalized(-wp)), 0.0f);
        c += kRim * (rim * rim * rim);
    } else {
        c += kEmission;
    }
    const float keep = (fogEnd > 0 && eye >= fogEnd) ? 0.0f : std::exp(-kFogDensity * eye);
    return {kFogColor * (1 - keep) + c * keep, lights};
}

struct Probe {
    const char* where;
    Vec3 point;
    bool lit;  // whether some light reaches it
};
const Probe kProbes[] = {
    {"the beam's centre", {0, 0, kWallFront}, true},
    {"the outer part of the cone's soft rim", {kWallFront * std::tan(0.88f * kHalfAngle), 0, kWallFront}, true},
    {"beside the point light, outside the cone", {-3.0f, -0.3f, kWallFront}, true},
    {"outside the cone, within the spot's range", {2.2f, 0.2f, kWallFront}, false},
    {"outside the cone and every range", {3.6f, -0.5f, kWallFront}, false},
};

}  // namespace

class LightingFormula : public GlTest {
protected:
    void ExpectMatchesFormula(const char* shader, float fogEnd);
    void ExpectFoggedOut(const char* shader);
};

void LightingFormula::ExpectMatchesFormula(const char* shader, float fogEnd) {
    const LitWall s = Build(shader, fogEnd);
    FrameImage img = Render();
    const bool creature = std::string(shader) == "Ostrel/Creature";
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(std::string(shader) + ", " + p.where);
        const Expected e = Shade(p.point, creature, fogEnd);
        EXPECT_EQ(e.lightShare > 0.01f, p.lit) << "the probe is where it should be";
        const Pixel px = ToPixel(*s.camera, p.point, img);
        ASSERT_TRUE(px.x > 0 && px.x < img.width && px.y > 0 && px.y < img.height);
        const Rgb got = At(img, px.x, px.y);
        // 8-bit rounding and the pixel centre being a little off the probe's point.
        const float tol = 2.5f / 255.0f;
        EXPECT_NEAR(got.r, e.colour.x, tol);
        EXPECT_NEAR(got.g, e.colour.y, tol);
        EXPECT_NEAR(got.b, e.colour.z, tol);
    }
}

TEST_F(LightingFormula, LitAndUnlitPixelsOfAWallFollowTheLightingFormula) { ExpectMatchesFormula("Ostrel/Lit", 30.0f); }

TEST_F(LightingFormula, ACreatureOutOfReachKeepsItsAmbientLightAndRim) {
    ExpectMatchesFormula("Ostrel/Creature", 30.0f);
}

// The wall is 4.9–6.4 m from the eye: fully fogged at a 4.5 m end, lit parts and emission
// included.
void LightingFormula::ExpectFoggedOut(const char* shader) {
    const LitWall s = Build(shader, 4.5f);
    FrameImage img = Render();
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(std::string(shader) + ", " + p.where);
        const Pixel px = ToPixel(*s.camera, p.point, img);
        const Rgb got = At(img, px.x, px.y);
        EXPECT_NEAR(got.r, kFogColor.x, 0.6f / 255.0f);
        EXPECT_NEAR(got.g, kFogColor.y, 0.6f / 255.0f);
        EXPECT_NEAR(got.b, kFogColor.z, 0.6f / 255.0f);
    }
}

TEST_F(LightingFormula, PastTheFogEndAWallIsTheFogColourAlone) { ExpectFoggedOut("Ostrel/Lit"); }

TEST_F(LightingFormula, PastTheFogEndACreatureIsTheFogColourAlone) { ExpectFoggedOut("Ostrel/Creature"); }

TEST_F(LightingFormula, AFogEndAcrossTheWallCutsItWhereItLies) {
    // At 5.5 m the beam's centre and its rim stay, the probes farther out are fogged out.
    ExpectMatchesFormula("Ostrel/Lit", 5.5f);
}
