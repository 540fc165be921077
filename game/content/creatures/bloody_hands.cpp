// game/content/creatures/bloody_hands.cpp — the hand-print relief and its arrangement.
#include "game/content/creatures/bloody_hands.h"

#include <algorithm>
#include <memory>

#include "engine/render/procedural/marching_cubes.h"
#include "engine/render/procedural/noise.h"
#include "engine/render/procedural/sdf.h"
#include "game/content/creatures/creature_rig.h"

namespace kelvane::content {

using namespace ostrel;
using procedural::Sdf;

namespace {

// The print is modelled as a slab 2.4 cm thick (thick enough for 8 mm cells to catch) and
// squashed to a few millimetres afterwards.
constexpr float kDepth = 0.012f;
constexpr float kSquash = 0.15f;

Sdf Flat(Vec3 a, Vec3 b, float r) {
    // A capsule squashed onto the wall: the field of a flat stroke of paint.
    return Sdf::Intersection(Sdf::Capsule(a, b, r), Sdf::Box({0, 0, 0}, {1, 1, kDepth}));
}

MeshPtr MakePrint() {
    // Palm and five long fingers (the thumb to the right of a left hand seen from the front).
    Sdf s = Sdf::Intersection(Sdf::Ellipsoid({0, 0, 0}, {0.05f, 0.065f, 0.02f}), Sdf::Box({0, 0, 0}, {1, 1, kDepth}));
    const float baseX[4] = {-0.036f, -0.013f, 0.011f, 0.034f};
    const float len[4] = {0.17f, 0.22f, 0.23f, 0.2f};
    const float lean[4] = {-0.35f, -0.12f, 0.08f, 0.28f};
    for (int f = 0; f < 4; ++f) {
        const Vec3 a{baseX[f], 0.05f, 0};
        const Vec3 b = a + Vec3::Normalize({lean[f], 1, 0}) * len[f];
        s = Sdf::SmoothUnion(s, Flat(a, b, 0.0085f), 0.01f);
    }
    s = Sdf::SmoothUnion(s, Flat({0.045f, -0.01f, 0}, {0.11f, 0.06f, 0}, 0.011f), 0.012f);
    // Dragged down: the palm smeared out under itself, thinning, and drips running from it.
    s = Sdf::SmoothUnion(s, Flat({0, -0.02f, 0}, {-0.01f, -0.2f, 0}, 0.04f), 0.03f);
    s = Sdf::SmoothUnion(s, Flat({-0.01f, -0.2f, 0}, {-0.015f, -0.3f, 0}, 0.02f), 0.03f);
    const float dripX[4] = {-0.035f, -0.005f, 0.02f, 0.04f};
    const float dripLen[4] = {0.22f, 0.38f, 0.16f, 0.27f};
    for (int k = 0; k < 4; ++k) {
        const Vec3 top{dripX[k], -0.18f, 0};
        s = Sdf::SmoothUnion(s, Flat(top, top + Vec3{0.004f, -dripLen[k], 0}, 0.0065f), 0.01f);
        s = Sdf::SmoothUnion(s,
                             Sdf::Intersection(Sdf::Sphere(top + Vec3{0.004f, -dripLen[k], 0}, 0.0095f),
                                               Sdf::Box({0, 0, 0}, {1, 1, kDepth})),
                             0.004f);
    }
    s = s.Displaced(0.0012f, 60.0f, 2101);
    procedural::PolygoniseSettings ps;
    // The flattening boxes make the field's own bounds far too large: the print's own extent.
    const Bounds box = Bounds::FromMinMax({-0.16f, -0.66f, -0.03f}, {0.2f, 0.33f, 0.03f});
    ps.resolution = 100;  // 1 cm cells: the fingers stay whole
    MeshPtr m = procedural::Polygonise(s, box, ps);
    m->name = "HandPrint";
    // Squashed onto the wall; the back half lies inside it, so only the relief shows.
    for (Vec3& p : m->positions) p.z = p.z * kSquash - kDepth * kSquash * 0.7f;
    for (Vec3& n : m->normals) n = Vec3::Normalize({n.x * kSquash, n.y * kSquash, n.z});
    // The back of the slab lies in the wall and is never seen: drop it.
    auto& tris = m->subMeshes[0];
    std::vector<uint32_t> kept;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const Vec3 a = m->positions[tris[t]], b = m->positions[tris[t + 1]], c = m->positions[tris[t + 2]];
        if (Vec3::Cross(b - a, c - a).z < 0.25f * Vec3::Cross(b - a, c - a).Length())
            kept.insert(kept.end(), {tris[t], tris[t + 1], tris[t + 2]});
    }
    tris = std::move(kept);
    // Fresh and dark where the hand pressed, browner and thinner down the smear and drips.
    PaintVertices(*m, [](Vec3 p, Vec3) {
        const float dried = std::clamp((-p.y - 0.05f) / 0.4f, 0.0f, 1.0f);
        const float blot = 0.85f + 0.15f * procedural::GradientNoise3(p * 40.0f, 2102);
        return Color::Lerp(Color{1, 1, 1, 1}, Color{0.55f, 0.8f, 0.6f, 1}, dried) * blot;
    });
    m->MarkDirty();
    return m;
}

BloodyHandsModel MakeHands() {
    BloodyHandsModel h;
    h.print = MakePrint();
    auto m = std::make_shared<Material>("Ostrel/Lit");
    m->name = "HandPrintBlood";
    m->SetColor({0.13f, 0.008f, 0.006f, 1});
    m->SetFloat("_Specular", 0.35f);
    m->SetFloat("_Shininess", 36.0f);
    h.material = m;
    // Climbing the wall in a rough line, as if something pulled itself along it.
    h.placements = {{{-0.55f, 1.05f, 0}, -12, 1.0f, false},
                    {{-0.18f, 1.42f, 0}, 8, 1.05f, true},
                    {{0.2f, 1.2f, 0}, -4, 0.95f, false},
                    {{0.55f, 1.62f, 0}, 18, 1.0f, true},
                    {{0.82f, 0.95f, 0}, -25, 0.9f, false}};
    return h;
}

}  // namespace

const BloodyHandsModel& BloodyHands() {
    static const BloodyHandsModel h = MakeHands();
    return h;
}

}  // namespace kelvane::content
