// Marching cubes. The case table is derived at start-up from the cube's faces rather than
// typed in: on every face the edge crossings are joined so that each inside corner is cut off
// on its own (the same choice from both cubes sharing the face, so the surface is watertight),
// the face segments are chained into loops around the cube and each loop is fanned.
#include "engine/render/procedural/marching_cubes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace ostrel::procedural {

namespace {

// Corner c sits at (c & 1, (c >> 1) & 1, (c >> 2) & 1).
struct CaseTable {
    // Corner pairs differ in one bit, lower corner first: edges 0-3 run along x, 4-7 along y, 8-11
    // along z. Polygonise relies on the lower corner coming first to find the grid point that owns
    // an edge.
    std::array<std::array<int, 2>, 12> edgeCorners{};
    std::array<std::array<int8_t, 48>, 256> tris{};  // edge triples, -1 terminated
    // Polygonise reads this count to know how many entries of tris to use. Loops share no edges,
    // so 12 edges give at most 10 triangles, 30 of the 48 entries.
    std::array<uint8_t, 256> triCount{};

    // Accepts the corners in either order, because a face cycle may walk an edge backwards; -1
    // means the corners are not joined by an edge.
    int EdgeOf(int c0, int c1) const {
        for (int e = 0; e < 12; ++e)
            if ((edgeCorners[size_t(e)][0] == c0 && edgeCorners[size_t(e)][1] == c1) ||
                (edgeCorners[size_t(e)][0] == c1 && edgeCorners[size_t(e)][1] == c0))
                return e;
        return -1;
    }

    CaseTable() {
        int e = 0;
        for (int bit : {1, 2, 4})
            for (int c = 0; c < 8; ++c)
                if (!(c & bit)) edgeCorners[size_t(e++)] = {c, c | bit};
        auto pos = [](int c) { return Vec3{float(c & 1), float((c >> 1) & 1), float((c >> 2) & 1)}; };
        // Faces as corner cycles, counter-clockwise seen from outside the cube.
        std::vector<std::array<int, 4>> faces;
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side) {
                const int a = 1 << axis, u = 1 << ((axis + 1) % 3), w = 1 << ((axis + 2) % 3);
                const int base = side ? a : 0;
                std::array<int, 4> f{base, base | u, base | u | w, base | w};
                Vec3 outward;
                outward[axis] = side ? 1.0f : -1.0f;
                const Vec3 nrm = Vec3::Cross(pos(f[1]) - pos(f[0]), pos(f[2]) - pos(f[1]));
                // Swapping the second and fourth corners reverses the cycle but keeps its start.
                // For the x = 0 face, {0, 2, 6, 4} has a normal along +x, so it becomes {0, 4, 6,
                // 2}.
                if (Vec3::Dot(nrm, outward) < 0) std::swap(f[1], f[3]);
                faces.push_back(f);
            }
        bool flip = false;
        for (int pass = 0; pass < 2; ++pass) {
            for (int mask = 0; mask < 256; ++mask) {
                auto inside = [&](int c) { return (mask >> c) & 1; };
                // next[edge] = the edge that follows it on its loop.
                std::array<int, 12> next;
                next.fill(-1);
                // Two faces that share an edge walk it in opposite directions, so a crossing that
                // enters on one face exits on the other. Each crossed edge therefore gets exactly
                // one successor, and the chains close into loops.
                for (const auto& f : faces) {
                    int enter[2], exit[2], ne = 0, nx = 0;
                    for (int k = 0; k < 4; ++k) {
                        const int c0 = f[size_t(k)], c1 = f[size_t((k + 1) % 4)];
                        if (inside(c0) == inside(c1)) continue;
                        const int edge = EdgeOf(c0, c1);
                        // The edge number and its place k on the face are packed together, which
                        // works because edges stay below 16: edge 5 at k = 2 is stored as 37, and
                        // 37 % 16 = 5, 37 / 16 = 2.
                        if (inside(c1)) enter[ne++] = edge + 16 * k;
                        else exit[nx++] = edge + 16 * k;
                    }
                    // Each inside run along the cycle goes from an entry to the next exit.
                    for (int i = 0; i < ne; ++i) {
                        // Picks the first exit after the entry, going round the cycle. With two
                        // diagonal corners inside, each entry pairs with the exit one step on,
                        // which keeps the two corners apart. A closed cycle has as many exits as
                        // entries, so best is set.
                        const int ke = enter[i] / 16;
                        int best = -1, bestDist = 99;
                        for (int j = 0; j < nx; ++j) {
                            const int dist = (exit[j] / 16 - ke + 4) % 4;
                            if (dist < bestDist) {
                                bestDist = dist;
                                best = j;
                            }
                        }
                        next[size_t(enter[i] % 16)] = exit[best] % 16;
                    }
                }
                std::array<bool, 12> used{};
                int count = 0;
                for (int start = 0; start < 12; ++start) {
                    if (next[size_t(start)] < 0 || used[size_t(start)]) continue;
                    std::vector<int> loop;
                    for (int cur = start; !used[size_t(cur)]; cur = next[size_t(cur)]) {
                        used[size_t(cur)] = true;
                        loop.push_back(cur);
                    }
                    // A loop of L edges becomes a fan of L - 2 triangles around its first edge.
                    for (size_t t = 1; t + 1 < loop.size(); ++t) {
                        int a = loop[0], b = loop[t], c = loop[t + 1];
                        if (flip) std::swap(b, c);
                        tris[size_t(mask)][size_t(count * 3 + 0)] = int8_t(a);
                        tris[size_t(mask)][size_t(count * 3 + 1)] = int8_t(b);
                        tris[size_t(mask)][size_t(count * 3 + 2)] = int8_t(c);
                        ++count;
                    }
                }
                triCount[size_t(mask)] = uint8_t(count);
            }
            if (pass == 1) break;
            // Orientation: with only corner 0 inside, the triangle must face away from it.
            auto mid = [&](int edge) {
                return (pos(edgeCorners[size_t(edge)][0]) + pos(edgeCorners[size_t(edge)][1])) * 0.5f;
            };
            const auto& t = tris[1];
            // For mask 1 the loop is edges 0, 4, 8, with midpoints (0.5, 0, 0), (0, 0.5, 0) and
            // (0, 0, 0.5). A positive dot product ends the build; otherwise a second pass rewrites
            // the whole table with b and c swapped.
            const Vec3 a = mid(t[0]), b = mid(t[1]), c = mid(t[2]);
            const Vec3 n = Vec3::Cross(b - a, c - a);
            if (Vec3::Dot(n, Vec3{1, 1, 1}) > 0) break;
            flip = true;
        }
    }
};

// The table is built on the first call and is read-only afterwards; C++ makes the initialisation
// of a local static happen once even with several threads.
const CaseTable& Table() {
    static const CaseTable table;
    return table;
}

// Workers draw the next index from a shared counter, so uneven work balances itself but the order
// is not fixed. The body may write only data belonging to its own index, or atomics. The call
// returns after every index is done.
template <typename F> void ParallelFor(int count, int threads, F&& body) {
    if (threads <= 1 || count < 4) {
        for (int i = 0; i < count; ++i) body(i);
        return;
    }
    std::atomic<int> nextIndex{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int i = nextIndex++; i < count; i = nextIndex++) body(i);
        });
    for (auto& th : pool) th.join();
}

}  // namespace

// Negative field values are inside. Evaluate and Normal may be called from several threads at
// once, so the field must allow concurrent reads. An empty field returns a mesh with one empty
// submesh.
MeshPtr Polygonise(const Sdf& sdf, const Bounds& boxIn, const PolygoniseSettings& s, PolygoniseStats* stats) {
    const CaseTable& table = Table();
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "SdfMesh";
    mesh->subMeshes.emplace_back();
    if (sdf.empty()) {
        mesh->RecalculateBounds();
        return mesh;
    }
    const Vec3 size = boxIn.size();
    const float longest = std::max({size.x, size.y, size.z});
    // 256 cells a side already needs ~300 MB of grid; nothing in the game comes close.
    const int res = std::clamp(s.resolution, 2, 256);
    const float h = longest > 0 ? longest / float(res) : 1.0f;
    // The small subtraction keeps rounding from adding a layer of cells: a ratio of 32.00001 still
    // gives 32. A 2 × 1 × 1 box at resolution 64 has h = 0.03125 and 64 × 32 × 32 cells.
    const int nx = std::max(1, int(std::ceil(size.x / h - 1e-4f)));
    const int ny = std::max(1, int(std::ceil(size.y / h - 1e-4f)));
    const int nz = std::max(1, int(std::ceil(size.z / h - 1e-4f)));
    // Cell counts are rounded up, so the grid can be larger than the box; centring it shares the
    // excess between both sides.
    const Vec3 origin = boxIn.center - Vec3{float(nx), float(ny), float(nz)} * (h * 0.5f);
    const int px = nx + 1, py = ny + 1, pz = nz + 1;
    auto index = [&](int x, int y, int z) { return (size_t(z) * size_t(py) + size_t(y)) * size_t(px) + size_t(x); };
    auto point = [&](int x, int y, int z) { return origin + Vec3{float(x), float(y), float(z)} * h; };

    int threads = s.threads;
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
    if (threads <= 0) threads = int(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    // Small grids stay on the calling thread: 33 cells a side have 34³ = 39304 points and run
    // there, 34 cells have 42875 and may use the pool.
    if (size_t(px) * size_t(py) * size_t(pz) < 40000) threads = 1;

    // 1. Sample the field. Blocks of B³ cells whose centre is far from the surface take the
    // centre's value (only the sign matters there); the margin allows a field that changes up to
    // half as fast again as true distance.
    constexpr int B = 4;
    const int bx = (nx + B - 1) / B, by = (ny + B - 1) / B, bz = (nz + B - 1) / B;
    std::vector<float> blockValue(size_t(bx) * size_t(by) * size_t(bz), 0.0f);
    std::vector<uint8_t> blockFar(blockValue.size(), 0);
    // Half the diagonal of a block, since 0.8660254 is √3 / 2: with B = 4 it is about 3.46 h. A
    // block counts as far when its centre value exceeds about 6.2 h in size.
    const float blockRadius = h * float(B) * 0.8660254f;
    if (s.skipFarCells) {
        ParallelFor(bz, threads, [&](int k) {
            for (int j = 0; j < by; ++j)
                for (int i = 0; i < bx; ++i) {
                    const Vec3 c = origin +
                                   Vec3{float(i * B) + B * 0.5f, float(j * B) + B * 0.5f, float(k * B) + B * 0.5f} * h;
                    const float v = sdf.Evaluate(c);
                    const size_t bi = (size_t(k) * size_t(by) + size_t(j)) * size_t(bx) + size_t(i);
                    blockValue[bi] = v;
                    blockFar[bi] = std::fabs(v) > blockRadius * 1.5f + h ? 1 : 0;
                }
        });
    }
    std::vector<float> field(size_t(px) * size_t(py) * size_t(pz));
    std::atomic<size_t> samples{s.skipFarCells ? blockValue.size() : 0};
    ParallelFor(pz, threads, [&](int z) {
        size_t local = 0;
        // Points outnumber cells by one, so the last plane can fall past the last block: with nz =
        // 64, z = 64 gives 16 while the blocks end at 15.
        const int kz = std::min(z / B, bz - 1);
        for (int y = 0; y < py; ++y) {
            const int ky = std::min(y / B, by - 1);
            for (int x = 0; x < px; ++x) {
                const int kx = std::min(x / B, bx - 1);
                const size_t bi = (size_t(kz) * size_t(by) + size_t(ky)) * size_t(bx) + size_t(kx);
                float v;
                if (s.skipFarCells && blockFar[bi]) {
                    v = blockValue[bi];
                } else {
                    v = sdf.Evaluate(point(x, y, z));
                    ++local;
                }
                // Close the surface where it leaves the box.
                if (x == 0 || y == 0 || z == 0 || x == nx || y == ny || z == nz) v = std::max(v, h * 1e-3f);
                field[index(x, y, z)] = v;
            }
        }
        // Counting locally and adding once per slice keeps the threads from contending for the
        // atomic at every sample.
        samples += local;
    });

    // 2. One vertex per crossing grid edge, shared by the cells around it.
    std::vector<int32_t> edgeVertex(field.size() * 3, -1);
    std::vector<Vec3>& positions = mesh->positions;
    for (int z = 0; z < pz; ++z)
        for (int y = 0; y < py; ++y)
            for (int x = 0; x < px; ++x) {
                const size_t i0 = index(x, y, z);
                const float v0 = field[i0];
                // Zero counts as outside. The mask in step 3 must use the same test, or a triangle
                // could ask for an edge that has no vertex here.
                const bool in0 = v0 < 0;
                for (int axis = 0; axis < 3; ++axis) {
                    const int x1 = x + (axis == 0), y1 = y + (axis == 1), z1 = z + (axis == 2);
                    if (x1 > nx || y1 > ny || z1 > nz) continue;
                    const float v1 = field[index(x1, y1, z1)];
                    if (in0 == (v1 < 0)) continue;
                    // One value is negative and the other is not, so the divisor cannot be zero.
                    // With v0 = -1 and v1 = 3 the vertex lies at t = 0.25.
                    const float t = v0 / (v0 - v1);
                    edgeVertex[i0 * 3 + size_t(axis)] = int32_t(positions.size());
                    positions.push_back(Vec3::Lerp(point(x, y, z), point(x1, y1, z1), t));
                }
            }

    // 3. Triangles.
    std::vector<uint32_t>& tris = mesh->subMeshes[0];
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                int mask = 0;
                for (int c = 0; c < 8; ++c)
                    if (field[index(x + (c & 1), y + ((c >> 1) & 1), z + ((c >> 2) & 1))] < 0) mask |= 1 << c;
                if (mask == 0 || mask == 255) continue;
                const int count = table.triCount[size_t(mask)];
                for (int t = 0; t < count * 3; ++t) {
                    const int edge = table.tris[size_t(mask)][size_t(t)];
                    const int c0 = table.edgeCorners[size_t(edge)][0], c1 = table.edgeCorners[size_t(edge)][1];
                    // Turns a cube edge into the grid point and axis that own its vertex. Edge 5
                    // joins corners 1 and 3, which differ by 2, so the axis is y and the owner is
                    // (x + 1, y, z).
                    const int axis = (c0 ^ c1) == 1 ? 0 : ((c0 ^ c1) == 2 ? 1 : 2);
                    const size_t g = index(x + (c0 & 1), y + ((c0 >> 1) & 1), z + ((c0 >> 2) & 1));
                    tris.push_back(uint32_t(edgeVertex[g * 3 + size_t(axis)]));
                }
            }

    // 4. Smooth normals from the field's gradient.
    mesh->normals.resize(positions.size());
    const float eps = h * 0.25f;
    // Rounded up so that a partial chunk is kept: 5000 vertices make 5 chunks, the last covering
    // 4096 to 4999.
    const int chunks = int((positions.size() + 1023) / 1024);
    ParallelFor(chunks, positions.size() > 4096 ? threads : 1, [&](int c) {
        const size_t begin = size_t(c) * 1024, end = std::min(positions.size(), begin + 1024);
        for (size_t i = begin; i < end; ++i) mesh->normals[i] = sdf.Normal(positions[i], eps);
    });
    if (!(s.color == Color::White())) mesh->colors.assign(positions.size(), s.color);
    mesh->RecalculateBounds();
    if (stats) {
        stats->cellsX = nx;
        stats->cellsY = ny;
        stats->cellsZ = nz;
        stats->samples = samples;
    }
    return mesh;
}

MeshPtr Polygonise(const Sdf& sdf, int resolution) {
    Bounds b = sdf.bounds();
    const float longest = std::max({b.size().x, b.size().y, b.size().z, 1e-3f});
    // Leaves room for the two cells of padding on each side: at resolution 64 the longest side
    // spans 60 cells and the padded box 64. The padding keeps the surface off the border, where
    // Polygonise would cut it flat.
    const float cell = longest / float(std::max(2, resolution - 4));
    b.extents += Vec3{cell * 2, cell * 2, cell * 2};
    PolygoniseSettings s;
    s.resolution = resolution;
    return Polygonise(sdf, b, s);
}

}  // namespace ostrel::procedural
