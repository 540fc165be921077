// engine/render/procedural/skinning.cpp — distance-based automatic bone weights.
#include "engine/render/procedural/skinning.h"

#include <algorithm>
#include <cmath>

namespace ostrel::procedural {

float DistanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len2 = ab.SqrLength();
    const float t = len2 > 1e-20f ? Mathf::Clamp01(Vec3::Dot(p - a, ab) / len2) : 0.0f;
    return (p - (a + ab * t)).Length();
}

void AutoSkin(Mesh& mesh, const std::vector<BoneSpan>& bones, const AutoSkinSettings& settings) {
    mesh.boneWeights.clear();
    mesh.bindposes.clear();
    if (bones.empty()) {
        mesh.MarkDirty();
        return;
    }
    const size_t boneCount = std::min<size_t>(bones.size(), 65535);
    mesh.bindposes.reserve(boneCount);
    for (size_t i = 0; i < boneCount; ++i)
        mesh.bindposes.push_back(Mat4::TRS(bones[i].head, Quat::Normalize(bones[i].rotation), Vec3::One()).Inverse());

    const float soft2 = std::max(settings.softening * settings.softening, 1e-12f);
    const float power = std::max(settings.power, 0.5f);
    mesh.boneWeights.resize(mesh.positions.size());
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
        const Vec3 p = mesh.positions[v];
        // The four nearest bones (the strongest: the weight falls with distance), nearest
        // first; an equal distance never displaces a lower-index bone.
        float near2[4] = {0, 0, 0, 0};
        int idx[4] = {-1, -1, -1, -1};
        int found = 0;
        for (size_t b = 0; b < boneCount; ++b) {
            const float d = DistanceToSegment(p, bones[b].head, bones[b].tail);
            const float key = d * d + soft2;
            int k = found;
            while (k > 0 && key < near2[k - 1]) --k;
            if (k == 4) continue;
            for (int j = std::min(found, 3); j > k; --j) {
                near2[j] = near2[j - 1];
                idx[j] = idx[j - 1];
            }
            near2[k] = key;
            idx[k] = int(b);
            found = std::min(found + 1, 4);
        }
        // Weights relative to the nearest bone's, (d0² + s²)/(d² + s²) to the power, are in
        // (0, 1] and cannot overflow whatever the distances.
        float rel[4] = {0, 0, 0, 0};
        float total = 0;
        for (int k = 0; k < found; ++k) {
            rel[k] = std::pow(near2[0] / near2[k], power);
            total += rel[k];
        }
        BoneWeight& bw = mesh.boneWeights[v];
        for (int k = 0; k < 4; ++k) {
            bw.boneIndex[k] = k < found ? uint16_t(idx[k]) : 0;
            bw.weight[k] = k < found ? rel[k] / total : 0.0f;
        }
    }
    mesh.MarkDirty();
}

}  // namespace ostrel::procedural
