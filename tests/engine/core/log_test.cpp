// Log lines: every sink gets each line, a sink may log itself, and a line logged during play
// allocates nothing once the thread's line and snapshot of the sinks have grown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/testing/allocation_counter.h"

using namespace ostrel;

TEST(Log, SinksGetEveryLineASinkMayLogAndAWarmLineAllocatesNothing) {
    Debug::SetStderrEnabled(false);
    std::vector<std::string> seen;
    int echoes = 0;
    const int keep = Debug::AddSink([&](const LogLine& l) { seen.push_back(l.text); });
    const int echo = Debug::AddSink([&](const LogLine& l) {
        // A line from inside a sink reaches every sink too, without disturbing this one's line.
        if (l.level == LogLevel::Warning && echoes++ == 0) Debug::Log("echo of " + l.text);
        EXPECT_FALSE(l.text.empty());
    });
    Debug::LogWarning("[Gen] Active floor: 13, a line longer than a short string");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "[Gen] Active floor: 13, a line longer than a short string");
    EXPECT_EQ(seen[1], "echo of [Gen] Active floor: 13, a line longer than a short string");

    seen.reserve(16);
    Debug::Log("[Gen] Active floor: 14, a line longer than a short string");
    const long before = ostrel::testing::AllocationCount();
    Debug::Log("[Gen] Active floor: 15, a line longer than a short string");
    const long allocated = ostrel::testing::AllocationCount() - before - 1;  // the sink's own copy
    EXPECT_EQ(allocated, 0);
    EXPECT_EQ(seen.back(), "[Gen] Active floor: 15, a line longer than a short string");

    Debug::RemoveSink(echo);
    Debug::RemoveSink(keep);
    Debug::Log("after the sinks are gone");
    EXPECT_EQ(seen.size(), 4u);
    Debug::SetStderrEnabled(true);
}
