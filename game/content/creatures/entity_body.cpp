// game/content/creatures/entity_body.cpp — the entity's shapes, skin, rig and clips.
#include "game/content/creatures/entity_body.h"

#include <cmath>
#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/render/procedural/sdf.h"
#include "game/content/creatures/body_builder.h"
#include "game/content/creatures/creature_textures.h"
#include "game/content/creatures/human_rig.h"

namespace kelvane::content {

using namespace ostrel;
using procedural::Sdf;

namespace {

Vec3 Mx(Vec3 v, float side) { return {v.x * side, v.y, v.z}; }

// ---------------------------------------------------------------- the standing entity

HumanJoints EntityJoints() {
    HumanJoints j;
    j.hips = {0, 1.22f, 0};
    j.spine = {0, 1.40f, -0.01f};
    j.chest = {0, 1.66f, 0.0f};
    j.neck = {0, 1.96f, 0.04f};
    j.head = {0, 2.12f, 0.11f};
    j.crown = {0, 2.45f, 0.15f};
    j.shoulder = {-0.22f, 1.91f, 0.0f};
    j.elbow = {-0.30f, 1.40f, 0.0f};
    j.wrist = {-0.34f, 0.90f, 0.05f};
    j.fingertips = {-0.36f, 0.55f, 0.09f};
    j.hip = {-0.10f, 1.18f, 0.0f};
    j.knee = {-0.12f, 0.64f, 0.04f};
    j.ankle = {-0.12f, 0.10f, -0.02f};
    j.toes = {-0.13f, 0.01f, 0.21f};
    return j;
}

// Centre of the skull at rest, before the head's tilt.
constexpr Vec3 kSkull{0, 2.28f, 0.13f};
// The hollow where the face should be (before the tilt): an ellipsoid cut into the front.
constexpr Vec3 kHollow{0, 2.25f, 0.26f};
constexpr Vec3 kHollowRadii{0.07f, 0.115f, 0.088f};
const Quat kHeadTilt = Quat::Euler(-6, 4, -17);

Sdf EntityHead(const HumanJoints& j) {
    const Vec3 c = kSkull;
    // A tall egg of a skull, too large for the neck, bulging at the back.
    Sdf skull = Sdf::Ellipsoid(c + Vec3{0, 0.05f, -0.02f}, {0.112f, 0.16f, 0.135f});
    skull = Sdf::SmoothUnion(skull, Sdf::Sphere(c + Vec3{0, 0.08f, -0.06f}, 0.1f), 0.05f);
    // A long narrow jaw hanging straight down, the mouth gaping.
    Sdf jaw = Sdf::RoundCone(c + Vec3{0, -0.05f, 0.04f}, c + Vec3{0, -0.2f, 0.07f}, 0.08f, 0.042f);
    Sdf head = Sdf::SmoothUnion(skull, jaw, 0.06f);
    // Brow ridge and cheekbones overhang the hollow so it stays in shadow.
    head = Sdf::SmoothUnion(head,
                            Sdf::Capsule(c + Vec3{-0.068f, 0.05f, 0.108f}, c + Vec3{0.068f, 0.05f, 0.108f}, 0.02f),
                            0.03f);
    for (float s : {-1.0f, 1.0f})
        head = Sdf::SmoothUnion(head,
                                Sdf::Capsule(c + Vec3{0.072f * s, -0.04f, 0.085f}, c + Vec3{0.058f * s, -0.1f, 0.07f},
                                             0.018f),
                                0.03f);
    head = Sdf::SmoothSubtraction(head, Sdf::Ellipsoid(kHollow, kHollowRadii), 0.02f);
    // Deeper pits where eyes would be, and the gape of the mouth running into the hollow.
    for (float s : {-1.0f, 1.0f})
        head = Sdf::SmoothSubtraction(head, Sdf::Sphere(c + Vec3{0.04f * s, 0.01f, 0.13f}, 0.032f), 0.012f);
    head = Sdf::SmoothSubtraction(head, Sdf::Ellipsoid(c + Vec3{0, -0.15f, 0.11f}, {0.03f, 0.05f, 0.05f}), 0.015f);
    head = head.Displaced(0.0035f, 20.0f, 1701);
    return head.Rotated(kHeadTilt, j.head);
}

Sdf EntityTorso(const HumanJoints& j) {
    Sdf s = Sdf::Ellipsoid({0, 1.2f, -0.01f}, {0.14f, 0.085f, 0.085f});
    for (float side : {-1.0f, 1.0f}) s = Sdf::SmoothUnion(s, Sdf::Sphere({0.11f * side, 1.27f, 0.045f}, 0.03f), 0.03f);
    // The waist is little more than a spine.
    s = Sdf::SmoothUnion(s, Sdf::RoundCone({0, 1.24f, -0.02f}, {0, 1.6f, -0.01f}, 0.072f, 0.078f), 0.05f);
    Sdf ribs = Sdf::Ellipsoid({0, 1.76f, 0.01f}, {0.15f, 0.2f, 0.098f});
    for (int k = 0; k < 6; ++k) {
        const float y = 1.87f - 0.052f * float(k);
        for (float side : {-1.0f, 1.0f})
            ribs = Sdf::SmoothUnion(ribs,
                                    Sdf::Capsule({0.03f * side, y - 0.035f, 0.098f}, {0.15f * side, y + 0.01f, 0.02f},
                                                 0.014f),
                                    0.012f);
    }
    s = Sdf::SmoothUnion(s, ribs, 0.06f);
    // A hollow belly under the ribs.
    s = Sdf::SmoothSubtraction(s, Sdf::Ellipsoid({0, 1.47f, 0.12f}, {0.1f, 0.1f, 0.055f}), 0.04f);
    // Spine knobs down the back, collarbones, the neck's tendons.
    for (float y = 1.3f; y < 1.97f; y += 0.055f) s = Sdf::SmoothUnion(s, Sdf::Sphere({0, y, -0.075f}, 0.02f), 0.02f);
    for (float side : {-1.0f, 1.0f}) {
        s = Sdf::SmoothUnion(s,
                             Sdf::Capsule({0.03f * side, 1.95f, 0.07f}, Mx(j.shoulder, -side) + Vec3{0, 0.02f, 0.03f},
                                          0.017f),
                             0.02f);
        s = Sdf::SmoothUnion(s, Sdf::RoundCone({0.05f * side, 1.98f, 0.0f}, Mx(j.shoulder, -side), 0.04f, 0.035f),
                             0.04f);
    }
    Sdf neck = Sdf::RoundCone({0, 1.93f, 0.02f}, j.head + Vec3{0, 0.05f, 0.0f}, 0.045f, 0.036f);
    for (float side : {-1.0f, 1.0f})
        neck = Sdf::SmoothUnion(neck,
                                Sdf::Capsule({0.032f * side, 1.95f, 0.06f}, {0.016f * side, 2.13f, 0.15f}, 0.012f),
                                0.015f);
    s = Sdf::SmoothUnion(s, neck, 0.04f);
    // Shoulder knobs and the tops of the thighs, where the limb tubes enter the body.
    for (float side : {-1.0f, 1.0f}) {
        auto m = [&](Vec3 v) { return Mx(v, -side); };
        s = Sdf::SmoothUnion(s, Sdf::Sphere(m(j.shoulder), 0.046f), 0.04f);
        s = Sdf::SmoothUnion(s,
                             Sdf::RoundCone(m(j.hip) + Vec3{0, 0.04f, 0}, m(j.hip) - Vec3{0, 0.07f, 0}, 0.06f, 0.055f),
                             0.04f);
    }
    return s.Displaced(0.003f, 16.0f, 1702);
}

// One limb as a tube through (point, radius) stations: thin bone between swollen joints.
struct Station {
    Vec3 p;
    float r;
};
MeshPtr LimbTube(std::initializer_list<Station> stations) {
    std::vector<Vec3> pts;
    std::vector<float> radii;
    for (const Station& st : stations) {
        pts.push_back(st.p);
        radii.push_back(st.r);
    }
    return TaperedTube(pts, radii, 8);
}

// Arms from inside the shoulder knob to the wrist, legs from inside the pelvis to the ankle,
// and long bony feet from the heel to the toes' tip.
MeshPtr EntityLimbs(const HumanJoints& j) {
    auto all = std::make_shared<Mesh>();
    all->subMeshes.emplace_back();
    auto lerp = [](Vec3 a, Vec3 b, float t) { return a + (b - a) * t; };
    for (float side : {-1.0f, 1.0f}) {
        auto m = [&](Vec3 v) { return Mx(v, -side); };
        const Vec3 sh = m(j.shoulder), el = m(j.elbow), wr = m(j.wrist);
        AppendMesh(*all, *LimbTube({{lerp(sh, el, -0.02f), 0.03f},
                                    {lerp(sh, el, 0.25f), 0.031f},
                                    {lerp(sh, el, 0.6f), 0.026f},
                                    {lerp(sh, el, 0.88f), 0.024f},
                                    {el, 0.033f},
                                    {lerp(el, wr, 0.1f), 0.027f},
                                    {lerp(el, wr, 0.4f), 0.024f},
                                    {lerp(el, wr, 0.8f), 0.018f},
                                    {wr, 0.022f},
                                    {lerp(wr, m(j.fingertips), 0.12f), 0.0f}}));
        const Vec3 hp = m(j.hip), kn = m(j.knee), an = m(j.ankle);
        AppendMesh(*all, *LimbTube({{hp + Vec3{0, 0.02f, 0}, 0.05f},
                                    {lerp(hp, kn, 0.3f), 0.047f},
                                    {lerp(hp, kn, 0.7f), 0.036f},
                                    {lerp(hp, kn, 0.9f), 0.036f},
                                    {kn, 0.047f},
                                    {lerp(kn, an, 0.1f), 0.036f},
                                    {lerp(kn, an, 0.35f), 0.032f},
                                    {lerp(kn, an, 0.75f), 0.022f},
                                    {lerp(kn, an, 0.92f), 0.02f},
                                    {an, 0.028f},
                                    {an - Vec3{0, 0.03f, 0}, 0.0f}}));
        const Vec3 toes = m(j.toes);
        const Vec3 heel = an + Vec3{0, -0.06f, -0.04f};
        AppendMesh(*all, *LimbTube({{heel - Vec3{0, 0, 0.015f}, 0.0f},
                                    {heel, 0.026f},
                                    {lerp(an, toes, 0.25f) + Vec3{0, -0.02f, 0}, 0.026f},
                                    {lerp(an, toes, 0.6f) + Vec3{0, -0.01f, 0}, 0.02f},
                                    {lerp(an, toes, 0.8f), 0.017f},
                                    {toes + Vec3{0, 0.004f, 0}, 0.011f},
                                    {toes + Vec3{0, 0.004f, 0.02f}, 0.0f}}));
    }
    return all;
}

// The palm of one hand (side −1 left, +1 right) hanging from its wrist.
Sdf EntityPalm(const HumanJoints& j, float side) {
    const Vec3 w = Mx(j.wrist, -side);
    const Vec3 d = Vec3::Normalize(Mx(j.fingertips, -side) - w);
    Sdf palm = Sdf::RoundCone(w - d * 0.03f, w + d * 0.09f, 0.02f, 0.017f);
    palm = Sdf::SmoothUnion(palm, Sdf::Ellipsoid(w + d * 0.065f, {0.016f, 0.05f, 0.038f}), 0.02f);
    return palm;
}

// Four twig fingers and a thumb per hand, each a tube bending towards the palm, with swollen
// knuckles and a pointed tip. Returns the tubes joined into one mesh.
MeshPtr EntityFingers(const HumanJoints& j) {
    auto all = std::make_shared<Mesh>();
    all->subMeshes.emplace_back();
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 w = Mx(j.wrist, -side);
        const Vec3 d = Vec3::Normalize(Mx(j.fingertips, -side) - w);
        const Vec3 inward = side < 0 ? Vec3{1, 0, 0} : Vec3{-1, 0, 0};
        for (int f = 0; f < 5; ++f) {
            const bool thumb = f == 4;
            const float spread = thumb ? 0.036f : -0.03f + 0.02f * float(f);
            const Vec3 base = w + d * (thumb ? 0.035f : 0.105f) + Vec3{0, 0, spread} + inward * (thumb ? 0.012f : 0.0f);
            Vec3 dir = Vec3::Normalize(d + Vec3{0, 0, spread * (thumb ? 6.0f : 2.5f)} +
                                       inward * (thumb ? 0.5f : 0.05f));
            const float len = thumb ? 0.17f : (f == 1 || f == 2 ? 0.3f : 0.26f);
            const float segs[3] = {0.4f, 0.33f, 0.27f};
            std::vector<Vec3> pts{base};
            std::vector<float> radii{0.011f};
            Vec3 p = base;
            for (int k = 0; k < 3; ++k) {
                const Vec3 q = p + dir * (len * segs[k]);
                // Knuckle, then the thinner bone to the next one.
                pts.push_back(p + dir * (len * segs[k] * 0.5f));
                radii.push_back(0.0075f - 0.001f * float(k));
                pts.push_back(q);
                radii.push_back(k < 2 ? 0.0105f - 0.0015f * float(k) : 0.0f);
                p = q;
                dir = Vec3::Normalize(dir + inward * 0.22f + Vec3{0, 0, 0.05f});
            }
            AppendMesh(*all, *TaperedTube(pts, radii, 5));
        }
    }
    return all;
}

// Darkness pools in creases, between the ribs and under the brow.
float CreaseShade(const Sdf& whole, Vec3 p, Vec3 n) { return 0.45f + 0.55f * Openness(whole, p, n, 0.045f); }

// 1 on ordinary skin, near 0 in the face's hollow, fading out at its rim. `p` in the standing
// entity's frame, head tilted.
float FaceMask(Vec3 p) {
    const Vec3 head = EntityJoints().head;
    const Vec3 local = Quat::Inverse(kHeadTilt) * (p - head) + head;
    const Vec3 q = local - kHollow;
    const float r = std::sqrt((q.x * q.x) / (kHollowRadii.x * kHollowRadii.x) +
                              (q.y * q.y) / (kHollowRadii.y * kHollowRadii.y) +
                              (q.z * q.z) / (kHollowRadii.z * kHollowRadii.z));
    // The cavity's own surface lies at r ≈ 1: black there, a soft rim out to 1.3.
    if (r >= 1.3f) return 1.0f;
    const float t = std::clamp((r - 1.06f) / 0.24f, 0.0f, 1.0f);
    return t * t * 0.98f + 0.015f;
}

Color Grey(float shade) { return Color{shade, shade, shade * 0.98f, 1}; }

Color EntitySkinPaint(const Sdf& whole, Vec3 p, Vec3 n) {
    float shade = CreaseShade(whole, p, n) * FaceMask(p);
    // Fingertips and toes darker, as if dead from the ends.
    if (p.y < 0.75f && std::fabs(p.x) > 0.25f) shade *= 0.6f + 0.4f * std::clamp((p.y - 0.55f) / 0.2f, 0.0f, 1.0f);
    if (p.y < 0.08f) shade *= 0.75f;
    return Grey(shade);
}

AnimationClipPtr EntityIdle(const Skeleton& s) {
    auto c = std::make_shared<AnimationClip>(kEntityIdle, true);
    // A slow sway from the ankles, the head twitching twice a cycle.
    AddBoneKeys(*c, s, {{"Hips", 0, {0, 0, 2}},         {"Hips", 2, {0, 0, -2}},       {"Hips", 4, {0, 0, 2}},
                        {"Spine", 0, {4, 0, 0}},        {"Spine", 4, {4, 0, 0}},       {"Chest", 0, {9, 0, -1}},
                        {"Chest", 1, {7, 0, 0}},        {"Chest", 2, {9, 0, 1}},       {"Chest", 3, {7, 0, 0}},
                        {"Chest", 4, {9, 0, -1}},       {"Neck", 0, {10, 0, 0}},       {"Neck", 4, {10, 0, 0}},
                        {"Head", 0, {-28, 0, 0}},       {"Head", 1.2f, {-28, 5, 6}},   {"Head", 1.26f, {-24, -8, -14}},
                        {"Head", 2.4f, {-25, -6, -12}}, {"Head", 2.46f, {-28, 0, 0}},  {"Head", 3.3f, {-30, 3, 4}},
                        {"Head", 3.34f, {-22, 12, 20}}, {"Head", 3.8f, {-23, 10, 18}}, {"Head", 4, {-28, 0, 0}}});
    AddMirroredKeys(*c, s,
                    {{"UpperArm", 0, {-3, 0, 2}},
                     {"UpperArm", 2, {2, 0, 1}},
                     {"UpperArm", 4, {-3, 0, 2}},
                     {"ForeArm", 0, {-6, 0, 0}},
                     {"ForeArm", 2, {-10, 0, 0}},
                     {"ForeArm", 4, {-6, 0, 0}},
                     {"Hand", 0, {-4, 0, 8}},
                     {"Hand", 1.5f, {-14, 0, 16}},
                     {"Hand", 2.2f, {-2, 0, 4}},
                     {"Hand", 4, {-4, 0, 8}},
                     {"Thigh", 0, {0, 0, 0}},
                     {"Thigh", 4, {0, 0, 0}}});
    return c;
}

AnimationClipPtr EntityRun(const Skeleton& s) {
    auto c = std::make_shared<AnimationClip>(kEntityRun, true);
    const float T = 0.72f, h = T / 2, q = T / 4;
    // Long loping strides, bent low over the stairs, arms trailing and flailing.
    AddBoneKeys(*c, s,
                {{"Hips", 0, {18, 6, 0}},          {"Hips", h, {18, -6, 0}},        {"Hips", T, {18, 6, 0}},
                 {"Chest", 0, {22, -8, 0}},        {"Chest", h, {22, 8, 0}},        {"Chest", T, {22, -8, 0}},
                 {"Neck", 0, {-16, 0, 0}},         {"Neck", T, {-16, 0, 0}},        {"Head", 0, {-14, 0, -12}},
                 {"Head", q, {-18, 0, -6}},        {"Head", h, {-14, 0, -12}},      {"Head", h + q, {-18, 0, -6}},
                 {"Head", T, {-14, 0, -12}},       {"Thigh_L", 0, {-55, 0, 0}},     {"Thigh_L", h, {30, 0, 0}},
                 {"Thigh_L", T, {-55, 0, 0}},      {"Thigh_R", 0, {30, 0, 0}},      {"Thigh_R", h, {-55, 0, 0}},
                 {"Thigh_R", T, {30, 0, 0}},       {"Shin_L", 0, {30, 0, 0}},       {"Shin_L", q, {15, 0, 0}},
                 {"Shin_L", h, {80, 0, 0}},        {"Shin_L", h + q, {95, 0, 0}},   {"Shin_L", T, {30, 0, 0}},
                 {"Shin_R", 0, {80, 0, 0}},        {"Shin_R", q, {95, 0, 0}},       {"Shin_R", h, {30, 0, 0}},
                 {"Shin_R", h + q, {15, 0, 0}},    {"Shin_R", T, {80, 0, 0}},       {"Foot_L", 0, {-10, 0, 0}},
                 {"Foot_L", h, {30, 0, 0}},        {"Foot_L", T, {-10, 0, 0}},      {"Foot_R", 0, {30, 0, 0}},
                 {"Foot_R", h, {-10, 0, 0}},       {"Foot_R", T, {30, 0, 0}},       {"UpperArm_L", 0, {40, 0, -14}},
                 {"UpperArm_L", h, {-50, 0, -20}}, {"UpperArm_L", T, {40, 0, -14}}, {"UpperArm_R", 0, {-50, 0, 20}},
                 {"UpperArm_R", h, {40, 0, 14}},   {"UpperArm_R", T, {-50, 0, 20}}, {"ForeArm_L", 0, {-10, 0, 0}},
                 {"ForeArm_L", h, {-40, 0, 0}},    {"ForeArm_L", T, {-10, 0, 0}},   {"ForeArm_R", 0, {-40, 0, 0}},
                 {"ForeArm_R", h, {-10, 0, 0}},    {"ForeArm_R", T, {-40, 0, 0}},   {"Hand_L", 0, {10, 0, 10}},
                 {"Hand_L", T, {10, 0, 10}},       {"Hand_R", 0, {10, 0, -10}},     {"Hand_R", T, {10, 0, -10}}});
    AddHipsOffset(*c, s, 0, {0, -0.12f, 0.05f});
    AddHipsOffset(*c, s, q, {0, -0.04f, 0.05f});
    AddHipsOffset(*c, s, h, {0, -0.12f, 0.05f});
    AddHipsOffset(*c, s, h + q, {0, -0.04f, 0.05f});
    AddHipsOffset(*c, s, T, {0, -0.12f, 0.05f});
    return c;
}

AnimationClipPtr EntityStare(const Skeleton& s) {
    auto c = std::make_shared<AnimationClip>(kEntityStare, true);
    // Dead still but for shallow breaths; the head tilts further and further, then snaps back.
    AddBoneKeys(*c, s,
                {{"Chest", 0, {8, 0, 0}},
                 {"Chest", 1.5f, {10, 0, 0}},
                 {"Chest", 3, {8, 0, 0}},
                 {"Chest", 4.5f, {10, 0, 0}},
                 {"Chest", 6, {8, 0, 0}},
                 {"Neck", 0, {8, 0, 0}},
                 {"Neck", 6, {8, 0, 0}},
                 {"Head", 0, {-10, 0, 0}},
                 {"Head", 5.0f, {-4, 0, -34}},
                 {"Head", 5.08f, {-14, 6, 8}},
                 {"Head", 5.6f, {-12, 3, 3}},
                 {"Head", 6, {-10, 0, 0}}});
    AddMirroredKeys(*c, s,
                    {{"UpperArm", 0, {0, 0, 4}},
                     {"UpperArm", 6, {0, 0, 4}},
                     {"Hand", 0, {-6, 0, 10}},
                     {"Hand", 2.5f, {-18, 0, 20}},
                     {"Hand", 2.6f, {-6, 0, 10}},
                     {"Hand", 6, {-6, 0, 10}}});
    return c;
}

AnimationClipPtr EntityLunge(const Skeleton& s) {
    auto c = std::make_shared<AnimationClip>(kEntityLunge, false);
    // From standing to arms thrown forward at the viewer, body pitched in, head jutting.
    const float T = 0.45f;
    AddBoneKeys(*c, s,
                {{"Hips", 0, {0, 0, 0}},
                 {"Hips", T, {14, 0, 0}},
                 {"Chest", 0, {0, 0, 0}},
                 {"Chest", 0.15f, {30, 0, 0}},
                 {"Chest", T, {24, 0, 0}},
                 {"Neck", 0, {0, 0, 0}},
                 {"Neck", T, {12, 0, 0}},
                 {"Head", 0, {0, 0, 0}},
                 {"Head", 0.2f, {-20, 0, -25}},
                 {"Head", T, {-32, 0, -18}},
                 {"Thigh_L", 0, {0, 0, 0}},
                 {"Thigh_L", T, {-40, 0, 0}},
                 {"Shin_L", 0, {0, 0, 0}},
                 {"Shin_L", T, {35, 0, 0}},
                 {"Thigh_R", 0, {0, 0, 0}},
                 {"Thigh_R", T, {20, 0, 0}},
                 {"Shin_R", 0, {0, 0, 0}},
                 {"Shin_R", T, {20, 0, 0}}});
    AddMirroredKeys(*c, s,
                    {{"UpperArm", 0, {0, 0, 0}},
                     {"UpperArm", 0.18f, {-135, 0, -25}},
                     {"UpperArm", T, {-125, 0, -16}},
                     {"ForeArm", 0, {0, 0, 0}},
                     {"ForeArm", 0.18f, {-30, 0, 0}},
                     {"ForeArm", T, {-8, 0, 0}},
                     {"Hand", 0, {0, 0, 0}},
                     {"Hand", T, {30, 0, 0}}});
    AddHipsOffset(*c, s, 0, {0, 0, 0});
    AddHipsOffset(*c, s, T, {0, -0.1f, 0.35f});
    return c;
}

MaterialPtr EntityMaterial(const char* name) {
    auto m = std::make_shared<Material>("Ostrel/Creature");
    m->name = name;
    m->SetMainTexture(DeadSkinTexture());
    m->SetColor({0.93f, 0.93f, 0.9f, 1});
    m->SetFloat("_Specular", 0.22f);
    m->SetFloat("_Shininess", 22.0f);
    m->SetColor("_RimColor", {0.07f, 0.07f, 0.08f, 1});
    m->SetColor("_EdgeColor", {0.45f, 0.06f, 0.03f, 1});
    m->SetFloat("_DissolveScale", 9.0f);
    return m;
}

CreatureBody MakeEntity() {
    CreatureBody b;
    b.name = "Kelvane";
    const HumanJoints j = EntityJoints();
    b.skeleton = BuildHumanSkeleton(j);
    const Sdf torso = EntityTorso(j);
    const Sdf head = EntityHead(j);
    const Sdf palms = Sdf::Union(EntityPalm(j, -1), EntityPalm(j, 1));
    const Sdf whole = Sdf::SmoothUnion(Sdf::SmoothUnion(torso, head, 0.03f), palms, 0.02f);
    BodyMeshSettings ms;
    ms.name = "KelvaneBody";
    ms.uvScale = 2.0f;
    ms.paint = [&whole](Vec3 p, Vec3 n) { return EntitySkinPaint(whole, p, n); };
    ms.skin.softening = 0.02f;
    ms.skin.power = 2.5f;
    // Fingers are added as tubes before skinning, so the whole hand bends with its bone.
    std::vector<BodyPart> parts{{torso, 0.031f}, {head, 0.025f}, {palms, 0.018f}};
    MeshPtr tubes = EntityFingers(j);
    AppendMesh(*tubes, *EntityLimbs(j));
    b.mesh = BuildBodyMesh(parts, b.skeleton, ms, tubes.get());
    b.material = EntityMaterial("KelvaneSkin");
    auto ctl = std::make_shared<AnimatorController>();
    ctl->AddState(kEntityIdle, EntityIdle(b.skeleton));
    ctl->AddState(kEntityRun, EntityRun(b.skeleton));
    ctl->AddState(kEntityStare, EntityStare(b.skeleton));
    ctl->AddState(kEntityLunge, EntityLunge(b.skeleton));
    ctl->SetDefaultState(kEntityIdle);
    b.controller = ctl;
    return b;
}

// ---------------------------------------------------------------- the glimpse model
// Origin at the face (the event holds that point at the edge of the view, at eye height); the
// body crouches off to the model's left (−x, beyond the screen edge) and below, the neck cranes
// in, the head lies tilted on its side, the right hand grips the edge in front.

// The glimpse's pieces are the standing entity's, moved: its torso tipped over sideways by
// kLean about the neck's base (which lands at kNeckBase), its head laid on its side at the
// origin by kLay after kHeadShift.
const Quat kLean = Quat::Euler(0, 0, -60);
constexpr Vec3 kNeckBase{-0.55f, -0.2f, -0.08f};
const Quat kLay = Quat::Euler(0, -8, -62);
constexpr Vec3 kHeadShift{0 - kSkull.x, 0.02f - kSkull.y, -0.1f - kSkull.z};

Vec3 Leaned(Vec3 p) { return kLean * (p - EntityJoints().neck) + kNeckBase; }
Vec3 Laid(Vec3 p) { return kLay * (p + kHeadShift); }

Skeleton GlimpseSkeleton() {
    const HumanJoints j = EntityJoints();
    Skeleton s;
    const Vec3 headBase = Laid(j.head);
    const int spine = s.Add("Spine", -1, Leaned(j.spine), Leaned(j.chest));
    const int chest = s.Add("Chest", spine, Leaned(j.chest), kNeckBase);
    const int neck = s.Add("Neck", chest, kNeckBase, headBase);
    s.Add("Head", neck, headBase, Laid(kSkull + Vec3{0, 0.2f, 0}));
    // The right arm reaches round in front, the hand over the edge; the left hangs out of view.
    const Vec3 reach = Leaned(Mx(j.shoulder, -1));
    const int upper = s.Add("UpperArm", chest, reach, {-0.24f, -0.74f, 0.1f});
    const int fore = s.Add("ForeArm", upper, {-0.24f, -0.74f, 0.1f}, {0.12f, -0.44f, 0.14f});
    s.Add("Hand", fore, {0.12f, -0.44f, 0.14f}, {0.3f, -0.36f, 0.18f});
    const Vec3 hang = Leaned(j.shoulder);
    const int hangUpper = s.Add("HangArm", chest, hang, hang + Vec3{-0.12f, -0.5f, 0.05f});
    s.Add("HangForeArm", hangUpper, hang + Vec3{-0.12f, -0.5f, 0.05f}, hang + Vec3{-0.1f, -1.0f, 0.12f});
    return s;
}

const BoneDef& Bone(const Skeleton& s, const char* name) { return s.bones()[size_t(s.Find(name))]; }

Sdf GlimpseBodyShape(const Skeleton& s) {
    const HumanJoints j = EntityJoints();
    // The same starved torso, tipped over; the neck far too long, bending twice.
    Sdf body = EntityTorso(j).Transformed(kNeckBase - kLean * j.neck, kLean);
    const Vec3 n0 = kNeckBase, n2 = Bone(s, "Neck").tail;
    const Vec3 n1 = Vec3::Lerp(n0, n2, 0.5f) + Vec3{0, 0.1f, 0};
    Sdf neck = Sdf::SmoothUnion(Sdf::RoundCone(n0, n1, 0.046f, 0.038f), Sdf::RoundCone(n1, n2, 0.038f, 0.034f), 0.03f);
    for (int k = 1; k < 7; ++k) {
        const float t = float(k) / 7.0f;
        const Vec3 p = t < 0.5f ? Vec3::Lerp(n0, n1, t * 2) : Vec3::Lerp(n1, n2, t * 2 - 1);
        neck = Sdf::SmoothUnion(neck, Sdf::Sphere(p + Vec3{-0.01f, 0.032f, -0.02f}, 0.02f), 0.018f);
    }
    body = Sdf::SmoothUnion(body, neck, 0.04f);
    const BoneDef& hand = Bone(s, "Hand");
    const Vec3 w = hand.head, d = Vec3::Normalize(hand.tail - w);
    body = Sdf::SmoothUnion(body, Sdf::RoundCone(w - d * 0.02f, w + d * 0.09f, 0.02f, 0.017f), 0.015f);
    body = Sdf::SmoothUnion(body, Sdf::Ellipsoid(w + d * 0.06f, {0.045f, 0.016f, 0.038f}), 0.015f);
    return body.Displaced(0.003f, 16.0f, 1703);
}

// The same face as the standing entity's, laid on its side facing the viewer at the origin.
Sdf GlimpseHead() {
    const HumanJoints j = EntityJoints();
    return EntityHead(j).Rotated(Quat::Inverse(kHeadTilt), j.head).Translated(kHeadShift).Rotated(kLay);
}

MeshPtr GlimpseLimbs(const Skeleton& s) {
    auto all = std::make_shared<Mesh>();
    all->subMeshes.emplace_back();
    auto lerp = [](Vec3 a, Vec3 b, float t) { return a + (b - a) * t; };
    const Vec3 sh = Bone(s, "UpperArm").head, el = Bone(s, "ForeArm").head, wr = Bone(s, "Hand").head;
    AppendMesh(*all, *LimbTube({{lerp(sh, el, -0.02f), 0.03f},
                                {lerp(sh, el, 0.3f), 0.03f},
                                {lerp(sh, el, 0.85f), 0.024f},
                                {el, 0.033f},
                                {lerp(el, wr, 0.12f), 0.027f},
                                {lerp(el, wr, 0.5f), 0.023f},
                                {lerp(el, wr, 0.85f), 0.018f},
                                {wr, 0.022f},
                                {lerp(wr, Bone(s, "Hand").tail, 0.12f), 0.0f}}));
    const Vec3 hs = Bone(s, "HangArm").head, he = Bone(s, "HangForeArm").head, ht = Bone(s, "HangForeArm").tail;
    AppendMesh(*all, *LimbTube({{lerp(hs, he, -0.02f), 0.03f},
                                {lerp(hs, he, 0.4f), 0.029f},
                                {he, 0.033f},
                                {lerp(he, ht, 0.5f), 0.023f},
                                {ht, 0.0f}}));
    // Fingers curled down over the edge as if holding on to a door frame.
    const BoneDef& hand = Bone(s, "Hand");
    const Vec3 w = hand.head, d = Vec3::Normalize(hand.tail - hand.head);
    for (int f = 0; f < 5; ++f) {
        const bool thumb = f == 4;
        const float spread = thumb ? -0.04f : -0.03f + 0.02f * float(f);
        Vec3 p = w + d * (thumb ? 0.04f : 0.1f) + Vec3{0, 0, spread};
        Vec3 dir = Vec3::Normalize(d + Vec3{0, thumb ? -0.6f : 0.1f, spread * 3});
        const float len = thumb ? 0.16f : 0.27f;
        std::vector<Vec3> pts{p};
        std::vector<float> radii{0.011f};
        for (int k = 0; k < 3; ++k) {
            const Vec3 q = p + dir * (len * (0.4f - 0.065f * float(k)));
            pts.push_back((p + q) * 0.5f);
            radii.push_back(0.0075f - 0.001f * float(k));
            pts.push_back(q);
            radii.push_back(k < 2 ? 0.0105f - 0.0015f * float(k) : 0.0f);
            p = q;
            dir = Vec3::Normalize(dir + Vec3{0, -0.75f, 0});
        }
        AppendMesh(*all, *TaperedTube(pts, radii, 5));
    }
    return all;
}

AnimationClipPtr GlimpseLean(const Skeleton& s) {
    auto c = std::make_shared<AnimationClip>(kGlimpseLean, true);
    // Craning in and out a little, the head rolling, the fingers creeping along the edge.
    AddBoneKeys(*c, s, {{"Spine", 0, {0, 0, 0}},     {"Spine", 2, {0, 0, -3}},    {"Spine", 4, {0, 0, 0}},
                        {"Neck", 0, {0, 0, 0}},      {"Neck", 1.6f, {0, -4, -5}}, {"Neck", 2.8f, {0, 3, 2}},
                        {"Neck", 4, {0, 0, 0}},      {"Head", 0, {0, 0, 0}},      {"Head", 1.0f, {0, 0, 10}},
                        {"Head", 1.05f, {0, 6, -8}}, {"Head", 2.5f, {0, 4, -6}},  {"Head", 3.2f, {0, -4, 14}},
                        {"Head", 4, {0, 0, 0}},      {"Hand", 0, {0, 0, 0}},      {"Hand", 1.2f, {0, 0, 14}},
                        {"Hand", 1.5f, {0, 0, 2}},   {"Hand", 2.7f, {0, 0, 16}},  {"Hand", 3.0f, {0, 0, 0}},
                        {"Hand", 4, {0, 0, 0}},      {"HangArm", 0, {0, 0, 0}},   {"HangArm", 2, {-6, 0, 4}},
                        {"HangArm", 4, {0, 0, 0}}});
    return c;
}

CreatureBody MakeGlimpse() {
    CreatureBody b;
    b.name = "KelvaneGlimpse";
    b.skeleton = GlimpseSkeleton();
    const Sdf body = GlimpseBodyShape(b.skeleton);
    const Sdf head = GlimpseHead();
    const Sdf whole = Sdf::SmoothUnion(body, head, 0.03f);
    BodyMeshSettings ms;
    ms.name = "KelvaneGlimpseBody";
    ms.uvScale = 2.0f;
    ms.paint = [&whole](Vec3 p, Vec3 n) {
        // Back into the standing entity's frame for its face mask.
        const Vec3 untilted = Quat::Inverse(kLay) * p - kHeadShift;
        const Vec3 head = EntityJoints().head;
        const Vec3 standing = kHeadTilt * (untilted - head) + head;
        return Grey(CreaseShade(whole, p, n) * FaceMask(standing));
    };
    ms.skin.softening = 0.02f;
    ms.skin.power = 2.5f;
    MeshPtr tubes = GlimpseLimbs(b.skeleton);
    b.mesh = BuildBodyMesh({{body, 0.033f}, {head, 0.025f}}, b.skeleton, ms, tubes.get());
    b.material = EntityMaterial("KelvaneGlimpseSkin");
    // Seen at the edge of the view, outside the torch's cone: a pale rim keeps its outline
    // in the dark.
    b.material->SetColor("_RimColor", {0.5f, 0.5f, 0.53f, 1});
    auto ctl = std::make_shared<AnimatorController>();
    ctl->AddState(kGlimpseLean, GlimpseLean(b.skeleton));
    ctl->SetDefaultState(kGlimpseLean);
    b.controller = ctl;
    return b;
}

}  // namespace

const CreatureBody& EntityBody() {
    static const CreatureBody body = MakeEntity();
    return body;
}

const CreatureBody& GlimpseBody() {
    static const CreatureBody body = MakeGlimpse();
    return body;
}

}  // namespace kelvane::content
