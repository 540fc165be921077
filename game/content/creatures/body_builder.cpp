// game/content/creatures/body_builder.cpp — polygonising, joining and skinning body parts.
#include "game/content/creatures/body_builder.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/render/procedural/marching_cubes.h"
#include "engine/render/procedural/skinning.h"

namespace kelvane::content {

using namespace ostrel;
using namespace ostrel::procedural;

namespace {
// Turns distance-field parts into one painted, weighted body mesh, and builds thin tubes directly
// from rings of vertices. BuildBodyMesh polygonises each part at its own cell size, appends it to
// a single sub-mesh, then runs UV mapping, painting and skinning over the joined result, so extra
// geometry goes through the same steps. The coarse flag is shared by the whole process and read
// once per build, so changing it has no effect on meshes already made.
std::atomic<bool> g_coarseBodies{false};
constexpr float kCoarseCellFactor = 3.0f;
}  // namespace

void SetCoarseBodies(bool coarse) { g_coarseBodies = coarse; }
bool CoarseBodies() { return g_coarseBodies; }

MeshPtr BuildBodyMesh(const std::vector<BodyPart>& parts, const Skeleton& skeleton, const BodyMeshSettings& settings,
                      const Mesh* extra) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = settings.name;
    mesh->subMeshes.emplace_back();
    const float cellFactor = CoarseBodies() ? kCoarseCellFactor : 1.0f;
    for (const BodyPart& part : parts) {
        const float cellSize = part.cellSize * cellFactor;
        Bounds box = part.shape.bounds();
        // Extents are half sizes, so this adds two cells on every side and keeps the surface clear
        // of the grid's border, where it would be cut open.
        box.extents += Vec3{2, 2, 2} * cellSize;
        const float longest = std::max({box.extents.x, box.extents.y, box.extents.z}) * 2;
        PolygoniseSettings ps;
        // The cell count runs along the longest side: a padded box 2 m long with 0.03 m cells
        // gives ceil(66.7) = 67. Above 256 the cap wins and the cells come out larger than
        // requested.
        ps.resolution = std::clamp(int(std::ceil(longest / cellSize)), 2, 256);
        MeshPtr piece = Polygonise(part.shape, box, ps);
        AppendMesh(*mesh, *piece);
    }
    if (extra) AppendMesh(*mesh, *extra);
    BoxMapUVs(*mesh, settings.uvScale);
    if (settings.paint) PaintVertices(*mesh, settings.paint);
    // Weights come after the last append because AppendMesh copies no skin data; vertices added
    // later would have none.
    AutoSkin(*mesh, skeleton.Spans(), settings.skin);
    mesh->MarkDirty();
    return mesh;
}

float Openness(const Sdf& sdf, Vec3 p, Vec3 n, float reach) {
    // Over flat or convex ground the field grows by about the full reach, giving 1. In a crease
    // another surface is nearer: a field of 0.01 at reach 0.04 gives 0.25. Reach is a divisor and
    // must be positive.
    const float d = sdf.Evaluate(p + n * reach);
    return std::clamp(d / reach, 0.0f, 1.0f);
}

}  // namespace kelvane::content

namespace kelvane::content {

MeshPtr TaperedTube(const std::vector<Vec3>& points, const std::vector<float>& radii, int sides) {
    auto mesh = std::make_shared<Mesh>();
    mesh->subMeshes.emplace_back();
    const size_t n = points.size();
    // Unusable input yields a mesh with one empty sub-mesh rather than null, so callers can still
    // append it.
    if (n < 2 || radii.size() != n || sides < 3) return mesh;
    auto& idx = mesh->subMeshes[0];
    // A frame carried along the tube (parallel transport), so the rings do not twist.
    Vec3 dir = Vec3::Normalize(points[1] - points[0]);
    // The helper axis must not be nearly parallel to the tube, or the cross product shrinks
    // towards zero; steep tubes therefore use x instead of y.
    Vec3 side = Vec3::Cross(dir, std::fabs(dir.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0});
    side = Vec3::Normalize(side);
    for (size_t i = 0; i < n; ++i) {
        const Vec3 next = i + 1 < n ? points[i + 1] - points[i] : points[i] - points[i - 1];
        const Vec3 prev = i > 0 ? points[i] - points[i - 1] : next;
        const Vec3 t = Vec3::Normalize(Vec3::Normalize(next) + Vec3::Normalize(prev));
        // Removing the part along the new tangent turns the previous ring's side vector just
        // enough to stay perpendicular.
        side = Vec3::Normalize(side - t * Vec3::Dot(side, t));
        const Vec3 up = Vec3::Cross(t, side);
        for (int s = 0; s < sides; ++s) {
            const float a = 2 * Mathf::PI * float(s) / float(sides);
            const Vec3 radial = side * std::cos(a) + up * std::sin(a);
            mesh->positions.push_back(points[i] + radial * radii[i]);
            mesh->normals.push_back(radial);
        }
    }
    // Wraps around the ring: with 6 sides, s = 6 gives vertex 0, so the last quad closes on the
    // first without a duplicated seam.
    auto ring = [&](size_t i, int s) { return uint32_t(i * size_t(sides) + size_t((s + sides) % sides)); };
    // Winding: a triangle faces along Cross(b − a, c − a) (outwards here).
    auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 outward) {
        const Vec3 pa = mesh->positions[a], pb = mesh->positions[b], pc = mesh->positions[c];
        if (Vec3::Dot(Vec3::Cross(pb - pa, pc - pa), outward) >= 0) {
            idx.insert(idx.end(), {a, b, c, a, c, d});
        } else {
            idx.insert(idx.end(), {a, c, b, a, d, c});
        }
    };
    for (size_t i = 0; i + 1 < n; ++i)
        for (int s = 0; s < sides; ++s) {
            const Vec3 mid = (mesh->positions[ring(i, s)] + mesh->positions[ring(i + 1, s + 1)]) * 0.5f;
            const Vec3 axis = (points[i] + points[i + 1]) * 0.5f;
            quad(ring(i, s), ring(i + 1, s), ring(i + 1, s + 1), ring(i, s + 1), mid - axis);
        }
    // Caps: a centre vertex at each end.
    for (int end = 0; end < 2; ++end) {
        const size_t i = end == 0 ? 0 : n - 1;
        const Vec3 out = Vec3::Normalize(end == 0 ? points[0] - points[1] : points[n - 1] - points[n - 2]);
        const uint32_t c = uint32_t(mesh->positions.size());
        // The centre sits half the end radius beyond the ring, making a shallow cone; with radius
        // 0 it falls on the end point itself.
        mesh->positions.push_back(points[i] + out * radii[i] * 0.5f);
        mesh->normals.push_back(out);
        for (int s = 0; s < sides; ++s) {
            const uint32_t a = ring(i, s), b = ring(i, s + 1);
            const Vec3 pa = mesh->positions[a], pb = mesh->positions[b], pc = mesh->positions[c];
            if (Vec3::Dot(Vec3::Cross(pb - pa, pc - pa), out) >= 0) idx.insert(idx.end(), {a, b, c});
            else idx.insert(idx.end(), {a, c, b});
        }
    }
    mesh->MarkDirty();
    return mesh;
}

}  // namespace kelvane::content
