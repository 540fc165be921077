// engine/physics/mesh_collider.h — static triangles taken from a CPU-side Mesh (every sub-mesh),
// scaled by the lossy scale. Triangles are two-sided. `convex` uses the hull of the vertices
// instead (needed for a mesh trigger that must detect other meshes). Editing the mesh is seen
// when its version changes (Mesh::MarkDirty). Identical meshes share one triangle tree.
// Read collider.h first.
#pragma once

#include <memory>

#include "engine/physics/collider.h"

namespace ostrel {

class Mesh;

class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    explicit MeshCollider(std::shared_ptr<Mesh> mesh, bool convex_ = false)
        : sharedMesh(std::move(mesh)), convex(convex_) {}

    // Shape fields: keep them together and in this order (see shapeFields()).
    std::shared_ptr<Mesh> sharedMesh;
    bool convex = false;

    void DescribeShape(ColliderShapeDesc& d) const override;

protected:
    // The mesh pointer and `convex`; the mesh's own version is compared separately.
    ShapeFields shapeFields() const override { return {&sharedMesh, unsigned(sizeof(sharedMesh) + sizeof(bool))}; }
};

}  // namespace ostrel
