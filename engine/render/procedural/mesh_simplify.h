// engine/render/procedural/mesh_simplify.h — fewer triangles for the same surface.
// Simplify collapses edges of an indexed mesh while the surface stays within `maxError` of the
// original: each vertex carries the planes of the triangles it has absorbed (a quadric), and an
// edge u→v is collapsed (u removed, its triangles joined to v) only when v lies within the
// error of every plane both ends carry. Vertices keep their own attributes (normal, UV,
// colour, bone weights), so nothing is resampled. Collapses that would fold a triangle over,
// pinch the surface (the link condition), bend the normals between the two ends past
// `maxNormalAngle`, or move an open border or the border between sub-meshes are refused: a
// closed mesh stays closed and consistently oriented.
//
// Meant for meshes from the field polygoniser: a marching-cubes grid fine enough for the
// curved parts spends thousands of slivers on the flat ones, and every triangle costs a
// software rasteriser's vertex stage on the main thread.
#pragma once

#include <cstddef>

#include "engine/render/mesh.h"

namespace ostrel::procedural {

struct SimplifySettings {
    float maxError = 1e-4f;        // largest distance (mesh units) from the original planes
    float maxNormalAngle = 10.0f;  // degrees between the vertex normals of a collapsed edge
    float maxFaceTurn = 25.0f;     // degrees a surviving triangle's face may turn
    size_t targetTriangles = 0;    // stop at or below this many (0: only the error bound)
};

struct SimplifyStats {
    size_t trianglesBefore = 0, trianglesAfter = 0;
    size_t verticesBefore = 0, verticesAfter = 0;
};

// A new mesh (the input is not changed); the same mesh's copy when nothing can be collapsed.
MeshPtr Simplify(const Mesh& mesh, const SimplifySettings& settings = {}, SimplifyStats* stats = nullptr);

}  // namespace ostrel::procedural
