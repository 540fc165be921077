// engine/render/mesh_renderer.h — draws a Mesh with one material per sub-mesh.
// Sub-mesh i uses material slot i; when there are fewer slots than sub-meshes the last slot is
// used for the rest; a renderer without mesh or materials draws nothing. The mesh is shared
// (std::shared_ptr): edit it in place and call Mesh::MarkDirty to re-upload.
#pragma once

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace ostrel {

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr m, MaterialPtr mat) : mesh(std::move(m)) { SetSharedMaterial(std::move(mat)); }

    MeshPtr mesh;

    Bounds worldBounds() const override;
};

}  // namespace ostrel
