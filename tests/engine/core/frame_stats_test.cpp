// The frame report: percentiles, CPU time, allocations after the warm-up, the stable keys.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/frame_stats.h"
#include "engine/core/heap_counter.h"
#include "engine/core/log.h"
#include "engine/core/startup_timeline.h"

using namespace ostrel;

TEST(FrameStats, PercentilesCpuAndAllocationsAfterTheWarmUp) {
    FrameStats s;
    // 1000 frames: 980 at 8 ms, 19 at 20 ms, one of 50 ms; 2 ms CPU each; three allocations a
    // frame during the warm-up, one a frame after it.
    uint64_t heap = 0;
    for (int i = 1; i <= 1000; ++i) {
        heap += i <= FrameStats::kWarmUpFrames ? 3 : 1;
        const double ms = i == 500 ? 50.0 : (i % 50 == 0 ? 20.0 : 8.0);
        s.AddFrame(ms, 2.0, heap);
    }
    HeapCounter::MarkActive();
    const FrameStats::Summary r = s.Summarise();
    EXPECT_EQ(r.frameCount, 1000);
    EXPECT_DOUBLE_EQ(r.medianMs, 8.0);
    EXPECT_DOUBLE_EQ(r.p95Ms, 8.0);
    EXPECT_DOUBLE_EQ(r.p99Ms, 20.0);
    EXPECT_DOUBLE_EQ(r.maxMs, 50.0);
    EXPECT_NEAR(r.meanMs, (980 * 8.0 + 19 * 20.0 + 50.0) / 1000.0, 1e-9);
    EXPECT_DOUBLE_EQ(r.cpuMsPerFrame, 2.0);
    EXPECT_DOUBLE_EQ(r.allocationsPerFrame, 1.0);

    const auto j = nlohmann::json::parse(
        s.ToJson({.targetFps = 120, .floorReached = 14, .width = 1280, .height = 720}));
    for (const char* key : {"frameCount",
                            "seconds",
                            "frameTimeMeanMs",
                            "frameTimeMedianMs",
                            "frameTimeP95Ms",
                            "frameTimeP99Ms",
                            "frameTimeMaxMs",
                            "fps",
                            "cpuMsPerFrame",
                            "allocationsPerFrame",
                            "peakRssMb",
                            "targetFps",
                            "floorReached",
                            "width",
                            "height",
                            "loadingFrames",
                            "steadyAllocationsPerFrame",
                            "steadyFramesAllocating",
                            "buildFrames",
                            "allocationsPerBuildFrame",
                            "buildFrameTimeMeanMs",
                            "buildFrameTimeMaxMs",
                            "passTiming"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["floorReached"], 14);
    EXPECT_EQ(j["frameCount"], 1000);
    EXPECT_GT(j["peakRssMb"].get<double>(), 1.0);
}

TEST(FrameStats, AShortRunHasNoAllocationFigureAndAnEmptyOneNoTimes) {
    FrameStats s;
    EXPECT_EQ(s.Summarise().frameCount, 0);
    for (int i = 0; i < FrameStats::kWarmUpFrames; ++i) s.AddFrame(8, 1, uint64_t(i));
    EXPECT_LT(s.Summarise().allocationsPerFrame, 0);
    EXPECT_TRUE(nlohmann::json::parse(s.ToJson({}))["allocationsPerFrame"].is_null());
}

TEST(FrameStats, ALoadingFrameIsCountedApartAndLeftOutOfTheTimes) {
    FrameStats s;
    s.BeginFrame();  // opens frame 1
    s.BeginFrame();  // closes frame 1: a played frame
    FrameStats::MarkLoadingFrame();
    s.BeginFrame();  // closes frame 2: marked while it ran
    s.BeginFrame();  // closes frame 3: the mark was consumed, played again
    EXPECT_EQ(s.Summarise().frameCount, 2);
    const auto j = nlohmann::json::parse(s.ToJson({}));
    EXPECT_EQ(j["loadingFrames"], 1);
    EXPECT_EQ(j["frameCount"], 2);
}

// The launch timeline: phases in the order they happened, logged with their time; the moment
// the game became playable is kept once (a later scene load is play, not the launch) and is
// the report's launchToInteractiveMs.
TEST(StartupTimeline, PhasesInOrderAndTheFirstInteractiveMomentKept) {
    StartupTimeline::Reset();
    EXPECT_TRUE(nlohmann::json::parse(FrameStats().ToJson({}))["launchToInteractiveMs"].is_null());
    LogCapture log;
    const double window = StartupTimeline::Mark("window open");
    const double built = StartupTimeline::Mark("scene built");
    EXPECT_GT(window, 0);
    EXPECT_GE(built, window);
    EXPECT_TRUE(StartupTimeline::Launching());
    StartupTimeline::MarkInteractive();
    const double first = StartupTimeline::InteractiveMs();
    EXPECT_GE(first, built);
    EXPECT_FALSE(StartupTimeline::Launching());
    StartupTimeline::MarkInteractive();  // a second scene's first frame
    EXPECT_EQ(StartupTimeline::InteractiveMs(), first);

    const auto phases = StartupTimeline::Phases();
    ASSERT_EQ(phases.size(), 3u);
    EXPECT_EQ(phases[0].name, "window open");
    EXPECT_EQ(phases[1].name, "scene built");
    EXPECT_EQ(phases[2].name, "interactive");
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.lines()[0].text.starts_with("[Start] ")) << log.lines()[0].text;
    EXPECT_TRUE(log.lines()[0].text.ends_with(" ms window open")) << log.lines()[0].text;
    EXPECT_NEAR(nlohmann::json::parse(FrameStats().ToJson({}))["launchToInteractiveMs"].get<double>(), first, 0.001);
    StartupTimeline::Reset();
}

TEST(FrameStats, PassTimesAreMeansOverPlayedFramesOnly) {
    FrameStats s;
    s.SetPassNames({"clear", "scene"});
    const float played[] = {1.0f, 6.0f};
    const float loading[] = {50.0f, 400.0f};
    const float played2[] = {3.0f, 8.0f};
    s.BeginFrame();
    s.AddPassTimes(played, 2);
    s.BeginFrame();
    FrameStats::MarkLoadingFrame();
    s.AddPassTimes(loading, 2);
    s.BeginFrame();
    s.AddPassTimes(played2, 2);
    s.BeginFrame();
    s.BeginFrame();  // a frame that reported no pass times does not dilute the means
    EXPECT_DOUBLE_EQ(s.PassMeanMs(0), 2.0);
    EXPECT_DOUBLE_EQ(s.PassMeanMs(1), 7.0);
    const auto j = nlohmann::json::parse(s.ToJson({}));
    EXPECT_EQ(j["passTiming"], 1);
    EXPECT_DOUBLE_EQ(j["passClearMs"].get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(j["passSceneMs"].get<double>(), 7.0);

    FrameStats none;
    none.BeginFrame();
    none.BeginFrame();
    const auto k = nlohmann::json::parse(none.ToJson({}));
    EXPECT_EQ(k["passTiming"], 0);
    EXPECT_FALSE(k.contains("passSceneMs"));
}

TEST(FrameStats, FramesThatBuildTheWorldBookTheirAllocationsApart) {
    HeapCounter::MarkActive();
    FrameStats s;
    // After the warm-up: 100 frames, every tenth builds part of the world and allocates 50 (in
    // 20 ms, the fiftieth in 30); of the other 90, three allocate 2 each.
    uint64_t heap = 1000;
    for (int i = 0; i < FrameStats::kWarmUpFrames; ++i) s.AddFrame(8, 1, heap += 7);
    for (int i = 1; i <= 100; ++i) {
        const bool building = i % 10 == 0;
        heap += building ? 50 : (i == 3 || i == 33 || i == 63) ? 2 : 0;
        s.AddFrame(building ? (i == 50 ? 30 : 20) : 8, 1, heap, building);
    }
    const FrameStats::Summary r = s.Summarise();
    EXPECT_EQ(r.buildFrames, 10);
    EXPECT_DOUBLE_EQ(r.allocationsPerBuildFrame, 50.0);
    EXPECT_DOUBLE_EQ(r.buildMeanMs, 21.0);
    EXPECT_DOUBLE_EQ(r.buildMaxMs, 30.0);
    EXPECT_DOUBLE_EQ(r.steadyAllocationsPerFrame, 6.0 / 90.0);
    EXPECT_EQ(r.steadyFramesAllocating, 3);
    EXPECT_DOUBLE_EQ(r.allocationsPerFrame, 506.0 / 100.0);
    const auto j = nlohmann::json::parse(s.ToJson({}));
    EXPECT_EQ(j["buildFrames"], 10);
    EXPECT_EQ(j["steadyFramesAllocating"], 3);
}
