// game/content/creatures/bloody_hands.cpp — the hand-print relief and its arrangement.
#include "game/content/creatures/bloody_hands.h"

#include <memory>

#include "engine/render/procedural/marching_cubes.h"
#include "engine/render/procedural/sdf.h"
#include "engine/render/procedural/texture_builders.h"
#include "game/content/creatures/creature_rig.h"

namespace kelvane::content {

using namespace ostrel;
using procedural::Sdf;

namespace {

constexpr float kDepth = 0.0025f;  // half thickness of the relief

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
        s = Sdf::SmoothUnion(s, Flat(top, top + Vec3{0.004f, -dripLen[k], 0}, 0.0045f), 0.01f);
        s = Sdf::SmoothUnion(s, Sdf::Intersection(Sdf::Sphere(top + Vec3{0.004f, -dripLen[k], 0}, 0.008f),
                                                  Sdf::Box({0, 0, 0}, {1, 1, kDepth})), 0.004f);
    }
    s = s.Displaced(0.0012f, 60.0f, 2101);
    procedural::PolygoniseSettings ps;
    Bounds box = s.bounds();
    box.extents += Vec3{0.01f, 0.01f, 0.004f};
    ps.resolution = 150;
    MeshPtr m = procedural::Polygonise(s, box, ps);
    m->name = "HandPrint";
    // The back half lies inside the wall; push the print out so only the relief shows.
    for (Vec3& p : m->positions) p.z -= kDepth * 0.8f;
    BoxMapUVs(*m, 3.0f);
    m->MarkDirty();
    return m;
}

BloodyHandsModel MakeHands() {
    BloodyHandsModel h;
    h.print = MakePrint();
    auto m = std::make_shared<Material>("Ostrel/Lit");
    m->name = "HandPrintBlood";
    m->SetColor({0.32f, 0.02f, 0.015f, 1});
    m->SetMainTexture(procedural::MakeBloodTexture(128, 23));
    m->SetFloat("_Specular", 0.55f);
    m->SetFloat("_Shininess", 40.0f);
    h.material = m;
    // Climbing the wall in a rough line, as if something pulled itself along it.
    h.placements = {{{-0.55f, 1.05f, 0}, -12, 1.0f, false}, {{-0.18f, 1.42f, 0}, 8, 1.05f, true},
                    {{0.2f, 1.2f, 0}, -4, 0.95f, false},   {{0.55f, 1.62f, 0}, 18, 1.0f, true},
                    {{0.82f, 0.95f, 0}, -25, 0.9f, false}};
    return h;
}

}  // namespace

const BloodyHandsModel& BloodyHands() {
    static const BloodyHandsModel h = MakeHands();
    return h;
}

}  // namespace kelvane::content
