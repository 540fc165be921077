// game/effects/shader_warm_up.h — compiles the stairwell's shader variants while the game
// scene loads. Dirt and blood rise on the walls from floor 3 on, the camera glitches tear the
// picture, the torch goes out, a creature comes, each landing brings its own lamps: each turns
// a shader variant on, and a variant first drawn mid-run compiles on that frame (tens of
// milliseconds on the software rasteriser: a visible hitch). The scene's build frame shows
// black; on its first frame, after every Start and every other LateUpdate, ShaderWarmUp draws
// the frame unseen (one pixel) once per state the descent can reach — each dirt/blood mix of
// the walls, from the spawn and the first three landings, four ways round, with the torch on and
// off; every creature and prop in each of its looks — puts every amount, the camera and the torch
// back, and seals the variants (a later draw-time compile is logged). The next frame marks the
// launch's first playable moment and removes it. On a cold launch with shader workers
// (shader_workers.h) the pass runs more than once: first over the pieces this process takes
// from the pool, then over pieces the workers report done, then whole; a pass after the first
// draws only the frames that brought a new state in the first.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"

namespace ostrel {
class Camera;
class GameObject;
class RenderModule;
}  // namespace ostrel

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

    // Builders of more stand-ins, each adding under the given object one of each thing it
    // brings into view (the scenery events' props and writing): the warm-up draws them with the
    // creatures, with their own copies of their materials, and removes them.
    std::vector<std::function<void(ostrel::GameObject&)>> extraStandIns;

    // How many unseen frames the warm-up drew (0 without a window or before it ran).
    int framesDrawn() const { return framesDrawn_; }

private:
    // One pass over every state (each viewpoint, mix, torch, creature look and the effects):
    // the render module's share decides which of them this pass sends. `progress` (0..1) after
    // each unseen frame.
    void DrawEveryState(ostrel::RenderModule& render, ostrel::Camera& camera,
                        const std::function<void(float)>& progress);

    int framesDrawn_ = 0;
    // Per unseen frame of a pass: whether the first pass drew a new state in it.
    std::vector<bool> framesBringing_;
    bool done_ = false;
};

}  // namespace kelvane
