// Mixer cost per 10 ms of 48 kHz stereo output, and allocations inside the mixing callback.
// Every global operator new is counted; the counter must not move while Mixer::Render runs
// (that is exactly what the SDL audio callback calls).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/testing/allocation_counter.h"

namespace {

using namespace ostrel::audio;

struct TestClip {
    std::vector<float> pcm;
    int channels, rate;
    int64_t frames() const { return int64_t(pcm.size()) / channels; }
};

std::vector<TestClip> MakeClips() {
    std::vector<TestClip> clips;
    const int rates[] = {48000, 44100, 22050};
    for (int i = 0; i < 6; ++i) {
        TestClip c{{}, i % 2 ? 2 : 1, rates[i % 3]};
        const int64_t frames = int64_t(c.rate) * 3;
        c.pcm.resize(size_t(frames * c.channels));
        for (int64_t f = 0; f < frames; ++f)
            for (int ch = 0; ch < c.channels; ++ch)
                c.pcm[size_t(f * c.channels + ch)] = 0.2f * std::sin(float(f) * 0.01f * float(i + 1 + ch));
        clips.push_back(std::move(c));
    }
    return clips;
}

void StartVoices(Mixer& m, const std::vector<TestClip>& clips, int voices) {
    for (int v = 0; v < voices; ++v) {
        const TestClip& c = clips[size_t(v) % clips.size()];
        MixerCommand cmd;
        cmd.type = CommandType::Start;
        cmd.voice = uint16_t(v);
        cmd.pcm = c.pcm.data();
        cmd.frames = c.frames();
        cmd.channels = uint8_t(c.channels);
        cmd.rate = c.rate;
        cmd.params = {0.5f, 0.5f + 1.5f * float(v) / float(voices), -1.0f + 2.0f * float(v) / float(voices), true};
        m.Send(cmd);
    }
}

// 10 ms blocks with 32 looping voices at pitches 0.5 … 2, mixed clip rates and channel counts.
// Every block also applies 32 parameter changes (volume ramps as the game does them).
void BM_Mix10ms(benchmark::State& state) {
    const int voices = int(state.range(0));
    const auto clips = MakeClips();
    Mixer mixer;
    StartVoices(mixer, clips, voices);
    std::vector<float> out(480 * 2);
    mixer.Render(out.data(), 480);
    long allocations = 0;
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int v = 0; v < voices; ++v) {
            MixerCommand cmd;
            cmd.type = CommandType::SetParams;
            cmd.voice = uint16_t(v);
            cmd.params = {0.3f + 0.2f * float((step + v) % 10) / 10.0f, 0.5f + 1.5f * float(v) / float(voices), 0.0f,
                          true};
            mixer.Send(cmd);
        }
        const long before = ostrel::testing::AllocationCount();
        mixer.Render(out.data(), 480);
        allocations += ostrel::testing::AllocationCount() - before;
        benchmark::DoNotOptimize(out.data());
    }
    if (mixer.activeVoices() != voices) state.SkipWithError("voices ended early");
    if (allocations != 0) state.SkipWithError("the mixing callback allocated");
    state.counters["allocs_in_render"] = double(allocations);
    // Share of one core: (time per iteration) / 10 ms. Read it off the Time column: 50 us = 0.5 %.
}
BENCHMARK(BM_Mix10ms)->Arg(32)->Arg(128);

// The SDL device asks for 512-frame blocks; a null-device frame at 60 fps is 800.
void BM_MixBlockSizes(benchmark::State& state) {
    const int frames = int(state.range(0));
    const auto clips = MakeClips();
    Mixer mixer;
    StartVoices(mixer, clips, 32);
    std::vector<float> out(size_t(frames) * 2);
    for (auto _ : state) {
        mixer.Render(out.data(), frames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["audio_ms"] = double(frames) / 48.0;
}
BENCHMARK(BM_MixBlockSizes)->Arg(512)->Arg(800);

}  // namespace

BENCHMARK_MAIN();
