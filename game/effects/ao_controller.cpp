// game/effects/ao_controller.cpp — the ambient-occlusion switch.
#include "game/effects/ao_controller.h"

#include "engine/render/effects/ambient_occlusion.h"
#include "game/persistence/game_data.h"

namespace kelvane {

ostrel::Ref<AOController> AOController::Instance;

void AOController::Awake() { Instance = this; }

void AOController::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void AOController::UpdateAOState() {
    if (!ao) return;
    const GameData* d = GameData::data.get();
    ao->enabled = d && GameData::dataLoaded && d->aoEnabled;
}

}  // namespace kelvane
