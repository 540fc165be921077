// Destruction: deferred to the end of the frame, Refs null afterwards, routines and delayed
// calls of a destroyed object never run again, children destroyed with their parent.
#include <gtest/gtest.h>

#include "engine/testing/harness.h"

using namespace ostrel;

namespace {
// The counters are pointers to locals of the test, because the component may be gone by the time
// the test reads them. Null means that the event is not counted.
struct Probe : Component {
    int* onDestroy = nullptr;
    int* ticks = nullptr;
    int updates = 0;
    void Update() override { ++updates; }
    void OnDestroy() override {
        if (onDestroy) ++*onDestroy;
    }
    void Tick() {
        if (ticks) ++*ticks;
    }
    // Ticks once as soon as it is started and then once per frame. It has no end of its own, so
    // only the engine can stop it.
    Routine Count() {
        for (;;) {
            if (ticks) ++*ticks;
            co_await NextFrame();
        }
    }
    // Destroy only marks the object, so the coroutine runs on to its next co_await and is not
    // resumed after that.
    Routine DestroySelfThenContinue(int* after) {
        co_await NextFrame();
        Destroy(&gameObject());
        ++*after;  // finishes the step it is in
        co_await NextFrame();
        ++*after;  // never reached
    }
};
}  // namespace

TEST(Destruction, IsDeferredToTheEndOfTheFrameAndRefsTurnNull) {
    Harness h;
    auto& go = GameObject::Create("a");
    auto& p = go.AddComponent<Probe>();
    int destroyed = 0;
    p.onDestroy = &destroyed;
    Ref<GameObject> ref(&go);
    Ref<Probe> pref(&p);
    h.Step();
    Destroy(&go);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    EXPECT_EQ(destroyed, 0);
    // Destroy was called between two steps, so the object goes at the end of this one, and the
    // Refs to it and to its component turn null together.
    h.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(pref);
    EXPECT_EQ(destroyed, 1);
}

TEST(Destruction, StopsRoutinesAndDelayedCallsFromTheCallOn) {
    Harness h;
    auto& go = GameObject::Create("a");
    auto& p = go.AddComponent<Probe>();
    int ticks = 0;
    p.ticks = &ticks;
    p.StartRoutine(p.Count());
    p.Invoke(&Probe::Tick, 0.05f);
    // The single tick comes from the routine, which runs up to its first co_await inside
    // StartRoutine. The delayed call is not due yet.
    EXPECT_EQ(ticks, 1);
    Destroy(&go);
    // Ten steps are about 0.17 s, well past the 0.05 s delay, so a surviving routine or call would
    // have raised the count.
    h.Step(10);
    EXPECT_EQ(ticks, 1);
}

TEST(Destruction, ARoutineThatDestroysItsOwnObjectFinishesItsStepAndIsDropped) {
    Harness h;
    auto& go = GameObject::Create("a");
    auto& p = go.AddComponent<Probe>();
    int after = 0;
    p.StartRoutine(p.DestroySelfThenContinue(&after));
    h.Step(5);
    // One increment follows Destroy in the same step. A second would mean the routine was resumed
    // for a destroyed object.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST(Destruction, ChildrenAreDestroyedWithTheirParentAndGetOnDestroy) {
    Harness h;
    int destroyed = 0;
    auto& parent = GameObject::Create("p");
    auto& child = GameObject::Create("c", &parent.transform());
    auto& grandchild = GameObject::Create("g", &child.transform());
    // All three probes share one counter, so 3 at the end means one OnDestroy for each level of
    // the hierarchy.
    for (GameObject* g : {&parent, &child, &grandchild}) g->AddComponent<Probe>().onDestroy = &destroyed;
    Ref<GameObject> g(&grandchild);
    Destroy(&parent);
    h.Step();
    EXPECT_EQ(destroyed, 3);
    EXPECT_FALSE(g);
}

TEST(Destruction, DestroyedComponentLeavesItsObjectAlive) {
    Harness h;
    auto& go = GameObject::Create("a");
    auto& p = go.AddComponent<Probe>();
    h.Step();
    // Passing the component instead of its object removes only that component, so the object must
    // still be found by name.
    Destroy(&p);
    h.Step(3);
    EXPECT_EQ(go.GetComponent<Probe>(), nullptr);
    EXPECT_NE(GameObject::Find("a"), nullptr);
}

TEST(Destruction, DelayedDestroyWaitsScaledTime) {
    Harness h;
    auto& go = GameObject::Create("a");
    Ref<GameObject> ref(&go);
    Destroy(&go, 0.5f);
    // 0.45 s is short of the 0.5 s delay, and the next 0.1 s brings the total to 0.55 s, past it.
    h.StepSeconds(0.45);
    EXPECT_TRUE(ref);
    h.StepSeconds(0.1);
    EXPECT_FALSE(ref);
}

TEST(Destruction, DestroyImmediateRunsCallbacksAtOnce) {
    Harness h;
    int destroyed = 0;
    auto& go = GameObject::Create("a");
    go.AddComponent<Probe>().onDestroy = &destroyed;
    Ref<GameObject> ref(&go);
    DestroyImmediate(&go);
    // No step has run yet, so the callback and the cleared Ref come from the call itself.
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(ref);
    // A frame afterwards checks that the engine can still step once the object has been removed
    // outside the usual end of frame.
    h.Step();
}
