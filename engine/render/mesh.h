// engine/render/mesh.h — triangle meshes on the CPU side.
// A Mesh holds positions, normals, UVs, colours and per-sub-mesh index lists. The renderer
// uploads it lazily and re-uploads when `version()` changes (call MarkDirty after editing
// arrays in place). Meshes are shared through std::shared_ptr by every renderer that draws them.
// A mesh may carry its own skin (bone weights and bind poses) for SkinnedMeshRenderer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace ostrel {

// Up to four bone influences of one vertex. Indices refer to the skinned renderer's `bones` and
// to the mesh's `bindposes`; weights need not sum to 1 (they are normalised on use). Slots with
// weight 0 are unused; a vertex whose weights are all 0 follows the renderer's own transform.
struct BoneWeight {
    uint16_t boneIndex[4] = {0, 0, 0, 0};
    float weight[4] = {0, 0, 0, 0};
};

class Mesh {
public:
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;                     // empty = computed flat by RecalculateNormals()
    std::vector<Vec2> uvs;                         // empty = zeros
    std::vector<Color> colors;                     // empty = white
    std::vector<std::vector<uint32_t>> subMeshes;  // triangle index lists
    // Skin: empty, or one entry per vertex. bindposes[i] maps mesh space to bone i's own space
    // as the bone stood when the mesh was bound (the inverse of the bone's matrix relative to
    // the mesh). Edit in place and call MarkDirty like the other arrays.
    std::vector<BoneWeight> boneWeights;
    std::vector<Mat4> bindposes;

    int subMeshCount() const { return int(subMeshes.size()); }
    size_t vertexCount() const { return positions.size(); }
    Bounds bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals averaged over shared vertices (area-weighted).
    void RecalculateNormals();
    // Bounds, and normals when missing; bumps the version.
    void MarkDirty();
    uint64_t version() const { return version_; }

    // Opaque handle owned by the GL device (0 = not uploaded).
    mutable uint64_t gpuHandle = 0;
    mutable uint64_t gpuVersion = 0;

private:
    Bounds bounds_;
    uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace ostrel
