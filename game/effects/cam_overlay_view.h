// game/effects/cam_overlay_view.h — builds the camera overlay on a HUD canvas: the red REC dot
// and its label in the top-right corner, thin viewfinder corners, and the CamOverlay that
// blinks the dot and glitches the picture (with the game's glitch sound).
#pragma once

namespace ostrel {
class Transform;
}

namespace kelvane {

class CamOverlay;

CamOverlay& BuildCamOverlay(ostrel::Transform& canvas);

}  // namespace kelvane
