// game/content/creatures/creature_rig.h — what every creature body is made of: a skeleton of
// named bones (joint, tip, parent), the skinned bind-pose mesh, the shared material and the
// animator controller, and the assembly of those into a live object tree.
// Bodies are built once per process by their own files (entity_body, shadow_body,
// soldier_body) and shared by every instance: Assemble adds a SkinnedMeshRenderer on the root
// and one child transform per bone at its rest pose, so the bodies' clips address bones by
// their hierarchy path ("Hips/Spine/Chest/Neck/Head").
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/procedural/skinning.h"

namespace ostrel {
class GameObject;
class SkinnedMeshRenderer;
}  // namespace ostrel

namespace kelvane::content {

struct BoneDef {
    std::string name;
    int parent = -1;    // index into the skeleton, −1 for the root bone
    ostrel::Vec3 head;  // the joint it turns about, in the body's rest space
    ostrel::Vec3 tail;  // where it ends
};

class Skeleton {
public:
    int Add(std::string name, int parent, ostrel::Vec3 head, ostrel::Vec3 tail);
    int Find(std::string_view name) const;  // −1 when missing
    // "Hips/Spine/Chest" — the path from the body's root object to the bone's object.
    std::string Path(int bone) const;
    std::string Path(std::string_view name) const { return Path(Find(name)); }
    std::vector<ostrel::procedural::BoneSpan> Spans() const;
    const std::vector<BoneDef>& bones() const { return bones_; }
    size_t size() const { return bones_.size(); }

private:
    std::vector<BoneDef> bones_;
};

struct CreatureBody {
    std::string name;
    Skeleton skeleton;
    ostrel::MeshPtr mesh;                      // bind pose with its skin
    ostrel::MaterialPtr material;              // shared by every instance
    ostrel::AnimatorControllerPtr controller;  // null for a body that does not move
    size_t triangles() const;
};

// Adds the body to `root`: a SkinnedMeshRenderer on the root itself and the bone objects
// below it at their rest pose. Returns the renderer.
ostrel::SkinnedMeshRenderer& Assemble(ostrel::GameObject& root, const CreatureBody& body);

// --- mesh helpers for generated bodies ---

// Appends `src` to `dst` (first sub-mesh), keeping normals, colours and UVs.
void AppendMesh(ostrel::Mesh& dst, const ostrel::Mesh& src);
// Box-mapped UVs: each vertex is projected along the axis its normal leans on most, `scale`
// texture repeats per unit.
void BoxMapUVs(ostrel::Mesh& mesh, float scale);
// Vertex colours from a function of rest position and normal.
void PaintVertices(ostrel::Mesh& mesh, const std::function<ostrel::Color(ostrel::Vec3, ostrel::Vec3)>& paint);

}  // namespace kelvane::content
