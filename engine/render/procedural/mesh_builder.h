// engine/render/procedural/mesh_builder.h — building meshes in code (boxes, stairs, rails, quads).
// MeshBuilder accumulates vertices and triangles (one sub-mesh per material slot) and appends
// the shapes below, each placed by a matrix; Build() makes a Mesh. Conventions: a triangle
// (a, b, c) faces where Cross(b - a, c - a) points (clockwise seen from its front, left-handed);
// every shape is closed where it says so; UVs are metres × uvScale unless stated otherwise.
// The free functions make a one-shape mesh. Read MeshBuilder, StairFlightDesc and Extrude first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace ostrel::procedural {

struct BoxDesc {
    Vec3 center;
    Vec3 size{1, 1, 1};
    Vec2 uvScale{1, 1};  // UV per metre
    Vec2 uvOffset;
    // UVs from world-space coordinates (after the builder's matrix) so neighbouring boxes line
    // up; otherwise from the box's own corner (v = 0 at its bottom edge).
    bool worldAlignedUVs = false;
    bool insideOut = false;  // faces point inwards (a room seen from inside)
};

enum class StairUnderside {
    Sloped,  // a soffit of `thickness` below the steps, parallel to the pitch (a hanging flight)
    Filled,  // solid down to the base plane y = 0
};

// A straight flight climbing towards +Z: step k's riser is the plane z = k·run from y = k·rise
// to (k+1)·rise, its tread the plane y = (k+1)·rise from z = k·run to (k+1)·run. The flight is
// centred on x = 0, starts at z = 0, y = 0 and ends at z = steps·run, y = steps·rise with a
// vertical back face there. Closed: treads, risers, both sides, underside, back.
struct StairFlightDesc {
    int steps = 10;
    float rise = 0.175f;
    float run = 0.28f;
    float width = 1.2f;
    StairUnderside underside = StairUnderside::Sloped;
    float thickness = 0.16f;  // soffit thickness perpendicular to the pitch
    float nosing = 0.0f;      // worn edge: chamfer of each tread's front edge (metres)
    Vec2 uvScale{1, 1};
};

struct ExtrudeOptions {
    bool closedProfile = true;   // the profile's last point joins its first
    bool closedPath = false;     // the path is a loop (no caps)
    bool capEnds = true;         // caps at both ends of an open path (closed profiles only)
    bool smoothProfile = false;  // normals averaged around the profile (round rails)
    Vec3 up{0, 1, 0};            // profile +y follows this where the path allows
    Vec2 uvScale{1, 1};          // u along the profile, v along the path, per metre
};

class MeshBuilder {
public:
    Mat4 matrix = Mat4::Identity();  // applied to every shape appended from now on
    int subMesh = 0;                 // sub-mesh that receives the triangles appended from now on

    // Raw vertices/triangles (already in the builder's space; the matrix is not applied).
    uint32_t AddVertex(Vec3 position, Vec3 normal, Vec2 uv, Color color = Color::White());
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Quad a-b-c-d (front side clockwise, like AddTriangle); flat normal; UVs given.
    void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud);

    void AddBox(const BoxDesc& box);
    // Quad in the XY plane centred on `center`, facing -Z (seen from a camera looking +Z);
    // UVs 0..1 when uvScale is zero, else metres × uvScale.
    void AddQuadXY(Vec3 center, Vec2 size, Vec2 uvScale = {0, 0});
    void AddStairFlight(const StairFlightDesc& flight);
    // Cylinder along +Y from y = 0 to `height`, smooth sides, optional flat caps.
    void AddCylinder(float radius, float height, int segments = 16, bool caps = true);
    // Cylinder from a to b (a rail, a baluster, a pipe).
    void AddRail(Vec3 a, Vec3 b, float radius, int segments = 12, bool caps = true);
    // Sweeps a 2D profile (x right, y up, in the plane across the path) along a path.
    void AddExtrusion(const std::vector<Vec2>& profile, const std::vector<Vec3>& path,
                      const ExtrudeOptions& options = {});

    size_t vertexCount() const { return positions_.size(); }
    // Makes the mesh (bounds computed, normals as given). The builder can be reused after Clear.
    MeshPtr Build(std::string name = "Procedural") const;
    void Clear();

private:
    std::vector<Vec3> positions_, normals_;
    std::vector<Vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::vector<uint32_t>> subMeshes_;
};

// One-shape meshes.
MeshPtr Box(const BoxDesc& box);
MeshPtr Box(Vec3 size, Vec2 uvScale = {1, 1});
MeshPtr Quad(Vec2 size = {1, 1});
MeshPtr StairFlight(const StairFlightDesc& flight);
MeshPtr Cylinder(float radius, float height, int segments = 16, bool caps = true);
MeshPtr Rail(Vec3 a, Vec3 b, float radius, int segments = 12);
MeshPtr Extrude(const std::vector<Vec2>& profile, const std::vector<Vec3>& path, const ExtrudeOptions& options = {});

// Triangulates a simple polygon (either winding) by ear clipping; returns index triples into
// `polygon`, each triangle wound like the polygon. Degenerate input gives what it can.
std::vector<uint32_t> TriangulatePolygon(const std::vector<Vec2>& polygon);

}  // namespace ostrel::procedural
