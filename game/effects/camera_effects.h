// game/effects/camera_effects.h — the image effects every game camera carries, in one pass:
// the found-footage grade (CameraPostProcessEffect, on the camera's floating-point picture, so
// its tonemapping sees the torch's full brightness) with FXAA and ambient occlusion (off until
// the settings switch it on) folded into it. ApplySavedCameraSettings() sets the FXAA switch
// from the saved record and asks the AO controller to update: the game scene calls it at start,
// the settings code whenever the settings are applied.
#pragma once

namespace ostrel {
class Camera;
class AmbientOcclusion;
}  // namespace ostrel

namespace kelvane {

class CameraPostProcessEffect;
class GameData;

struct CameraEffects {
    CameraPostProcessEffect* post = nullptr;
    ostrel::AmbientOcclusion* ao = nullptr;
};

// Adds the effects to the camera's object and switches its picture to floating point.
CameraEffects AddCameraEffects(ostrel::Camera& camera);

// FXAA from the record's fxaaEnabled (on before any record), AO through AOController.
void ApplySavedCameraSettings();

// A record's graphics settings put into the engine: its quality level (the web build always runs
// at the high one), the FXAA switch and, through AOController, ambient occlusion. The game
// manager's and the main menu's RefreshSettings.
void ApplyRecordGraphics(const GameData& record);

}  // namespace kelvane
