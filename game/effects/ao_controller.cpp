// game/effects/ao_controller.cpp
#include "game/effects/ao_controller.h"

#include "engine/render/effects/ambient_occlusion.h"
#include "game/persistence/game_data.h"

namespace kelvane {

// Pushes the saved setting into the camera's effect only when UpdateAOState() is called; nothing
// runs per frame, so a later change waits for the next call.
ostrel::SceneInstance<AOController> AOController::Instance;

void AOController::Awake() { Instance.Claim(this); }

void AOController::OnDestroy() { Instance.Release(this); }

void AOController::UpdateAOState() {
    if (!ao) return;
    const bool on = GameData::dataLoaded && GameData::data && GameData::data->aoEnabled;
    ao->enabled = on;
}

}  // namespace kelvane
