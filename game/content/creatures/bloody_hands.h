// game/content/creatures/bloody_hands.h — bloody hand prints for the walls: the long, thin hands
// of the entity pressed into the paint and dragged downwards, leaving smears and drips.
// Each print is a thin relief (a few millimetres) lying in the xy plane and standing out
// towards −z (the side facing away from the wall it is pressed against), so it is lit by the
// flashlight like the wall itself. One mesh is shared by every print (right hands mirror it).
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace kelvane::content {

struct HandPrintPlacement {
    ostrel::Vec3 position;  // on the wall plane z = 0, metres
    float angle;            // degrees about the wall's normal, 0 = fingers up
    float scale;
    bool right;  // mirrored: a right hand
};

struct BloodyHandsModel {
    ostrel::MeshPtr print;  // a left hand, fingers up, the drag running down
    ostrel::MaterialPtr material;
    std::vector<HandPrintPlacement> placements;  // the template's arrangement
};

const BloodyHandsModel& BloodyHands();

}  // namespace kelvane::content
