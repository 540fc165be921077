// game/effects/ao_controller.h — switches the camera's ambient occlusion from the saved record.
// On the game and menu scenes. UpdateAOState turns the effect on exactly while a record is
// loaded and its aoEnabled is true (off before the record has loaded); the settings code calls
// it at start-up and whenever the settings are applied.
#pragma once

#include "engine/core/core.h"

namespace ostrel {
class AmbientOcclusion;
}

namespace kelvane {

class AOController : public ostrel::Component {
public:
    static ostrel::Ref<AOController> Instance;
    ostrel::Ref<ostrel::AmbientOcclusion> ao;  // scene-set

    void Awake() override;
    void OnDestroy() override;
    void UpdateAOState();
};

}  // namespace kelvane
