// game/content/creatures/human_rig.h — the two-armed, two-legged skeleton the entity, the shadow
// figures and the soldier share, and small helpers for keyframing it.
// Bones: Hips → Spine → Chest → Neck → Head; Chest → UpperArm_L/R → ForeArm_L/R → Hand_L/R;
// Hips → Thigh_L/R → Shin_L/R → Foot_L/R. Bodies face +z; the left side is −x. Bones rest
// unrotated, so a clip's Euler keys are angles away from the rest pose about each joint. About
// x: a bone pointing up (hips, spine, chest, neck, head) leans forward with positive angles; a
// bone hanging down (arms, legs) swings forward with negative ones (a knee bends positive).
// About z: a left arm rises sideways with negative angles (mirrored for the right). y twists.
#pragma once

#include <initializer_list>
#include <string_view>

#include "engine/anim/animation_clip.h"
#include "engine/core/math.h"
#include "game/content/creatures/creature_rig.h"

namespace kelvane::content {

// Joint positions of the left side and the midline, in rest space (metres, y up, +z forward).
// The right side mirrors the left in x.
struct HumanJoints {
    ostrel::Vec3 hips, spine, chest, neck, head, crown;  // midline, bottom to top
    ostrel::Vec3 shoulder, elbow, wrist, fingertips;     // left arm
    ostrel::Vec3 hip, knee, ankle, toes;                 // left leg
};

Skeleton BuildHumanSkeleton(const HumanJoints& j);

// One keyframe of one bone: Euler degrees away from rest at time t.
struct BoneKey {
    std::string_view bone;
    float time;
    ostrel::Vec3 euler;
};
void AddBoneKeys(ostrel::AnimationClip& clip, const Skeleton& skeleton, std::initializer_list<BoneKey> keys);
// The same key for the left bone and, mirrored (y and z negated), for the right one:
// "UpperArm" → "UpperArm_L" and "UpperArm_R".
void AddMirroredKeys(ostrel::AnimationClip& clip, const Skeleton& skeleton, std::initializer_list<BoneKey> keys);
// Position keys of the root bone (offsets from its rest position).
void AddHipsOffset(ostrel::AnimationClip& clip, const Skeleton& skeleton, float time, ostrel::Vec3 offset);

}  // namespace kelvane::content
