// Procedural content costs: a creature-sized SDF polygonised at 64 and 96 cells (all threads
// and one), each texture builder at the two quality sizes, the font atlas bake and a UI-sized
// text layout.
#include <benchmark/benchmark.h>

#include "engine/render/procedural/marching_cubes.h"
#include "engine/render/procedural/texture_builders.h"
#include "engine/render/text/font_atlas.h"
#include "engine/render/text/text_layout.h"

using namespace ostrel;
using namespace ostrel::procedural;

namespace {

// About 2.4 units tall: trunk, head, arms and legs of tapered limbs, blended.
Sdf Figure() {
    // Each step below wraps the shape so far in another union; the last argument is the blend
    // width. The trunk ends at y = 1.83.
    Sdf s = Sdf::Ellipsoid({0, 1.45f, 0}, {0.22f, 0.38f, 0.14f});
    s = Sdf::SmoothUnion(s, Sdf::Ellipsoid({0.03f, 2.12f, 0.02f}, {0.17f, 0.2f, 0.18f}), 0.08f);
    // The neck bridges the gap between the trunk's top at 1.83 and the head's bottom at 1.92.
    s = Sdf::SmoothUnion(s, Sdf::Capsule({0, 1.8f, 0}, {0.02f, 1.98f, 0.01f}, 0.05f), 0.05f);
    // Mirrors the limbs by the sign of x. Each lower limb starts at the end point and radius of
    // the upper one, so the joints meet without a step.
    for (float side : {-1.0f, 1.0f}) {
        s = Sdf::SmoothUnion(s, Sdf::RoundCone({side * 0.2f, 1.75f, 0}, {side * 0.45f, 1.0f, 0.08f}, 0.06f, 0.04f),
                             0.06f);
        s = Sdf::SmoothUnion(s, Sdf::RoundCone({side * 0.45f, 1.0f, 0.08f}, {side * 0.5f, 0.35f, 0.12f}, 0.04f, 0.025f),
                             0.04f);
        // Four thin fingers fan out from the wrist: x runs from 0.48 to 0.57 and z from 0.1 to
        // 0.19.
        for (int f = 0; f < 4; ++f)
            s = Sdf::SmoothUnion(s,
                                 Sdf::Capsule({side * 0.5f, 0.35f, 0.12f},
                                              {side * (0.48f + 0.03f * float(f)), 0.12f, 0.1f + 0.03f * float(f)},
                                              0.008f),
                                 0.02f);
        s = Sdf::SmoothUnion(s, Sdf::RoundCone({side * 0.1f, 1.1f, 0}, {side * 0.13f, 0.55f, 0.02f}, 0.08f, 0.05f),
                             0.06f);
        s = Sdf::SmoothUnion(s, Sdf::RoundCone({side * 0.13f, 0.55f, 0.02f}, {side * 0.14f, 0.05f, 0}, 0.05f, 0.035f),
                             0.05f);
    }
    // Carved last, so no later union can fill the hollow again. It spans z 0.11 to 0.23 and so
    // cuts through the front of the head, which ends at 0.20.
    return Sdf::SmoothSubtraction(s, Sdf::Ellipsoid({0.03f, 2.1f, 0.17f}, {0.09f, 0.11f, 0.06f}), 0.03f);
}

void BM_MarchingCubesFigure(benchmark::State& state) {
    const Sdf s = Figure();
    // Must enclose the whole figure, or the surface would be cut off at the box. The head reaches
    // y = 2.32 and the feet about 0.015, which leaves a margin on both ends.
    const Bounds box = Bounds::FromMinMax({-0.7f, -0.05f, -0.3f}, {0.7f, 2.4f, 0.4f});
    PolygoniseSettings settings;
    settings.resolution = int(state.range(0));
    settings.threads = int(state.range(1));
    size_t verts = 0;
    for (auto _ : state) {
        // The mesh is local to the loop body, so releasing it counts towards the measured time as
        // well.
        MeshPtr m = Polygonise(s, box, settings);
        verts = m->positions.size();
        benchmark::DoNotOptimize(m);
    }
    state.counters["vertices"] = double(verts);
}
// The pairs are cells and threads, with 0 standing for all threads. Comparing the two runs at 64
// shows the gain from threading.
BENCHMARK(BM_MarchingCubesFigure)->Args({64, 0})->Args({64, 1})->Args({96, 0})->Unit(benchmark::kMillisecond);

// The builder is a template argument, so one body serves every function of exactly this type. The
// second argument stays 1 to give each iteration the same work.
template <TexturePtr (*Build)(int, uint32_t)> void BM_Texture(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Build(int(state.range(0)), 1));
}
// Name replaces the template's long name, so the results read Concrete/512 and Concrete/1024.
BENCHMARK(BM_Texture<MakeConcreteTexture>)->Name("Concrete")->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Texture<MakeGrimeTexture>)->Name("Grime")->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Texture<MakeBloodTexture>)->Name("Blood")->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Texture<MakeMetalTexture>)->Name("Metal")->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Texture<MakeRustTexture>)->Name("Rust")->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Texture<MakeWoodTexture>)->Name("Wood")->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

// Calls its builder directly, so it does not depend on the exact function type that BM_Texture
// demands.
void BM_PaintedWall(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MakePaintedWallTexture(int(state.range(0)), 1));
}
BENCHMARK(BM_PaintedWall)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_FontAtlasBake(benchmark::State& state) {
    FontBakeSettings s;
    // The benchmark depends on this font being installed at this path.
    s.path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    for (auto _ : state) benchmark::DoNotOptimize(FontAtlas::Bake(s));
}
BENCHMARK(BM_FontAtlasBake)->Unit(benchmark::kMillisecond);

void BM_LayoutParagraph(benchmark::State& state) {
    // Fetched before the loop, so that obtaining the atlas is not part of the layout time.
    const FontAtlas& f = FontAtlas::Default();
    TextLayoutSettings s;
    s.fontSize = 24;
    s.rect = {0, 0, 600, 0};
    // Mixes Cyrillic, accented Latin and punctuation outside ASCII, so the layout has to handle
    // UTF-8 sequences of several bytes, not just single-byte characters.
    const std::string text =
        "Лестница не кончается. Этаж 12 · Piso 12 · ¡Ñandú! Não desça mais — "
        "the stairs go on below the last floor, and something is waiting there.";
    // Declared outside the loop, so each iteration refills the same object, as a label that
    // changes its text would.
    TextLayout out;
    for (auto _ : state) {
        LayoutText(f, text, s, out);
        benchmark::DoNotOptimize(out.characters.data());
    }
}
BENCHMARK(BM_LayoutParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
