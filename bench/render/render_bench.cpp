// The renderer against the reference stairwell (bench/README.md, "Render"): 300 boxes in ten
// floors, three materials sharing one 512² noise texture, four point lights, the shadowed
// flashlight on the camera, exponential fog and the grain/vignette/desaturation pass, drawn
// at 1280×720 with vsync off through the engine's own components and frame loop; and the
// empty frame (clear and swap). Each repetition warms up for 2 s, then measures every frame
// for 10 s and reports the median frame time. KELVANE_BENCH_SECONDS shortens both (x/10 warm-up).
// Global operator new is counted over the measured frames: allocations per frame is reported
// (draw submission must not allocate).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "bench/bench_window.h"
#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/window.h"
#include "engine/testing/allocation_counter.h"

using namespace ostrel;

namespace {

// Builds a fixed scene or a lone camera, runs it frame by frame and turns the frame intervals into
// one median per repetition. RunTimed drives it all: it creates the engine, attaches the window,
// fills the scene through BuildReferenceScene, warms up, and then measures. Baselines for
// allocations and CPU time are taken just before the measured loop, so the order of those steps
// decides what the counters cover. The image effect component sits on the camera of the full scene
// and blits through its own material.
class GrainPass : public Component {
public:
    GrainPass() {
        hasImageEffect = true;
        material->SetFloat("_Saturation", 1.0f - 0.65f);
        material->SetFloat("_VignetteIntensity", 0.6f);
        material->SetFloat("_NoiseAmount", 0.06f);
    }
    // The default initialiser runs before the constructor body, which is why the constructor can
    // already set floats on it.
    MaterialPtr material = std::make_shared<Material>("Ostrel/PostProcess");
    void OnRenderImage(RenderTexture& src, RenderTexture& dst) override { Graphics::Blit(src, dst, material.get()); }
};

// Fills the pixels from an integer hash of x and y, so each run gets the same texture without a
// random generator or an image file.
TexturePtr NoiseTexture() {
    auto t = std::make_shared<Texture2D>(512, 512);
    for (uint32_t y = 0; y < 512; ++y)
        for (uint32_t x = 0; x < 512; ++x) {
            // Unsigned arithmetic wraps at 32 bits, which the hash relies on; signed operands
            // would overflow with undefined behaviour.
            uint32_t h = x * 374761393u + y * 668265263u;
            h = (h ^ (h >> 13)) * 1274126177u;
            h ^= h >> 16;
            // Maps the low byte to 150..255: 0 gives 150, 128 gives 150 + 13440 / 255 = 202, and
            // 255 gives 255. The product is formed before the division to keep precision.
            const uint8_t v = uint8_t(150 + ((h & 0xFF) * 105) / 255);
            // Rows are stored one after another with four bytes a pixel: x = 3, y = 2 starts at
            // byte (2 * 512 + 3) * 4 = 4108.
            uint8_t* p = &t->pixels()[(size_t(y) * 512 + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    // Comes after the last direct write to the pixels, so that the mark covers the whole image.
    t->MarkDirty();
    return t;
}

// Takes the texture pointer by value and moves it into the material; callers pass copies of one
// pointer, so their materials share a single texture.
MaterialPtr Lit(TexturePtr tex, Color c, float specular, float shininess) {
    auto m = std::make_shared<Material>("Ostrel/Lit");
    m->SetTexture("_MainTex", std::move(tex));
    m->SetColor("_Color", c);
    m->SetFloat("_Specular", specular);
    m->SetFloat("_Shininess", shininess);
    return m;
}

// The reference is right-handed; ours is left-handed: every x is negated.
void Box(const MeshPtr& mesh, const MaterialPtr& mat, Vec3 c, float xAngle = 0) {
    auto& go = GameObject::Create("Box");
    go.transform().SetPosition({-c.x, c.y, c.z});
    // The angle needs no sign change: mirroring x leaves the y-z plane, in which this rotation
    // acts, as it was.
    if (xAngle != 0) go.transform().SetEulerAngles({xAngle, 0, 0});
    go.AddComponent<MeshRenderer>(mesh, mat);
}

// Each floor adds 30 boxes: two slabs, twenty steps, four walls, two rails, a door and a lamp.
// Changing any of them alters the draw load and makes results incomparable with earlier ones.
void BuildReferenceScene() {
    auto tex = NoiseTexture();
    auto concrete = Lit(tex, {0.5f, 0.5f, 0.5f}, 0.05f, 8);
    auto green = Lit(tex, {0.22f, 0.38f, 0.27f}, 0.1f, 12);
    auto metal = Lit(tex, {0.36f, 0.36f, 0.38f}, 0.5f, 32);
    auto box = [](Vec3 size) {
        procedural::BoxDesc d;
        d.size = size;
        d.uvScale = {0.5f, 0.5f};
        return procedural::Box(d);
    };
    // One mesh per size is shared by all floors, so 300 boxes use seven meshes. The rail length
    // follows from a flight that runs 2.8 and rises 1.75: sqrt(7.84 + 3.0625) is about 3.302.
    const MeshPtr slab = box({2.6f, 0.2f, 1.2f}), step = box({1.2f, 0.175f, 0.28f}), sideWall = box({0.2f, 3.5f, 5.6f}),
                  endWall = box({2.6f, 3.5f, 0.2f}), rail = box({0.05f, 0.05f, 3.302f}),
                  door = box({1.0f, 2.1f, 0.08f}), lamp = box({0.4f, 0.1f, 0.15f});
    for (int f = 0; f < 10; ++f) {
        // Floors are 3.5 apart, two flights of ten steps of 0.175 each. A floor slab's top lies
        // exactly at y0, since its centre is 0.1 lower and it is 0.2 thick.
        const float y0 = 3.5f * float(f);
        Box(slab, concrete, {0, y0 - 0.1f, -0.6f});
        for (int k = 1; k <= 10; ++k)
            Box(step, concrete, {0.7f, y0 + 0.175f * float(k) - 0.0875f, 0.28f * float(k) - 0.14f});
        // The landing's top is at y0 + 1.75, level with the tenth step: centre 1.75 - 0.0875 =
        // 1.6625 plus half a step height.
        Box(slab, concrete, {0, y0 + 1.65f, 3.4f});
        for (int k = 1; k <= 10; ++k)
            Box(step, concrete, {-0.7f, y0 + 1.75f + 0.175f * float(k) - 0.0875f, 2.94f - 0.28f * float(k)});
        Box(sideWall, green, {-1.4f, y0 + 1.75f, 1.4f});
        Box(sideWall, green, {1.4f, y0 + 1.75f, 1.4f});
        Box(endWall, green, {0, y0 + 1.75f, -1.3f});
        Box(endWall, green, {0, y0 + 1.75f, 4.1f});
        // The tilt is the slope of the flight, atan(1.75 / 2.8) = 32.005 degrees. The second
        // flight runs back towards lower z, hence the opposite sign. Both rails are centred 0.9
        // above the middle of their flight.
        Box(rail, metal, {0.13f, y0 + 1.775f, 1.4f}, -32.005f);
        Box(rail, metal, {-0.13f, y0 + 3.525f, 1.4f}, 32.005f);
        Box(door, metal, {0, y0 + 1.05f, -1.16f});
        Box(lamp, metal, {0, y0 + 4.15f, 3.925f});
    }
    // Four of the ten floors get a light, around the camera's height. Each sits 0.15 below the
    // centre of its lamp box and in front of it; floor 2 puts it at y = 11.
    for (int f = 2; f <= 5; ++f) {
        auto& go = GameObject::Create("Lamp light");
        go.transform().SetPosition({0, 3.5f * float(f) + 4.0f, 3.75f});
        auto& l = go.AddComponent<Light>();
        l.type = LightType::Point;
        l.range = 6;
        l.color = {1.0f, 0.85f, 0.6f};
        l.intensity = 0.4f;
    }
    auto& camGo = GameObject::Create("Main Camera");
    camGo.SetTag("MainCamera");
    // These go to the transform as they stand, without the negation that Box applies. The eye is
    // 1.7 above floor 5, whose slab top is at 17.5, and looks down.
    const Vec3 eye{0.7f, 19.2f, -0.6f}, target{0.5f, 16.6f, 4.0f};
    camGo.transform().SetPosition(eye);
    camGo.transform().SetRotation(Quat::LookRotation(target - eye));
    auto& cam = camGo.AddComponent<Camera>();
    cam.fieldOfView = 65;
    cam.nearClipPlane = 0.05f;
    cam.farClipPlane = 100;
    camGo.AddComponent<GrainPass>();
    // Parented to the camera, so its local offset and direction follow the view.
    auto& flash = GameObject::Create("Flashlight", &camGo.transform());
    flash.transform().SetLocalPosition({-0.15f, -0.15f, 0});
    auto& spot = flash.AddComponent<Light>();
    spot.type = LightType::Spot;
    spot.spotAngle = 50;
    spot.spotSoftness = 1.0f;  // linear fade from the axis to the rim, like the reference
    spot.range = 20;
    spot.color = {1.0f, 0.95f, 0.85f};
    spot.intensity = 3;
    spot.shadows = LightShadows::Soft;
    auto& rs = RenderSettings::current();
    rs.ambientLight = {0.02f, 0.02f, 0.02f, 1};
    rs.fog = true;
    rs.fogColor = {0, 0, 0, 1};
    rs.fogDensity = 0.25f;
    rs.fogEndDistance = 12;
}

// Sums user and system time of the whole process in seconds; a difference of two calls can exceed
// the elapsed time when several threads run.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Runs one engine per benchmark iteration and hands the median to the library as manual time, so
// set-up and warm-up stay out of the reported figure.
void RunTimed(benchmark::State& state, bool full) {
    if (!bench::EnsureWindow(state, "Kelvane render bench")) return;
    for (auto _ : state) {
        Engine engine(EngineDesc{.headless = false, .seed = 1, .dataDir = {}, .muteStderr = true});
        OpenWindow({}, nullptr);  // attaches the renderer to this engine
        if (full) {
            BuildReferenceScene();
        } else {
            auto& cam = GameObject::Create("Main Camera").AddComponent<Camera>();
            cam.backgroundColor = {0, 0, 0, 1};
        }
        using Clock = std::chrono::steady_clock;
        const double measure = bench::Seconds();
        auto last = Clock::now();
        // Returns the time between the starts of two successive calls, so a value describes the
        // interval that ended when this frame began, not the frame just run.
        auto frame = [&] {
            const auto now = Clock::now();
            const double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            engine.RunFrame(dt);
            return dt;
        };
        // KELVANE_BENCH_FRAMES=N: N/5 warm-up frames and exactly N measured ones instead of the
        // timed loops, so that runs under a profiler or counter compare frame for frame.
        const long fixedFrames = std::getenv("KELVANE_BENCH_FRAMES") ? std::atol(std::getenv("KELVANE_BENCH_FRAMES"))
                                                                     : 0;
        // With a fixed count the clock is ignored; otherwise the counts are. N = 100 gives 20
        // warm-up frames, and a value that atol reads as 0 falls back to timing.
        auto keepGoing = [&](Clock::time_point start, double seconds, long done, long frames) {
            if (fixedFrames > 0) return done < frames;
            return std::chrono::duration<double>(Clock::now() - start).count() < seconds;
        };
        {
            const auto start = Clock::now();
            for (long n = 0; keepGoing(start, measure / 5, n, fixedFrames / 5); ++n) frame();
        }
        // Renders an extra frame for the picture before the baselines are read. The capture is
        // requested first because it applies to the next frame, and img must live until that frame
        // is done.
        if (full && std::getenv("KELVANE_BENCH_SCREENSHOT")) {
            FrameImage img;
            CaptureNextFrame(&img);
            frame();
            WritePng(std::getenv("KELVANE_BENCH_SCREENSHOT"), img);
        }
        // KELVANE_BENCH_PASSES=1: every pass ends with glFinish and its mean time is reported
        // (pass_*_ms). That serialises the driver, so frame times of such a run are not figures.
        auto* module = engine.FindModule<RenderModule>();
        module->passTiming = std::getenv("KELVANE_BENCH_PASSES") != nullptr;
        double passSum[RenderModule::FrameStats::kPassCount] = {};
        std::vector<double> times;
        // Reserved ahead so that push_back does not allocate inside the measured loop for the
        // first 100000 frames.
        times.reserve(100000);
        // Restarts the interval clock: without this frame, the first sample would include writing
        // the screenshot and reserving the vector.
        frame();
        const long allocBefore = ostrel::testing::AllocationCount();
        const double cpuBefore = ProcessCpuSeconds();
        const auto measureStart = Clock::now();
        for (long n = 0; keepGoing(measureStart, measure, n, fixedFrames); ++n) {
            times.push_back(frame());
            if (module->passTiming)
                for (int p = 0; p < RenderModule::FrameStats::kPassCount; ++p)
                    passSum[p] += module->lastFrameStats().passMs[p];
        }
        // Read before the counters are filled, because inserting into that map allocates.
        const long allocs = ostrel::testing::AllocationCount() - allocBefore;
        // CPU time of every thread per frame (the driver's rasteriser threads included).
        state.counters["cpu_ms"] = 1000.0 * (ProcessCpuSeconds() - cpuBefore) / double(times.size());
        double total = 0;
        for (double t : times) total += t;
        state.counters["mean_ms"] = 1000.0 * total / double(times.size());
        std::sort(times.begin(), times.end());
        // The upper middle value for an even count: of 1000 sorted times, index 500. A few slow
        // frames barely shift it, unlike the mean above.
        const double median = times[times.size() / 2];
        state.SetIterationTime(median);
        state.counters["fps"] = 1.0 / median;
        state.counters["frames"] = double(times.size());
        state.counters["allocs_per_frame"] = double(allocs) / double(times.size());
        const auto& st = engine.FindModule<RenderModule>()->lastFrameStats();
        state.counters["draws"] = st.drawCalls;
        state.counters["shadow_draws"] = st.shadowCasterDraws;
        if (module->passTiming) {
            // Indexed by pass number, so the order must match passMs and every pass needs a name.
            static const char* const names[] = {"clear", "shadow", "scene", "effects", "overlay", "present"};
            for (int p = 0; p < RenderModule::FrameStats::kPassCount; ++p)
                state.counters[std::string("pass_") + names[p] + "_ms"] = passSum[p] / double(times.size());
        }
    }
}

void BM_ReferenceScene(benchmark::State& state) { RunTimed(state, true); }
void BM_EmptyFrame(benchmark::State& state) { RunTimed(state, false); }

// A single iteration per repetition, since RunTimed already loops over frames itself; the three
// repetitions each build a new engine.
BENCHMARK(BM_ReferenceScene)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrame)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of the library's macro so that the window, which outlives the engines, is
// closed after the last benchmark.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseWindow();
    return 0;
}
