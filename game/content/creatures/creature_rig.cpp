// game/content/creatures/creature_rig.cpp — skeletons, assembly and mesh helpers of the bodies.
#include "game/content/creatures/creature_rig.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace kelvane::content {

using namespace ostrel;

// Keeps a body's bones as a flat list in which a parent is an index, and turns that list into
// paths, spans and live transforms. The index returned on adding a bone is what its children pass
// as parent, and parents must be added first because Assemble looks them up among the transforms
// already made. Spans and the renderer's bones keep the list's order, so one bone index fits both.
// The mesh helpers work on plain vertex arrays: appending joins pieces, while UV mapping and
// painting overwrite a whole array.
int Skeleton::Add(std::string name, int parent, Vec3 head, Vec3 tail) {
    bones_.push_back({std::move(name), parent, head, tail});
    return int(bones_.size()) - 1;
}

// The first match wins when names repeat. A missing name gives −1, which Path turns into an empty
// string.
int Skeleton::Find(std::string_view name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return int(i);
    return -1;
}

std::string Skeleton::Path(int bone) const {
    if (bone < 0 || size_t(bone) >= bones_.size()) return {};
    std::string path = bones_[size_t(bone)].name;
    // Walks up to the root bone, prepending each name: "Chest", then "Spine/Chest", then
    // "Hips/Spine/Chest".
    for (int p = bones_[size_t(bone)].parent; p >= 0; p = bones_[size_t(p)].parent)
        path = bones_[size_t(p)].name + "/" + path;
    return path;
}

std::vector<procedural::BoneSpan> Skeleton::Spans() const {
    std::vector<procedural::BoneSpan> spans;
    spans.reserve(bones_.size());
    for (const BoneDef& b : bones_) spans.push_back({b.head, b.tail});
    return spans;
}

size_t CreatureBody::triangles() const {
    if (!mesh) return 0;
    size_t n = 0;
    for (const auto& sm : mesh->subMeshes) n += sm.size() / 3;
    return n;
}

SkinnedMeshRenderer& Assemble(GameObject& root, const CreatureBody& body) {
    auto& renderer = root.AddComponent<SkinnedMeshRenderer>(body.mesh, body.material);
    const auto& bones = body.skeleton.bones();
    std::vector<Transform*> made;
    made.reserve(bones.size());
    for (const BoneDef& b : bones) {
        Transform* parent = b.parent < 0 ? &root.transform() : made[size_t(b.parent)];
        auto& go = GameObject::Create(b.name, parent);
        const Vec3 parentHead = b.parent < 0 ? Vec3{} : bones[size_t(b.parent)].head;
        // Heads are in body space but transforms are relative to their parent. A child head at y =
        // 1.3 under a parent head at 1.0 gets local y = 0.3; plain subtraction is enough because
        // no bone is given a rotation here.
        go.transform().SetLocalPosition(b.head - parentHead);
        made.push_back(&go.transform());
        renderer.bones.push_back(&go.transform());
    }
    return renderer;
}

void AppendMesh(Mesh& dst, const Mesh& src) {
    // Taken before the positions grow, since source indices are shifted by it: with 100 vertices
    // already present, source index 5 becomes 105.
    const uint32_t base = uint32_t(dst.positions.size());
    const size_t before = dst.positions.size();
    dst.positions.insert(dst.positions.end(), src.positions.begin(), src.positions.end());
    dst.normals.resize(before);
    if (src.normals.size() == src.positions.size())
        dst.normals.insert(dst.normals.end(), src.normals.begin(), src.normals.end());
    else dst.normals.resize(dst.positions.size(), Vec3{0, 1, 0});
    // Once either mesh has colours, both need them: vertices without any are filled with white so
    // the array stays parallel to the positions.
    if (!dst.colors.empty() || !src.colors.empty()) {
        dst.colors.resize(before, Color::White());
        if (src.colors.size() == src.positions.size())
            dst.colors.insert(dst.colors.end(), src.colors.begin(), src.colors.end());
        else dst.colors.resize(dst.positions.size(), Color::White());
    }
    if (!dst.uvs.empty() || !src.uvs.empty()) {
        dst.uvs.resize(before);
        if (src.uvs.size() == src.positions.size()) dst.uvs.insert(dst.uvs.end(), src.uvs.begin(), src.uvs.end());
        else dst.uvs.resize(dst.positions.size());
    }
    if (dst.subMeshes.empty()) dst.subMeshes.emplace_back();
    // All source sub-meshes merge into the first one, so their division is lost.
    for (const auto& sm : src.subMeshes)
        for (uint32_t i : sm) dst.subMeshes[0].push_back(base + i);
}

void BoxMapUVs(Mesh& mesh, float scale) {
    mesh.uvs.resize(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3 p = mesh.positions[i] * scale;
        const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3{0, 1, 0};
        const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        // Ties go to x, then y: a normal of (0.6, 0.6, 0.5) projects along x and takes (z, y) as
        // its UV.
        if (ax >= ay && ax >= az) mesh.uvs[i] = {p.z, p.y};
        else if (ay >= az) mesh.uvs[i] = {p.x, p.z};
        else mesh.uvs[i] = {p.x, p.y};
    }
}

// Replaces any existing colours. The function must be callable, which is why BuildBodyMesh tests
// its optional paint first.
void PaintVertices(Mesh& mesh, const std::function<Color(Vec3, Vec3)>& paint) {
    mesh.colors.resize(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        mesh.colors[i] = paint(mesh.positions[i], i < mesh.normals.size() ? mesh.normals[i] : Vec3{0, 1, 0});
}

}  // namespace kelvane::content
