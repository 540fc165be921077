// engine/core/engine_state.h — core-internal: the data behind one Engine.
// Only engine/core .cpp files include this. Lists that callbacks may grow during a pass are
// iterated by index up to the count at the start of the pass; removals null the entry and the
// list is compacted at one point (FlushDestroyed / the end of the routine and invoke passes).
#pragma once

#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"

namespace ostrel {

struct RoutineEntry {
    uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle root;
    Routine::Handle leaf;  // the innermost routine currently suspended
    RoutineWait wait;
    bool running = false;
    bool dead = false;
};

struct InvokeEntry {
    Component* owner = nullptr;
    Component::MethodKey key{};
    void (*thunk)(Component*, const Component::MethodKey&) = nullptr;
    double due = 0;
    float interval = -1;  // < 0: once
    int64_t createdFrame = 0;
    bool dead = false;
};

struct DelayedDestroy {
    Ref<GameObject> target;
    double due = 0;
};

struct PendingLoad {
    int buildIndex = -1;
    std::shared_ptr<AsyncOperation> op;  // null for LoadScene
};

struct Engine::State {
    // The lists a frame adds to and empties again start with room for a busy frame: the first
    // time one held more than ever before it would grow in that frame (a few allocations a run,
    // each at its own high-water mark). Pointers and small records: a few hundred kilobytes.
    void ReserveRoomForPlay() {
        all.reserve(16384);
        updateList.reserve(8192);
        pendingStart.reserve(2048);
        startScratch.reserve(2048);
        startKeep.reserve(2048);
        deferredAwake.reserve(256);
        routines.reserve(512);
        spareRoutines.reserve(512);
        // Entries for the routines a busy moment runs at once (an encounter's sequence, its
        // glitches, the sounds' fades): started during play, they take one of these.
        for (int i = 0; i < 64; ++i) spareRoutines.push_back(std::make_unique<RoutineEntry>());
        invokes.reserve(512);
        invokeScratch.reserve(512);
        delayedDestroys.reserve(128);
        destroyObjects.reserve(512);
        destroyComponents.reserve(512);
        flushingObjects.reserve(512);
        flushingComponents.reserve(512);
        changedTransforms.reserve(2048);
        // Lists for the subtree walks, nested a few deep (a walk's OnDisable may start another).
        spareObjectLists.reserve(16);
        for (int i = 0; i < 4; ++i) {
            spareObjectLists.emplace_back();
            spareObjectLists.back().reserve(256);
        }
    }

    // time
    double time = 0, unscaledTime = 0, fixedTime = 0, fixedAccumulator = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
    int64_t frame = 0;
    bool inFixedStep = false;

    // components
    uint64_t nextSeq = 1;
    std::vector<Component*> all;           // creation order; nulls until compaction
    std::vector<Component*> updateList;    // started components by (order, seq)
    std::vector<Component*> pendingStart;  // created, not started yet
    std::vector<Component*> startScratch;
    std::vector<Component*> startKeep;
    bool needsCompaction = false;
    int constructionDepth = 0;
    std::vector<Component*> deferredAwake;

    // routines
    std::vector<std::unique_ptr<RoutineEntry>> routines;
    std::vector<std::unique_ptr<RoutineEntry>> spareRoutines;  // finished, for reuse
    uint64_t nextRoutineId = 1;
    RoutineEntry* runningRoutine = nullptr;

    // delayed calls
    std::vector<InvokeEntry> invokes;
    std::vector<size_t> invokeScratch;
    std::vector<DelayedDestroy> delayedDestroys;

    // destruction
    std::vector<Ref<GameObject>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    // The lists being flushed, swapped with the two above: both keep their storage, so a frame
    // that destroys something allocates nothing once they have grown.
    std::vector<Ref<GameObject>> flushingObjects;
    std::vector<Ref<Component>> flushingComponents;

    // Transforms changed since the watcher last looked (Transform::ChangedSinceClear).
    bool watchTransformChanges = false;
    std::vector<Transform*> changedTransforms;

    // Object lists lent to the subtree walks (activation, destruction, scene moves), which may
    // nest through OnEnable/OnDisable: each walk borrows one and gives it back with its capacity,
    // so a SetActive on a warm engine allocates nothing.
    std::vector<std::vector<GameObject*>> spareObjectLists;

    // scenes
    std::unique_ptr<Scene> activeScene;
    std::unique_ptr<Scene> persistentScene;
    Scene* buildingScene = nullptr;
    std::map<int, SceneDesc> registry;
    PendingLoad pendingLoad;
    bool hasPendingLoad = false;
    std::thread prepareThread;
    std::vector<std::pair<int, std::function<void(Scene&)>>> sceneListeners;
    int nextListenerId = 1;

    // helpers (engine.cpp)
    void KillRoutinesOf(Component* c);
    void KillInvokesOf(Component* c);
};

namespace detail {
Engine::State& St();  // the current engine's state (aborts when none exists)
Engine::State* StOrNull();
}  // namespace detail

// Core-internal operations on private object state (object_model.cpp).
struct CoreAccess {
    static void Register(Component* c, GameObject* go, int executionOrder);
    static void AwakeAndEnable(Component* c);
    // Called after activeInHierarchy of a subtree may have changed: runs Awake/OnEnable or
    // OnDisable (and stops routines) where the cached state flips.
    static void ApplyActivation(GameObject& root);
    static void DestroyObjectNow(GameObject* go);
    static void DestroyComponentNow(Component* c);
    static void MarkDestroying(GameObject& go);
    static void MarkDestroying(Component& c);
    static Scene& SceneForNewObject(Transform* parent);
    static void AddToScene(std::unique_ptr<GameObject> go, Scene& scene);
    static void MoveToScene(GameObject& root, Scene& target);
    static void DestroyAllIn(Scene& scene);
    static void ProcessDeferredAwake();
    static std::vector<std::unique_ptr<GameObject>>& Objects(Scene& s) { return s.objects_; }
    static std::unique_ptr<GameObject> TakeFromScene(GameObject* go);
    static bool IsDestroyed(const Component* c) { return c->destroyed_; }
    static bool IsAwoken(const Component* c) { return c->awoken_; }
};

}  // namespace ostrel
