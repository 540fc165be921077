// game/effects/camera_effects.cpp
#include "game/effects/camera_effects.h"

#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/render/effects/ambient_occlusion.h"
#include "engine/render/effects/fxaa.h"
#include "engine/render/quality_settings.h"
#include "engine/render/shader.h"
#include "game/effects/ao_controller.h"
#include "game/effects/camera_post_process_effect.h"
#include "game/persistence/game_data.h"

namespace kelvane {

CameraEffects AddCameraEffects(ostrel::Camera& camera) {
    ostrel::GameObject& go = camera.gameObject();
    camera.allowHDR = true;
    CameraEffects fx;
    fx.post = &go.AddComponent<CameraPostProcessEffect>();
    fx.post->shader = ostrel::Shader::Find("Ostrel/PostProcess");
    fx.ao = &go.AddComponent<ostrel::AmbientOcclusion>();
    fx.ao->enabled = false;
    // The grade multiplies the occlusion in: the camera skips the component's own composite.
    fx.ao->hasImageEffect = false;
    // The grade reaches the occlusion through this link. With the component's own composite off,
    // ambient occlusion would not show without it.
    fx.post->occlusion = fx.ao;
    // FXAA runs inside the grade (CameraPostProcessEffect::antialiasing): no pass of its own.
    return fx;
}

// The quality level and FXAA come from the record passed in, not from GameData::data.
// UpdateAOState() takes no argument, so this record does not reach it through the call.
void ApplyRecordGraphics(const GameData& record) {
    const bool web = ostrel::Application::platform() == ostrel::RuntimePlatform::WebGLPlayer;
    ostrel::QualitySettings::SetQualityLevel(web ? 1 : record.textureQuality);
    ostrel::Fxaa::IsEnabled = record.fxaaEnabled;
    // With no controller claimed, the occlusion component keeps the state it has.
    if (AOController* c = AOController::Instance.get()) c->UpdateAOState();
}

void ApplySavedCameraSettings() {
    // The test short-circuits, so fxaaEnabled is read only when loading is flagged and the record
    // exists; if either is missing, FXAA is on.
    ostrel::Fxaa::IsEnabled = !(GameData::dataLoaded && GameData::data) || GameData::data->fxaaEnabled;
    if (AOController* c = AOController::Instance.get()) c->UpdateAOState();
}

}  // namespace kelvane
