// game/content/creatures/soldier_body.cpp — the soldier's shape, uniform, rifle, clips and
// blood pool.
#include "game/content/creatures/soldier_body.h"

#include <cmath>
#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/render/procedural/marching_cubes.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/procedural/noise.h"
#include "engine/render/procedural/sdf.h"
#include "engine/render/procedural/texture_builders.h"
#include "game/content/creatures/body_builder.h"
#include "game/content/creatures/creature_textures.h"
#include "game/content/creatures/human_rig.h"

namespace kelvane::content {

using namespace ostrel;
using procedural::Sdf;

namespace {

// Makes three separate things, each built on first request and then shared: the soldier's body,
// his rifle and the pool of blood. The body goes from a joint table to a skeleton and a
// signed-distance shape, which is meshed, painted by position and given a controller with two
// clips. Painting works on the rest pose and repeats heights from the shape, so the two have to be
// changed together. The rifle is built around the chest joint, and the pool around its own origin
// on the floor.
Vec3 Mx(Vec3 v, float side) { return {v.x * side, v.y, v.z}; }

// Only the left side is listed; SoldierShape mirrors it for the right. SoldierPaint also reads the
// wrist and ankle heights from here to place the edges of hands and boots.
HumanJoints SoldierJoints() {
    HumanJoints j;
    j.hips = {0, 0.98f, 0};
    j.spine = {0, 1.1f, 0};
    j.chest = {0, 1.3f, 0.0f};
    j.neck = {0, 1.52f, 0.0f};
    j.head = {0, 1.6f, 0.02f};
    j.crown = {0, 1.84f, 0.02f};
    j.shoulder = {-0.2f, 1.48f, -0.01f};
    j.elbow = {-0.23f, 1.18f, -0.03f};
    j.wrist = {-0.24f, 0.92f, 0.01f};
    j.fingertips = {-0.25f, 0.75f, 0.03f};
    j.hip = {-0.1f, 0.94f, 0};
    j.knee = {-0.11f, 0.52f, 0.02f};
    j.ankle = {-0.11f, 0.1f, -0.02f};
    j.toes = {-0.11f, 0.03f, 0.16f};
    return j;
}

// Pieces are added from the hips up, then the limbs. Belt, sling, eyes and helmet have their
// measures written again as plain numbers in SoldierPaint, so moving one of them here without the
// other leaves its colour behind on the cloth.
Sdf SoldierShape(const HumanJoints& j) {
    // Greatcoat-like tunic: broad chest, belted waist, skirts over the hips.
    Sdf s = Sdf::Ellipsoid({0, 0.95f, 0}, {0.17f, 0.13f, 0.12f});
    s = Sdf::SmoothUnion(s, Sdf::RoundCone({0, 0.98f, 0}, {0, 1.28f, 0.0f}, 0.14f, 0.16f), 0.05f);
    s = Sdf::SmoothUnion(s, Sdf::Ellipsoid({0, 1.36f, 0.0f}, {0.2f, 0.16f, 0.12f}), 0.05f);
    // Half a height of 0.03 around 1.05 gives a band from 1.02 to 1.08, the range painted as belt
    // leather.
    s = Sdf::SmoothUnion(s, Sdf::Ellipsoid({0, 1.05f, 0.0f}, {0.165f, 0.03f, 0.135f}), 0.01f);  // belt
    // Ammunition pouches on the belt, the rifle's sling across the chest, a collar.
    for (float side : {-1.0f, 1.0f})
        s = Sdf::SmoothUnion(s, Sdf::Box({0.09f * side, 1.02f, 0.135f}, {0.045f, 0.035f, 0.025f}, 0.008f), 0.008f);
    // Falls 0.39 over a width of 0.3; the paint finds the strap again by that slope.
    s = Sdf::SmoothUnion(s, Sdf::Capsule({-0.15f, 1.47f, 0.07f}, {0.15f, 1.08f, 0.12f}, 0.014f), 0.01f);
    s = Sdf::SmoothUnion(s, Sdf::RoundCone({0, 1.44f, 0}, {0, 1.52f, 0.0f}, 0.085f, 0.07f), 0.02f);
    // Neck, head with ears and nose, a helmet with a brim.
    s = Sdf::SmoothUnion(s, Sdf::RoundCone({0, 1.46f, 0}, j.head + Vec3{0, 0.03f, 0}, 0.065f, 0.05f), 0.03f);
    // The head is modelled on its own so that the eye sockets are cut out of it alone, before it
    // joins the body and the helmet goes on.
    Sdf head = Sdf::Ellipsoid({0, 1.7f, 0.03f}, {0.08f, 0.105f, 0.095f});
    head = Sdf::SmoothUnion(head, Sdf::RoundCone({0, 1.7f, 0.12f}, {0, 1.66f, 0.135f}, 0.012f, 0.016f), 0.015f);
    for (float side : {-1.0f, 1.0f}) {
        head = Sdf::SmoothUnion(head, Sdf::Ellipsoid({0.08f * side, 1.69f, 0.01f}, {0.012f, 0.025f, 0.018f}), 0.01f);
        head = Sdf::SmoothSubtraction(head, Sdf::Sphere({0.032f * side, 1.715f, 0.11f}, 0.018f), 0.012f);
    }
    s = Sdf::SmoothUnion(s, head, 0.02f);
    // A steel helmet: a deep dome over the ears with a flared brim, lower at the back.
    Sdf dome = Sdf::Intersection(Sdf::Ellipsoid({0, 1.735f, 0.015f}, {0.128f, 0.13f, 0.142f}),
                                 Sdf::Box({0, 1.86f, 0.015f}, {0.2f, 0.12f, 0.2f}));
    // Tilted by 6 degrees about its own centre, so its height stays put while the back edge, 0.175
    // away, drops by about 1.8 cm and the front rises as much.
    Sdf brim =
        Sdf::Ellipsoid({0, 1.75f, 0.02f}, {0.16f, 0.014f, 0.175f}).Rotated(Quat::Euler(-6, 0, 0), {0, 1.75f, 0.02f});
    // A plain union keeps a hard edge where steel meets head; a smooth one would melt the helmet
    // into the face.
    s = Sdf::Union(s, Sdf::SmoothUnion(dome, brim, 0.015f));
    for (float side : {-1.0f, 1.0f}) {
        // Joints are stored with the left side's negative x, so side is negated: -1 keeps them, 1
        // mirrors them.
        auto m = [&](Vec3 v) { return Mx(v, -side); };
        s = Sdf::SmoothUnion(s, Sdf::RoundCone({0.07f * side, 1.46f, 0}, m(j.shoulder), 0.08f, 0.065f), 0.05f);
        s = Sdf::SmoothUnion(s, Sdf::RoundCone(m(j.shoulder), m(j.elbow), 0.062f, 0.05f), 0.03f);
        s = Sdf::SmoothUnion(s, Sdf::RoundCone(m(j.elbow), m(j.wrist), 0.05f, 0.042f), 0.02f);
        const Vec3 d = Vec3::Normalize(m(j.fingertips) - m(j.wrist));
        // The hand begins 2 cm past the wrist and is thinner than the sleeve's end, 0.03 against
        // 0.042, which leaves a visible cuff.
        s = Sdf::SmoothUnion(s, Sdf::RoundCone(m(j.wrist) + d * 0.02f, m(j.fingertips) - d * 0.03f, 0.03f, 0.026f),
                             0.02f);
        s = Sdf::SmoothUnion(s,
                             Sdf::RoundCone(m(j.wrist) + d * 0.04f, m(j.wrist) + d * 0.1f + Vec3{0, 0, 0.035f}, 0.014f,
                                            0.011f),
                             0.01f);
        s = Sdf::SmoothUnion(s, Sdf::RoundCone(m(j.hip), m(j.knee), 0.085f, 0.06f), 0.05f);
        // The trouser leg stops 12 cm above the ankle while the boot starts 22 cm above it, so the
        // two overlap by 10 cm and no gap can open.
        s = Sdf::SmoothUnion(s, Sdf::RoundCone(m(j.knee), m(j.ankle) + Vec3{0, 0.12f, 0}, 0.058f, 0.05f), 0.03f);
        // Boots to mid-calf.
        s = Sdf::SmoothUnion(s, Sdf::RoundCone(m(j.ankle) + Vec3{0, 0.22f, 0}, m(j.ankle), 0.058f, 0.05f), 0.02f);
        s = Sdf::SmoothUnion(s, Sdf::Box(m(j.ankle) + Vec3{0, -0.05f, 0.06f}, {0.05f, 0.04f, 0.13f}, 0.035f), 0.03f);
    }
    // The roughness covers the face too, so it is kept to 3 mm; much more would wipe out the nose
    // and eye sockets.
    return s.Displaced(0.003f, 14.0f, 1901);
}

// Gives a point of the rest pose its colour. The tests run from the top in order and the first
// match wins, so the face is settled before the sling, and hands before boots; what matches
// nothing stays wool.
Color SoldierPaint(const Sdf& whole, const HumanJoints& j, Vec3 p, Vec3 n) {
    // Maps an openness of 0 to 0.5 and of 1 to 1, so that creases darken to half at that end and
    // never go black.
    const float shade = 0.5f + 0.5f * Openness(whole, p, n, 0.04f);
    Color c{0.22f, 0.24f, 0.17f, 1};  // olive wool
    // Beyond 0.19 from the midline and between these heights lies the arm. The belt test needs
    // this, since the forearms hang at belt height and would get a leather stripe.
    const bool arm = std::fabs(p.x) > 0.19f && p.y < 1.45f && p.y > 0.7f;
    // Measures the vertical distance to the strap's centre line: at x = -0.15 the line is at 1.47,
    // at x = 0 at 1.275, at x = 0.15 at 1.08. The limit on z keeps the stripe off the back.
    const bool sling = std::fabs((p.y - 1.47f) + (p.x + 0.15f) * (0.39f / 0.3f)) < 0.022f && p.z > 0.05f &&
                       p.y > 1.06f && p.y < 1.5f;
    // The edge sinks towards the back with the tilted brim, from 1.735 at the front to 1.715 at z
    // = -0.14.
    if (p.y > 1.735f - 0.02f * std::max(0.0f, -p.z / 0.14f) && !arm) c = {0.14f, 0.16f, 0.11f, 1};  // helmet
    else if (p.y > 1.52f && !arm) {
        c = {0.58f, 0.5f, 0.45f, 1};  // face and neck, blanched
        // Eyes and mouth in shadow under the brim.
        if (p.z > 0.07f && std::fabs(p.y - 1.713f) < 0.018f && std::fabs(std::fabs(p.x) - 0.032f) < 0.02f) c = c * 0.3f;
        if (p.z > 0.08f && std::fabs(p.y - 1.635f) < 0.007f && std::fabs(p.x) < 0.028f) c = c * 0.45f;
    } else if (sling) c = {0.16f, 0.11f, 0.06f, 1};                             // the sling
    else if (arm && p.y < j.wrist.y + 0.01f) c = {0.55f, 0.46f, 0.41f, 1};      // hands
    else if (p.y < j.ankle.y + 0.23f) c = {0.07f, 0.06f, 0.055f, 1};            // boots
    else if (p.y > 1.02f && p.y < 1.08f && !arm) c = {0.19f, 0.12f, 0.07f, 1};  // belt
    // Scaling by shade scales alpha as well, and the second term puts back what was lost: an alpha
    // of 1 at shade 0.7 gives 0.7 + 0.3 = 1.
    return c * shade + Color{0, 0, 0, 1.0f - shade};
}

AnimationClipPtr SoldierIdle(const Skeleton& s) {
    // Two breaths of 2.5 s fit into one 5 s shift of weight. The head holds its look to one side
    // from 1.5 to 2.5 s, then swings to the other. First and last keys are equal, so the loop has
    // no seam.
    auto c = std::make_shared<AnimationClip>(kSoldierIdle, true);
    // Standing guard: breathing, weight shifting, looking about.
    AddBoneKeys(*c, s,
                {{"Hips", 0, {0, 0, 1.5f}},
                 {"Hips", 2.5f, {0, 0, -1.5f}},
                 {"Hips", 5, {0, 0, 1.5f}},
                 {"Chest", 0, {-1, 0, 0}},
                 {"Chest", 1.25f, {1, 0, 0}},
                 {"Chest", 2.5f, {-1, 0, 0}},
                 {"Chest", 3.75f, {1, 0, 0}},
                 {"Chest", 5, {-1, 0, 0}},
                 {"Head", 0, {0, 0, 0}},
                 {"Head", 1.5f, {0, 25, 0}},
                 {"Head", 2.5f, {0, 25, 0}},
                 {"Head", 3.5f, {5, -15, 0}},
                 {"Head", 5, {0, 0, 0}}});
    // Equal keys at both ends hold the arms still for the whole loop, slightly bent.
    AddMirroredKeys(*c, s,
                    {{"UpperArm", 0, {0, 0, 3}},
                     {"UpperArm", 5, {0, 0, 3}},
                     {"ForeArm", 0, {-12, 0, 0}},
                     {"ForeArm", 5, {-12, 0, 0}}});
    return c;
}

AnimationClipPtr SoldierDead(const Skeleton& s) {
    // Does not loop, so the body can stay down. The beats are shared by most bones: the jerk by
    // 0.2 s, buckled knees at 0.6, the ground at 1.3, a small rebound and rest at 1.6. Left and
    // right are keyed apart, not mirrored, so that he falls unevenly.
    auto c = std::make_shared<AnimationClip>(kSoldierDead, false);
    // Hit in the chest: jerks back, the knees give, he topples onto his back and lies still.
    AddBoneKeys(*c, s,
                {{"Hips", 0, {0, 0, 0}},
                 {"Hips", 0.2f, {-4, 0, 0}},
                 {"Hips", 0.6f, {6, 0, 0}},
                 {"Hips", 1.0f, {-45, 6, 4}},
                 {"Hips", 1.3f, {-86, 10, 6}},
                 {"Hips", 1.45f, {-80, 10, 6}},
                 {"Hips", 1.6f, {-88, 10, 6}},
                 {"Spine", 0, {0, 0, 0}},
                 {"Spine", 0.2f, {8, 0, 0}},
                 {"Spine", 0.6f, {-10, 0, 0}},
                 {"Spine", 1.3f, {4, 0, 0}},
                 {"Spine", 1.6f, {2, 0, 0}},
                 {"Chest", 0, {0, 0, 0}},
                 {"Chest", 0.12f, {14, 0, 0}},
                 {"Chest", 0.6f, {-14, 0, 0}},
                 {"Chest", 1.3f, {0, 0, 0}},
                 {"Chest", 1.6f, {4, 0, 0}},
                 {"Head", 0, {0, 0, 0}},
                 {"Head", 0.15f, {20, 0, 0}},
                 {"Head", 0.6f, {-15, 0, 0}},
                 {"Head", 1.35f, {25, 0, 0}},
                 {"Head", 1.6f, {8, 35, 10}},
                 {"Thigh_L", 0, {0, 0, 0}},
                 {"Thigh_L", 0.6f, {-45, 0, -4}},
                 {"Thigh_L", 1.3f, {-20, 0, -10}},
                 {"Thigh_L", 1.6f, {-6, 0, -12}},
                 {"Thigh_R", 0, {0, 0, 0}},
                 {"Thigh_R", 0.6f, {-30, 0, 4}},
                 {"Thigh_R", 1.3f, {-35, 0, 8}},
                 {"Thigh_R", 1.6f, {-28, 0, 10}},
                 {"Shin_L", 0, {0, 0, 0}},
                 {"Shin_L", 0.6f, {70, 0, 0}},
                 {"Shin_L", 1.3f, {30, 0, 0}},
                 {"Shin_L", 1.6f, {10, 0, 0}},
                 {"Shin_R", 0, {0, 0, 0}},
                 {"Shin_R", 0.6f, {55, 0, 0}},
                 {"Shin_R", 1.3f, {60, 0, 0}},
                 {"Shin_R", 1.6f, {48, 0, 0}},
                 {"UpperArm_L", 0, {0, 0, 0}},
                 {"UpperArm_L", 0.15f, {-20, 0, -15}},
                 {"UpperArm_L", 0.9f, {-60, 0, -40}},
                 {"UpperArm_L", 1.6f, {-10, 0, -70}},
                 {"UpperArm_R", 0, {0, 0, 0}},
                 {"UpperArm_R", 0.15f, {-30, 0, 10}},
                 {"UpperArm_R", 0.9f, {-40, 0, 30}},
                 {"UpperArm_R", 1.6f, {-5, 0, 35}},
                 {"ForeArm_L", 0, {0, 0, 0}},
                 {"ForeArm_L", 0.9f, {-50, 0, 0}},
                 {"ForeArm_L", 1.6f, {-20, 0, 0}},
                 {"ForeArm_R", 0, {0, 0, 0}},
                 {"ForeArm_R", 0.9f, {-70, 0, 0}},
                 {"ForeArm_R", 1.6f, {-55, 0, 0}}});
    AddHipsOffset(*c, s, 0, {0, 0, 0});
    AddHipsOffset(*c, s, 0.2f, {0, 0, -0.05f});
    // The drop of 0.32 comes at the same moment as the bent knees, so the body sinks onto its
    // legs; shift the two together.
    AddHipsOffset(*c, s, 0.6f, {0, -0.32f, -0.05f});
    AddHipsOffset(*c, s, 1.0f, {0, -0.6f, -0.25f});
    AddHipsOffset(*c, s, 1.3f, {0, -0.84f, -0.35f});
    // The rebound: the hips rise 4 cm just as their turn eases from -86 to -80 degrees, then both
    // settle.
    AddHipsOffset(*c, s, 1.45f, {0, -0.8f, -0.36f});
    // The hips rest at 0.98, so they end 0.98 - 0.85 = 0.13 above the floor, about half the depth
    // of the trunk now lying on its back.
    AddHipsOffset(*c, s, 1.6f, {0, -0.85f, -0.36f});
    return c;
}

CreatureBody MakeSoldier() {
    CreatureBody b;
    b.name = "Soldier";
    const HumanJoints j = SoldierJoints();
    b.skeleton = BuildHumanSkeleton(j);
    // Kept as a local because the paint function below holds it by reference; that function must
    // not be called once MakeSoldier has returned. The joints are copied into it.
    const Sdf shape = SoldierShape(j);
    BodyMeshSettings ms;
    ms.name = "SoldierBody";
    ms.uvScale = 1.2f;
    ms.paint = [&shape, j](Vec3 p, Vec3 n) { return SoldierPaint(shape, j, p, n); };
    ms.skin.softening = 0.03f;
    ms.skin.power = 2.5f;
    b.mesh = BuildBodyMesh({{shape, 0.036f}}, b.skeleton, ms);
    auto m = std::make_shared<Material>("Ostrel/Lit");
    m->name = "SoldierUniform";
    m->SetMainTexture(UniformClothTexture());
    m->SetFloat("_Specular", 0.05f);
    m->SetFloat("_Shininess", 10.0f);
    b.material = m;
    auto ctl = std::make_shared<AnimatorController>();
    // The clips look up bones in the skeleton, so it has to be complete by now.
    ctl->AddState(kSoldierIdle, SoldierIdle(b.skeleton));
    ctl->AddState(kSoldierDead, SoldierDead(b.skeleton));
    ctl->SetDefaultState(kSoldierIdle);
    b.controller = ctl;
    return b;
}

SoldierRifle MakeRifle() {
    SoldierRifle r;
    // Along a diagonal across the back, from below the right hip up over the left shoulder,
    // relative to the chest joint.
    const Vec3 butt{0.2f, -0.45f, -0.17f}, muzzle{-0.26f, 0.45f, -0.17f};
    // With a unit axis, the factors below are metres from the butt along a rifle about 1.01 m
    // long. Its z of -0.17 clears the chest, which reaches 0.12 behind the joint.
    const Vec3 ax = Vec3::Normalize(muzzle - butt);
    procedural::MeshBuilder wood;
    wood.AddRail(butt, butt + ax * 0.28f, 0.035f, 8);
    // The thick stock ends at 0.28 and a thinner fore-end runs on to 0.62.
    wood.AddRail(butt + ax * 0.28f, butt + ax * 0.62f, 0.022f, 8);
    r.wood = wood.Build("RifleStock");
    procedural::MeshBuilder metal;
    // Slightly thicker than the fore-end, 0.026 against 0.022, so that the metal shows around the
    // wood instead of being buried in it.
    metal.AddRail(butt + ax * 0.3f, butt + ax * 0.5f, 0.026f, 8);
    // Starts inside the wood and comes into view past 0.62.
    metal.AddRail(butt + ax * 0.5f, muzzle, 0.011f, 8);
    // A short stub pointing straight back, away from the wearer.
    metal.AddRail(butt + ax * 0.36f + Vec3{0, 0, -0.03f}, butt + ax * 0.36f + Vec3{0.0f, -0.0f, -0.08f}, 0.012f, 6);
    r.metal = metal.Build("RifleMetal");
    auto w = std::make_shared<Material>("Ostrel/Lit");
    w->name = "RifleWood";
    w->SetMainTexture(procedural::MakeWoodTexture(128, 19));
    w->SetFloat("_Specular", 0.2f);
    w->SetFloat("_Shininess", 20.0f);
    r.woodMaterial = w;
    auto mm = std::make_shared<Material>("Ostrel/Lit");
    mm->name = "RifleMetal";
    mm->SetMainTexture(procedural::MakeMetalTexture(128, 19));
    mm->SetColor({0.45f, 0.45f, 0.47f, 1});
    mm->SetFloat("_Specular", 0.6f);
    mm->SetFloat("_Shininess", 48.0f);
    r.metalMaterial = mm;
    return r;
}

BloodPool MakeBloodPool() {
    BloodPool b;
    // A flat blob of smooth-unioned discs, irregular at the rim, polygonised as a thin slab.
    Sdf pool = Sdf::Ellipsoid({0, 0, 0}, {0.55f, 0.004f, 0.4f});
    // Each centre goes with the size at the same index, and the loop counts to 5, so a new lobe
    // needs all three changed. The outer lobes set the width: 0.7 + 0.12 on one side, 0.5 + 0.3 on
    // the other, about 1.6 m.
    const Vec3 lobes[] = {{0.45f, 0, 0.2f}, {-0.5f, 0, -0.1f}, {0.1f, 0, -0.42f}, {-0.2f, 0, 0.38f}, {0.7f, 0, -0.15f}};
    const float sizes[] = {0.25f, 0.3f, 0.2f, 0.22f, 0.12f};
    for (int i = 0; i < 5; ++i)
        pool = Sdf::SmoothUnion(pool, Sdf::Ellipsoid(lobes[i], {sizes[i], 0.004f, sizes[i] * 0.8f}), 0.08f);
    procedural::PolygoniseSettings ps;
    ps.resolution = 96;
    Bounds box = pool.bounds();
    // Leaves a margin around the blob so that its surface closes inside the box and is not cut off
    // at the sides.
    box.extents += Vec3{0.03f, 0.01f, 0.03f};
    b.mesh = procedural::Polygonise(pool, box, ps);
    b.mesh->name = "BloodPool";
    // Flattens the lower half onto the floor, then lifts everything by half a millimetre so the
    // pool does not flicker against a floor at y = 0: a point at 0.004 ends at 0.0045, one at
    // -0.004 at 0.0005.
    for (Vec3& p : b.mesh->positions) p.y = std::max(p.y, 0.0f) + 0.0005f;
    b.mesh->MarkDirty();
    auto m = std::make_shared<Material>("Ostrel/Lit");
    m->name = "BloodPool";
    m->SetColor({0.2f, 0.012f, 0.01f, 1});
    m->SetFloat("_Specular", 0.8f);
    m->SetFloat("_Shininess", 60.0f);
    b.material = m;
    return b;
}

}  // namespace

const CreatureBody& SoldierBody() {
    static const CreatureBody body = MakeSoldier();
    return body;
}

const SoldierRifle& SoldierRifleModel() {
    static const SoldierRifle r = MakeRifle();
    return r;
}

const BloodPool& SoldierBloodPool() {
    // Separate from the body, so nothing is spent on the pool until it is first asked for.
    static const BloodPool b = MakeBloodPool();
    return b;
}

}  // namespace kelvane::content
