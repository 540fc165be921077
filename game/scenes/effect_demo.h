// game/scenes/effect_demo.h — developer hooks of the game scene for screenshots and benchmarks,
// read from the environment when the scene is built (never set in play):
//   KELVANE_START_FLOOR=N       the body starts on floor N's landing (the stairwell, the HUD
//                               and the wall overlays set up for that floor)
//   KELVANE_START_FACING_WALL=1 ...standing against the landing's side wall, facing it
//   KELVANE_DEMO_EFFECT=glitch|fade   clears the opening fade, after 2 s of real time starts a
//                               long glitch or a slow fade
//                               to black, and ends the run 0.6 s (glitch) / 1 s (fade) later, so
//                               an exit screenshot shows the effect in full swing
#pragma once

#include "engine/core/core.h"

namespace kelvane {

struct DevStart {
    bool requested = false;  // any of the variables set
    int floor = 0;
    bool facingWall = false;
};

// The start the environment asks for (floor 0, facing down the stairs, when unset).
DevStart ReadDevStart();
// Where a body with the player's numbers stands for that start, and which way it looks.
ostrel::Vec3 DevStartPosition(const DevStart& start);
ostrel::Quat DevStartRotation(const DevStart& start);

// Takes the stairwell to the start's floor once everything has started.
class DevStartFloor : public ostrel::Component {
public:
    static constexpr int kExecutionOrder = 50;  // after the generator and the floor counter
    int floor = 0;
    void Start() override;
};

// The scripted glitch or fade of KELVANE_DEMO_EFFECT.
class EffectDemo : public ostrel::Component {
public:
    bool fade = false;
    void Start() override;

private:
    ostrel::Routine Run();
};

// Adds the demo hooks the environment asks for to the scene being built.
void AddDevHooks(const DevStart& start);

}  // namespace kelvane
