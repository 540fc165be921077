// engine/render/renderer.h — the base of components that draw: materials and visibility.
// A Renderer draws while it is enabled and its object is active. Its material slots hold shared
// materials; material() / materials() replace them by private copies on first call (once per
// slot), so changing those values affects only this object. sharedMaterial() returns whatever
// the slot holds now (the copy, once taken). SetSharedMaterial puts a shared one back.
// Subclasses that override OnEnable / OnDisable must call these (they register the renderer).
// Read MeshRenderer (mesh_renderer.h) for the usual drawing component.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace ostrel {

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    // The first slot's material (nullptr when there is none).
    MaterialPtr sharedMaterial() const;
    void SetSharedMaterial(MaterialPtr m);
    // The first slot's material as a copy private to this renderer (made on the first call).
    MaterialPtr material();
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<MaterialPtr> mats);
    // Every slot as a private copy (made on first call per slot).
    const std::vector<MaterialPtr>& materials();

    bool castShadows = true;  // drawn into the flashlight's shadow map
    bool receiveShadows = true;
    // Held in front of the eye (the player's arm): drawn after the rest of the opaque scene,
    // squeezed into the nearest part of the depth range, so it never sinks into a wall the
    // eye stands close to and the world never cuts through it.
    bool firstPerson = false;

    // World-space bounds for culling and sorting (empty bounds at the position by default).
    virtual Bounds worldBounds() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<MaterialPtr> materials_;
    std::vector<bool> owned_;  // slot holds this renderer's private copy
};

}  // namespace ostrel
