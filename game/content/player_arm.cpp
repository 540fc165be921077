// game/content/player_arm.cpp — the arm's shapes and materials.
#include "game/content/player_arm.h"

#include <future>
#include <memory>

#include "engine/render/procedural/marching_cubes.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/procedural/mesh_simplify.h"
#include "engine/render/procedural/sdf.h"

namespace kelvane::content {

namespace {

using namespace ostrel;
using procedural::Sdf;

constexpr Vec3 kGrip{0.15f, -0.158f, 0.34f};  // centre of the hand on the torch
constexpr Vec3 kAxis{-0.06f, 0.08f, 1.0f};    // slightly inwards and up, before normalising
constexpr float kTorchRadius = 0.017f;

Vec3 Axis() { return Vec3::Normalize(kAxis); }

// The arm is drawn a third of a metre from the eye, where a pixel of a 1280-wide view is about
// a third of a millimetre. The grid fine enough for the knuckles spends most of its triangles on
// smooth skin and cloth, and each costs the software rasteriser's vertex stage on the main
// thread every frame, and its raster threads in the few tiles the arm covers, so they are
// merged while the surface stays within `error` of the grid's and neighbouring normals within
// `angle`: the lit hand to 1 mm and 30°, the dark sleeve (black in the grade but for its
// outline) to 3 mm and 40°. On the floor-15 bench frame that moves 694 of 921,600 pixels by more
// than 1 % against the grid merged to 0.2 mm and 15°, all on the hand's outline, where side by
// side (brightened, at 2×) the two cannot be told apart; the arm's cost in a descent fell from
// about 2.3 to 1.7 ms.
MeshPtr Polygonise(const Sdf& sdf, int resolution, Color tint, float error, float angle) {
    procedural::PolygoniseSettings s;
    s.resolution = resolution;
    s.color = tint;
    Bounds b = sdf.bounds();
    b.extents += Vec3{0.02f, 0.02f, 0.02f};
    const MeshPtr fine = procedural::Polygonise(sdf, b, s);
    procedural::SimplifySettings merge;
    merge.maxError = error;
    merge.maxNormalAngle = angle;
    return procedural::Simplify(*fine, merge);
}

// Forearm in a dark work jacket, from beyond the bottom of the view to the wrist, with a cuff.
MeshPtr Sleeve() {
    const Vec3 wrist = kGrip - Axis() * 0.085f + Vec3{0.012f, -0.02f, 0};
    const Vec3 elbow{0.34f, -0.5f, -0.12f};
    Sdf arm = Sdf::RoundCone(elbow, wrist, 0.062f, 0.046f);
    Sdf cuff = Sdf::RoundCone(wrist + Vec3::Normalize(elbow - wrist) * 0.03f, wrist, 0.05f, 0.049f);
    Sdf s = Sdf::SmoothUnion(arm, cuff, 0.01f).Displaced(0.004f, 28.0f, 4411);
    return Polygonise(s, 72, Color::White(), 3.0e-3f, 40.0f);
}

// The hand around the torch: palm and back of the hand below and to the right of the tube, four
// curled fingers wrapping over it to the left, the thumb lying along the top.
MeshPtr Hand() {
    const Vec3 ax = Axis();
    const Vec3 up = Vec3{0, 1, 0};
    const Vec3 right = Vec3::Normalize(Vec3::Cross(up, ax));
    const Vec3 top = Vec3::Normalize(Vec3::Cross(ax, right));
    const Vec3 wrist = kGrip - ax * 0.085f + Vec3{0.012f, -0.02f, 0};
    Sdf hand = Sdf::RoundCone(wrist, kGrip - ax * 0.02f + right * 0.022f - top * 0.01f, 0.036f, 0.03f);
    hand = Sdf::SmoothUnion(hand, Sdf::Ellipsoid(kGrip + right * 0.026f - top * 0.006f, {0.03f, 0.034f, 0.045f}),
                            0.02f);
    // Fingers: each a chain of three bones curling round the tube.
    const float r = kTorchRadius + 0.009f;
    for (int f = 0; f < 4; ++f) {
        const float along = -0.03f + 0.021f * float(f);
        const float thick = 0.0105f - 0.0009f * float(f);
        Vec3 c = kGrip + ax * along;
        Vec3 p0 = c + right * (r + 0.006f) - top * 0.012f;
        Vec3 p1 = c + right * (r * 0.45f) + top * (r * 0.95f);
        Vec3 p2 = c - right * (r * 0.75f) + top * (r * 0.7f);
        Vec3 p3 = c - right * (r * 1.02f) - top * (r * 0.25f);
        Sdf finger = Sdf::Union(Sdf::Capsule(p0, p1, thick), Sdf::Capsule(p1, p2, thick * 0.94f));
        finger = Sdf::SmoothUnion(finger, Sdf::Capsule(p2, p3, thick * 0.86f), 0.004f);
        hand = Sdf::SmoothUnion(hand, finger, 0.006f);
    }
    Vec3 t0 = kGrip - ax * 0.05f + right * 0.03f + top * 0.006f;
    Vec3 t1 = kGrip - ax * 0.012f + right * 0.012f + top * (r + 0.004f);
    Vec3 t2 = kGrip + ax * 0.025f + right * 0.004f + top * (r + 0.002f);
    hand = Sdf::SmoothUnion(hand, Sdf::RoundCone(t0, t1, 0.014f, 0.011f), 0.01f);
    hand = Sdf::SmoothUnion(hand, Sdf::Capsule(t1, t2, 0.0095f), 0.004f);
    // The tube itself is cut out so the fingers sit on it instead of inside it.
    Sdf tube = Sdf::Capsule(kGrip - ax * 0.2f, kGrip + ax * 0.2f, kTorchRadius + 0.0015f);
    hand = Sdf::Subtraction(hand.Displaced(0.0015f, 90.0f, 4412), tube);
    return Polygonise(hand, 96, Color::White(), 1.0e-3f, 30.0f);
}

// A long metal torch: tail cap, knurled body, wider head with the lens at the front.
void TorchMeshes(MeshPtr& torch, MeshPtr& lens, Vec3& headOut) {
    const Vec3 ax = Axis();
    const Vec3 tail = kGrip - ax * 0.095f;
    const Vec3 neck = kGrip + ax * 0.1f;
    const Vec3 head = neck + ax * 0.045f;
    procedural::MeshBuilder b;
    b.AddRail(tail - ax * 0.008f, tail, kTorchRadius * 0.9f, 20);
    b.AddRail(tail, neck, kTorchRadius, 20);
    for (int i = 0; i < 6; ++i) {
        Vec3 c = kGrip - ax * 0.06f + ax * (0.016f * float(i));
        b.AddRail(c, c + ax * 0.006f, kTorchRadius + 0.0012f, 20);
    }
    b.AddRail(neck, neck + ax * 0.018f, kTorchRadius + 0.004f, 24);
    b.AddRail(neck + ax * 0.018f, head, 0.026f, 24);
    b.AddRail(head, head + ax * 0.004f, 0.0275f, 24);
    torch = b.Build("TorchBody");
    lens = procedural::Rail(head + ax * 0.001f, head + ax * 0.0045f, 0.0225f, 24);
    lens->name = "TorchLens";
    headOut = head + ax * 0.0045f;
}

MaterialPtr Lit(const char* name, Color color, float specular, float shininess, float detail) {
    auto m = std::make_shared<Material>("Ostrel/Lit");
    m->name = name;
    m->SetColor(color);
    m->SetFloat("_Specular", specular);
    m->SetFloat("_Shininess", shininess);
    m->SetFloat("_DetailStrength", detail);
    m->SetFloat("_DetailScale", 40.0f);
    return m;
}

}  // namespace

const ArmModel& FlashlightArm() {
    static const ArmModel model = [] {
        ArmModel m;
        // The hand is the longest piece (the finest grid, then merged): built beside the rest.
        auto hand = std::async(std::launch::async, Hand);
        m.sleeve = Sleeve();
        TorchMeshes(m.torch, m.lens, m.torchHead);
        m.hand = hand.get();
        m.torchAxis = Axis();
        m.cloth = Lit("ArmSleeve", {0.11f, 0.12f, 0.10f, 1}, 0.03f, 8.0f, 0.35f);
        m.skin = Lit("ArmSkin", {0.62f, 0.49f, 0.42f, 1}, 0.12f, 14.0f, 0.12f);
        m.metal = Lit("TorchMetal", {0.16f, 0.16f, 0.17f, 1}, 0.6f, 48.0f, 0.1f);
        m.glass = Lit("TorchLens", {0.9f, 0.88f, 0.8f, 1}, 0.9f, 80.0f, 0.0f);
        m.glass->SetColor("_EmissionColor", {1.0f, 0.93f, 0.72f, 1});
        return m;
    }();
    return model;
}

}  // namespace kelvane::content
