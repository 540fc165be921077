// TextMesh: world labels drawn through the object's MeshRenderer; after ForceMeshUpdate the
// per-character data and per-sub-mesh vertices agree with the mesh, and edits go back to it.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text/font_atlas.h"
#include "engine/render/text/text_mesh.h"
#include "engine/testing/harness.h"

using namespace ostrel;

// GoogleTest builds a new fixture for every test, so each one starts with its own harness, whose
// Step() runs a frame.
class TextMeshTest : public ::testing::Test {
protected:
    ostrel::testing::Harness h;
};

TEST_F(TextMeshTest, DrawsThroughAMeshRendererWithTheTextShaderAndAtlas) {
    GameObject& go = GameObject::Create("Label");
    // Neither a renderer is added nor an update forced here: adding the component has to create
    // the MeshRenderer and build the mesh by itself.
    TextMesh& label = go.AddComponent<TextMesh>("Этаж 12 · Piso 12 · ¡Ñandú! ção");
    MeshRenderer* r = go.GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh, label.mesh());
    // One material per atlas page, because glyphs on different pages need different textures.
    ASSERT_EQ(r->sharedMaterials().size(), size_t(FontAtlas::Default().pageCount()));
    const MaterialPtr m = r->sharedMaterial();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader(), Shader::Find("Ostrel/Text"));
    EXPECT_EQ(m->GetTexture("_MainTex"), FontAtlas::Default().page(0));
    EXPECT_FALSE(r->castShadows);
    // Every visible character's quad lies in the mesh, which is centred on the object.
    const Bounds b = label.mesh()->bounds();
    EXPECT_NEAR(b.center.x, 0.0f, 0.05f);
    EXPECT_GT(b.size().x, 5.0f);
    // Six indices per quad. The label has 24 characters that are not spaces, giving 144 against
    // the required 120.
    EXPECT_GT(label.mesh()->subMeshes[0].size(), 20u * 6u);
}

TEST_F(TextMeshTest, KeepsACustomMaterialThatSamplesTheAtlas) {
    GameObject& go = GameObject::Create("Stencil");
    auto paint = std::make_shared<Material>(Shader::Find("Ostrel/UnlitTransparent"));
    paint->SetTexture("_MainTex", FontAtlas::Default().page(0));
    // The renderer and its material exist before the label is added, so the label has to adopt
    // them rather than set up its own.
    go.AddComponent<MeshRenderer>().SetSharedMaterial(paint);
    TextMesh& label = go.AddComponent<TextMesh>("13");
    label.text = "14";
    // Rebuilding after a text change is the moment when the default text material could replace
    // the custom one.
    label.ForceMeshUpdate();
    EXPECT_EQ(go.GetComponent<MeshRenderer>()->sharedMaterial(), paint);
    EXPECT_EQ(label.meshRenderer(), go.GetComponent<MeshRenderer>());
}

TEST_F(TextMeshTest, CharacterDataMatchesTheMeshAfterForceMeshUpdate) {
    GameObject& go = GameObject::Create("Label");
    TextMesh& label = go.AddComponent<TextMesh>();
    label.text = "Piso 12 ção";
    label.fontSize = 0.4f;
    label.ForceMeshUpdate();
    // Counts code points, not bytes: "ç" and "ã" take two bytes each but are one character each.
    ASSERT_EQ(label.characterCount(), 11);
    ASSERT_EQ(label.subMeshCount(), 1);
    const TextMesh::MeshInfo& info = label.meshInfo()[0];
    const Mesh& mesh = *info.mesh;
    EXPECT_EQ(info.mesh, label.mesh());
    int visible = 0;
    for (const TextCharacterInfo& c : label.characterInfo()) {
        if (!c.isVisible) continue;
        ++visible;
        ASSERT_EQ(c.subMeshIndex, 0);
        for (int k = 0; k < 4; ++k) {
            const size_t v = size_t(c.vertexIndex + k);
            ASSERT_LT(v, info.vertices.size());
            // vertexIndex counts within its sub-mesh, while the mesh keeps all positions in one
            // array; firstVertex bridges the two.
            EXPECT_EQ(mesh.positions[size_t(info.firstVertex) + v], info.vertices[v]);
        }
    }
    EXPECT_EQ(visible, 9);
    EXPECT_EQ(info.vertices.size(), size_t(visible) * 4);
    // The two spaces add no geometry: 9 visible characters make 36 vertices and 54 indices.
    EXPECT_EQ(mesh.subMeshes[0].size(), size_t(visible) * 6);
}

TEST_F(TextMeshTest, EditedVerticesGoBackToTheMeshAndARebuildRestoresThem) {
    GameObject& go = GameObject::Create("Label");
    TextMesh& label = go.AddComponent<TextMesh>("Этаж 12");
    label.ForceMeshUpdate();
    // Has to be a copy, since the loop below edits this same array in place.
    const std::vector<Vec3> original = label.meshInfo()[0].vertices;
    const uint64_t version = label.mesh()->version();
    // Shake every visible character like a glitch effect does.
    for (const TextCharacterInfo& c : label.characterInfo()) {
        if (!c.isVisible) continue;
        // Taken by reference so the edit lands in the label's own array. The mesh receives it with
        // UpdateVertexData(), which also raises the version.
        auto& verts = label.meshInfo()[size_t(c.subMeshIndex)].vertices;
        for (int k = 0; k < 4; ++k) verts[size_t(c.vertexIndex + k)] += Vec3{0.1f, -0.2f, 0};
    }
    label.UpdateVertexData();
    EXPECT_GT(label.mesh()->version(), version);
    // Index i fits both arrays because the label's single sub-mesh starts at vertex 0.
    for (size_t i = 0; i < original.size(); ++i) {
        EXPECT_FLOAT_EQ(label.mesh()->positions[i].x, original[i].x + 0.1f);
        EXPECT_FLOAT_EQ(label.mesh()->positions[i].y, original[i].y - 0.2f);
    }
    // Nothing changed in the fields, so a frame leaves the edit alone...
    h.Step();
    EXPECT_FLOAT_EQ(label.mesh()->positions[0].x, original[0].x + 0.1f);
    // ...and a forced rebuild puts the characters back exactly.
    label.ForceMeshUpdate();
    // Compared exactly, without tolerance: the rebuild lays the text out afresh from the fields,
    // so no trace of the added offsets may remain.
    EXPECT_EQ(label.meshInfo()[0].vertices, original);
    EXPECT_EQ(label.mesh()->positions, original);
}

TEST_F(TextMeshTest, ChangedFieldsRebuildAtTheEndOfTheFrame) {
    GameObject& go = GameObject::Create("Label");
    TextMesh& label = go.AddComponent<TextMesh>("12");
    label.ForceMeshUpdate();
    EXPECT_EQ(label.characterCount(), 2);
    label.text = "Этаж 13";
    label.color = Color{0.6f, 0.05f, 0.05f, 1};
    // The fields are plain members and assigning them rebuilds nothing at once; the change is
    // picked up during the frame.
    h.Step();
    EXPECT_EQ(label.characterCount(), 7);
    EXPECT_EQ(label.mesh()->colors.front(), label.color);
}

TEST_F(TextMeshTest, PreferredHeightCountsTheWrappedLines) {
    GameObject& go = GameObject::Create("Label");
    TextMesh& label = go.AddComponent<TextMesh>("Этаж");
    label.fontSize = 0.5f;
    // Read straight after setting fontSize with no rebuild between, so the height must come from
    // the current fields and not from the last built mesh.
    const float one = label.preferredHeight();
    EXPECT_GT(one, 0.5f);
    label.text = "Этаж двенадцать пролёт вниз";
    label.width = 1.2f;
    const float wrapped = label.preferredHeight();
    // At width 1.2 the four words need at least three lines. The small allowance covers rounding.
    EXPECT_GE(wrapped, 3 * one - 1e-4f);
    label.ForceMeshUpdate();
    // The height measured beforehand must equal that of the mesh built afterwards, so it can be
    // used to make room for a label in advance.
    EXPECT_FLOAT_EQ(label.textInfo().preferredHeight, wrapped);
    for (const TextLineInfo& l : label.textInfo().lines) EXPECT_LE(l.width, 1.2f + 1e-4f);
}
