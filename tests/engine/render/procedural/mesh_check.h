// Mesh checks shared by the procedural tests: closedness, orientation and enclosed volume.
#pragma once

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "engine/render/mesh.h"

namespace ostrel::testmesh {

// Signed volume enclosed by the triangles (positive when they face outwards).
inline double Volume(const Mesh& m) {
    double v = 0;
    for (const auto& sm : m.subMeshes)
        for (size_t i = 0; i + 2 < sm.size(); i += 3) {
            const Vec3 a = m.positions[sm[i]], b = m.positions[sm[i + 1]], c = m.positions[sm[i + 2]];
            v += double(Vec3::Dot(a, Vec3::Cross(b, c))) / 6.0;
        }
    return v;
}

// Every directed edge appears exactly once and its reverse exactly once: a closed surface with
// consistently oriented triangles. With `weld`, vertices at the same position count as one
// (meshes with per-face vertices); degenerate (zero-length) edges are then ignored.
inline bool ClosedAndOriented(const Mesh& m, bool weld, std::string* why = nullptr) {
    std::map<std::tuple<long, long, long>, uint32_t> ids;
    std::vector<uint32_t> id(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        if (!weld) {
            id[i] = uint32_t(i);
            continue;
        }
        const Vec3 p = m.positions[i];
        auto key = std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
        auto it = ids.emplace(key, uint32_t(ids.size())).first;
        id[i] = it->second;
    }
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (const auto& sm : m.subMeshes)
        for (size_t i = 0; i + 2 < sm.size(); i += 3) {
            const uint32_t t[3] = {id[sm[i]], id[sm[i + 1]], id[sm[i + 2]]};
            if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) {
                if (weld) continue;
                if (why) *why = "degenerate triangle";
                return false;
            }
            for (int k = 0; k < 3; ++k) edges[{t[k], t[(k + 1) % 3]}]++;
        }
    if (edges.empty()) {
        if (why) *why = "no triangles";
        return false;
    }
    for (const auto& [e, n] : edges) {
        if (n != 1) {
            if (why) *why = "edge used " + std::to_string(n) + " times in one direction";
            return false;
        }
        if (!edges.count({e.second, e.first})) {
            if (why) *why = "open edge";
            return false;
        }
    }
    return true;
}

}  // namespace ostrel::testmesh
