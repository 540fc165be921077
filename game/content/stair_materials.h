// game/content/stair_materials.h — the shared materials of the stairwell.
// One set per process, made on first use from the procedural textures of
// engine/render/procedural/texture_builders.h (512² each, built once). Every sector, the start
// sector and the overlay controller use these same objects: the dirt and blood amounts set on
// them show on every wall at once. Do not change their values except through the overlays;
// a renderer that needs different values takes its own copy (Renderer::material()).
#pragma once

#include <vector>

#include "engine/render/material.h"

namespace kelvane::content {

struct StairMaterials {
    ostrel::MaterialPtr concrete;   // steps, landings, slabs, ceilings (dirt + blood overlays)
    ostrel::MaterialPtr wall;       // green / whitewash painted walls (dirt + blood overlays)
    ostrel::MaterialPtr metal;      // balusters, frames, doors, lamp housings
    ostrel::MaterialPtr rust;       // the entrance door and the sealed doors
    ostrel::MaterialPtr wood;       // handrails
    ostrel::MaterialPtr brick;      // the bricked-up window
    ostrel::MaterialPtr glass;      // dead lamp covers, dusty and dark
    ostrel::MaterialPtr emergency;  // the faint red emergency lamps (emissive)
    ostrel::MaterialPtr rubbish;    // paper, rags, cardboard on the landings
};

// The shared set (built on the first call).
const StairMaterials& Materials();
// The materials the dirt and blood overlays drive ("_BlendAmount", "_BloodAmount").
std::vector<ostrel::MaterialPtr> OverlayMaterials();

}  // namespace kelvane::content
