// game/content/creatures/shadow_body.cpp — the shadow figure's shape, material, rig and clips.
#include "game/content/creatures/shadow_body.h"

#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/render/procedural/sdf.h"
#include "game/content/creatures/body_builder.h"
#include "game/content/creatures/human_rig.h"

namespace kelvane::content {

using namespace ostrel;
using procedural::Sdf;

namespace {

// Builds the figure from one table of joints: the table places the bones and the limbs of a
// signed-distance shape, the shape becomes a mesh tied to those bones, and three clips keyed by
// bone name on the same skeleton go into one controller. The skeleton has to come first, since
// both the mesh and the clips are built against it. Callers get a single shared body, made on the
// first request.
Vec3 Mx(Vec3 v, float side) { return {v.x * side, v.y, v.z}; }

// Moving a joint here moves the bone and the limb drawn around it. The torso and head in
// ShadowShape are mostly plain numbers at matching heights, so they have to be changed by hand
// along with this table.
HumanJoints ShadowJoints() {
    HumanJoints j;
    j.hips = {0, 0.98f, 0};
    j.spine = {0, 1.12f, 0};
    j.chest = {0, 1.34f, 0.01f};
    j.neck = {0, 1.58f, 0.02f};
    j.head = {0, 1.68f, 0.04f};
    j.crown = {0, 1.93f, 0.04f};
    j.shoulder = {-0.2f, 1.54f, 0};
    j.elbow = {-0.25f, 1.22f, -0.02f};
    j.wrist = {-0.27f, 0.93f, 0.02f};
    j.fingertips = {-0.28f, 0.74f, 0.04f};
    j.hip = {-0.1f, 0.95f, 0};
    j.knee = {-0.11f, 0.52f, 0.03f};
    j.ankle = {-0.11f, 0.09f, -0.02f};
    j.toes = {-0.12f, 0.02f, 0.17f};
    return j;
}

// Grows the body outwards from the pelvis, blending each new piece into what is already there. The
// blend widths shrink with the parts, from 0.06 on the trunk to 0.015 at the thumb, so that thin
// pieces are not swallowed by their neighbours.
Sdf ShadowShape(const HumanJoints& j) {
    Sdf s = Sdf::Ellipsoid({0, 0.99f, 0}, {0.16f, 0.1f, 0.1f});
    s = Sdf::SmoothUnion(s, Sdf::RoundCone({0, 1.02f, 0}, {0, 1.32f, 0.0f}, 0.12f, 0.14f), 0.06f);
    s = Sdf::SmoothUnion(s, Sdf::Ellipsoid({0, 1.40f, 0.01f}, {0.19f, 0.17f, 0.11f}), 0.06f);
    s = Sdf::SmoothUnion(s, Sdf::RoundCone({0, 1.5f, 0.01f}, j.head + Vec3{0, 0.02f, 0}, 0.06f, 0.05f), 0.04f);
    s = Sdf::SmoothUnion(s, Sdf::Ellipsoid({0, 1.79f, 0.05f}, {0.09f, 0.12f, 0.105f}), 0.04f);
    for (float side : {-1.0f, 1.0f}) {
        // The table holds the left side, where x is already negative, hence the minus: side -1
        // gives a factor of 1 and leaves the joint alone, side 1 turns the shoulder's -0.2 into
        // 0.2. Plain offsets such as 0.06 * side take the sign directly.
        auto m = [&](Vec3 v) { return Mx(v, -side); };
        s = Sdf::SmoothUnion(s, Sdf::RoundCone({0.06f * side, 1.52f, 0}, m(j.shoulder), 0.07f, 0.055f), 0.05f);
        s = Sdf::SmoothUnion(s, Sdf::RoundCone(m(j.shoulder), m(j.elbow), 0.05f, 0.04f), 0.03f);
        s = Sdf::SmoothUnion(s, Sdf::RoundCone(m(j.elbow), m(j.wrist), 0.04f, 0.03f), 0.02f);
        // A hand as a mitten with a thumb: the shader blurs fingers away anyway.
        const Vec3 d = Vec3::Normalize(m(j.fingertips) - m(j.wrist));
        // The cone ends 0.02 short of the fingertips because its round end adds 0.022, which
        // brings the hand out almost exactly at the joint.
        s = Sdf::SmoothUnion(s, Sdf::RoundCone(m(j.wrist), m(j.fingertips) - d * 0.02f, 0.03f, 0.022f), 0.02f);
        // The thumb leaves the hand 3 cm below the wrist and ends 8 cm below it, pushed 4 cm
        // forward.
        s = Sdf::SmoothUnion(s,
                             Sdf::RoundCone(m(j.wrist) + d * 0.03f, m(j.wrist) + d * 0.08f + Vec3{0, 0, 0.04f}, 0.016f,
                                            0.012f),
                             0.015f);
        s = Sdf::SmoothUnion(s, Sdf::RoundCone(m(j.hip), m(j.knee), 0.075f, 0.05f), 0.05f);
        s = Sdf::SmoothUnion(s, Sdf::RoundCone(m(j.knee), m(j.ankle), 0.05f, 0.035f), 0.03f);
        // Starts 4 cm behind the ankle to give the foot a heel.
        s = Sdf::SmoothUnion(s, Sdf::RoundCone(m(j.ankle) + Vec3{0, -0.02f, -0.04f}, m(j.toes), 0.04f, 0.03f), 0.03f);
    }
    // Lumpy at two scales, so the outline churns like smoke rather than a smooth mannequin.
    return s.Displaced(0.014f, 6.0f, 1801).Displaced(0.006f, 17.0f, 1802);
}

AnimationClipPtr ShadowWalk(const Skeleton& s) {
    auto c = std::make_shared<AnimationClip>(kShadowWalk, true);
    // T is a full cycle of two steps, h one step (0.55 s) and q half a step. Right leg keys are
    // the left ones moved by h: the left knee folds to 55 degrees at h + q, the right one at q,
    // each while its thigh comes forward. Every bone repeats its first key at T so that the loop
    // closes without a jump.
    const float T = 1.1f, h = T / 2, q = T / 4;
    // Two steps per cycle: thighs swing, the knee bends on the forward swing, the arms swing
    // against the legs, the hips bob twice and sway.
    AddBoneKeys(*c, s, {{"Hips", 0, {0, 5, 2}},         {"Hips", h, {0, -5, -2}},       {"Hips", T, {0, 5, 2}},
                        {"Chest", 0, {4, -7, 0}},       {"Chest", h, {4, 7, 0}},        {"Chest", T, {4, -7, 0}},
                        {"Head", 0, {4, 4, 0}},         {"Head", h, {4, -4, 0}},        {"Head", T, {4, 4, 0}},
                        {"Thigh_L", 0, {-24, 0, 0}},    {"Thigh_L", h, {20, 0, 0}},     {"Thigh_L", T, {-24, 0, 0}},
                        {"Thigh_R", 0, {20, 0, 0}},     {"Thigh_R", h, {-24, 0, 0}},    {"Thigh_R", T, {20, 0, 0}},
                        {"Shin_L", 0, {6, 0, 0}},       {"Shin_L", q, {4, 0, 0}},       {"Shin_L", h, {18, 0, 0}},
                        {"Shin_L", h + q, {55, 0, 0}},  {"Shin_L", T, {6, 0, 0}},       {"Shin_R", 0, {18, 0, 0}},
                        {"Shin_R", q, {55, 0, 0}},      {"Shin_R", h, {6, 0, 0}},       {"Shin_R", h + q, {4, 0, 0}},
                        {"Shin_R", T, {18, 0, 0}},      {"Foot_L", 0, {10, 0, 0}},      {"Foot_L", h, {-12, 0, 0}},
                        {"Foot_L", T, {10, 0, 0}},      {"Foot_R", 0, {-12, 0, 0}},     {"Foot_R", h, {10, 0, 0}},
                        {"Foot_R", T, {-12, 0, 0}},     {"UpperArm_L", 0, {18, 0, -4}}, {"UpperArm_L", h, {-20, 0, -4}},
                        {"UpperArm_L", T, {18, 0, -4}}, {"UpperArm_R", 0, {-20, 0, 4}}, {"UpperArm_R", h, {18, 0, 4}},
                        {"UpperArm_R", T, {-20, 0, 4}}, {"ForeArm_L", 0, {-8, 0, 0}},   {"ForeArm_L", h, {-24, 0, 0}},
                        {"ForeArm_L", T, {-8, 0, 0}},   {"ForeArm_R", 0, {-24, 0, 0}},  {"ForeArm_R", h, {-8, 0, 0}},
                        {"ForeArm_R", T, {-24, 0, 0}}});
    // Even k (0, 0.55 and 1.1 s) is when the legs are furthest apart, so the hips sit 3 cm lower;
    // odd k is when they pass each other. k = 4 lands on T and equals k = 0, which keeps the loop
    // seamless.
    for (int k = 0; k <= 4; ++k) AddHipsOffset(*c, s, q * float(k), {0, k % 2 == 0 ? -0.03f : 0.0f, 0});
    return c;
}

AnimationClipPtr ShadowIdle(const Skeleton& s) {
    // The spine and chest tilt against the hips, 3 - 2 - 2 = -1 degrees at the start, so the trunk
    // stays near upright while the pelvis sways. The head's middle keys at 1.2 and 2.4 s fall out
    // of step with the body's 1.6 s, which makes it loll rather than follow.
    auto c = std::make_shared<AnimationClip>(kShadowIdle, true);
    // Standing and swaying like something hanging, the head lolling.
    AddBoneKeys(*c, s,
                {{"Hips", 0, {0, 0, 3}},
                 {"Hips", 1.6f, {0, 0, -3}},
                 {"Hips", 3.2f, {0, 0, 3}},
                 {"Spine", 0, {2, 0, -2}},
                 {"Spine", 1.6f, {2, 0, 2}},
                 {"Spine", 3.2f, {2, 0, -2}},
                 {"Chest", 0, {3, 2, -2}},
                 {"Chest", 1.6f, {3, -2, 2}},
                 {"Chest", 3.2f, {3, 2, -2}},
                 {"Head", 0, {6, 0, 8}},
                 {"Head", 1.2f, {10, 0, -4}},
                 {"Head", 2.4f, {8, 0, -10}},
                 {"Head", 3.2f, {6, 0, 8}}});
    // Mirroring flips z, so the thighs part and draw together instead of both leaning the same
    // way.
    AddMirroredKeys(*c, s,
                    {{"UpperArm", 0, {3, 0, 2}},
                     {"UpperArm", 1.6f, {-3, 0, 1}},
                     {"UpperArm", 3.2f, {3, 0, 2}},
                     {"ForeArm", 0, {-6, 0, 0}},
                     {"ForeArm", 1.6f, {-10, 0, 0}},
                     {"ForeArm", 3.2f, {-6, 0, 0}},
                     {"Thigh", 0, {0, 0, -2}},
                     {"Thigh", 1.6f, {0, 0, 2}},
                     {"Thigh", 3.2f, {0, 0, -2}}});
    return c;
}

AnimationClipPtr ShadowAttack(const Skeleton& s) {
    auto c = std::make_shared<AnimationClip>(kShadowAttack, false);
    // The chest peaks at 0.12 s and the arms at 0.15 s, ahead of the hips and legs, which arrive
    // at T. The head's -22 works against the lean of hips, chest and neck, 12 + 20 + 8 = 40, and
    // leaves 18, so the face stays turned towards what is ahead.
    const float T = 0.4f;
    // Arms thrown forward and apart, the body lunging in, one leg striding.
    AddBoneKeys(*c, s,
                {{"Hips", 0, {0, 0, 0}},
                 {"Hips", T, {12, 0, 0}},
                 {"Chest", 0, {0, 0, 0}},
                 {"Chest", 0.12f, {28, 0, 0}},
                 {"Chest", T, {20, 0, 0}},
                 {"Neck", 0, {0, 0, 0}},
                 {"Neck", T, {8, 0, 0}},
                 {"Head", 0, {0, 0, 0}},
                 {"Head", T, {-22, 0, 0}},
                 {"Thigh_L", 0, {0, 0, 0}},
                 {"Thigh_L", T, {-45, 0, 0}},
                 {"Shin_L", 0, {0, 0, 0}},
                 {"Shin_L", T, {40, 0, 0}},
                 {"Thigh_R", 0, {0, 0, 0}},
                 {"Thigh_R", T, {22, 0, 0}},
                 {"Shin_R", 0, {0, 0, 0}},
                 {"Shin_R", T, {12, 0, 0}}});
    // The arms inherit the trunk's lean, so their angles have to overshoot: at T, -122 plus 12
    // from the hips and 20 from the chest makes -90, about level in front.
    AddMirroredKeys(*c, s,
                    {{"UpperArm", 0, {0, 0, 0}},
                     {"UpperArm", 0.15f, {-135, 0, -30}},
                     {"UpperArm", T, {-122, 0, -22}},
                     {"ForeArm", 0, {0, 0, 0}},
                     {"ForeArm", 0.15f, {-25, 0, 0}},
                     {"ForeArm", T, {-5, 0, 0}},
                     {"Hand", 0, {0, 0, 0}},
                     {"Hand", T, {25, 0, 0}}});
    AddHipsOffset(*c, s, 0, {0, 0, 0});
    // Only the root bone moves, so the body ends 0.4 m ahead of the object that carries it.
    AddHipsOffset(*c, s, T, {0, -0.08f, 0.4f});
    return c;
}

CreatureBody MakeShadow() {
    CreatureBody b;
    b.name = "Shadow";
    // One copy of the joints serves both skeleton and shape, so the mesh and the bones it hangs on
    // agree.
    const HumanJoints j = ShadowJoints();
    b.skeleton = BuildHumanSkeleton(j);
    BodyMeshSettings ms;
    ms.name = "ShadowBody";
    ms.skin.softening = 0.03f;
    ms.skin.power = 2.5f;
    b.mesh = BuildBodyMesh({{ShadowShape(j), 0.04f}}, b.skeleton, ms);
    auto m = std::make_shared<Material>("Ostrel/ShadowFigure");
    m->name = "ShadowFigure";
    m->SetColor({0.004f, 0.004f, 0.006f, 0.97f});
    m->SetFloat("_EdgeSoftness", 0.6f);
    b.material = m;
    auto ctl = std::make_shared<AnimatorController>();
    ctl->AddState(kShadowIdle, ShadowIdle(b.skeleton));
    ctl->AddState(kShadowWalk, ShadowWalk(b.skeleton));
    ctl->AddState(kShadowAttack, ShadowAttack(b.skeleton));
    ctl->SetDefaultState(kShadowIdle);
    b.controller = ctl;
    return b;
}

}  // namespace

const CreatureBody& ShadowBody() {
    // Built on the first call and kept until the program ends. Every user shares the mesh,
    // material and controller behind it, so a change made through one of those pointers shows on
    // all of the figures.
    static const CreatureBody body = MakeShadow();
    return body;
}

}  // namespace kelvane::content
