// game/effects/shader_warm_up.h — compiles the stairwell's shader variants while the game
// scene loads. Dirt and blood rise on the walls from floor 3 on, the camera glitches tear the
// picture, the torch goes out: each turns a shader stage on, and a stage first drawn mid-run
// compiles on that frame (tens of milliseconds on the software rasteriser: a visible hitch).
// On the scene's first frame, after every Start and before anything is shown, ShaderWarmUp
// draws the frame unseen once per state those floors can reach, looking four ways round, then
// puts every amount, the camera and the torch back and removes itself.
#pragma once

#include "engine/core/component.h"

namespace kelvane {

class ShaderWarmUp : public ostrel::Component {
public:
    // After every other LateUpdate of its frame: what those build for the frame (the dust's
    // mesh) is then drawn by the warm-up too.
    static constexpr int kExecutionOrder = 10000;
    // The frame the scene is built in shows black: its first picture comes after the warm-up.
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // How many unseen frames the warm-up drew (0 without a window or before it ran).
    int framesDrawn() const { return framesDrawn_; }

private:
    int framesDrawn_ = 0;
    bool done_ = false;
};

}  // namespace kelvane
