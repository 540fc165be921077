// engine/render/procedural/skinning.h — automatic bone weights for generated creature bodies.
// AutoSkin weights every vertex of a mesh to a set of bones, each given as a segment in the
// mesh's bind-pose space (a limb from its joint to its tip), and writes the mesh's bone
// weights and bind poses. A vertex's raw weight to a bone falls off smoothly with its distance
// d to the bone's segment, 1 / (d² + softening²)^power; the four largest are kept and
// normalised. A vertex on a limb is thus held by that limb's bone, and one at a joint — equally
// far from both segments — is shared. Deterministic: ties go to the lower bone index.
// Bone i's bind pose places the bone at its head with `rotation` (its rest orientation, in
// mesh space) and unit scale; the SkinnedMeshRenderer's bones[i] should stand there at rest
// relative to the renderer (or call SkinnedMeshRenderer::CaptureBindPoses after building
// the rig).
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace ostrel::procedural {

struct BoneSpan {
    Vec3 head;                         // the joint the bone turns about
    Vec3 tail;                         // where it ends (equal to head: a point bone)
    Quat rotation = Quat::Identity();  // the bone's rest orientation in mesh space
};

struct AutoSkinSettings {
    // Distance (mesh units) below which closeness stops mattering: keeps weights finite on
    // the segment and widens the blend at joints a little.
    float softening = 0.01f;
    // Sharpness of the falloff: higher keeps limbs stiffer and joints narrower.
    float power = 2.0f;
};

// Distance from p to the segment a–b.
float DistanceToSegment(Vec3 p, Vec3 a, Vec3 b);

// Writes mesh.boneWeights (one per vertex) and mesh.bindposes (one per bone) and marks the
// mesh dirty. With no bones it clears both (the mesh then follows its renderer rigidly).
void AutoSkin(Mesh& mesh, const std::vector<BoneSpan>& bones, const AutoSkinSettings& settings = {});

}  // namespace ostrel::procedural
