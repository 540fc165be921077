#include "game/content/stair_materials.h"

#include <cmath>
#include <future>
#include <memory>

#include "engine/platform/data_dir.h"
#include "engine/render/procedural/detail_noise.h"
#include "engine/render/procedural/noise.h"
#include "engine/render/procedural/texture_builders.h"
#include "engine/render/procedural/texture_cache.h"

namespace kelvane::content {

namespace {

using ostrel::Color;
using ostrel::MaterialPtr;
using ostrel::TexturePtr;
namespace proc = ostrel::procedural;

constexpr int kTextureSize = 512;
// How many times the detail noise repeats across one concrete and one wall texture: baked
// into their alpha, so the walls and stairs read one texture fewer per pixel (at 512 texels
// the wall holds the noise texel for texel).
constexpr int kConcreteDetailScale = 3;
constexpr int kWallDetailScale = 4;

MaterialPtr Lit(const char* name, TexturePtr albedo, Color color, float specular, float shininess) {
    auto m = std::make_shared<ostrel::Material>("Ostrel/Lit");
    m->name = name;
    if (albedo) m->SetMainTexture(std::move(albedo));
    m->SetColor(color);
    m->SetFloat("_Specular", specular);
    m->SetFloat("_Shininess", shininess);
    return m;
}

void AddOverlays(ostrel::Material& m, const TexturePtr& grime, const TexturePtr& blood, float scale) {
    m.SetTexture("_DirtTex", grime);
    m.SetTexture("_BloodTex", blood);
    m.SetFloat("_OverlayScale", scale);
    m.SetFloat("_BlendAmount", 0);
    m.SetFloat("_BloodAmount", 0);
}

// Old red brick in grey mortar, 8 courses per texture, running bond.
TexturePtr MakeBrickTexture(int size) {
    auto t = std::make_shared<ostrel::Texture2D>(size, size);
    t->name = "Brick";
    const int courses = 8, perCourse = 4;
    for (int y = 0; y < size; ++y) {
        float v = float(y) / float(size) * courses;
        int row = int(v);
        float fv = v - float(row);
        for (int x = 0; x < size; ++x) {
            float u = float(x) / float(size) * perCourse + (row % 2 ? 0.5f : 0.0f);
            int col = int(std::floor(u));
            float fu = u - float(col);
            bool mortar = fv < 0.09f || fu < 0.045f;
            ostrel::Vec2 p{float(x) / float(size), float(y) / float(size)};
            float n = proc::Fbm2(p * 16.0f, 7, {}, 16) * 0.5f + 0.5f;
            Color c;
            if (mortar) {
                c = Color(0.42f, 0.40f, 0.37f) * (0.8f + 0.3f * n);
            } else {
                float tone = proc::HashToUnit(proc::Hash(col % (perCourse * 2), row, 0, 11));
                c = Color(0.45f + 0.15f * tone, 0.20f + 0.06f * tone, 0.14f) * (0.75f + 0.35f * n);
            }
            c.a = mortar ? 0.7f : 1.0f;
            t->SetPixel(x, y, c);
        }
    }
    return t;
}

// Crumpled paper and cardboard: a pale, blotchy texture.
TexturePtr MakeRubbishTexture(int size) {
    auto t = std::make_shared<ostrel::Texture2D>(size, size);
    t->name = "Rubbish";
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            ostrel::Vec2 p{float(x) / float(size), float(y) / float(size)};
            float n = proc::Fbm2(p * 8.0f, 21, {}, 8) * 0.5f + 0.5f;
            float crease = proc::Ridged2(p * 4.0f, 22, {}, 4);
            float g = 0.45f + 0.35f * n - 0.25f * crease;
            t->SetPixel(x, y, Color(g * 0.95f, g * 0.88f, g * 0.72f, 1));
        }
    return t;
}

// Bump when any texture generator's output changes (here or in the engine's builders): the
// cached files of the older version are then ignored and made again.
constexpr uint32_t kTextureGeneratorVersion = 2;

// The stairwell's textures, generated all at once on worker threads and kept in the cache
// folder between launches (a damaged file is made again).
struct StairTextures {
    TexturePtr grime, blood, concrete, wall, metal, rust, wood, brick, rubbish;
};

StairTextures MakeTextures() {
    const proc::TextureCache cache(ostrel::DefaultCacheDir() / "textures");
    auto cached = [&cache](const char* name, uint32_t seed, int size, TexturePtr (*make)(int, uint32_t)) {
        return std::async(std::launch::async, [&cache, name, seed, size, make] {
            const uint64_t params = proc::HashParameters(&seed, sizeof seed);
            return cache.GetOrMake({name, kTextureGeneratorVersion, params, size}, [&] { return make(size, seed); });
        });
    };
    auto grime = cached("grime", 3, kTextureSize, proc::MakeGrimeTexture);
    auto blood = cached("blood", 5, kTextureSize, proc::MakeBloodTexture);
    auto concrete = cached("concrete", 1, kTextureSize, [](int size, uint32_t seed) {
        TexturePtr t = proc::MakeConcreteTexture(size, seed);
        proc::BakeDetailNoiseIntoAlpha(*t, kConcreteDetailScale);
        return t;
    });
    auto wall = cached("painted-wall", 2, kTextureSize, [](int size, uint32_t seed) {
        TexturePtr t = proc::MakePaintedWallTexture(size, seed);
        proc::BakeDetailNoiseIntoAlpha(*t, kWallDetailScale);
        return t;
    });
    auto metal = cached("metal", 4, kTextureSize / 2, proc::MakeMetalTexture);
    auto rust = cached("rust", 6, kTextureSize / 2, proc::MakeRustTexture);
    auto wood = cached("wood", 8, kTextureSize / 2, proc::MakeWoodTexture);
    auto brick = cached("brick", 0, kTextureSize / 2, [](int size, uint32_t) { return MakeBrickTexture(size); });
    auto rubbish = cached("rubbish", 0, kTextureSize / 4, [](int size, uint32_t) { return MakeRubbishTexture(size); });
    return {grime.get(), blood.get(), concrete.get(), wall.get(),   metal.get(),
            rust.get(),  wood.get(),  brick.get(),    rubbish.get()};
}

StairMaterials Build() {
    StairMaterials s;
    StairTextures tx = MakeTextures();
    TexturePtr grime = tx.grime;
    TexturePtr blood = tx.blood;

    s.concrete = Lit("Concrete", tx.concrete, Color(0.62f, 0.61f, 0.58f), 0.08f, 12);
    s.concrete->SetTextureScale("_MainTex", {0.5f, 0.5f});
    s.concrete->SetFloat("_DetailStrength", 0.6f);
    s.concrete->SetFloat("_DetailScale", kConcreteDetailScale);
    s.concrete->SetFloat("_DetailInAlpha", 1);
    // The walls and stairs draw their unlit pixels flat first: under the game's ambient they
    // come out black after the camera's grade either way, and the lit shader then runs only
    // where light lands.
    s.concrete->SetFloat("_DarkPrepass", 1);
    AddOverlays(*s.concrete, grime, blood, 1.0f);

    s.wall = Lit("PaintedWall", tx.wall, Color::White(), 0.12f, 18);
    s.wall->SetFloat("_DetailStrength", 0.35f);
    s.wall->SetFloat("_DetailScale", kWallDetailScale);
    s.wall->SetFloat("_DetailInAlpha", 1);
    s.wall->SetFloat("_DarkPrepass", 1);
    AddOverlays(*s.wall, grime, blood, 1.0f);

    s.metal = Lit("Metal", tx.metal, Color(0.30f, 0.30f, 0.32f), 0.45f, 40);
    s.rust = Lit("RustyMetal", tx.rust, Color(0.55f, 0.50f, 0.48f), 0.2f, 20);
    s.wood = Lit("Handrail", tx.wood, Color(0.55f, 0.42f, 0.30f), 0.3f, 30);
    s.brick = Lit("Brick", tx.brick, Color::White(), 0.05f, 8);
    s.brick->SetFloat("_DetailStrength", 0.4f);
    s.glass = Lit("LampGlass", nullptr, Color(0.28f, 0.27f, 0.24f), 0.6f, 60);
    s.emergency = Lit("EmergencyLamp", nullptr, Color(0.3f, 0.05f, 0.04f), 0.4f, 40);
    s.emergency->SetColor("_EmissionColor", Color(0.55f, 0.04f, 0.03f));
    s.rubbish = Lit("Rubbish", tx.rubbish, Color::White(), 0.02f, 6);
    return s;
}

}  // namespace

const StairMaterials& Materials() {
    static const StairMaterials set = Build();
    return set;
}

std::vector<MaterialPtr> OverlayMaterials() {
    const auto& m = Materials();
    return {m.concrete, m.wall};
}

}  // namespace kelvane::content
