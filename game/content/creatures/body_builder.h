// game/content/creatures/body_builder.h — turns signed distance fields into one skinned body
// mesh: each part polygonised at the cell size its detail needs (twig fingers need far finer
// cells than a torso), joined, UV-mapped, painted and weighted to the skeleton's bones with
// the engine's automatic weights.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/procedural/sdf.h"
#include "game/content/creatures/creature_rig.h"

namespace kelvane::content {

struct BodyPart {
    ostrel::procedural::Sdf shape;
    float cellSize = 0.03f;  // metres per marching-cubes cell
};

struct BodyMeshSettings {
    std::string name;
    float uvScale = 1.5f;  // texture repeats per metre
    // Vertex colour from rest position and normal.
    std::function<ostrel::Color(ostrel::Vec3 p, ostrel::Vec3 n)> paint;
    ostrel::procedural::AutoSkinSettings skin;
};

ostrel::MeshPtr BuildBodyMesh(const std::vector<BodyPart>& parts, const Skeleton& skeleton,
                              const BodyMeshSettings& settings, const ostrel::Mesh* extra = nullptr);

// A process that draws the bodies only for its shader warm-up, never to be seen (a shader
// worker), builds them coarser: cells three times as large, the same vertex layout, skinning
// and materials (so the same shader variants), a small part of the marching-cubes work.
// Set before any body is built; off by default.
void SetCoarseBodies(bool coarse);
bool CoarseBodies();

// How open a surface point is: 1 in the open, towards 0 in creases and hollows (the field
// sampled a little way out along the normal).
float Openness(const ostrel::procedural::Sdf& sdf, ostrel::Vec3 p, ostrel::Vec3 n, float reach);

}  // namespace kelvane::content

namespace kelvane::content {

// A tube through `points` with the given radius at each, `sides` around, closed at both ends
// (the last point becomes a sharp tip when its radius is 0). Smooth normals; for thin parts
// (twig fingers, a rifle sling) far cheaper than polygonising them at a fine cell size.
ostrel::MeshPtr TaperedTube(const std::vector<ostrel::Vec3>& points, const std::vector<float>& radii, int sides = 6);

}  // namespace kelvane::content
