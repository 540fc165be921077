// game/events/scenery/scenery_models.cpp — meshes and materials of the scenery events.
#include "game/events/scenery/scenery_models.h"

#include <cmath>
#include <map>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/procedural/noise.h"
#include "engine/render/shader.h"
#include "engine/render/text/font_atlas.h"
#include "engine/render/text/text_mesh.h"
#include "game/content/stair_materials.h"

namespace kelvane::scenery {

namespace {

using namespace ostrel;
using procedural::MeshBuilder;

// Builds the meshes and materials the scenery events use: lumpy stones from a noise-shaped sphere,
// a wall and a stool from boxes, and a shader that paints text as smeared writing. Fixed models
// are made on first use, kept in function statics and shared by every caller, so a change to one
// shows wherever it is used. Wall meshes are made per call, and writing materials are kept per
// atlas page. AddModelStandIns puts one of each under a given object.
constexpr float kPi = 3.14159265f;

// Makes a new material on each call; callers that want to share one keep it in a static.
MaterialPtr Lit(const char* name, Color c, float specular, float shininess = 24.0f) {
    auto m = std::make_shared<Material>("Ostrel/Lit");
    m->name = name;
    m->SetColor(c);
    m->SetFloat("_Specular", specular);
    m->SetFloat("_Shininess", shininess);
    return m;
}

// A sphere of `rings` × `segments` whose radius is pushed in and out by noise: rocks, stones.
MeshPtr LumpySphere(const char* name, float radius, float roughness, uint32_t seed, int rings, int segments) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    // Both ends are included, so 10 rings and 16 segments give 11 rows of 17 vertices, 187 in all.
    for (int r = 0; r <= rings; ++r) {
        const float theta = kPi * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            // The modulo gives the last column exactly the first column's angle, and so the same
            // noise and position: 16 % 16 is 0. The seam closes without a crack, while the texture
            // coordinate still runs on to 1.
            const float phi = 2 * kPi * float(s % segments) / float(segments);
            Vec3 dir{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            // Broad noise for the overall shape plus a weaker, finer layer. A sum of 0.5 leaves
            // the radius alone; with radius 0.19 and roughness 0.32, a sum of 1 gives about 0.251
            // and 0 gives about 0.129.
            const float n = procedural::ValueNoise3(dir * 2.3f, seed) * 0.7f +
                            procedural::ValueNoise3(dir * 6.1f, seed + 7) * 0.3f;
            // Flattened a little, like a broken-off chunk rather than a ball.
            Vec3 p = dir * (radius * (1.0f + roughness * (n - 0.5f) * 2.0f));
            p.y *= 0.72f;
            mesh->positions.push_back(p);
            mesh->uvs.push_back({float(s) / float(segments), float(r) / float(rings)});
        }
    }
    std::vector<uint32_t> idx;
    // One more than the segments, because the seam column is stored twice.
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // The corners a and b lie on one ring, c and d on the ring below. With 16 segments, r
            // = 1 and s = 2 give 19, 20, 36 and 37.
            const uint32_t a = uint32_t(r * row + s), b = uint32_t(r * row + s + 1);
            const uint32_t c = uint32_t((r + 1) * row + s), d = uint32_t((r + 1) * row + s + 1);
            // Clockwise seen from outside.
            idx.insert(idx.end(), {a, b, c, b, d, c});
        }
    }
    mesh->subMeshes.push_back(std::move(idx));
    // Has to wait until the positions and triangles are complete, since the normals come from the
    // lumpy, flattened shape.
    mesh->RecalculateNormals();
    mesh->MarkDirty();
    return mesh;
}

// The outputs must match the fragment source's inputs in name and type. The attributes, matrices
// and Ostrel functions are not declared in either string, so they have to be put in front when the
// shader is built.
const char* kWritingVertex = R"(
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadowPos;
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
void main() {
    vec4 wp = uModel * vec4(aPosition, 1.0);
    vWorldPos = wp.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor * _Color;
    vShadowPos = OstrelShadowCoord(wp.xyz, normalize(vNormal));
    gl_Position = uViewProj * wp;
}
)";

// Coverage from the atlas, broken up by noise along the strokes so it reads as paint dragged by
// a finger; the colour is lit like a surface, so the writing is only there where light falls.
const char* kWritingFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadowPos;
uniform sampler2D _MainTex;
uniform float _Smear;
out vec4 fragColor;
void main() {
    float coverage = texture(_MainTex, vUV).r;
    float n = OstrelNoise3(vWorldPos * 41.0) * 0.6 + OstrelNoise3(vWorldPos * 9.0) * 0.4;
    coverage *= smoothstep(0.18, 0.55, n + (coverage - 0.5) * 0.6 + (1.0 - _Smear) * 0.6);
    vec3 N = normalize(vNormal);
    vec3 c = OstrelLighting(vColor.rgb * (0.8 + 0.4 * n), N, vWorldPos, vShadowPos, 0.3, 18.0);
    fragColor = vec4(OstrelFog(c, vWorldPos), vColor.a * coverage);
}
)";

Shader* WritingShader() {
    // Registered once, on first use; every writing material shares this shader.
    static Shader* shader = [] {
        ShaderDesc d;
        d.name = "Kelvane/Writing";
        d.vertexSource = kWritingVertex;
        d.fragmentSource = kWritingFragment;
        // The default _Smear of 0.7 adds (1 - 0.7) * 0.6 = 0.18 to the noise in the fragment
        // source. At a coverage of 0.5, noise of 0 then gives 0.18 and wipes the paint out, while
        // noise of 0.37 gives 0.55 and keeps it whole.
        d.properties = {{"_MainTex", ShaderPropertyType::Texture, {}, DefaultTexture::White},
                        {"_MainTex_ST", ShaderPropertyType::Vector, {1, 1, 0, 0}},
                        {"_Color", ShaderPropertyType::Color, {1, 1, 1, 1}},
                        {"_Smear", ShaderPropertyType::Float, {0.7f, 0, 0, 0}},
                        {"_Cull", ShaderPropertyType::Int, {0, 0, 0, 0}}};
        d.renderQueue = 3000;
        d.blend = BlendMode::Alpha;
        // The quads are mostly transparent around the strokes; writing depth would let those empty
        // parts hide things drawn after them.
        d.zWrite = false;
        d.castShadows = false;
        d.cull = 0;
        d.lighting = true;
        return Shader::Register(d);
    }();
    return shader;
}

}  // namespace

const MeshPtr& RockMesh() {
    // The fixed seed gives the same rock on every run.
    static const MeshPtr mesh = LumpySphere("FallingRock", 0.19f, 0.32f, 4711, 10, 16);
    return mesh;
}

const MaterialPtr& RockMaterial() {
    static const MaterialPtr mat = [] {
        auto m = Lit("FallingRock", {0.42f, 0.40f, 0.37f, 1}, 0.05f);
        m->SetFloat("_DetailStrength", 0.9f);
        m->SetFloat("_DetailScale", 6);
        return m;
    }();
    return mat;
}

MeshPtr FakeWallMesh(float width, float height) {
    MeshBuilder b;
    procedural::BoxDesc wall;
    // Raised by half its height so the wall stands on its origin: a height of 2.5 reaches from 0
    // to 2.5.
    wall.center = {0, height / 2, 0};
    wall.size = {width, height, 0.12f};
    wall.uvScale = {0.8f, 0.8f};
    wall.worldAlignedUVs = true;
    b.AddBox(wall);
    return b.Build("FakeWall");
}

MaterialPtr WritingMaterial(const TexturePtr& atlasPage) {
    // Keyed by the page's address, so all writing on one atlas page shares a material. Entries are
    // never removed.
    static std::map<const Texture2D*, MaterialPtr> cache;
    // A page not seen before gets an empty slot here, and the reference lets the block below fill
    // it in place.
    MaterialPtr& m = cache[atlasPage.get()];
    if (!m) {
        m = std::make_shared<Material>(WritingShader());
        m->name = "Writing";
        m->SetTexture("_MainTex", atlasPage);
        // Old blood, nearly black where the light is weak.
        m->SetColor({0.46f, 0.035f, 0.025f, 0.95f});
    }
    return m;
}

const MeshPtr& StoolMesh() {
    static const MeshPtr mesh = [] {
        MeshBuilder b;
        b.AddBox({{0, 0.22f, 0}, {0.34f, 0.035f, 0.34f}});
        // Four legs, one for each pairing of the x and z offsets. They reach up to 0.21, just
        // inside the seat, whose underside is at 0.2025, so no gap shows.
        for (float x : {-0.14f, 0.14f})
            for (float z : {-0.14f, 0.14f}) b.AddBox({{x, 0.1f, z}, {0.035f, 0.22f, 0.035f}});
        // This rung and the next brace only two neighbouring sides of the stool.
        b.AddBox({{0, 0.07f, -0.14f}, {0.28f, 0.025f, 0.025f}});
        b.AddBox({{-0.14f, 0.07f, 0}, {0.025f, 0.025f, 0.28f}});
        return b.Build("AnomalyStool");
    }();
    return mesh;
}

// The shared wood material itself, not a copy: changing it here would change every other wooden
// thing using it.
const MaterialPtr& StoolMaterial() { return content::Materials().wood; }

const MeshPtr& StoneMesh() {
    // Rougher than the falling rock: noise sums from 0 to 1 move the radius between 0.11 and 0.29
    // before flattening.
    static const MeshPtr mesh = LumpySphere("AnomalyStone", 0.2f, 0.45f, 1307, 10, 16);
    return mesh;
}

const MaterialPtr& StoneMaterial() {
    static const MaterialPtr mat = [] {
        auto m = Lit("AnomalyStone", {0.08f, 0.075f, 0.08f, 1}, 0.4f, 40.0f);
        m->SetFloat("_DetailStrength", 0.7f);
        // A faint red glow from inside, enough to find it in the dark of the well.
        m->SetColor("_EmissionColor", {0.05f, 0.004f, 0.002f, 1});
        return m;
    }();
    return mat;
}

void AddModelStandIns(ostrel::GameObject& under) {
    using ostrel::GameObject;
    auto model = [&under](const char* name, const MeshPtr& mesh, const MaterialPtr& material) {
        // Each model becomes a child object of its own, carrying only a renderer.
        GameObject::Create(name, &under.transform()).AddComponent<ostrel::MeshRenderer>(mesh, material);
    };
    model("Rock", RockMesh(), RockMaterial());
    model("FakeWall", FakeWallMesh(1.0f, 1.0f), content::Materials().brick);
    model("Stool", StoolMesh(), StoolMaterial());
    model("Stone", StoneMesh(), StoneMaterial());
    // Text on the walls: plain, and painted (the writing's material per atlas page).
    for (bool painted : {false, true}) {
        auto& go = GameObject::Create(painted ? "Writing" : "Text", &under.transform());
        auto& text = go.AddComponent<ostrel::TextMesh>();
        text.text = "GO AWAY";
        text.bold = painted;
        // Lays the text out at once, after its words and weight are set, so the renderer and font
        // pages read below belong to this text.
        text.ForceMeshUpdate();
        ostrel::MeshRenderer* renderer = text.meshRenderer();
        // Plain text keeps the materials it came with, and only the painted one goes on to have
        // them replaced.
        if (!painted || !renderer) continue;
        const ostrel::FontAtlas& font = text.fontAtlas();
        std::vector<MaterialPtr> mats;
        // The materials are added in page order, so slot p holds the one that samples page p.
        for (int p = 0; p < font.pageCount(); ++p) mats.push_back(WritingMaterial(font.page(p)));
        renderer->SetSharedMaterials(std::move(mats));
    }
}

}  // namespace kelvane::scenery
