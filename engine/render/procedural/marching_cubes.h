// engine/render/procedural/marching_cubes.h — turns a signed distance field into a mesh.
// Polygonise samples the field on a grid of cubic cells inside `box` and emits the zero surface
// as an indexed, closed (watertight) triangle mesh: vertices are shared between neighbouring
// cells, the surface is closed where it meets the box, and normals are the field's gradient
// (smooth shading). Grid cells far from the surface are skipped and the sampling is spread over
// threads, so a ~2.4-unit creature at 64 cells is built in tens of milliseconds.
#pragma once

#include "engine/render/mesh.h"
#include "engine/render/procedural/sdf.h"

namespace ostrel::procedural {

struct PolygoniseSettings {
    int resolution = 64;           // cells along the box's longest side (cells are cubes), 2..256
    int threads = 0;               // 0 = hardware threads, capped at 8; 1 = on the calling thread
    bool skipFarCells = true;      // skip sampling blocks whose centre is far from the surface
    Color color = Color::White();  // vertex colour (empty colour array when white)
};

struct PolygoniseStats {
    int cellsX = 0, cellsY = 0, cellsZ = 0;
    size_t samples = 0;  // field evaluations on the grid (without normals)
};

MeshPtr Polygonise(const Sdf& sdf, const Bounds& box, const PolygoniseSettings& settings = {},
                   PolygoniseStats* stats = nullptr);
// The field's own bounds, grown by two cells.
MeshPtr Polygonise(const Sdf& sdf, int resolution = 64);

}  // namespace ostrel::procedural
