// engine/render/mesh.h — triangle meshes on the CPU side.
// A Mesh holds positions, normals, UVs, colours and per-sub-mesh index lists. The renderer
// uploads it lazily and re-uploads when `version()` changes (call MarkDirty after editing
// arrays in place). Meshes are shared through std::shared_ptr by every renderer that draws them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace ostrel {

class Mesh {
public:
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;   // empty = computed flat by RecalculateNormals()
    std::vector<Vec2> uvs;       // empty = zeros
    std::vector<Color> colors;   // empty = white
    std::vector<std::vector<uint32_t>> subMeshes;  // triangle index lists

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
