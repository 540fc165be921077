// engine/render/procedural/mesh_simplify.cpp — quadric-bounded edge collapses (see the header).
#include "engine/render/procedural/mesh_simplify.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <queue>
#include <vector>

namespace ostrel::procedural {
namespace {

// The sum of squared distances to a set of planes, as the symmetric 4×4 matrix of p·pᵀ.
struct Quadric {
    double a2 = 0, ab = 0, ac = 0, ad = 0, b2 = 0, bc = 0, bd = 0, c2 = 0, cd = 0, d2 = 0;

    // The normal (a, b, c) must have length 1, or At returns a scaled value instead of a squared
    // distance. The plane y = 2 is (0, 1, 0, -2): b2 = 1, bd = -2, d2 = 4.
    static Quadric Plane(double a, double b, double c, double d) {
        return {a * a, a * b, a * c, a * d, b * b, b * c, b * d, c * c, c * d, d * d};
    }
    Quadric& operator+=(const Quadric& q) {
        a2 += q.a2, ab += q.ab, ac += q.ac, ad += q.ad, b2 += q.b2;
        bc += q.bc, bd += q.bd, c2 += q.c2, cd += q.cd, d2 += q.d2;
        return *this;
    }
    // Mixed terms count twice because only half of the symmetric matrix is stored. For the plane y
    // = 2, a point at y = 3 gives 9 - 12 + 4 = 1.
    double At(const Vec3& p) const {
        const double x = p.x, y = p.y, z = p.z;
        return a2 * x * x + 2 * ab * x * y + 2 * ac * x * z + 2 * ad * x + b2 * y * y + 2 * bc * y * z + 2 * bd * y +
               c2 * z * z + 2 * cd * z + d2;
    }
};

Quadric Sum(Quadric a, const Quadric& b) { return a += b; }

struct Candidate {
    double cost;
    uint32_t from, to;  // collapse `from` into `to`
    // Versions of both ends when the cost was computed. The heap cannot drop outdated entries in
    // place, so Collapse compares these and skips them.
    uint32_t fromVersion, toVersion;
    bool operator>(const Candidate& o) const { return cost > o.cost; }
};

// Load, Collapse and Build run in that order, each relying on the arrays the one before left. Load
// appends without clearing, so an object serves one run. No vertex moves: a collapse rewrites
// triangle indices, marks the dead and merges quadrics. Both constructor arguments are held by
// reference and must outlive Run.
class Simplifier {
public:
    Simplifier(const Mesh& mesh, const SimplifySettings& s) : mesh_(mesh), s_(s) {}

    MeshPtr Run(SimplifyStats* stats) {
        Load();
        // Must be read between the two steps: Load counts the triangles it accepts, and Collapse
        // lowers the same counter.
        const size_t before = liveTriangles_;
        Collapse();
        MeshPtr out = Build();
        if (stats) {
            stats->trianglesBefore = before;
            stats->trianglesAfter = liveTriangles_;
            stats->verticesBefore = mesh_.positions.size();
            stats->verticesAfter = out->positions.size();
        }
        return out;
    }

private:
    using Tri = std::array<uint32_t, 3>;

    void Load() {
        const size_t n = mesh_.positions.size();
        vertexTris_.assign(n, {});
        quadrics_.assign(n, {});
        version_.assign(n, 0);
        alive_.assign(n, 1);
        locked_.assign(n, 0);
        std::vector<int> vertexSub(n, -1);
        for (size_t sub = 0; sub < mesh_.subMeshes.size(); ++sub) {
            const auto& idx = mesh_.subMeshes[sub];
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                const Tri t{idx[i], idx[i + 1], idx[i + 2]};
                if (t[0] >= n || t[1] >= n || t[2] >= n) continue;  // bad index: dropped, as the renderer would
                const uint32_t id = uint32_t(tris_.size());
                tris_.push_back(t);
                triSub_.push_back(uint32_t(sub));
                triAlive_.push_back(1);
                ++liveTriangles_;
                for (uint32_t v : t) {
                    vertexTris_[v].push_back(id);
                    // A vertex shared by two sub-meshes sits on their border: it stays.
                    if (vertexSub[v] >= 0 && vertexSub[v] != int(sub)) locked_[v] = 1;
                    vertexSub[v] = int(sub);
                }
                const Vec3 nrm = FaceNormal(t);
                const float len = nrm.Length();
                // A triangle without area has no plane to add, but it stays in the mesh.
                if (len > 0) {
                    const Vec3 u = nrm / len;
                    const Quadric q = Quadric::Plane(u.x, u.y, u.z, -double(Vec3::Dot(u, mesh_.positions[t[0]])));
                    for (uint32_t v : t) quadrics_[v] += q;
                }
            }
        }
        // Needs the finished vertex-to-triangle lists, and must precede the pushes below because
        // Push skips locked vertices.
        LockOpenBorders();
        // Both directions are offered, since removing one end can cost more than removing the
        // other. An edge of two triangles is queued twice; after one copy is collapsed, the other
        // fails the alive test.
        for (uint32_t t = 0; t < tris_.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                Push(tris_[t][k], tris_[t][(k + 1) % 3]);
                Push(tris_[t][(k + 1) % 3], tris_[t][k]);
            }
    }

    // An edge used by one triangle only is an open border (or the mesh is not manifold
    // there): its ends stay where they are.
    void LockOpenBorders() {
        // Edges are matched by index, not by position: a seam with duplicated vertices counts as
        // open, and both its sides are locked.
        for (uint32_t v = 0; v < vertexTris_.size(); ++v) {
            for (uint32_t t : vertexTris_[v]) {
                const Tri& tri = tris_[t];
                for (int k = 0; k < 3; ++k) {
                    const uint32_t a = tri[k], b = tri[(k + 1) % 3];
                    if (a != v) continue;
                    if (EdgeUses(a, b) != 2) locked_[a] = locked_[b] = 1;
                }
            }
        }
    }

    int EdgeUses(uint32_t a, uint32_t b) const {
        int uses = 0;
        for (uint32_t t : vertexTris_[a])
            if (triAlive_[t] && Has(tris_[t], b)) ++uses;
        return uses;
    }

    static bool Has(const Tri& t, uint32_t v) { return t[0] == v || t[1] == v || t[2] == v; }

    Vec3 FaceNormal(const Tri& t) const {
        const Vec3& a = mesh_.positions[t[0]];
        return Vec3::Cross(mesh_.positions[t[1]] - a, mesh_.positions[t[2]] - a);
    }

    // A locked vertex may still be `to`, so its neighbours can collapse into it.
    void Push(uint32_t from, uint32_t to) {
        if (from == to || locked_[from]) return;
        // The sum is at least as large as each single squared distance, so the bound is strict:
        // with maxError 1e-4 the limit is 1e-8, and two planes at 0.8e-4 each give 1.28e-8 and are
        // refused.
        const double cost = Sum(quadrics_[from], quadrics_[to]).At(mesh_.positions[to]);
        if (cost > maxCost_) return;
        heap_.push({cost, from, to, version_[from], version_[to]});
    }

    // Takes the cheapest candidate first. Each collapse removes two triangles, so the result can
    // end one below the target: from 100 with a target of 99 it stops at 98.
    void Collapse() {
        while (!heap_.empty()) {
            if (s_.targetTriangles && liveTriangles_ <= s_.targetTriangles) return;
            const Candidate c = heap_.top();
            heap_.pop();
            // Join raises the version of the kept vertex only, so a removed one is recognised by
            // alive_.
            if (!alive_[c.from] || !alive_[c.to] || version_[c.from] != c.fromVersion || version_[c.to] != c.toVersion)
                continue;
            // A refused pair is dropped; it returns only if a later join at one of its ends queues
            // it again.
            if (!CanCollapse(c.from, c.to)) continue;
            Join(c.from, c.to);
        }
    }

    bool CanCollapse(uint32_t u, uint32_t v) {
        if (!mesh_.normals.empty() && Vec3::Dot(Unit(mesh_.normals[u]), Unit(mesh_.normals[v])) < cosNormal_)
            return false;
        // Link condition: the only neighbours u and v share are the far corners of the
        // triangles on their edge; otherwise the collapse would pinch the surface.
        shared_.clear();
        int edgeTris = 0;
        for (uint32_t t : vertexTris_[u]) {
            if (!triAlive_[t]) continue;
            if (Has(tris_[t], v)) {
                ++edgeTris;
                for (uint32_t w : tris_[t])
                    if (w != u && w != v) shared_.push_back(w);
            }
        }
        if (edgeTris != 2) return false;
        Neighbours(u, nu_);
        Neighbours(v, nv_);
        size_t common = 0;
        for (uint32_t w : nu_)
            if (std::binary_search(nv_.begin(), nv_.end(), w)) {
                // w is joined to both ends, but not through a triangle on this edge. The collapse
                // would fuse the edges u-w and v-w although no face between them disappears.
                if (std::find(shared_.begin(), shared_.end(), w) == shared_.end()) return false;
                ++common;
            }
        // Catches two triangles with the same far corner: shared_ holds it twice, while common
        // counts it once.
        if (common != shared_.size()) return false;
        // Every triangle that survives keeps its facing: no fold-over, no sliver flipped.
        for (uint32_t t : vertexTris_[u]) {
            if (!triAlive_[t] || Has(tris_[t], v)) continue;
            Tri moved = tris_[t];
            for (uint32_t& w : moved)
                if (w == u) w = v;
            const Vec3 before = FaceNormal(tris_[t]), after = FaceNormal(moved);
            const float lb = before.Length(), la = after.Length();
            if (la <= 0) return false;
            if (lb > 0) {
                if (Vec3::Dot(before, after) < cosFace_ * lb * la) return false;
            } else if (!mesh_.normals.empty() && Vec3::Dot(after, mesh_.normals[v]) <= 0) {
                return false;  // a sliver of no area has no facing of its own: v's normal decides
            }
        }
        return true;
    }

    void Neighbours(uint32_t v, std::vector<uint32_t>& out) const {
        out.clear();
        for (uint32_t t : vertexTris_[v])
            if (triAlive_[t])
                for (uint32_t w : tris_[t])
                    if (w != v) out.push_back(w);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    void Join(uint32_t u, uint32_t v) {
        for (uint32_t t : vertexTris_[u]) {
            if (!triAlive_[t]) continue;
            if (Has(tris_[t], v)) {
                // Only marked: the far corner's list still holds this id, so readers of
                // vertexTris_ must test triAlive_.
                triAlive_[t] = 0;
                --liveTriangles_;
                continue;
            }
            for (uint32_t& w : tris_[t])
                if (w == u) w = v;
            vertexTris_[v].push_back(t);
        }
        vertexTris_[u].clear();
        alive_[u] = 0;
        // v now answers for u's planes too, so error is measured against the original surface and
        // cannot build up unnoticed over many joins.
        quadrics_[v] += quadrics_[u];
        // Makes the queued candidates that involve v stale, as their costs lack u's planes. It
        // must come before the pushes below, which record the new version.
        ++version_[v];
        // Drop the dead triangles from v's list now and then: it grows with every join.
        auto& list = vertexTris_[v];
        list.erase(std::remove_if(list.begin(), list.end(), [&](uint32_t t) { return !triAlive_[t]; }), list.end());
        Neighbours(v, nv_);
        for (uint32_t w : nv_) {
            Push(w, v);
            Push(v, w);
        }
    }

    MeshPtr Build() const {
        auto out = std::make_shared<Mesh>();
        out->name = mesh_.name;
        out->bindposes = mesh_.bindposes;
        std::vector<uint32_t> remap(mesh_.positions.size(), UINT32_MAX);
        // Sub-meshes left empty are kept, so sub-mesh numbers still match the input's.
        out->subMeshes.assign(mesh_.subMeshes.size(), {});
        const bool normals = mesh_.normals.size() == mesh_.positions.size();
        const bool uvs = mesh_.uvs.size() == mesh_.positions.size();
        const bool colors = mesh_.colors.size() == mesh_.positions.size();
        const bool bones = mesh_.boneWeights.size() == mesh_.positions.size();
        for (uint32_t t = 0; t < tris_.size(); ++t) {
            if (!triAlive_[t]) continue;
            auto& idx = out->subMeshes[triSub_[t]];
            for (uint32_t v : tris_[t]) {
                if (remap[v] == UINT32_MAX) {
                    remap[v] = uint32_t(out->positions.size());
                    out->positions.push_back(mesh_.positions[v]);
                    if (normals) out->normals.push_back(mesh_.normals[v]);
                    if (uvs) out->uvs.push_back(mesh_.uvs[v]);
                    if (colors) out->colors.push_back(mesh_.colors[v]);
                    if (bones) out->boneWeights.push_back(mesh_.boneWeights[v]);
                }
                idx.push_back(remap[v]);
            }
        }
        out->MarkDirty();
        return out;
    }

    // A zero vector comes back unchanged instead of being divided by zero. Its dot product is then
    // 0, which CanCollapse refuses for angle limits below 90 degrees.
    static Vec3 Unit(const Vec3& v) {
        const float l = v.Length();
        return l > 0 ? v / l : v;
    }

    const Mesh& mesh_;
    const SimplifySettings& s_;
    // The three limits read s_, so they must stay declared after it: members are initialised in
    // declaration order.
    const double maxCost_ = double(s_.maxError) * double(s_.maxError);
    const float cosNormal_ = std::cos(s_.maxNormalAngle * Mathf::Deg2Rad);
    const float cosFace_ = std::cos(s_.maxFaceTurn * Mathf::Deg2Rad);
    std::vector<Tri> tris_;
    std::vector<uint32_t> triSub_;
    std::vector<uint8_t> triAlive_;
    std::vector<std::vector<uint32_t>> vertexTris_;
    std::vector<Quadric> quadrics_;
    std::vector<uint32_t> version_;
    std::vector<uint8_t> alive_, locked_;
    // std::greater puts the lowest cost on top; the default comparison would give the highest.
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<Candidate>> heap_;
    // Scratch lists, kept to reuse their memory. CanCollapse and Join both overwrite nv_, so its
    // contents do not carry over between them.
    std::vector<uint32_t> shared_, nu_, nv_;
    size_t liveTriangles_ = 0;
};

}  // namespace

MeshPtr Simplify(const Mesh& mesh, const SimplifySettings& settings, SimplifyStats* stats) {
    return Simplifier(mesh, settings).Run(stats);
}

}  // namespace ostrel::procedural
