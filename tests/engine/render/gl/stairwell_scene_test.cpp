// The stairwell corridor: flashlight with a shadow-casting pillar, a dissolving creature, one
// seen through the far wall, dirty and bloody walls, a world-space label and a colour-grading
// pass. Each check compares rendered pixels at projected world points; the frame is written
// to stairwell_scene.png in the test's build folder.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/marching_cubes.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/procedural/sdf.h"
#include "engine/render/procedural/texture_builders.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/text/font_atlas.h"
#include "engine/render/text/text_mesh.h"
#include "gl_fixture.h"

using namespace ostrel;
using namespace render_test;
namespace proc = ostrel::procedural;

namespace {

// Grading pass hung on the camera object. OnRenderImage copies src to dst through the
// Ostrel/PostProcess material, whose values the tests change between frames, and counts its runs
// so that a test can tell a frame that was graded from one that was not.
class GradeEffect : public Component {
public:
    GradeEffect() { hasImageEffect = true; }
    MaterialPtr material = std::make_shared<Material>("Ostrel/PostProcess");
    int calls = 0;
    void OnRenderImage(RenderTexture& src, RenderTexture& dst) override {
        ++calls;
        Graphics::Blit(src, dst, material.get());
    }
};

// Builds the creature on the first call and hands the same mesh to every later caller, so both
// creatures share one geometry and changing it for one would change the other. The distance field
// is torso and head, then mirrored arms and legs, each merged with a smooth blend before the whole
// is displaced and polygonised.
MeshPtr CreatureMesh() {
    static MeshPtr mesh = [] {
        using proc::Sdf;
        // The torso spans y 0.55 to 1.45 and the head 1.43 to 1.77: they overlap by only 0.02, and
        // the 0.12 blend makes a neck of it.
        Sdf body = Sdf::SmoothUnion(Sdf::Ellipsoid({0, 1.0f, 0}, {0.28f, 0.45f, 0.2f}),
                                    Sdf::Sphere({0, 1.6f, 0.02f}, 0.17f), 0.12f);
        body = Sdf::SmoothUnion(body, Sdf::RoundCone({-0.22f, 1.3f, 0}, {-0.42f, 0.55f, 0.1f}, 0.08f, 0.04f), 0.08f);
        body = Sdf::SmoothUnion(body, Sdf::RoundCone({0.22f, 1.3f, 0}, {0.42f, 0.55f, 0.1f}, 0.08f, 0.04f), 0.08f);
        // The legs end at y = 0, so an object placed at floor height stands on the floor, its feet
        // sinking by about their 0.05 radius.
        body = Sdf::SmoothUnion(body, Sdf::RoundCone({-0.12f, 0.7f, 0}, {-0.16f, 0.0f, 0}, 0.1f, 0.05f), 0.08f);
        body = Sdf::SmoothUnion(body, Sdf::RoundCone({0.12f, 0.7f, 0}, {0.16f, 0.0f, 0}, 0.1f, 0.05f), 0.08f);
        return proc::Polygonise(body.Displaced(0.015f, 9.0f, 7), 40);
    }();
    return mesh;
}

// Handles into the scene that BuildScene made. The raw pointers own nothing. The two materials are
// each used by several boxes, so one SetFloat on `wall` alters all four walls.
struct StairScene {
    Camera* camera = nullptr;
    Light* flashlight = nullptr;
    MaterialPtr wall, concrete;
    MeshRenderer* creature = nullptr;
    MeshRenderer* hidden = nullptr;  // behind the far wall
    TextMesh* label = nullptr;
    GradeEffect* effect = nullptr;
};

// The size goes into the mesh and not into the transform's scale; the box is built around its own
// origin and then moved, so `center` is the middle of the box, not its base.
MeshRenderer& AddBox(Vec3 center, Vec3 size, MaterialPtr mat) {
    auto& go = GameObject::Create("Box");
    proc::BoxDesc d;
    d.size = size;
    d.uvScale = {0.5f, 0.5f};
    auto& r = go.AddComponent<MeshRenderer>(proc::Box(d), mat);
    go.transform().SetPosition(center);
    return r;
}

// Places a creature with its origin, at the feet, on `pos`. The base material is made once, but
// each renderer then takes its own instance, which is what later sharedMaterial() calls on it are
// meant to reach.
MeshRenderer& AddCreature(Vec3 pos) {
    static MaterialPtr shared = [] {
        auto m = std::make_shared<Material>("Ostrel/Creature");
        m->SetColor("_Color", {0.78f, 0.72f, 0.66f});
        m->SetColor("_RimColor", {0.05f, 0.05f, 0.06f});
        return m;
    }();
    auto& go = GameObject::Create("Creature");
    go.transform().SetPosition(pos);
    // A half turn: the hands, modelled at z = +0.1, now reach towards −z, where the camera stands.
    go.transform().SetEulerAngles({0, 180, 0});
    auto& r = go.AddComponent<MeshRenderer>(CreatureMesh(), shared);
    r.material();  // each creature fades on its own copy
    return r;
}

// Builds the same corridor for both tests. The world points they sample are worked out by hand
// from the positions here, so moving a box, the pillar or a light means recomputing those points.
StairScene BuildScene() {
    StairScene s;
    auto& rs = RenderSettings::current();
    rs.fogDensity = 0.08f;
    rs.fogEndDistance = 0;

    s.concrete = std::make_shared<Material>("Ostrel/Lit");
    s.concrete->SetTexture("_MainTex", proc::MakeConcreteTexture(256, 3));
    s.concrete->SetColor("_Color", {0.75f, 0.75f, 0.75f});
    s.concrete->SetFloat("_DetailStrength", 0.6f);
    s.wall = std::make_shared<Material>("Ostrel/Lit");
    s.wall->SetTexture("_MainTex", proc::MakePaintedWallTexture(256, 4));
    s.wall->SetTexture("_DirtTex", proc::MakeGrimeTexture(256, 5));
    s.wall->SetTexture("_BloodTex", proc::MakeBloodTexture(256, 6));
    // Both overlays start half on, so that setting them to 0 later has a visible effect to
    // measure.
    s.wall->SetFloat("_BlendAmount", 0.5f);
    s.wall->SetFloat("_BloodAmount", 0.5f);

    // The slabs are 0.2 thick and centred 0.1 outside the room, so the inner faces lie on round
    // numbers: floor y = 0, ceiling y = 3, side walls x = ±1.5, end walls z = −1 and z = 10. The
    // long pieces run from z = −2 to 12, past the far wall, which leaves an enclosed space for the
    // hidden creature.
    AddBox({0, -0.1f, 5}, {3.0f, 0.2f, 14}, s.concrete);            // floor
    AddBox({0, 3.1f, 5}, {3.0f, 0.2f, 14}, s.concrete);             // ceiling
    AddBox({-1.6f, 1.5f, 5}, {0.2f, 3.0f, 14}, s.wall);             // left wall
    AddBox({1.6f, 1.5f, 5}, {0.2f, 3.0f, 14}, s.wall);              // right wall
    AddBox({0, 1.5f, 10.1f}, {3.0f, 3.0f, 0.2f}, s.wall);           // far wall
    AddBox({0, 1.5f, -1.1f}, {3.0f, 3.0f, 0.2f}, s.wall);           // wall behind the camera
    AddBox({-0.3f, 1.5f, 3.0f}, {0.35f, 3.0f, 0.35f}, s.concrete);  // the pillar
    proc::StairFlightDesc flight;
    flight.uvScale = {0.5f, 0.5f};
    auto& stairs = GameObject::Create("Stairs");
    stairs.AddComponent<MeshRenderer>(proc::StairFlight(flight), s.concrete);
    stairs.transform().SetPosition({-0.75f, 0, 7.0f});

    auto& camGo = GameObject::Create("Main Camera");
    camGo.SetTag("MainCamera");
    camGo.transform().SetPosition({0, 1.6f, -0.6f});
    camGo.transform().SetEulerAngles({12, 0, 0});
    s.camera = &camGo.AddComponent<Camera>();
    s.camera->fieldOfView = 65;
    s.camera->nearClipPlane = 0.05f;
    s.camera->farClipPlane = 100;
    s.effect = &camGo.AddComponent<GradeEffect>();
    auto& fx = *s.effect->material;
    fx.SetFloat("_Brightness", 1.1f);
    fx.SetFloat("_Saturation", 0.75f);
    fx.SetFloat("_Contrast", 1.2f);
    fx.SetColor("_Tint", {1, 0.9f, 0.85f, 1});
    fx.SetFloat("_VignetteIntensity", 0.35f);
    fx.SetFloat("_VignetteRadius", 0.75f);
    fx.SetFloat("_yScanline", 0.3f);
    fx.SetFloat("_xScanline", 0.7f);

    // The flashlight, held off to the left so the pillar's shadow falls visibly beside it.
    auto& lightGo = GameObject::Create("Flashlight");
    // The shadow point checked on the floor follows from this position. The ray from (−1, 1.7, 0)
    // through the pillar's axis at (−0.3, 0.5, 3) drops 1.2 on the way and needs 1.7 to reach the
    // floor, a factor of 1.417: it lands at x = −1 + 0.7 · 1.417 = −0.008, z = 3 · 1.417 = 4.25.
    lightGo.transform().SetPosition({-1.0f, 1.7f, 0});
    lightGo.transform().SetForward(Vec3{1.2f, 1.0f, 8} - Vec3{-1.0f, 1.7f, 0});
    s.flashlight = &lightGo.AddComponent<Light>();
    s.flashlight->type = LightType::Spot;
    s.flashlight->spotAngle = 50;
    s.flashlight->range = 20;
    s.flashlight->intensity = 3;
    s.flashlight->color = {1, 0.95f, 0.85f};
    s.flashlight->shadows = LightShadows::Soft;

    s.creature = &AddCreature({0.75f, 0, 6.0f});
    s.creature->sharedMaterial()->SetFloat("_FadeAmount", 0.5f);

    // Behind the far wall, lit by its own lamp: hidden unless drawn see-through.
    s.hidden = &AddCreature({0.9f, 0, 11.2f});
    // Stands between the far wall's back face at z = 10.2 and the creature at 11.2, so it lights
    // the side turned to the camera.
    auto& lamp = GameObject::Create("Lamp");
    lamp.transform().SetPosition({0.9f, 1.4f, 10.6f});
    auto& l = lamp.AddComponent<Light>();
    l.range = 4;
    l.intensity = 3;
    l.color = {1, 0.85f, 0.6f};

    auto& labelGo = GameObject::Create("Label");
    // 3 cm in front of the far wall's face at z = 10, so the wall does not cover the text.
    labelGo.transform().SetPosition({0.5f, 2.6f, 9.97f});
    // Mixes Cyrillic, accented Latin and punctuation. The glyph check in the first test repeats
    // this string, so change both together.
    s.label = &labelGo.AddComponent<TextMesh>("Этаж 12 · Piso 12 · ¡Ñandú! ção");
    s.label->fontSize = 0.13f;
    s.label->color = {1, 0.95f, 0.8f};
    s.label->ForceMeshUpdate();
    return s;
}

// Switches queue, depth writing and depth test as one: drawn late, the creature must also ignore
// the wall's depth to appear. Turning it off writes fixed values and does not bring back whatever
// the material held before.
void SetSeeThrough(Material& m, bool on) {
    m.renderQueue = on ? 4000 : 2000;
    m.SetInt("_ZWriteControl", on ? 0 : 1);
    m.SetInt("_ZTestControl", on ? 8 : 4);
}

// Pixel rectangle with x1 and y1 exclusive, as CountDifferent is given them for a whole frame (0,
// 0, kWidth, kHeight).
struct Rect {
    int x0, y0, x1, y1;
};
// Screen box around a world box, found by projecting its eight corners. It starts inside out (x0 =
// width, x1 = 0) so that the first corner sets the edges. It neither clips to the image nor
// handles corners behind the camera, so the box should lie in front of it and in view.
Rect ScreenRect(const Camera& cam, const Bounds& b, const FrameImage& img) {
    Rect r{img.width, img.height, 0, 0};
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the sign on x, y and z: i = 5 is the corner (+x, −y, +z).
        const Vec3 c = b.center + Vec3{(i & 1) ? b.extents.x : -b.extents.x, (i & 2) ? b.extents.y : -b.extents.y,
                                       (i & 4) ? b.extents.z : -b.extents.z};
        const Pixel p = ToPixel(cam, c, img);
        r.x0 = std::min(r.x0, p.x);
        r.y0 = std::min(r.y0, p.y);
        r.x1 = std::max(r.x1, p.x + 1);
        r.y1 = std::max(r.y1, p.y + 1);
    }
    return r;
}

}  // namespace

class StairwellScene : public GlTest {};

// `full` is the reference for nearly every check, so each step that switches something off or
// alters a material has to put it back before the next one. A state left changed would show up as
// a difference in a later, unrelated comparison.
TEST_F(StairwellScene, FlashlightConeShadowCreaturesOverlaysLabelAndEffectShowAsExpected) {
    StairScene s = BuildScene();
    FrameImage full = Render();
    ASSERT_EQ(full.width, kWidth);
    ASSERT_TRUE(WritePng("stairwell_scene.png", full));
    EXPECT_GT(s.effect->calls, 0);
    const auto* stats = &h.engine().FindModule<RenderModule>()->lastFrameStats();
    EXPECT_TRUE(stats->shadowMap);
    // The flashlight and the lamp: the lamp counts although it stands behind the far wall.
    EXPECT_EQ(stats->lights, 2);

    // The cone on the floor is far brighter than a wall outside it (ambient only).
    const Pixel litFloor = ToPixel(*s.camera, {0.6f, 0, 4.25f}, full);
    const Pixel unlitWall = ToPixel(*s.camera, {-1.5f, 2.6f, 1.2f}, full);
    const float lit = Mean(full, litFloor.x, litFloor.y, 4).lum();
    const float unlit = Mean(full, unlitWall.x, unlitWall.y, 4).lum();
    std::printf("cone %.3f unlit wall %.3f\n", lit, unlit);
    // The ratio alone would also pass on an almost black picture (0.010 against 0.001), hence this
    // floor.
    EXPECT_GT(lit, 0.1f);
    EXPECT_GT(lit, 5 * unlit);

    // The pillar's shadow on the floor (from the light through the pillar at 0.5 m height)
    // is dark between two lit floor patches at the same depth.
    const Pixel shadow = ToPixel(*s.camera, {-0.008f, 0, 4.25f}, full);
    // Both reference patches are clear of the pillar, which covers x −0.475 to −0.125: the rays to
    // them cross its depth, z = 3, at about x = −0.72 and x = 0.13.
    const Pixel litLeft = ToPixel(*s.camera, {-0.6f, 0, 4.25f}, full);
    const float shadowLum = Mean(full, shadow.x, shadow.y, 3).lum();
    // The shadow point lies about midway between the two patches, so their average estimates what
    // it would receive unshadowed, with the light's falloff across the floor evened out. With 0.30
    // and 0.20 around it, the shadow must stay below 0.0875.
    const float neighbours = 0.5f * (Mean(full, litLeft.x, litLeft.y, 3).lum() + lit);
    std::printf("shadow %.3f lit neighbours %.3f\n", shadowLum, neighbours);
    EXPECT_LT(shadowLum, 0.35f * neighbours);

    // A fully faded creature leaves no pixel of itself (nor its shadow); half faded it shows.
    const Rect cr = ScreenRect(*s.camera, s.creature->worldBounds(), full);
    s.creature->gameObject().SetActive(false);
    FrameImage without = Render();
    s.creature->gameObject().SetActive(true);
    s.creature->sharedMaterial()->SetFloat("_FadeAmount", 1.0f);
    FrameImage gone = Render();
    // Compared over the whole frame because the creature's shadow can fall outside its own
    // rectangle.
    EXPECT_EQ(CountDifferent(gone, without, 0, 0, kWidth, kHeight), 0);
    const int shown = CountDifferent(full, without, cr.x0, cr.y0, cr.x1, cr.y1, 8);
    const int area = (cr.x1 - cr.x0) * (cr.y1 - cr.y0);
    std::printf("creature at fade 0.5 changes %d of %d pixels\n", shown, area);
    // Only a twentieth is asked for: the rectangle encloses a box around a thin figure, and at 0.5
    // part of the figure is dissolved.
    EXPECT_GT(shown, area / 20);
    // Back to the value `full` was drawn with; the exact comparisons below depend on it.
    s.creature->sharedMaterial()->SetFloat("_FadeAmount", 0.5f);

    // The creature behind the far wall is hidden in the ordinary pass and shows through the
    // wall in the overlay queue with depth test "always".
    const Rect hr = ScreenRect(*s.camera, s.hidden->worldBounds(), full);
    s.hidden->gameObject().SetActive(false);
    FrameImage noHidden = Render();
    s.hidden->gameObject().SetActive(true);
    EXPECT_EQ(CountDifferent(full, noHidden, hr.x0, hr.y0, hr.x1, hr.y1), 0) << "occluded by the wall";
    // Works on this creature's own material, so the visible one keeps its ordinary depth test.
    SetSeeThrough(*s.hidden->material(), true);
    FrameImage seeThrough = Render();
    ASSERT_TRUE(WritePng("stairwell_see_through.png", seeThrough));
    const int through = CountDifferent(seeThrough, noHidden, hr.x0, hr.y0, hr.x1, hr.y1, 8);
    std::printf("see-through creature changes %d of %d pixels\n", through, (hr.x1 - hr.x0) * (hr.y1 - hr.y0));
    EXPECT_GT(through, (hr.x1 - hr.x0) * (hr.y1 - hr.y0) / 10);
    // Undone before the label check, which compares a new frame with `full` again.
    SetSeeThrough(*s.hidden->material(), false);

    // The label's glyphs are all in the atlas (no fallback boxes) and draw as text: many
    // changed pixels, but far from a filled block.
    for (char32_t cp : std::u32string(U"Этаж 12 · Piso 12 · ¡Ñandú! ção"))
        EXPECT_TRUE(s.label->fontAtlas().HasGlyph(cp)) << uint32_t(cp);
    const Rect lr = ScreenRect(*s.camera, s.label->meshRenderer()->worldBounds(), full);
    s.label->gameObject().SetActive(false);
    FrameImage noLabel = Render();
    s.label->gameObject().SetActive(true);
    const int labelArea = (lr.x1 - lr.x0) * (lr.y1 - lr.y0);
    const int ink = CountDifferent(full, noLabel, lr.x0, lr.y0, lr.x1, lr.y1, 12);
    std::printf("label %dx%d px, %d inked\n", lr.x1 - lr.x0, lr.y1 - lr.y0, ink);
    EXPECT_GT(lr.x1 - lr.x0, 70) << "the label spans a readable width";
    // Ink must stay between a twelfth and seven tenths of the rectangle: for 120 × 10 pixels, more
    // than 100 and fewer than 840. Empty text fails the first bound, solid blocks the second.
    EXPECT_GT(ink, labelArea / 12);
    EXPECT_LT(ink, labelArea * 7 / 10);

    // Dirt and blood at 0.5 change the walls; at 0 the same walls are cleaner and brighter.
    s.wall->SetFloat("_BlendAmount", 0);
    s.wall->SetFloat("_BloodAmount", 0);
    FrameImage clean = Render();
    const Pixel a = ToPixel(*s.camera, {1.5f, 2.2f, 2.0f}, full);
    const Pixel b = ToPixel(*s.camera, {1.5f, 0.4f, 8.0f}, full);
    // The two points are opposite corners of a patch on the right wall's inner face, x = 1.5.
    // Sorting the coordinates gives a valid rectangle whichever way they project.
    const Rect wr{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    const int wallArea = (wr.x1 - wr.x0) * (wr.y1 - wr.y0);
    const int changed = CountDifferent(full, clean, wr.x0, wr.y0, wr.x1, wr.y1, 6);
    std::printf("overlays change %d of %d right-wall pixels\n", changed, wallArea);
    EXPECT_GT(changed, wallArea / 10);
}

// First bounds the colour left in a desaturated frame, then disables the effect and checks that
// frames repeat exactly, that the pass is no longer called and that the colour is back.
TEST_F(StairwellScene, ImageEffectRunsEveryFrameAndWithoutItThePictureIsUntouched) {
    StairScene s = BuildScene();
    s.effect->material->SetFloat("_Saturation", 0.0f);
    FrameImage grey = Render();
    // Largest gap between neighbouring channels, sampled on every seventh pixel both ways. The
    // tint (1, 0.9, 0.85) alone parts a white pixel by 0.10 and 0.05. Red against blue is not
    // measured, and there the gap would be 0.15.
    float maxChroma = 0;
    for (int y = 0; y < grey.height; y += 7)
        for (int x = 0; x < grey.width; x += 7) {
            const Rgb p = At(grey, x, y);
            maxChroma = std::max({maxChroma, std::fabs(p.r - p.g), std::fabs(p.g - p.b)});
        }
    // Only the warm tint separates the channels of a fully desaturated picture.
    EXPECT_LT(maxChroma, 0.16f);

    s.effect->enabled = false;
    FrameImage plain = Render();
    // The exact zero-difference checks in both tests rest on this: two renders of an unchanged
    // scene must match in every pixel.
    FrameImage plainAgain = Render();
    EXPECT_EQ(CountDifferent(plain, plainAgain, 0, 0, kWidth, kHeight), 0) << "frames are deterministic";
    // Read after the effect was disabled, so one further frame must leave the count where it is.
    const int calls = s.effect->calls;
    Render();
    EXPECT_EQ(s.effect->calls, calls);
    // Same measure on the same grid as for the grey frame, so the two maxima can be compared
    // directly.
    float plainChroma = 0;
    for (int y = 0; y < plain.height; y += 7)
        for (int x = 0; x < plain.width; x += 7) {
            const Rgb p = At(plain, x, y);
            plainChroma = std::max({plainChroma, std::fabs(p.r - p.g), std::fabs(p.g - p.b)});
        }
    EXPECT_GT(plainChroma, maxChroma) << "green paint and blood keep their colour without the pass";
}
