// Scenes: replacement at the end of the frame, DontDestroyOnLoad survivors, async loading with
// progress held at 0.9 until activation is allowed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/testing/harness.h"

using namespace ostrel;

namespace {
// Counts its OnDestroy calls in an int owned by the test, so the number can still be read once the
// component is gone. A null pointer leaves the destruction uncounted.
struct Marker : Component {
    int* destroyed = nullptr;
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};
}  // namespace

TEST(Scenes, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
    Harness h;
    int destroyed = 0;
    h.RegisterScene(1, "One", [&] { GameObject::Create("one").AddComponent<Marker>().destroyed = &destroyed; });
    h.RegisterScene(2, "Two", [] { GameObject::Create("two"); });
    h.LoadScene(1);
    ASSERT_NE(GameObject::Find("one"), nullptr);
    auto& keeper = GameObject::Create("keeper");
    // Without this mark the replacement that removes "one" would take keeper along too.
    DontDestroyOnLoad(&keeper);
    SceneManager::LoadScene(2);
    EXPECT_NE(GameObject::Find("one"), nullptr);  // not before the frame ends
    h.Step();
    EXPECT_EQ(GameObject::Find("one"), nullptr);
    // Exactly one call, made before Step returns: destruction is neither repeated nor left for a
    // later frame.
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(GameObject::Find("two"), nullptr);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 2);
}

TEST(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    Harness h;
    // Atomic because the worker thread polls it in prepare while the test thread sets it.
    std::atomic<bool> release{false};
    SceneDesc d;
    d.name = "Heavy";
    d.prepare = [&](const ProgressFn& progress) {
        progress(0.5f);
        while (!release) std::this_thread::yield();
        progress(1.0f);
    };
    d.build = [] { GameObject::Create("heavy"); };
    SceneManager::Register(4, d);
    auto op = SceneManager::LoadSceneAsync(4);
    // Set before any frame is stepped, so no frame can activate the scene early.
    op->allowSceneActivation = false;
    // The worker runs on its own schedule: give it real time between frames (up to 20 s).
    auto progressReaches = [&](float p) {
        // Each failed check sleeps 2 ms, so 10000 attempts give the 20 s; without the sleep the
        // simulated frames could run out before the worker gets going.
        return h.StepUntil(
            [&] {
                if (op->progress() >= p) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return false;
            },
            10000);
    };
    // 0.45 is half of the 0.9 that loading may reach. The worker is parked on release here, so the
    // next check cannot race with it.
    ASSERT_TRUE(progressReaches(0.45f));
    EXPECT_LT(op->progress(), 0.9f);
    release = true;
    ASSERT_TRUE(progressReaches(0.9f));
    // Extra frames show that the hold lasts and is not merely one frame of delay.
    h.Step(5);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(GameObject::Find("heavy"), nullptr);
    op->allowSceneActivation = true;
    h.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(GameObject::Find("heavy"), nullptr);
}

TEST(Scenes, AnUnregisteredSceneIsLoggedAndNothingChanges) {
    Harness h;
    GameObject::Create("stay");
    SceneManager::LoadScene(9);
    h.Step();
    // A bad index must not tear down the current scene, even at the frame end where a replacement
    // would happen.
    EXPECT_NE(GameObject::Find("stay"), nullptr);
    EXPECT_TRUE(h.log().ContainsSubstring("build index 9"));
}
