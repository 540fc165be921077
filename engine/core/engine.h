// engine/core/engine.h — the engine instance and its frame.
// One Engine is live at a time (Engine::current()); the app and the test harness create it,
// add modules (input, physics, renderer, audio, ...) and call RunFrame once per frame.
// RunFrame is the table of contents of a frame:
//   BeginFrame (modules: input) → RunStarts → RunFixedSteps (FixedUpdate of all, then modules'
//   FixedStep: physics and trigger callbacks; at most 5) → RunUpdates → RunInvokes →
//   RunRoutines → RunLateUpdates → AfterUpdate (modules: what must see every LateUpdate) →
//   FlushDestroyed → ActivatePendingScene → Render (modules: the renderer draws and presents) →
//   EndFrame (modules: audio mixing, frame pacing).
// Rule for changes during a pass: components, routines and delayed calls created during a pass
// first run in the next pass; destruction is recorded and flushed at one point.
// Modules are created lazily by their subsystem (e.g. the physics world on the first collider)
// through Engine::current().GetOrAddModule<T>().
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace ostrel {

class Component;
class GameObject;

// A subsystem that takes part in the frame. Lower `order` runs first within a phase.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual int order() const { return 0; }
    virtual void BeginFrame() {}                               // before starts: poll input devices
    virtual void FixedStep() {}                                // after all FixedUpdate calls of one step
    virtual void AfterUpdate() {}                              // after LateUpdate, before destruction is flushed
    virtual void Render() {}                                   // after scene activation
    virtual void EndFrame(double /*unscaledDeltaSeconds*/) {}  // audio mixing, presentation
    virtual void OnComponentDestroyed(Component&) {}
    virtual void OnSceneActivated() {}
};

struct EngineDesc {
    bool headless = true;           // no window, no GL
    uint64_t seed = 0;              // 0 = seed from the clock
    std::filesystem::path dataDir;  // empty = platform default
    bool muteStderr = false;        // log only to sinks
};

class Engine {
public:
    explicit Engine(const EngineDesc& desc = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    const EngineDesc& desc() const { return desc_; }
    std::filesystem::path dataDir() const;
    void SetDataDir(std::filesystem::path dir) { desc_.dataDir = std::move(dir); }

    // One frame with the given real elapsed seconds.
    void RunFrame(double unscaledDeltaSeconds);

    template <typename T> T& GetOrAddModule();
    template <typename T> T* FindModule() const;
    void AddModule(std::unique_ptr<EngineModule> module);

    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // Tells every module that a component is being destroyed (core calls this).
    void NotifyComponentDestroyed(Component& c);

    // Internal to core.
    struct State;
    State& state() { return *state_; }

private:
    void RunStarts();
    void RunFixedSteps();
    void RunUpdates();
    void RunInvokes();
    void RunRoutines();
    void RunLateUpdates();
    void FlushDestroyed();
    void ActivatePendingScene();
    void RenderModules();
    void EndFrameModules(double dt);
    EngineModule* FindModuleByType(std::type_index t) const;
    void AddModuleTyped(std::type_index t, std::unique_ptr<EngineModule> m);

    EngineDesc desc_;
    std::unique_ptr<State> state_;
    bool quitRequested_ = false;
    struct ModuleSlot {
        std::type_index type;
        std::unique_ptr<EngineModule> module;
    };
    std::vector<ModuleSlot> modules_;
};

template <typename T> T& Engine::GetOrAddModule() {
    if (auto* m = FindModuleByType(typeid(T))) return *static_cast<T*>(m);
    auto m = std::make_unique<T>();
    T& ref = *m;
    AddModuleTyped(typeid(T), std::move(m));
    return ref;
}
template <typename T> T* Engine::FindModule() const { return static_cast<T*>(FindModuleByType(typeid(T))); }

}  // namespace ostrel
