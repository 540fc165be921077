#include "engine/render/mesh.h"

namespace ostrel {

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 mn = positions[0], mx = positions[0];
    for (const Vec3& p : positions) {
        mn = Vec3::Min(mn, p);
        mx = Vec3::Max(mx, p);
    }
    bounds_ = Bounds::FromMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3::Zero());
    const size_t n = positions.size();
    for (const auto& indices : subMeshes) {
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a >= n || b >= n || c >= n) continue;
            // Clockwise front faces (left-handed): cross(b - a, c - a) points out of the front.
            // Its length is twice the triangle's area, which weights the average by area.
            const Vec3 face = Vec3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
            normals[a] += face;
            normals[b] += face;
            normals[c] += face;
        }
    }
    for (Vec3& v : normals) {
        const float len = v.Length();
        v = len > 1e-12f ? v / len : Vec3::Up();
    }
}

void Mesh::MarkDirty() {
    RecalculateBounds();
    if (normals.size() != positions.size()) RecalculateNormals();
    ++version_;
}

}  // namespace ostrel
