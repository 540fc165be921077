/*
 * Holds the process-wide live lists and the base renderer's material slots. OnEnable puts a
 * renderer on its list; OnDisable or the destructor takes it off. owned_ runs parallel to
 * materials_: putting a shared material into a slot clears its flag, and material() or materials()
 * swaps in a private copy on first request and sets it.
 */
#include "engine/render/renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_registry.h"

namespace ostrel {

namespace detail {
LiveList<Renderer>& LiveRenderers() {
    static LiveList<Renderer> l;
    return l;
}
LiveList<Light>& LiveLights() {
    static LiveList<Light> l;
    return l;
}
LiveList<Camera>& LiveCameras() {
    static LiveList<Camera> l;
    return l;
}
}  // namespace detail

Renderer::Renderer() = default;
// Covers a renderer destroyed while still listed, which would leave a dangling pointer; removing
// an absent one does nothing.
Renderer::~Renderer() { detail::LiveRenderers().Remove(this); }

void Renderer::OnEnable() { detail::LiveRenderers().Add(this); }
void Renderer::OnDisable() { detail::LiveRenderers().Remove(this); }

MaterialPtr Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::SetSharedMaterial(MaterialPtr m) {
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(m);
        owned_[0] = false;
    }
}

MaterialPtr Renderer::material() {
    if (materials_.empty()) return nullptr;
    // Without the flag a second call would copy again and cut off a pointer the caller kept from
    // the first. A null slot stays null and unowned.
    if (!owned_[0] && materials_[0]) {
        materials_[0] = std::make_shared<Material>(*materials_[0]);
        materials_[0]->name += " (Instance)";
        owned_[0] = true;
    }
    return materials_[0];
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> mats) {
    materials_ = std::move(mats);
    owned_.assign(materials_.size(), false);
}

const std::vector<MaterialPtr>& Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (owned_[i] || !materials_[i]) continue;
        materials_[i] = std::make_shared<Material>(*materials_[i]);
        materials_[i]->name += " (Instance)";
        owned_[i] = true;
    }
    return materials_;
}

Bounds Renderer::worldBounds() const { return {transform().position(), {}}; }

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return Renderer::worldBounds();
    // Transform the local box's eight corners; cheap enough for a few hundred objects.
    const Bounds local = mesh->bounds();
    const Mat4 m = transform().localToWorldMatrix();
    const Vec3 c = m.MultiplyPoint3x4(local.center);
    const Vec3 e = local.extents;
    // |M| * extents gives the world half size of the rotated box.
    Vec3 half;
    // m.m is indexed column first. Absolute values keep terms of opposite sign from cancelling: a
    // quarter turn about y takes extents (1, 2, 3) to (3, 2, 1).
    for (int r = 0; r < 3; ++r)
        half[r] = std::fabs(m.m[0][r]) * e.x + std::fabs(m.m[1][r]) * e.y + std::fabs(m.m[2][r]) * e.z;
    return {c, half};
}

}  // namespace ostrel
