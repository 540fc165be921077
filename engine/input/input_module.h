// engine/input/input_module.h — the engine module that owns this frame's input snapshot.
// BeginFrame (first of all modules) clears last frame's edges and motion, polls SDL when SDL
// video is up (keyboard, mouse, wheel, touch, game controllers, focus, quit; then every event
// goes to the listeners of engine/input/sdl_event_hook.h), applies the InputSimulator's queue,
// and computes the axes. Headless runs have no SDL video: only the simulator feeds it.
// Game code never touches this class: it reads Input, Cursor and InputSimulator. The app calls
// InputModule::Ensure() once after creating the engine so events are pumped from frame one.
#pragma once

#include <memory>

#include "engine/core/engine.h"

namespace ostrel {

class InputModule final : public EngineModule {
public:
    InputModule();
    ~InputModule() override;

    // The current engine's input module, created on first use.
    static InputModule& Ensure();

    int order() const override { return -1000; }
    void BeginFrame() override;
    void OnSceneActivated() override {}

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

}  // namespace ostrel
