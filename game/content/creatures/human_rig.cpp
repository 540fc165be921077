// game/content/creatures/human_rig.cpp — the shared humanoid skeleton and keyframe helpers.
#include "game/content/creatures/human_rig.h"

#include <string>

namespace kelvane::content {

using namespace ostrel;

namespace {
// Reflects across the x = 0 plane, so joints need to be given for one side only.
Vec3 Mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
}  // namespace

// Each bone runs from its own joint to the next one down the chain. Parents are added first
// because a child needs the index that Add returned for its parent; -1 marks the root.
Skeleton BuildHumanSkeleton(const HumanJoints& j) {
    Skeleton s;
    const int hips = s.Add("Hips", -1, j.hips, j.spine);
    const int spine = s.Add("Spine", hips, j.spine, j.chest);
    const int chest = s.Add("Chest", spine, j.chest, j.neck);
    const int neck = s.Add("Neck", chest, j.neck, j.head);
    s.Add("Head", neck, j.head, j.crown);
    for (int side = 0; side < 2; ++side) {
        auto m = [&](Vec3 v) { return side == 0 ? v : Mirror(v); };
        const std::string sfx = side == 0 ? "_L" : "_R";
        const int upper = s.Add("UpperArm" + sfx, chest, m(j.shoulder), m(j.elbow));
        const int fore = s.Add("ForeArm" + sfx, upper, m(j.elbow), m(j.wrist));
        s.Add("Hand" + sfx, fore, m(j.wrist), m(j.fingertips));
    }
    for (int side = 0; side < 2; ++side) {
        auto m = [&](Vec3 v) { return side == 0 ? v : Mirror(v); };
        const std::string sfx = side == 0 ? "_L" : "_R";
        // Legs hang from the hips, not the spine, so bending the chest leaves them in place.
        const int thigh = s.Add("Thigh" + sfx, hips, m(j.hip), m(j.knee));
        const int shin = s.Add("Shin" + sfx, thigh, m(j.knee), m(j.ankle));
        s.Add("Foot" + sfx, shin, m(j.ankle), m(j.toes));
    }
    return s;
}

void AddBoneKeys(AnimationClip& clip, const Skeleton& skeleton, std::initializer_list<BoneKey> keys) {
    for (const BoneKey& k : keys) clip.AddEulerKey(skeleton.Path(k.bone), k.time, k.euler);
}

// Takes bone names without a side suffix. A reflection in x keeps the turn about x and reverses
// those about y and z: {-4, 0, 8} on "Hand" gives the right hand {-4, 0, -8}.
void AddMirroredKeys(AnimationClip& clip, const Skeleton& skeleton, std::initializer_list<BoneKey> keys) {
    for (const BoneKey& k : keys) {
        const std::string base(k.bone);
        clip.AddEulerKey(skeleton.Path(base + "_L"), k.time, k.euler);
        clip.AddEulerKey(skeleton.Path(base + "_R"), k.time, {k.euler.x, -k.euler.y, -k.euler.z});
    }
}

// The key holds rest position plus offset, so hips resting at y = 1.22 with offset -0.12 are keyed
// at 1.10. The skeleton must have a "Hips" bone.
void AddHipsOffset(AnimationClip& clip, const Skeleton& skeleton, float time, Vec3 offset) {
    const int hips = skeleton.Find("Hips");
    clip.AddPositionKey(skeleton.Path(hips), time, skeleton.bones()[size_t(hips)].head + offset);
}

}  // namespace kelvane::content
