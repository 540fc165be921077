// game/content/player_arm.h — the arm the player sees: a sleeve, a hand and the torch it holds.
// Modelled in the flashlight's own space (x right, y up, z along the beam, origin at the eye):
// the forearm rises from below the bottom-right corner of the view and the hand holds the
// torch pointing forward, so the arm sits at the bottom of the picture and swings with the
// beam. Sleeve and hand are signed distance fields polygonised once; the torch is a turned
// metal tube. Built on first use and shared.
#pragma once

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace kelvane::content {

struct ArmModel {
    ostrel::MeshPtr sleeve, hand, torch, lens;
    ostrel::MaterialPtr cloth, skin, metal, glass;
    ostrel::Vec3 torchHead;  // front of the torch, flashlight space
    ostrel::Vec3 torchAxis;  // unit direction the torch points
};

const ArmModel& FlashlightArm();

}  // namespace kelvane::content
