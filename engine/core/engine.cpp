// engine/core/engine.cpp — the Engine instance and the frame loop (see engine.h for the order).
#include "engine/core/engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/engine_state.h"
#include "engine/core/frame_stats.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/startup_timeline.h"
#include "engine/core/time.h"

namespace ostrel {

namespace {
// The one live Engine, set by the constructor and cleared as the destructor's last step, so
// teardown code can still reach the state through St().
Engine* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;  // absorbs float drift in "elapsed >= wait" tests
}  // namespace

namespace detail {
// For calls that make no sense without an Engine: it aborts with a message. Queries and
// cancellations use StOrNull instead and fall back to a neutral result.
Engine::State& St() {
    if (!g_current) {
        std::fprintf(stderr, "ostrel: no Engine exists (create one, or a testing::Harness)\n");
        std::abort();
    }
    return g_current->state();
}
Engine::State* StOrNull() { return g_current ? &g_current->state() : nullptr; }
}  // namespace detail

using detail::St;

// ---------------------------------------------------------------- lifetime

Engine::Engine(const EngineDesc& desc) : desc_(desc), state_(std::make_unique<State>()) {
    if (g_current) {
        std::fprintf(stderr, "ostrel: a second Engine was created while one is live\n");
        std::abort();
    }
    // Set before the rest of the set-up, so anything below that goes through St() finds this
    // instance.
    g_current = this;
    state_->ReserveRoomForPlay();
    Debug::ReserveLineRoom();
    uint64_t seed = desc.seed;
    // Seed 0 means "pick one from the clock"; pass a non-zero seed for a repeatable run.
    Random::InitState(seed ? seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    state_->activeScene = std::make_unique<Scene>();
    state_->activeScene->name_ = "Untitled";
    state_->activeScene->loaded_ = true;
    // Scene changes replace only activeScene; this one stays in place until the Engine is
    // destroyed.
    state_->persistentScene = std::make_unique<Scene>();
    state_->persistentScene->name_ = "DontDestroyOnLoad";
    state_->persistentScene->loaded_ = true;
}

Engine::~Engine() {
    auto& st = *state_;
    // The worker must be finished first: destroying a joinable std::thread terminates the process.
    // Objects go next, while the modules still exist to hear about destroyed components, and
    // modules are then removed from last to first.
    if (st.prepareThread.joinable()) st.prepareThread.join();
    CoreAccess::DestroyAllIn(*st.activeScene);
    CoreAccess::DestroyAllIn(*st.persistentScene);
    for (auto& e : st.routines)
        if (e->root) {
            auto r = e->root;
            // The handle is cleared before the frame is destroyed, so code run by destructors
            // inside it cannot reach the same frame and destroy it twice.
            e->root = {};
            r.destroy();
        }
    st.routines.clear();
    while (!modules_.empty()) modules_.pop_back();
    Resources::ClearCache();
    Random::ClearTestSequence();
    g_current = nullptr;
}

Engine& Engine::current() {
    if (!g_current) {
        std::fprintf(stderr, "ostrel: no Engine exists\n");
        std::abort();
    }
    return *g_current;
}
bool Engine::exists() { return g_current != nullptr; }

std::filesystem::path Engine::dataDir() const {
    // An explicit directory wins, then a non-empty XDG_DATA_HOME, then HOME, and finally the
    // working directory. The path is only composed here, not created.
    if (!desc_.dataDir.empty()) return desc_.dataDir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::filesystem::path(xdg) / "kelvane";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "kelvane";
}

// ---------------------------------------------------------------- modules

EngineModule* Engine::FindModuleByType(std::type_index t) const {
    // Matches the exact dynamic type stored with the slot; asking for a base class finds nothing.
    for (auto& s : modules_)
        if (s.type == t) return s.module.get();
    return nullptr;
}
void Engine::AddModuleTyped(std::type_index t, std::unique_ptr<EngineModule> m) {
    int order = m->order();
    // Inserts before the first module with a greater order, so equal orders keep the sequence in
    // which they were added. Adding order 5 to modules ordered 0, 10, 10 puts it at index 1.
    auto it = std::find_if(modules_.begin(), modules_.end(),
                           [&](const ModuleSlot& s) { return s.module->order() > order; });
    modules_.insert(it, ModuleSlot{t, std::move(m)});
}
void Engine::AddModule(std::unique_ptr<EngineModule> module) {
    // The reference is taken before the pointer is handed over, because the order in which call
    // arguments are evaluated is not fixed.
    EngineModule& ref = *module;
    AddModuleTyped(typeid(ref), std::move(module));
}
void Engine::NotifyComponentDestroyed(Component& c) {
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i].module->OnComponentDestroyed(c);
}

// ---------------------------------------------------------------- the frame

void Engine::RunFrame(double unscaledDeltaSeconds) {
    auto& st = *state_;
    // A negative delta counts as zero, so neither clock runs backwards.
    double udt = std::max(0.0, unscaledDeltaSeconds);
    st.frame++;
    st.unscaledDeltaTime = float(udt);
    st.unscaledTime += udt;
    // Only scaled time is capped and multiplied by timeScale. For a frame of 0.02 s below the cap,
    // at scale 0.5, unscaledTime advances by 0.02 and time by 0.01.
    double dt = std::min(udt, double(Time::kMaxDeltaTime)) * st.timeScale;
    st.deltaTime = float(dt);
    st.time += dt;

    for (size_t i = 0; i < modules_.size(); ++i) modules_[i].module->BeginFrame();
    RunStarts();
    RunFixedSteps();
    RunUpdates();
    RunInvokes();
    RunRoutines();
    RunLateUpdates();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i].module->AfterUpdate();
    // Destroyed objects are flushed and a ready scene is swapped in before rendering, so the
    // modules draw the state that results from both.
    FlushDestroyed();
    ActivatePendingScene();
    RenderModules();
    EndFrameModules(udt);
}

static bool UpdateKeyLess(const Component* a, const Component* b) {
    if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
    return a->creationSeq() < b->creationSeq();
}

// Removes the null slots from the component lists. It is called only between the loops that walk
// those lists by index, since erasing in the middle of a walk would shift entries under it.
static void CompactLists(Engine::State& st) {
    if (!st.needsCompaction) return;
    auto drop = [](std::vector<Component*>& v) { v.erase(std::remove(v.begin(), v.end(), nullptr), v.end()); };
    drop(st.all);
    drop(st.updateList);
    drop(st.pendingStart);
    st.needsCompaction = false;
}

// Keeps the list sorted by execution order, then creation number. It searches from the back,
// passing over null slots, so a newcomer that belongs near the end is placed quickly; order -50
// going into -100, 0, 0 lands at index 1.
static void InsertIntoUpdateList(std::vector<Component*>& list, Component* c) {
    size_t pos = list.size();
    while (pos > 0) {
        Component* p = list[pos - 1];
        if (p && !UpdateKeyLess(c, p)) break;
        --pos;
    }
    list.insert(list.begin() + long(pos), c);
}

void Engine::RunStarts() {
    auto& st = *state_;
    CompactLists(st);
    if (st.pendingStart.empty()) return;
    st.startScratch.clear();
    // The swap leaves pendingStart empty to collect components created by the Start calls below;
    // those wait for a later frame.
    st.startScratch.swap(st.pendingStart);
    // Keys (order, creation number) are unique, so a plain sort is deterministic; nulls last.
    std::sort(st.startScratch.begin(), st.startScratch.end(), [](Component* a, Component* b) {
        // Null compares as greater than any component and equal to another null, which keeps the
        // ordering strict as std::sort requires.
        if (!a || !b) return a && !b;
        return UpdateKeyLess(a, b);
    });
    std::vector<Component*>& keep = st.startKeep;
    keep.clear();
    for (size_t i = 0; i < st.startScratch.size(); ++i) {
        Component* c = st.startScratch[i];
        // Tested at each turn, not once up front, because an earlier Start may have destroyed this
        // component.
        if (!c || c->isDestroying()) continue;
        if (CoreAccess::IsAwoken(c) && c->isActiveAndEnabled()) {
            // Joining the list here lets the component take part in this same frame's fixed steps
            // and updates.
            InsertIntoUpdateList(st.updateList, c);
            c->started_ = true;
            c->Start();
        } else {
            keep.push_back(c);
        }
    }
    // Not yet startable components wait; ones created during Start calls follow them.
    st.pendingStart.insert(st.pendingStart.begin(), keep.begin(), keep.end());
    keep.clear();
    st.startScratch.clear();
}

void Engine::RunFixedSteps() {
    auto& st = *state_;
    // Accumulates scaled time and spends it in whole steps. With a step of 0.02 and 0.05
    // accumulated, two steps run, if the limit allows, and 0.01 carries over to the next frame.
    st.fixedAccumulator += st.deltaTime;
    const double step = Time::fixedDeltaTime();
    int steps = 0;
    while (st.fixedAccumulator + kTimeEpsilon >= step && steps < Time::kMaxFixedStepsPerFrame) {
        // While this flag is set, Time::deltaTime() returns the fixed step instead of the frame's
        // delta.
        st.inFixedStep = true;
        st.fixedTime += step;
        size_t n = st.updateList.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = st.updateList[i];
            if (c && !c->isDestroying() && c->isActiveAndEnabled()) c->FixedUpdate();
        }
        for (size_t i = 0; i < modules_.size(); ++i) modules_[i].module->FixedStep();
        st.inFixedStep = false;
        st.fixedAccumulator -= step;
        ++steps;
    }
    // Time beyond the per-frame step limit is dropped rather than carried into later frames.
    if (st.fixedAccumulator >= step) st.fixedAccumulator = std::fmod(st.fixedAccumulator, step);
    // The tolerance can start a step slightly early: 0.0199995 passes for a step of 0.02 and
    // leaves a tiny negative remainder, which is reset here.
    if (st.fixedAccumulator < 0) st.fixedAccumulator = 0;
}

void Engine::RunUpdates() {
    auto& st = *state_;
    size_t n = st.updateList.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = st.updateList[i];
        // An earlier Update in the same pass may have disabled or destroyed this component, so its
        // state is tested right before the call.
        if (c && !c->isDestroying() && c->isActiveAndEnabled()) c->Update();
    }
}

void Engine::RunLateUpdates() {
    auto& st = *state_;
    size_t n = st.updateList.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = st.updateList[i];
        if (c && !c->isDestroying() && c->isActiveAndEnabled()) c->LateUpdate();
    }
}

// ---------------------------------------------------------------- delayed calls

void Engine::State::KillInvokesOf(Component* c) {
    // Entries are only marked here and erased at the end of the call pass in RunInvokes, because
    // that pass holds indices into this vector.
    for (auto& e : invokes)
        if (e.owner == c) e.dead = true;
}

void Component::AddInvoke(const MethodKey& key, Thunk thunk, float delay, float interval) {
    // A negative interval marks a one-shot call. The due time is in scaled time, so a timeScale of
    // 0 holds it back. A zero delay requested in Update fires later in the same frame; one
    // requested from inside a delayed call waits for the next frame, as the due list is already
    // built.
    if (destroying_) return;
    auto& st = St();
    st.invokes.push_back({this, key, thunk, st.time + double(delay), interval, st.frame, false});
}

// A null key matches all calls of this component. Without an Engine there is nothing to cancel, so
// it returns quietly.
void Component::RemoveInvokes(const MethodKey* key) {
    auto* st = detail::StOrNull();
    if (!st) return;
    for (auto& e : st->invokes)
        if (e.owner == this && (!key || e.key == *key)) e.dead = true;
}

bool Component::HasInvoke(const MethodKey* key) const {
    auto* st = detail::StOrNull();
    if (!st) return false;
    for (auto& e : st->invokes)
        if (!e.dead && e.owner == this && (!key || e.key == *key)) return true;
    return false;
}
void Component::CancelInvoke() { RemoveInvokes(nullptr); }
bool Component::IsInvoking() const { return HasInvoke(nullptr); }

void Engine::RunInvokes() {
    auto& st = *state_;
    // Works in three passes: collect the indices of due calls, sort and run them, then erase the
    // dead entries. Indices are used because callbacks can grow the vector and move its entries.
    st.invokeScratch.clear();
    size_t n = st.invokes.size();
    for (size_t i = 0; i < n; ++i) {
        InvokeEntry& e = st.invokes[i];
        if (e.dead) continue;
        if (e.owner->isDestroying()) {
            e.dead = true;
            continue;
        }
        if (st.time + kTimeEpsilon >= e.due) st.invokeScratch.push_back(i);
    }
    // By due time, calls due at the same time in the order they were made (their index):
    // the order a stable sort gives, without the buffer it takes from the heap.
    std::sort(st.invokeScratch.begin(), st.invokeScratch.end(), [&](size_t a, size_t b) {
        const double da = st.invokes[a].due, db = st.invokes[b].due;
        return da < db || (da == db && a < b);
    });
    for (size_t k = 0; k < st.invokeScratch.size(); ++k) {
        InvokeEntry& e = st.invokes[st.invokeScratch[k]];
        // Checked again because a call that ran earlier in this pass may have cancelled this one
        // or destroyed its owner.
        if (e.dead || e.owner->isDestroying()) continue;
        Component* owner = e.owner;
        Component::MethodKey key = e.key;
        auto thunk = e.thunk;
        // Settled before the call, so a one-shot no longer counts as pending inside its own
        // callback and a repeating call can cancel itself. The next due time builds on the
        // previous one, not on the current time, to avoid drift: interval 0.1 due at 1.0 but run
        // at 1.03 is next due at 1.1. A repeating call runs at most once per frame.
        if (e.interval < 0) e.dead = true;
        else e.due += std::max(double(e.interval), 1e-4);
        thunk(owner, key);  // may add or cancel invokes: `e` is not used after this
    }
    st.invokes.erase(std::remove_if(st.invokes.begin(), st.invokes.end(), [](const InvokeEntry& e) { return e.dead; }),
                     st.invokes.end());

    // Timed destruction also follows scaled time. Entries whose target has already gone are
    // dropped together with those handled now.
    if (!st.delayedDestroys.empty()) {
        for (size_t i = 0; i < st.delayedDestroys.size(); ++i) {
            auto& d = st.delayedDestroys[i];
            if (d.target && st.time + kTimeEpsilon >= d.due) {
                Destroy(d.target.get());
                d.target = nullptr;
            }
        }
        st.delayedDestroys.erase(std::remove_if(st.delayedDestroys.begin(), st.delayedDestroys.end(),
                                                [](const DelayedDestroy& d) { return !d.target; }),
                                 st.delayedDestroys.end());
    }
}

// ---------------------------------------------------------------- routines

static void KillEntry(RoutineEntry* e) {
    // A coroutine frame cannot be destroyed while it is executing, so a routine that stops itself
    // is only marked here; ResumeEntry calls this again once control has come back.
    e->dead = true;
    if (!e->running && e->root) {
        auto r = e->root;
        e->root = {};
        r.destroy();
    }
}

void Engine::State::KillRoutinesOf(Component* c) {
    // Uses an index because destroying a frame runs the destructors of its locals, which may add
    // routines to the vector.
    for (size_t i = 0; i < routines.size(); ++i) {
        RoutineEntry* e = routines[i].get();
        if (e->owner == c && !e->dead) KillEntry(e);
    }
}

static void ResumeEntry(Engine::State& st, RoutineEntry* e) {
    // The old wait is cleared first, so whatever the routine awaits next starts from a blank
    // record.
    e->wait.kind = RoutineWait::Kind::None;
    e->wait.predicate = nullptr;
    e->running = true;
    // Saved and restored because a routine can start another one, which runs nested inside this
    // resume.
    RoutineEntry* prev = st.runningRoutine;
    st.runningRoutine = e;
    e->leaf.resume();
    st.runningRoutine = prev;
    e->running = false;
    // Ends the entry if the routine finished, was stopped while running, or lost its owner.
    if (e->dead || !e->root || e->root.done() || e->owner->isDestroying()) KillEntry(e);
}

static bool IsReady(const Engine::State& st, const RoutineWait& w) {
    using K = RoutineWait::Kind;
    // A wait never ends in the frame it began, so even a wait of zero seconds resumes in the next
    // frame at the earliest.
    if (st.frame <= w.frame) return false;
    switch (w.kind) {
    case K::None:
    case K::NextFrame: return true;
    case K::Scaled: return st.time - w.start + kTimeEpsilon >= w.seconds;
    case K::Realtime: return st.unscaledTime - w.start + kTimeEpsilon >= w.seconds;
    // With no predicate, Until never becomes ready, while While is ready as soon as the frame
    // check passes.
    case K::Until: return w.predicate && w.predicate();
    case K::While: return !w.predicate || !w.predicate();
    }
    return true;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // An invalid routine yields an empty handle without a warning. The test below looks at the
    // object's active state, not at enabled, so a disabled component on an active object can still
    // start routines.
    if (!routine.valid()) return {};
    if (destroying_ || !gameObject_->activeInHierarchy()) {
        Debug::LogWarning("Routine couldn't be started because the game object '" + gameObject_->name() +
                          "' is inactive or being destroyed");
        return {};
    }
    auto& st = St();
    std::unique_ptr<RoutineEntry> entry;
    if (!st.spareRoutines.empty()) {
        entry = std::move(st.spareRoutines.back());
        st.spareRoutines.pop_back();
    } else {
        entry = std::make_unique<RoutineEntry>();
    }
    RoutineEntry* e = entry.get();
    // A fresh id for each start keeps an old handle from matching a recycled entry.
    e->id = st.nextRoutineId++;
    e->owner = this;
    e->root = routine.release();
    e->leaf = e->root;
    e->root.promise().entry = e;
    // Stored before the first resume, so the routine can already be found and stopped from within.
    // The raw pointer stays valid if the vector grows, because the entry itself lives on the heap.
    st.routines.push_back(std::move(entry));
    ResumeEntry(st, e);
    return {e->id};
}

void Component::StopRoutine(RoutineHandle handle) {
    auto* st = detail::StOrNull();
    if (!st || !handle) return;
    // Only the component that started a routine can stop it through its handle; IsRoutineRunning
    // does not check the owner.
    for (auto& e : st->routines)
        if (e->id == handle.id && e->owner == this && !e->dead) KillEntry(e.get());
}

void Component::StopAllRoutines() {
    if (auto* st = detail::StOrNull()) st->KillRoutinesOf(this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    auto* st = detail::StOrNull();
    if (!st || !handle) return false;
    for (auto& e : st->routines)
        if (e->id == handle.id) return !e->dead;
    return false;
}

void Engine::RunRoutines() {
    auto& st = *state_;
    // Routines started during this pass lie beyond n; StartRoutine has already run them to their
    // first suspension.
    size_t n = st.routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = st.routines[i].get();
        if (e->dead) continue;
        if (e->owner->isDestroying()) {
            KillEntry(e);
            continue;
        }
        if (!IsReady(st, e->wait)) continue;
        ResumeEntry(st, e);
    }
    // Finished entries are kept for the next routines started (no allocation during play).
    size_t kept = 0;
    // Slides the live entries down in order and moves finished ones to the spare list, reset so
    // that no old wait or owner carries over.
    for (size_t i = 0; i < st.routines.size(); ++i) {
        std::unique_ptr<RoutineEntry>& e = st.routines[i];
        if (e->dead && !e->root) {
            *e = RoutineEntry{};
            st.spareRoutines.push_back(std::move(e));
        } else {
            if (kept != i) st.routines[kept] = std::move(e);
            ++kept;
        }
    }
    st.routines.resize(kept);
}

// ---------------------------------------------------------------- destruction, scenes, render

void Engine::FlushDestroyed() {
    auto& st = *state_;
    // Destruction callbacks may queue further destruction, which lands in the swapped-out lists
    // and is handled in the next round. After 16 rounds the remainder waits for the next frame, so
    // a chain that keeps queueing cannot hang the loop.
    for (int round = 0; round < 16; ++round) {
        if (st.destroyObjects.empty() && st.destroyComponents.empty()) break;
        auto& comps = st.flushingComponents;
        auto& objs = st.flushingObjects;
        comps.swap(st.destroyComponents);
        objs.swap(st.destroyObjects);
        for (auto& r : comps)
            if (Component* c = r.get()) CoreAccess::DestroyComponentNow(c);
        for (auto& r : objs)
            if (GameObject* g = r.get()) CoreAccess::DestroyObjectNow(g);
        comps.clear();
        objs.clear();
    }
    CompactLists(st);
}

void Engine::ActivatePendingScene() {
    auto& st = *state_;
    if (!st.hasPendingLoad) return;
    PendingLoad load = st.pendingLoad;
    // An asynchronous load stays pending until its preparation is done and activation is allowed.
    // A synchronous one has no op and goes ahead at once.
    if (load.op && (!load.op->prepared_.load() || !load.op->allowSceneActivation)) return;
    // prepared_ is set before the worker's last statement, so the thread may still be finishing
    // and has to be joined.
    if (st.prepareThread.joinable()) st.prepareThread.join();
    // Cleared before the scene is built, so a load requested by the build code is kept for a later
    // frame.
    st.hasPendingLoad = false;
    st.pendingLoad = {};
    auto it = st.registry.find(load.buildIndex);
    if (it == st.registry.end()) return;
    // A copy, because build code may register scenes and overwrite the entry it came from.
    SceneDesc desc = it->second;
    // Without an op no worker has run the preparation, so it runs here and blocks the frame.
    if (!load.op && desc.prepare) {
        desc.prepare([](float) {});
        if (StartupTimeline::Launching()) StartupTimeline::Mark("scene " + desc.name + " prepared");
    }

    // Tearing down one scene and building the next is loading, not play: the frame report
    // leaves this frame out.
    FrameStats::MarkLoadingFrame();
    CoreAccess::DestroyAllIn(*st.activeScene);
    CompactLists(st);
    st.activeScene = std::make_unique<Scene>();
    st.activeScene->buildIndex_ = load.buildIndex;
    st.activeScene->name_ = desc.name;
    st.activeScene->loaded_ = true;
    st.buildingScene = st.activeScene.get();
    BuildDeferred([&] {
        if (desc.build) desc.build();
    });
    st.buildingScene = nullptr;
    if (load.op) {
        // Completion is reported only after the scene is built, so a caller that sees done_ finds
        // the new scene active.
        load.op->progress_ = 1.0f;
        load.op->done_ = true;
    }
    if (StartupTimeline::Launching()) StartupTimeline::Mark("scene " + desc.name + " built");
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i].module->OnSceneActivated();
    // Iterates over a copy, so a listener can add or remove listeners while being called.
    auto listeners = st.sceneListeners;
    for (auto& [id, fn] : listeners) fn(*st.activeScene);
}

void Engine::RenderModules() {
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i].module->Render();
}
void Engine::EndFrameModules(double dt) {
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i].module->EndFrame(dt);
}

// ---------------------------------------------------------------- Time

float Time::deltaTime() {
    auto* st = detail::StOrNull();
    if (!st) return 0;
    return st->inFixedStep ? fixedDeltaTime() : st->deltaTime;
}
float Time::unscaledDeltaTime() {
    auto* st = detail::StOrNull();
    return st ? st->unscaledDeltaTime : 0;
}
// A float loses precision as the clock grows: past 16384 s its steps are about 2 ms. timeAsDouble
// keeps the full value.
float Time::time() {
    auto* st = detail::StOrNull();
    return st ? float(st->time) : 0;
}
double Time::timeAsDouble() {
    auto* st = detail::StOrNull();
    return st ? st->time : 0;
}
float Time::unscaledTime() {
    auto* st = detail::StOrNull();
    return st ? float(st->unscaledTime) : 0;
}
double Time::unscaledTimeAsDouble() {
    auto* st = detail::StOrNull();
    return st ? st->unscaledTime : 0;
}
float Time::fixedTime() {
    auto* st = detail::StOrNull();
    return st ? float(st->fixedTime) : 0;
}
float Time::timeScale() {
    auto* st = detail::StOrNull();
    return st ? st->timeScale : 1;
}
void Time::SetTimeScale(float s) {
    // Negative or non-finite scales become 0, which stops scaled time. RunFrame reads the scale at
    // its start, so a change made during a frame affects deltaTime from the next one.
    if (auto* st = detail::StOrNull()) st->timeScale = s < 0 || !std::isfinite(s) ? 0 : s;
}
int64_t Time::frameCount() {
    auto* st = detail::StOrNull();
    return st ? st->frame : 0;
}
bool Time::inFixedStep() {
    auto* st = detail::StOrNull();
    return st && st->inFixedStep;
}

// ---------------------------------------------------------------- SceneManager

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    // Objects without a parent are the roots; sorting by transform creation number makes the
    // result independent of storage order. The pointers are borrowed from the scene.
    for (auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    std::sort(out.begin(), out.end(),
              [](GameObject* a, GameObject* b) { return a->transform().creationSeq() < b->transform().creationSeq(); });
    return out;
}

// Registering an index again replaces its earlier description.
void SceneManager::Register(int buildIndex, SceneDesc desc) { St().registry[buildIndex] = std::move(desc); }
void SceneManager::Register(int buildIndex, std::string name, std::function<void()> build) {
    SceneDesc d;
    d.name = std::move(name);
    d.build = std::move(build);
    Register(buildIndex, std::move(d));
}
bool SceneManager::IsRegistered(int buildIndex) { return St().registry.count(buildIndex) > 0; }
int SceneManager::sceneCountInBuildSettings() { return int(St().registry.size()); }

void SceneManager::LoadScene(int buildIndex) {
    auto& st = St();
    if (!st.registry.count(buildIndex)) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded: it is not registered");
        return;
    }
    // Waits for the worker of an earlier asynchronous load, since there is a single thread slot.
    // The switch itself happens near the end of a frame, and a later request replaces one still
    // pending.
    if (st.prepareThread.joinable()) st.prepareThread.join();
    st.pendingLoad = {buildIndex, nullptr};
    st.hasPendingLoad = true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto& st = St();
    auto op = std::make_shared<AsyncOperation>();
    auto it = st.registry.find(buildIndex);
    if (it == st.registry.end()) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded: it is not registered");
        return op;
    }
    if (st.prepareThread.joinable()) st.prepareThread.join();
    // Copied, so the worker does not depend on a registry entry that may change meanwhile.
    // Capturing op by value keeps the operation alive even if the caller drops it.
    auto prepare = it->second.prepare;
    if (prepare) {
        st.prepareThread = std::thread([op, prepare] {
            // Scales the reported progress to 0.9 and caps it just below: 0.5 shows as 0.45, and
            // 1.0 as 0.899.
            prepare([op](float p) { op->progress_ = std::min(0.9f * std::clamp(p, 0.0f, 1.0f), 0.899f); });
            op->prepared_ = true;  // before progress reads 0.9, so 0.9 always means "ready"
            op->progress_ = 0.9f;
        });
    } else {
        // With nothing to prepare, the load is ready at once and can activate in the current
        // frame.
        op->progress_ = 0.9f;
        op->prepared_ = true;
    }
    st.pendingLoad = {buildIndex, op};
    st.hasPendingLoad = true;
    return op;
}

Scene& SceneManager::GetActiveScene() { return *St().activeScene; }

}  // namespace ostrel
