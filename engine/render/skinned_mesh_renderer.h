// engine/render/skinned_mesh_renderer.h — draws a mesh bent by bone transforms.
// The bind-pose mesh (`sharedMesh`) carries its own skin: per-vertex bone weights and one bind
// pose per bone (mesh.h). `bones[i]` is the transform that moves the vertices weighted to bone
// index i — usually children of a creature's root, driven by its Animator. Positions and
// normals are blended on the CPU (linear blend skinning, normals renormalised) into a mesh
// private to this renderer, in the renderer's local space, and drawn like a MeshRenderer's.
// The skin is rebuilt only when a bone moved relative to the renderer or the source mesh
// changed; moving the whole creature (renderer and bones together) costs nothing. Rebuilds
// reuse the output's storage: no heap allocation per frame once the first pose is built.
// Bones are held by Ref: a destroyed (or never set) bone stays frozen where the last skinning
// saw it relative to the renderer — its bind pose if it was never seen.
// Sub-mesh i uses material slot i, as in MeshRenderer. It is not a MeshRenderer, so
// GetComponentInChildren<SkinnedMeshRenderer>() finds only skinned bodies.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace ostrel {

class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(MeshPtr mesh, MaterialPtr mat) : sharedMesh(std::move(mesh)) {
        SetSharedMaterial(std::move(mat));
    }

    MeshPtr sharedMesh;                 // bind pose and skin; shared between creatures
    std::vector<Ref<Transform>> bones;  // bone i drives weights with boneIndex i

    // Sets every bind pose of sharedMesh from the bones as they stand now relative to this
    // renderer (the rest pose of a rig just built). Edits the shared mesh and bumps its version.
    void CaptureBindPoses();

    // The posed mesh in this renderer's local space, brought up to date first. The pointer stays
    // valid for the renderer's life; nullptr without a source mesh.
    const Mesh* skinnedMesh();
    // Copies the current pose (positions, normals, UVs, colours, sub-meshes) into `out`.
    void BakeMesh(Mesh& out);
    // Re-skins if a bone or the renderer moved or the source changed; true if it rebuilt.
    bool UpdateSkin();
    // How many times the skin was rebuilt (for tests and frame statistics).
    uint64_t skinBuilds() const { return builds_; }

    // Conservative: each bone's share of the bind-pose mesh as a box, carried by that bone's
    // current matrix, joined (a blend of points inside those boxes stays inside the box
    // around them all).
    // Needs no skinning, so culled creatures are never skinned.
    Bounds worldBounds() const override;

private:
    // Per-vertex influences, normalised, bone slots resolved: slot bones.size() is the
    // renderer itself (no bone, or an index that cannot move).
    struct Influence {
        uint32_t slot[4];
        float weight[4];
        int count;
    };
    void PrepareSource() const;
    // Bone i's matrix taking bind-pose mesh space to posed renderer-local space, or nothing
    // when the bone is gone.
    bool CurrentSkinMatrix(size_t i, const Mat4& worldToRenderer, Mat4& out) const;

    // Derived from the source (rebuilt when it or the bone count changes).
    mutable const Mesh* preparedFrom_ = nullptr;
    mutable uint64_t preparedVersion_ = 0;
    mutable size_t preparedBones_ = 0;
    mutable std::vector<Influence> influences_;
    mutable std::vector<Bounds> slotBounds_;  // per slot, its vertices' bind-pose box (mesh space)
    mutable std::vector<bool> slotUsed_;

    // Posed state.
    std::vector<Mat4> skin_;        // per slot, as last built (frozen for destroyed bones)
    std::vector<float> normalMat_;  // per slot, 3×3 inverse transpose of skin_, column-major
    std::vector<Mat4> scratch_;     // per slot, this call's matrices
    Mesh out_;
    const Mesh* builtFrom_ = nullptr;
    uint64_t builtVersion_ = 0;
    bool built_ = false;
    uint64_t builds_ = 0;
};

}  // namespace ostrel
