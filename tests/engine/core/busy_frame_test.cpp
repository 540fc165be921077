// A fresh engine's first busy moment — many routines started, delayed calls falling due
// together, objects destroyed, a long line logged — grows none of the engine's lists: they
// start with room for it, so the first encounter of a descent allocates nothing. Calls due at
// the same time still run in the order they were made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/allocation_counter.h"
#include "engine/testing/harness.h"

using namespace ostrel;

namespace {

std::vector<int> g_order;

struct Busy : Component {
    int id = 0;
    int ended = 0;
    Routine Hold() {
        co_await Wait(0.1f);
        ++ended;
    }
    void Call() { g_order.push_back(id); }
};

}  // namespace

TEST(BusyFrame, AFreshEnginesFirstBusyMomentGrowsNoneOfItsLists) {
    Harness h;
    constexpr int kObjects = 60;
    std::vector<Busy*> busy;
    for (int i = 0; i < kObjects; ++i) {
        Busy& b = GameObject::Create("b" + std::to_string(i)).AddComponent<Busy>();
        b.id = i;
        busy.push_back(&b);
    }
    h.Step(2);
    Routine::ReserveFrames(kObjects);  // the coroutine frames, as the game does while loading
    g_order.clear();
    g_order.reserve(kObjects);
    const std::string longLine(900, 'x');
    h.log().SetPaused(true);  // the capture keeps a copy of each line: not the engine's cost
    const long before = ostrel::testing::AllocationCount();
    for (Busy* b : busy) {
        b->StartRoutine(b->Hold());
        b->Invoke(&Busy::Call, 0.05f);  // all due in the same frame
    }
    Debug::Log({"a long line: ", longLine});
    h.Step(6);
    for (int i = 0; i < kObjects; i += 2) Destroy(&busy[size_t(i)]->gameObject());
    h.Step(2);
    const long allocated = ostrel::testing::AllocationCount() - before;
    h.log().SetPaused(false);
    EXPECT_EQ(allocated, 0);
    ASSERT_EQ(g_order.size(), size_t(kObjects));
    for (int i = 0; i < kObjects; ++i) EXPECT_EQ(g_order[size_t(i)], i) << "calls due together run as made";
    for (int i = 1; i < kObjects; i += 2) EXPECT_EQ(busy[size_t(i)]->ended, 1);
}
