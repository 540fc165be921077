// Lifecycle order: Awake/OnEnable inside creation, Start next frame before Update, execution
// order, inactive objects waking at activation, enabling and disabling.
#include <gtest/gtest.h>

#include "engine/testing/harness.h"

using namespace ostrel;

namespace {
// Null outside a running test. TearDown clears it before the fixture's members are destroyed, so a
// hook that fires while the harness goes down records nothing.
std::vector<std::string>* g_events = nullptr;

struct Recorder : Component {
    std::string tag = "r";
    void Note(const char* what) {
        // The tag is read at each call, so renaming a recorder changes only the events that
        // follow.
        if (g_events) g_events->push_back(tag + what);
    }
    void Awake() override { Note(".Awake"); }
    void OnEnable() override { Note(".OnEnable"); }
    void Start() override { Note(".Start"); }
    void Update() override { Note(".Update"); }
    void FixedUpdate() override { Note(".FixedUpdate"); }
    void LateUpdate() override { Note(".LateUpdate"); }
    void OnDisable() override { Note(".OnDisable"); }
    void OnDestroy() override { Note(".OnDestroy"); }
};
struct Early : Recorder {
    // Lower values run first, so -100 puts Early ahead of the plain Recorder, which sets no order
    // of its own here.
    static constexpr int kExecutionOrder = -100;
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    // Hands over the events so far and leaves the list empty, so each check sees only what
    // happened since the previous Take.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
    Harness h;
};
}  // namespace

TEST_F(Lifecycle, AwakeAndOnEnableRunInsideAddComponentStartRunsNextFrameBeforeUpdate) {
    auto& go = GameObject::Create("a");
    go.AddComponent<Recorder>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    h.Step();
    auto f = Take();
    // Asserted, not expected, because the lines below index into the list. Only the first two
    // events and the last are pinned, which leaves room for others between them.
    ASSERT_GE(f.size(), 3u);
    EXPECT_EQ(f[0], "r.Start");
    EXPECT_EQ(f[1], "r.Update");
    EXPECT_EQ(f.back(), "r.LateUpdate");
}

TEST_F(Lifecycle, CodeRightAfterInstantiateRunsBeforeStart) {
    Prefab p{"thing", [](GameObject& root) { root.AddComponent<Recorder>().tag = "built"; }};
    GameObject& go = Instantiate(p);
    // Builders set fields before Awake, so Awake already sees "built".
    EXPECT_EQ(Take(), (std::vector<std::string>{"built.Awake", "built.OnEnable"}));
    go.GetComponent<Recorder>()->tag = "init";  // an Initialize call
    h.Step();
    EXPECT_EQ(Take()[0], "init.Start");
}

TEST_F(Lifecycle, StartsAndUpdatesFollowExecutionOrderThenCreationOrder) {
    auto& go = GameObject::Create("a");
    go.AddComponent<Recorder>().tag = "r1";
    go.AddComponent<Early>().tag = "early";
    go.AddComponent<Recorder>().tag = "r2";
    Take();
    h.SetFrameSeconds(0.0);  // no fixed step in this frame
    h.Step();
    // Early was added second yet leads each phase, while r1 and r2 share an order and keep their
    // creation order. One phase finishes for all three components before the next begins.
    EXPECT_EQ(Take(), (std::vector<std::string>{"early.Start", "r1.Start", "r2.Start", "early.Update", "r1.Update",
                                                "r2.Update", "early.LateUpdate", "r1.LateUpdate", "r2.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectsWakeAtFirstActivation) {
    auto& parent = GameObject::Create("p");
    // The parent is switched off before the child exists, so the child is inactive through its
    // parent and AddComponent runs neither Awake nor OnEnable.
    parent.SetActive(false);
    auto& child = GameObject::Create("c", &parent.transform());
    child.AddComponent<Recorder>();
    h.Step(3);
    EXPECT_TRUE(Take().empty());
    parent.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    h.Step();
    EXPECT_EQ(Take()[0], "r.Start");
    parent.SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.OnDisable"}));
}

TEST_F(Lifecycle, DisabledComponentsGetNoUpdateAndStartWhenFirstEnabled) {
    auto& go = GameObject::Create("a");
    auto& r = go.AddComponent<Recorder>();
    r.enabled = false;
    Take();
    h.Step(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{}));
    // Assigning enabled takes effect at once: OnEnable is recorded before any step. Awake does not
    // repeat, and the Start held back so far comes with the next frame.
    r.enabled = true;
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.OnEnable"}));
    h.SetFrameSeconds(0.0);
    h.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, FixedStepsAreTwentyMillisecondsAndAtMostFivePerFrame) {
    auto& go = GameObject::Create("a");
    go.AddComponent<Recorder>();
    h.Step();  // start
    // Counts the fixed updates since the last Take and drains the list, so successive checks do
    // not add up.
    auto countFixed = [&] {
        int n = 0;
        for (auto& e : Take()) n += e == "r.FixedUpdate";
        return n;
    };
    Take();
    h.SetFrameSeconds(0.1);
    h.Step();
    EXPECT_EQ(countFixed(), 5);
    h.SetFrameSeconds(1.0);  // capped at 1/3 s, then at 5 steps
    h.Step();
    EXPECT_EQ(countFixed(), 5);
    h.SetFrameSeconds(0.01);
    // One frame of 0.01 s is shorter than a fixed step, so time must carry over between frames:
    // ten of them make 0.1 s, or five steps. Getting only five also shows that the time cut off in
    // the long frame above was dropped, not caught up.
    h.Step(10);
    EXPECT_EQ(countFixed(), 5);
    Time::SetTimeScale(0);
    h.Step(10);
    EXPECT_EQ(countFixed(), 0);
}

TEST_F(Lifecycle, ComponentsCreatedDuringUpdateFirstRunNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // Without this guard each later Update would add another recorder.
            if (done) return;
            done = true;
            // The tag is set after AddComponent has returned, so Awake and OnEnable are recorded
            // under the default "r" and only the later events under "late".
            gameObject().AddComponent<Recorder>().tag = "late";
        }
    };
    auto& go = GameObject::Create("a");
    go.AddComponent<Spawner>();
    h.SetFrameSeconds(0.0);
    h.Step();  // Spawner starts; its Update creates the recorder: Awake, OnEnable at once
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    h.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}
