// game/player/fps_counter.cpp
#include "game/player/fps_counter.h"

#include <string>

#include "engine/ui/text.h"

namespace kelvane {

using namespace ostrel;

void FPSCounter::Update() {
    if (Time::timeScale() == 0) return;
    timeUI += Time::unscaledDeltaTime();
    framesUI += 1;
    if (timeUI < uiUpdateInterval) return;
    // The check above lets only a full interval through, so 31 frames in 0.52 s give 59.6, shown
    // as 59.
    const int fps = int(float(framesUI) / timeUI);
    timeUI = 0;
    framesUI = 0;
    if (txt) txt->text = std::to_string(fps);
}

}  // namespace kelvane
