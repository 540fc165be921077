// Delayed calls keyed by member function, in scaled time, cancelled with their object.
#include <gtest/gtest.h>

#include "engine/testing/harness.h"

using namespace ostrel;

namespace {
// The count lives outside Caller so the last test can still read it once the object that would
// have raised it has been destroyed.
int g_calls = 0;
struct Caller : Component {
    std::vector<float> aTimes, bTimes;
    void A() { aTimes.push_back(Time::time()); }
    void B() { bTimes.push_back(Time::time()); }
    void Count() { ++g_calls; }
};
class Invokes : public ::testing::Test {
protected:
    // With frames of 0.05 s, the first delay of 0.2 s takes exactly four steps. The harness is
    // declared before c because creating the object needs it running.
    Harness h{[] {
        HarnessDesc d;
        d.frameSeconds = 0.05;
        return d;
    }()};
    Caller& c = GameObject::Create("c").AddComponent<Caller>();
};
}  // namespace

TEST_F(Invokes, FireOnceAfterTheirDelay) {
    c.Invoke(&Caller::A, 0.2f);
    EXPECT_TRUE(c.IsInvoking(&Caller::A));
    EXPECT_FALSE(c.IsInvoking(&Caller::B));
    h.Step(3);
    EXPECT_TRUE(c.aTimes.empty());
    h.Step();
    ASSERT_EQ(c.aTimes.size(), 1u);
    EXPECT_NEAR(c.aTimes[0], 0.2f, 1e-4);
    h.Step(10);
    EXPECT_EQ(c.aTimes.size(), 1u);
    EXPECT_FALSE(c.IsInvoking());
}

TEST_F(Invokes, RepeatAtTheirIntervalUntilCancelledByMember) {
    c.InvokeRepeating(&Caller::A, 0.1f, 0.25f);
    c.InvokeRepeating(&Caller::B, 0.1f, 0.25f);
    h.StepSeconds(0.85);
    EXPECT_EQ(c.aTimes.size(), 4u);  // 0.1, 0.35, 0.6, 0.85
    c.CancelInvoke(&Caller::A);
    h.StepSeconds(0.5);
    EXPECT_EQ(c.aTimes.size(), 4u);
    // Cancelling A by member leaves B on its schedule: 0.1, 0.35, 0.6, 0.85, 1.1 and 1.35 s make
    // six.
    EXPECT_EQ(c.bTimes.size(), 6u);
    c.CancelInvoke();
    h.StepSeconds(0.5);
    EXPECT_EQ(c.bTimes.size(), 6u);
}

TEST_F(Invokes, AreCancelledWithTheirObjectAndStandStillWhilePaused) {
    c.Invoke(&Caller::A, 0.1f);
    Time::SetTimeScale(0);
    // Twenty frames at scale zero add no scaled time, so the full 0.1 s remains for the two steps
    // below.
    h.Step(20);
    EXPECT_TRUE(c.aTimes.empty());
    Time::SetTimeScale(1);
    h.Step(2);
    EXPECT_EQ(c.aTimes.size(), 1u);

    g_calls = 0;
    c.Invoke(&Caller::Count, 0.0f);
    c.InvokeRepeating(&Caller::Count, 0.05f, 0.05f);
    // Both calls are still pending here, even the one with zero delay.
    Destroy(&c.gameObject());
    h.Step(10);
    EXPECT_EQ(g_calls, 0);
}
