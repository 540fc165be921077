// game/player/fps_counter.h — a small frame-rate label.
// Counts real frame time (not while the game is paused) and, every uiUpdateInterval seconds,
// shows the frames per second of that interval, truncated, in `txt`.
#pragma once

#include "engine/core/core.h"

namespace ostrel {
class Text;
}

namespace kelvane {

class FPSCounter final : public ostrel::Component {
public:
    ostrel::Ref<ostrel::Text> txt;
    float uiUpdateInterval = 0.5f;
    float timeUI = 0;
    int framesUI = 0;

    void Update() override;
};

}  // namespace kelvane
