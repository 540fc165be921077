// game/effects/ao_controller.h — switches the camera's ambient occlusion with the saved setting.
// UpdateAOState() turns `ao` on exactly when the saved record has loaded and its aoEnabled is
// true (before the record exists the picture goes without). The game scene calls it when it
// starts; the settings code calls it whenever the settings are applied.
#pragma once

#include "engine/core/core.h"

namespace ostrel {
class AmbientOcclusion;
}

namespace kelvane {

class AOController : public ostrel::Component {
public:
    static ostrel::Ref<AOController> Instance;
    ostrel::Ref<ostrel::AmbientOcclusion> ao;  // scene-set: the game camera's effect

    void Awake() override;
    void OnDestroy() override;
    void UpdateAOState();
};

}  // namespace kelvane
