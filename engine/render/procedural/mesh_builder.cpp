// Mesh builders: boxes, quads, stair flights, cylinders, rails and extrusions.
#include "engine/render/procedural/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace ostrel::procedural {

namespace {

// Z component of the 3D cross product: positive when b lies counter-clockwise of a.
float Cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum, positive for counter-clockwise points. The unit square from (0, 0) through (1, 0)
// sums to 2 and returns 1. The modulo adds the closing edge.
float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += Cross2(p[i], p[(i + 1) % n]);
    return a * 0.5f;
}

// Any unit vector perpendicular to n.
Vec3 AnyPerpendicular(Vec3 n) {
    // Up is no use for a nearly vertical n, because the cross product would shrink towards zero;
    // Forward takes over from |n.y| = 0.9.
    Vec3 a = std::fabs(n.y) < 0.9f ? Vec3::Up() : Vec3::Forward();
    return Vec3::Normalize(Vec3::Cross(n, a));
}

}  // namespace

// ---------------------------------------------------------------- raw building

uint32_t MeshBuilder::AddVertex(Vec3 position, Vec3 normal, Vec2 uv, Color color) {
    // Stores the values as given, without applying the matrix; Emit::V transforms them first. The
    // four arrays must grow together, since one index addresses them all.
    positions_.push_back(position);
    normals_.push_back(normal);
    uvs_.push_back(uv);
    colors_.push_back(color);
    return uint32_t(positions_.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    // Triangles go to the current submesh, and missing ones are created on the way: on an empty
    // builder, subMesh = 2 makes submeshes 0, 1 and 2. A negative value is reset to 0 in the
    // member itself.
    if (subMesh < 0) subMesh = 0;
    if (subMeshes_.size() <= size_t(subMesh)) subMeshes_.resize(size_t(subMesh) + 1);
    subMeshes_[size_t(subMesh)].insert(subMeshes_[size_t(subMesh)].end(), {a, b, c});
}

void MeshBuilder::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud) {
    // The normal follows the order of a, b, c, and neither the points nor the normal pass through
    // the matrix. If the first triangle has no area, the second one supplies the normal.
    Vec3 n = Vec3::Normalize(Vec3::Cross(b - a, c - a));
    if (n.SqrLength() == 0) n = Vec3::Normalize(Vec3::Cross(c - a, d - a));
    uint32_t i0 = AddVertex(a, n, ua), i1 = AddVertex(b, n, ub), i2 = AddVertex(c, n, uc), i3 = AddVertex(d, n, ud);
    AddTriangle(i0, i1, i2);
    AddTriangle(i0, i2, i3);
}

namespace {

// Shared helpers that go through the builder's matrix and keep front faces outwards even when
// the matrix mirrors.
struct Emit {
    // The builder is held by reference and must outlive this helper. The mirror flag is taken
    // once, at construction, so the matrix must not change while an Emit is in use.
    MeshBuilder& b;
    bool mirror = false;
    explicit Emit(MeshBuilder& builder) : b(builder) {
        const auto& m = b.matrix.m;
        Vec3 c0{m[0][0], m[0][1], m[0][2]}, c1{m[1][0], m[1][1], m[1][2]}, c2{m[2][0], m[2][1], m[2][2]};
        // The triple product of the basis vectors is the determinant's sign: a scale of (-1, 1, 1)
        // gives -1, meaning that the transform reverses triangle winding.
        mirror = Vec3::Dot(c0, Vec3::Cross(c1, c2)) < 0;
    }
    Vec3 P(Vec3 p) const { return b.matrix.MultiplyPoint3x4(p); }
    Vec3 N(Vec3 n) const {
        const auto& m = b.matrix.m;
        Vec3 c0{m[0][0], m[0][1], m[0][2]}, c1{m[1][0], m[1][1], m[1][2]}, c2{m[2][0], m[2][1], m[2][2]};
        // Uses the cofactors instead of the inverse transpose, which needs no division and keeps
        // normals perpendicular under uneven scale. With scale (2, 1, 1), the normal (1, 1, 0)
        // becomes (1, 2, 0) before normalising. The sign flip undoes the reversal caused by a
        // negative determinant.
        Vec3 r0 = Vec3::Cross(c1, c2), r1 = Vec3::Cross(c2, c0), r2 = Vec3::Cross(c0, c1);
        float det = Vec3::Dot(c0, r0);
        Vec3 out = r0 * n.x + r1 * n.y + r2 * n.z;
        return Vec3::Normalize(det < 0 ? -out : out);
    }
    // Vertex given in local space.
    uint32_t V(Vec3 p, Vec3 n, Vec2 uv) { return b.AddVertex(P(p), N(n), uv); }
    // Triangle of local-space vertices that must face along local normal `facing`.
    void Tri(uint32_t i0, uint32_t i1, uint32_t i2, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 facing) {
        // Winding is judged in local space, before the matrix. A mirroring matrix will reverse it,
        // so a triangle that faces the right way is swapped when mirrored, and one that faces the
        // wrong way is then left alone.
        bool ok = Vec3::Dot(Vec3::Cross(p1 - p0, p2 - p0), facing) >= 0;
        if (ok != mirror) b.AddTriangle(i0, i1, i2);
        else b.AddTriangle(i0, i2, i1);
    }
    // Flat quad in local space with outward normal n; corners in order around the quad.
    void Quad(Vec3 a, Vec3 bb, Vec3 c, Vec3 d, Vec3 n, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud) {
        uint32_t i0 = V(a, n, ua), i1 = V(bb, n, ub), i2 = V(c, n, uc), i3 = V(d, n, ud);
        Tri(i0, i1, i2, a, bb, c, n);
        Tri(i0, i2, i3, a, c, d, n);
    }
    // Convex polygon in local space (any winding), fanned from its centroid.
    void ConvexPolygon(const std::vector<Vec3>& pts, const std::vector<Vec2>& uvs, Vec3 n) {
        // Needs at least one point, and one uv per point. The average of the corners lies inside a
        // convex outline, so each fan triangle stays within it, even where corners are collinear.
        Vec3 c;
        Vec2 uc;
        for (size_t i = 0; i < pts.size(); ++i) {
            c += pts[i];
            uc += uvs[i];
        }
        c = c / float(pts.size());
        uc = uc / float(pts.size());
        uint32_t ic = V(c, n, uc);
        std::vector<uint32_t> idx;
        for (size_t i = 0; i < pts.size(); ++i) idx.push_back(V(pts[i], n, uvs[i]));
        for (size_t i = 0; i < pts.size(); ++i) {
            size_t j = (i + 1) % pts.size();
            // Corners closer than about 1e-7 would only add a triangle without area.
            if ((pts[j] - pts[i]).SqrLength() < 1e-14f) continue;
            Tri(ic, idx[i], idx[j], c, pts[i], pts[j], n);
        }
    }
};

}  // namespace

// ---------------------------------------------------------------- box and quad

void MeshBuilder::AddBox(const BoxDesc& box) {
    // Each face gets its own four vertices, so normals stay flat and UVs are independent: 24
    // vertices and 12 triangles per box.
    Emit e(*this);
    const Vec3 h = box.size * 0.5f;
    const Vec3 axes[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
    // Faces run +X, -X, +Y, -Y, +Z, -Z: the half of the index picks the axis and its parity the
    // sign.
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2;
        const float sign = (face % 2 == 0) ? 1.0f : -1.0f;
        Vec3 n = axes[axis] * sign;
        // Texture up: +Y on the sides, +Z on top and bottom.
        Vec3 up = axis == 1 ? Vec3::Forward() : Vec3::Up();
        if (box.insideOut) n = -n;
        // Derived after the inside-out flip, so right is the viewer's right on the visible side
        // and the texture is not mirrored from inside. The face centre below uses the axis and
        // sign, not n, so flipping leaves the face in place.
        Vec3 right = Vec3::Cross(n, up);
        // Each dot product picks one component of the half size; fabs is needed because right can
        // point along a negative axis.
        const float hn = std::fabs(Vec3::Dot(h, axes[axis]));
        const float hr = std::fabs(Vec3::Dot(h, right));
        const float hu = std::fabs(Vec3::Dot(h, up));
        const Vec3 fc = box.center + axes[axis] * (sign * hn);
        Vec3 corners[4] = {fc - right * hr - up * hu, fc - right * hr + up * hu, fc + right * hr + up * hu,
                           fc + right * hr - up * hu};
        Vec2 uv[4];
        for (int k = 0; k < 4; ++k) {
            float u, v;
            if (box.worldAlignedUVs) {
                // Projects the transformed corner onto the transformed face axes, so boxes placed
                // side by side with the same orientation continue one another's texture. The other
                // branch measures from the face's first corner: a face 2 wide with scale 1 runs
                // from 0 to 2.
                Vec3 wp = e.P(corners[k]);
                Vec3 wr = Vec3::Normalize(matrix.MultiplyVector(right));
                Vec3 wu = Vec3::Normalize(matrix.MultiplyVector(up));
                u = Vec3::Dot(wp, wr);
                v = Vec3::Dot(wp, wu);
            } else {
                u = Vec3::Dot(corners[k] - corners[0], right);
                v = Vec3::Dot(corners[k] - corners[0], up);
            }
            uv[k] = Vec2{u * box.uvScale.x, v * box.uvScale.y} + box.uvOffset;
        }
        e.Quad(corners[0], corners[1], corners[2], corners[3], n, uv[0], uv[1], uv[2], uv[3]);
    }
}

void MeshBuilder::AddQuadXY(Vec3 center, Vec2 size, Vec2 uvScale) {
    Emit e(*this);
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    // A scale of zero in both directions stretches the texture once over the quad; otherwise the
    // scale is repeats per unit, so a width of 4 with scale 0.5 gives 2 repeats.
    const bool unit = uvScale.x == 0 && uvScale.y == 0;
    const float su = unit ? 1.0f : size.x * uvScale.x, sv = unit ? 1.0f : size.y * uvScale.y;
    e.Quad(center + Vec3{-hx, -hy, 0}, center + Vec3{-hx, hy, 0}, center + Vec3{hx, hy, 0}, center + Vec3{hx, -hy, 0},
           Vec3::Back(), {0, 0}, {0, sv}, {su, sv}, {su, 0});
}

// ---------------------------------------------------------------- stair flight

void MeshBuilder::AddStairFlight(const StairFlightDesc& f) {
    // A flight without a positive step count, rise, run and width adds nothing, which also
    // protects the division by run below. The flight starts at the origin, is centred on x and
    // climbs towards +Z.
    if (f.steps <= 0 || f.rise <= 0 || f.run <= 0 || f.width <= 0) return;
    Emit e(*this);
    const int n = f.steps;
    const float hw = f.width * 0.5f;
    const float su = f.uvScale.x, sv = f.uvScale.y;
    // Limited to half the smaller of rise and run, so the riser and tread both keep a positive
    // length: rise 0.18 and run 0.28 allow at most 0.09.
    const float c = std::clamp(f.nosing, 0.0f, 0.5f * std::min(f.rise, f.run));
    const float endZ = float(n) * f.run, topY = float(n) * f.rise;
    const float slope = f.rise / f.run;
    // Converts thickness measured at right angles to the slope into a vertical drop. With slope
    // 0.75 and thickness 0.2 the factor is 1.25 and tv is 0.25.
    const float tv = std::max(0.0f, f.thickness) * std::sqrt(1.0f + slope * slope);
    const bool sloped = f.underside == StairUnderside::Sloped;
    // Bottom outline of the flight's side: floor, then the soffit.
    auto bottom = [&](float z) { return sloped ? std::max(0.0f, z * slope - tv) : 0.0f; };
    // Where the soffit leaves the floor, from z * slope = tv: 0.25 / 0.75 is about 0.333. A flat
    // underside has no such bend, so the value is put at the end, where the tests below ignore it.
    const float kinkZ = sloped ? std::min(endZ, tv / slope) : endZ;

    for (int k = 0; k < n; ++k) {
        const float z0 = float(k) * f.run, z1 = z0 + f.run;
        const float y0 = float(k) * f.rise, y1 = y0 + f.rise;
        // Riser (faces -Z).
        e.Quad({-hw, y0, z0}, {-hw, y1 - c, z0}, {hw, y1 - c, z0}, {hw, y0, z0}, Vec3::Back(), {-hw * su, y0 * sv},
               {-hw * su, (y1 - c) * sv}, {hw * su, (y1 - c) * sv}, {hw * su, y0 * sv});
        if (c > 0) {
            const Vec3 nn = Vec3::Normalize({0, 1, -1});
            // The bevel is a 45 degree strip of width c * √2, and v advances by that true length
            // from the top of the riser.
            const float s0 = (y1 - c) * sv, s1 = s0 + c * 1.41421356f * sv;
            e.Quad({-hw, y1 - c, z0}, {-hw, y1, z0 + c}, {hw, y1, z0 + c}, {hw, y1 - c, z0}, nn, {-hw * su, s0},
                   {-hw * su, s1}, {hw * su, s1}, {hw * su, s0});
        }
        // Tread (faces +Y).
        e.Quad({-hw, y1, z0 + c}, {-hw, y1, z1}, {hw, y1, z1}, {hw, y1, z0 + c}, Vec3::Up(), {-hw * su, (z0 + c) * sv},
               {-hw * su, z1 * sv}, {hw * su, z1 * sv}, {hw * su, (z0 + c) * sv});
        // Side columns, both sides. Outline (z, y) clockwise seen from +X; the corner points of
        // the neighbouring columns are repeated so the side has no T-junctions.
        std::vector<Vec2> outline;
        outline.push_back({z0, bottom(z0)});
        // The previous column's tread ends at this height on the shared boundary, so the point is
        // repeated here. It is left out for the first step and where it would meet the bottom
        // outline.
        if (k > 0 && y0 > bottom(z0) + 1e-6f) outline.push_back({z0, y0});
        if (c > 0) {
            outline.push_back({z0, y1 - c});
            outline.push_back({z0 + c, y1});
        } else {
            outline.push_back({z0, y1});
        }
        outline.push_back({z1, y1});
        outline.push_back({z1, bottom(z1)});
        // Added last, between the bottom corners at z1 and z0, which keeps the outline in order.
        // The margins avoid a second point on top of a column corner.
        if (kinkZ > z0 + 1e-6f && kinkZ < z1 - 1e-6f) outline.push_back({kinkZ, 0});
        for (int side = 0; side < 2; ++side) {
            const float x = side == 0 ? hw : -hw;
            std::vector<Vec3> pts;
            std::vector<Vec2> uvs;
            for (const Vec2& p : outline) {
                pts.push_back({x, p.y, p.x});
                // Negating u on the left side makes the texture read the same way round from both
                // sides.
                uvs.push_back({(side == 0 ? p.x : -p.x) * su, p.y * sv});
            }
            e.ConvexPolygon(pts, uvs, side == 0 ? Vec3::Right() : Vec3::Left());
        }
    }
    // Underside: floor strip then soffit (or the flat base), cut at every column boundary so
    // that it shares each edge with the sides (no T-junctions).
    std::vector<float> cuts;
    for (int k = 0; k <= n; ++k) cuts.push_back(float(k) * f.run);
    // The bend is appended out of order, hence the sort.
    if (sloped && kinkZ > 1e-6f && kinkZ < endZ - 1e-6f) cuts.push_back(kinkZ);
    std::sort(cuts.begin(), cuts.end());
    // At right angles to the climb direction (0, rise, run) and pointing down.
    const Vec3 soffitNormal = Vec3::Normalize({0, -f.run, f.rise});
    float along = 0;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const float za = cuts[i], zb = cuts[i + 1];
        if (zb - za < 1e-6f) continue;
        const float ya = bottom(za), yb = bottom(zb);
        // Because the bend is itself a cut, a strip lies wholly on the floor or wholly on the
        // soffit, and one normal fits it.
        const bool onSoffit = sloped && za >= kinkZ - 1e-6f;
        const float len = std::sqrt((zb - za) * (zb - za) + (yb - ya) * (yb - ya));
        e.Quad({-hw, ya, za}, {-hw, yb, zb}, {hw, yb, zb}, {hw, ya, za}, onSoffit ? soffitNormal : Vec3::Down(),
               {-hw * su, along * sv}, {-hw * su, (along + len) * sv}, {hw * su, (along + len) * sv},
               {hw * su, along * sv});
        // Accumulates true length, so v stays continuous across the bend and up the soffit.
        along += len;
    }
    const float yEnd = bottom(endZ);
    e.Quad({-hw, yEnd, endZ}, {-hw, topY, endZ}, {hw, topY, endZ}, {hw, yEnd, endZ}, Vec3::Forward(),
           {-hw * su, yEnd * sv}, {-hw * su, topY * sv}, {hw * su, topY * sv}, {hw * su, yEnd * sv});
}

// ---------------------------------------------------------------- cylinders and rails

void MeshBuilder::AddCylinder(float radius, float height, int segments, bool caps) {
    // The axis runs from the origin up +Y to height, which AddRail relies on; the shape is not
    // centred like a box.
    Emit e(*this);
    segments = std::max(3, segments);
    const float circ = 2 * Mathf::PI * radius;
    std::vector<uint32_t> bottomRing, topRing;
    // One column more than there are segments: the first and last share a position but need u = 0
    // and u = the full circumference, or the last segment would squeeze the texture backwards.
    for (int i = 0; i <= segments; ++i) {
        const float t = float(i) / float(segments);
        const float a = t * 2 * Mathf::PI;
        const Vec3 n{std::cos(a), 0, std::sin(a)};
        bottomRing.push_back(e.V(n * radius, n, {t * circ, 0}));
        topRing.push_back(e.V(n * radius + Vec3{0, height, 0}, n, {t * circ, height}));
    }
    for (int i = 0; i < segments; ++i) {
        const float a0 = float(i) / float(segments) * 2 * Mathf::PI;
        const float a1 = float(i + 1) / float(segments) * 2 * Mathf::PI;
        const Vec3 p0{std::cos(a0) * radius, 0, std::sin(a0) * radius};
        const Vec3 p1{std::cos(a1) * radius, 0, std::sin(a1) * radius};
        // The sum of neighbouring ring points faces the middle of the segment. With the minimum of
        // 3 segments they are 120 degrees apart, so the sum does not vanish for a non-zero radius.
        const Vec3 out = Vec3::Normalize(p0 + p1);
        e.Tri(bottomRing[size_t(i)], topRing[size_t(i)], topRing[size_t(i + 1)], p0, p0 + Vec3{0, height, 0},
              p1 + Vec3{0, height, 0}, out);
        e.Tri(bottomRing[size_t(i)], topRing[size_t(i + 1)], bottomRing[size_t(i + 1)], p0, p1 + Vec3{0, height, 0}, p1,
              out);
    }
    if (caps) {
        for (int cap = 0; cap < 2; ++cap) {
            const float y = cap == 0 ? 0.0f : height;
            const Vec3 n = cap == 0 ? Vec3::Down() : Vec3::Up();
            const Vec3 center{0, y, 0};
            // Caps repeat the ring with their own vertices, because their normals point along the
            // axis rather than outwards. UVs are the local x and z.
            const uint32_t ic = e.V(center, n, {0, 0});
            std::vector<uint32_t> ring;
            std::vector<Vec3> pts;
            for (int i = 0; i < segments; ++i) {
                const float a = float(i) / float(segments) * 2 * Mathf::PI;
                Vec3 p{std::cos(a) * radius, y, std::sin(a) * radius};
                pts.push_back(p);
                ring.push_back(e.V(p, n, {p.x, p.z}));
            }
            for (int i = 0; i < segments; ++i) {
                const int j = (i + 1) % segments;
                e.Tri(ic, ring[size_t(i)], ring[size_t(j)], center, pts[size_t(i)], pts[size_t(j)], n);
            }
        }
    }
}

// Borrows AddCylinder by placing its base at a and turning its +Y axis towards b. The caller's
// matrix stays on the left of the product, so it still applies to the rail as a whole.
void MeshBuilder::AddRail(Vec3 a, Vec3 b, float radius, int segments, bool caps) {
    const Vec3 d = b - a;
    const float len = d.Length();
    // Returning here avoids dividing by a zero length, and happens before the matrix is touched.
    if (len <= 1e-6f) return;
    const Mat4 saved = matrix;
    matrix = saved * Mat4::TRS(a, Quat::FromToRotation(Vec3::Up(), d / len), Vec3::One());
    AddCylinder(radius, len, segments, caps);
    // Must be restored, or shapes added later would be placed relative to this rail.
    matrix = saved;
}

// ---------------------------------------------------------------- extrusion

void MeshBuilder::AddExtrusion(const std::vector<Vec2>& profile, const std::vector<Vec3>& pathIn,
                               const ExtrudeOptions& o) {
    // Drop repeated path points.
    std::vector<Vec3> path;
    // Repeated points would leave a segment without a direction, and so without a usable tangent.
    for (const Vec3& p : pathIn)
        if (path.empty() || (p - path.back()).SqrLength() > 1e-12f) path.push_back(p);
    // A closed path may repeat its first point at the end; the copy is dropped because the loop
    // adds the closing segment itself.
    if (o.closedPath && path.size() > 2 && (path.front() - path.back()).SqrLength() <= 1e-12f) path.pop_back();
    const size_t m = path.size();
    const size_t pc = profile.size();
    if (m < 2 || pc < 2) return;
    Emit e(*this);
    // Two distinct points cannot enclose anything, so such a path is treated as open even when
    // closedPath is set.
    const bool loop = o.closedPath && m > 2;

    // Tangents, and the mitre correction at every joint.
    std::vector<Vec3> tangent(m), bend(m);
    std::vector<float> mitre(m, 1.0f);
    for (size_t i = 0; i < m; ++i) {
        const bool hasPrev = loop || i > 0, hasNext = loop || i + 1 < m;
        const Vec3 prev = hasPrev ? Vec3::Normalize(path[i] - path[(i + m - 1) % m]) : Vec3{};
        const Vec3 next = hasNext ? Vec3::Normalize(path[(i + 1) % m] - path[i]) : Vec3{};
        // The joint's tangent bisects the incoming and outgoing directions. At an exact reversal
        // they cancel out, and the outgoing direction is used.
        Vec3 t = Vec3::Normalize(prev + next);
        if (t.SqrLength() == 0) t = hasNext ? next : prev;
        tangent[i] = t;
        if (hasPrev && hasNext) {
            const float cosHalf = Vec3::Dot(t, next);
            // cosHalf is the cosine of half the turn: a 90 degree corner gives 0.707 and a mitre
            // of 1.414. At 0.2 and below, turns of roughly 157 degrees or more, the mitre would
            // reach five times the width, so it stays 1.
            if (cosHalf > 0.2f) {
                mitre[i] = 1.0f / cosHalf;
                bend[i] = Vec3::Normalize(Vec3::ProjectOnPlane(next - prev, t));
            }
        }
    }
    // Rotation-minimising frames: right = up × forward (left-handed), carried along the path.
    std::vector<Vec3> rights(m), ups(m);
    {
        Vec3 up = Vec3::Normalize(Vec3::ProjectOnPlane(o.up, tangent[0]));
        if (up.SqrLength() == 0) up = AnyPerpendicular(tangent[0]);
        ups[0] = up;
        rights[0] = Vec3::Normalize(Vec3::Cross(up, tangent[0]));
        for (size_t i = 1; i < m; ++i) {
            // Turns the previous frame by the smallest rotation between the two tangents. On an
            // open path the upright direction replaces the result wherever it exists, so the
            // carried frame matters for loops and for stretches parallel to o.up.
            const Quat q = Quat::FromToRotation(tangent[i - 1], tangent[i]);
            Vec3 u = Vec3::Normalize(Vec3::ProjectOnPlane(q * ups[i - 1], tangent[i]));
            // Keep the profile upright where the path allows (stairs, handrails).
            Vec3 want = Vec3::Normalize(Vec3::ProjectOnPlane(o.up, tangent[i]));
            if (want.SqrLength() > 0 && !loop) u = want;
            if (u.SqrLength() == 0) u = AnyPerpendicular(tangent[i]);
            ups[i] = u;
            rights[i] = Vec3::Normalize(Vec3::Cross(u, tangent[i]));
        }
    }
    // Profile orientation and 2D normals.
    const bool ccw = !o.closedProfile || SignedArea(profile) >= 0;
    const size_t edges = o.closedProfile ? pc : pc - 1;
    std::vector<Vec2> edgeNormal(edges);
    for (size_t j = 0; j < edges; ++j) {
        Vec2 d = profile[(j + 1) % pc] - profile[j];
        // Right of the edge is outside for a counter-clockwise outline: the bottom edge (1, 0)
        // gives (0, -1). A clockwise outline needs the sign reversed.
        Vec2 nrm = Vec2::Normalize({d.y, -d.x});
        edgeNormal[j] = ccw ? nrm : -nrm;
    }
    std::vector<Vec2> pointNormal(pc);
    for (size_t j = 0; j < pc; ++j) {
        Vec2 acc;
        // Sums the normals of the edges before and after the point; the ends of an open profile
        // have a single neighbour and take its normal.
        if (o.closedProfile || j > 0) acc += edgeNormal[(j + edges - 1) % edges];
        if (o.closedProfile || j < edges) acc += edgeNormal[std::min(j, edges - 1)];
        pointNormal[j] = Vec2::Normalize(acc);
    }
    // The extra entry holds the length including the closing edge, so that edge does not run back
    // to u = 0: a unit square gives 0, 1, 2, 3, 4. pathV does the same for a closed path.
    std::vector<float> profileU(pc + 1, 0);
    for (size_t j = 1; j <= pc; ++j) profileU[j] = profileU[j - 1] + (profile[j % pc] - profile[j - 1]).Length();
    std::vector<float> pathV(m + 1, 0);
    for (size_t i = 1; i <= m; ++i) pathV[i] = pathV[i - 1] + (path[i % m] - path[i - 1]).Length();

    auto place = [&](size_t i, Vec2 p) {
        Vec3 off = rights[i] * p.x + ups[i] * p.y;
        // Stretches the part of the offset that lies along the bend, so both legs keep the
        // profile's width through a corner. At 90 degrees, an offset of 1 along the bend becomes
        // 1.414.
        if (mitre[i] != 1.0f) off += bend[i] * (Vec3::Dot(off, bend[i]) * (mitre[i] - 1.0f));
        return path[i] + off;
    };
    auto dir = [&](size_t i, Vec2 n2) { return Vec3::Normalize(rights[i] * n2.x + ups[i] * n2.y); };

    const size_t segs = loop ? m : m - 1;
    for (size_t j = 0; j < edges; ++j) {
        const size_t j1 = (j + 1) % pc;
        for (size_t s = 0; s < segs; ++s) {
            const size_t i0 = s, i1 = (s + 1) % m;
            // Each strip has its own four vertices even with smooth normals, where matching
            // normals at shared points hide the edges. This allows hard edges and separate UVs at
            // the seam.
            const Vec3 a = place(i0, profile[j]), b = place(i0, profile[j1]);
            const Vec3 c = place(i1, profile[j1]), d = place(i1, profile[j]);
            const Vec3 na = o.smoothProfile ? dir(i0, pointNormal[j]) : dir(i0, edgeNormal[j]);
            const Vec3 nb = o.smoothProfile ? dir(i0, pointNormal[j1]) : dir(i0, edgeNormal[j]);
            const Vec3 nc = o.smoothProfile ? dir(i1, pointNormal[j1]) : dir(i1, edgeNormal[j]);
            const Vec3 nd = o.smoothProfile ? dir(i1, pointNormal[j]) : dir(i1, edgeNormal[j]);
            // Uses j + 1 rather than the wrapped j1, so the closing edge reads the extra entry.
            const float u0 = profileU[j] * o.uvScale.x, u1 = profileU[j + 1] * o.uvScale.x;
            const float v0 = pathV[s] * o.uvScale.y, v1 = pathV[s + 1] * o.uvScale.y;
            const uint32_t ia = e.V(a, na, {u0, v0}), ib = e.V(b, nb, {u1, v0});
            const uint32_t ic = e.V(c, nc, {u1, v1}), id = e.V(d, nd, {u0, v1});
            // Averages the outward direction at both ends, which lets Tri fix the winding
            // whichever way the profile was drawn.
            const Vec3 facing = dir(i0, edgeNormal[j]) + dir(i1, edgeNormal[j]);
            e.Tri(ia, ib, ic, a, b, c, facing);
            e.Tri(ia, ic, id, a, c, d, facing);
        }
    }
    // A loop has no ends and an open profile encloses no area, so neither gets caps.
    if (o.capEnds && o.closedProfile && !loop && pc >= 3) {
        // The profile is triangulated once in 2D, and both ends reuse the indices; Tri turns each
        // end outwards along its own normal.
        const std::vector<uint32_t> tris = TriangulatePolygon(profile);
        for (int end = 0; end < 2; ++end) {
            const size_t i = end == 0 ? 0 : m - 1;
            const Vec3 n = end == 0 ? -tangent[0] : tangent[m - 1];
            std::vector<uint32_t> idx(pc);
            std::vector<Vec3> pts(pc);
            for (size_t j = 0; j < pc; ++j) {
                pts[j] = place(i, profile[j]);
                idx[j] = e.V(pts[j], n, {profile[j].x * o.uvScale.x, profile[j].y * o.uvScale.x});
            }
            for (size_t t = 0; t + 2 < tris.size(); t += 3)
                e.Tri(idx[tris[t]], idx[tris[t + 1]], idx[tris[t + 2]], pts[tris[t]], pts[tris[t + 1]],
                      pts[tris[t + 2]], n);
        }
    }
}

// ---------------------------------------------------------------- meshes

MeshPtr MeshBuilder::Build(std::string name) const {
    // Copies the arrays, so the builder keeps its content and can be extended and built again.
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    mesh->positions = positions_;
    mesh->normals = normals_;
    mesh->uvs = uvs_;
    // Colours are stored only if some vertex is not white, which leaves the array empty for plain
    // meshes.
    bool anyColour = std::any_of(colors_.begin(), colors_.end(), [](const Color& c) { return !(c == Color::White()); });
    if (anyColour) mesh->colors = colors_;
    mesh->subMeshes = subMeshes_;
    // Guarantees at least one submesh, even for a builder without triangles.
    if (mesh->subMeshes.empty()) mesh->subMeshes.emplace_back();
    mesh->RecalculateBounds();
    return mesh;
}

// Resets the matrix and the current submesh as well as the geometry, so a caller's transform must
// be set again afterwards.
void MeshBuilder::Clear() {
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    subMeshes_.clear();
    subMesh = 0;
    matrix = Mat4::Identity();
}

// ---------------------------------------------------------------- one-shape meshes

MeshPtr Box(const BoxDesc& box) {
    MeshBuilder b;
    b.AddBox(box);
    return b.Build("Box");
}

MeshPtr Box(Vec3 size, Vec2 uvScale) {
    BoxDesc d;
    d.size = size;
    d.uvScale = uvScale;
    return Box(d);
}

MeshPtr Quad(Vec2 size) {
    MeshBuilder b;
    b.AddQuadXY({}, size);
    return b.Build("Quad");
}

MeshPtr StairFlight(const StairFlightDesc& flight) {
    MeshBuilder b;
    b.AddStairFlight(flight);
    return b.Build("StairFlight");
}

MeshPtr Cylinder(float radius, float height, int segments, bool caps) {
    MeshBuilder b;
    b.AddCylinder(radius, height, segments, caps);
    return b.Build("Cylinder");
}

MeshPtr Rail(Vec3 a, Vec3 b, float radius, int segments) {
    MeshBuilder mb;
    mb.AddRail(a, b, radius, segments);
    return mb.Build("Rail");
}

MeshPtr Extrude(const std::vector<Vec2>& profile, const std::vector<Vec3>& path, const ExtrudeOptions& options) {
    MeshBuilder b;
    b.AddExtrusion(profile, path, options);
    return b.Build("Extrusion");
}

// ---------------------------------------------------------------- ear clipping

std::vector<uint32_t> TriangulatePolygon(const std::vector<Vec2>& poly) {
    // Ear clipping: cuts off one corner at a time, as long as no other vertex lies in it, and
    // returns index triples into poly with the polygon's own winding. The unit square yields 3, 0,
    // 1 and then 1, 2, 3. Fewer than 3 points give an empty result.
    std::vector<uint32_t> out;
    const size_t n = poly.size();
    if (n < 3) return out;
    const bool ccw = SignedArea(poly) >= 0;
    std::vector<uint32_t> idx(n);
    for (size_t i = 0; i < n; ++i) idx[i] = uint32_t(i);
    auto convex = [&](Vec2 a, Vec2 b, Vec2 c) {
        // The strict comparison means that a collinear vertex is not taken as an ear, in either
        // winding.
        const float cr = Cross2(b - a, c - b);
        return ccw ? cr > 0 : cr < 0;
    };
    auto inside = [&](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        const float d1 = Cross2(b - a, p - a), d2 = Cross2(c - b, p - b), d3 = Cross2(a - c, p - c);
        return ccw ? (d1 >= 0 && d2 >= 0 && d3 >= 0) : (d1 <= 0 && d2 <= 0 && d3 <= 0);
    };
    size_t guard = 0;
    // Each pass removes one vertex, by clipping or by dropping, so the loop ends well inside the
    // guard.
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (size_t k = 0; k < idx.size(); ++k) {
            const size_t kp = (k + idx.size() - 1) % idx.size(), kn = (k + 1) % idx.size();
            const Vec2 a = poly[idx[kp]], b = poly[idx[k]], c = poly[idx[kn]];
            if (!convex(a, b, c)) continue;
            bool empty = true;
            for (size_t q = 0; q < idx.size() && empty; ++q) {
                if (q == kp || q == k || q == kn) continue;
                const Vec2 p = poly[idx[q]];
                // A vertex at the same position as one of the ear's corners does not block it;
                // otherwise the inclusive test in inside would reject ears at repeated points.
                if (p == a || p == b || p == c) continue;
                if (inside(p, a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.insert(out.end(), {idx[kp], idx[k], idx[kn]});
            idx.erase(idx.begin() + long(k));
            clipped = true;
            // The erase shifts the indices, so the search starts again from the first vertex.
            break;
        }
        if (!clipped) {
            // Degenerate remainder (collinear points): drop the flattest vertex.
            size_t best = 0;
            float bestArea = 1e30f;
            for (size_t k = 0; k < idx.size(); ++k) {
                const size_t kp = (k + idx.size() - 1) % idx.size(), kn = (k + 1) % idx.size();
                const float ar = std::fabs(Cross2(poly[idx[k]] - poly[idx[kp]], poly[idx[kn]] - poly[idx[k]]));
                if (ar < bestArea) {
                    bestArea = ar;
                    best = k;
                }
            }
            // Removed without emitting a triangle, which lets the search go on with the remaining
            // vertices.
            idx.erase(idx.begin() + long(best));
        }
    }
    // The last three vertices pass the same convexity test, so a flat remainder adds no triangle.
    if (idx.size() == 3 && convex(poly[idx[0]], poly[idx[1]], poly[idx[2]]))
        out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

}  // namespace ostrel::procedural
