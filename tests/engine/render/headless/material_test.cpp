/*
 * Checks how materials store values on top of a shader's declared properties, and how those values
 * drive keyword switches and depth state. The last tests cover how renderers share a material or
 * get a private copy of it. Most tests need no engine, since a Material only needs a shader; those
 * that read the log or create objects start a Harness.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/testing/harness.h"

using namespace ostrel;

namespace {

// An unknown name makes Find return null, and the material then falls back to the error shader, so
// a misspelt name here would not crash but change what is tested.
MaterialPtr Make(const char* shader) { return std::make_shared<Material>(Shader::Find(shader)); }

}  // namespace

TEST(Material, ReadsShaderDefaultsUntilAValueIsSet) {
    auto m = Make("Ostrel/Lit");
    EXPECT_FLOAT_EQ(m->GetFloat("_BlendAmount"), 0.0f);
    EXPECT_EQ(m->GetColor("_Color"), Color(1, 1, 1, 1));
    m->SetFloat("_BlendAmount", 0.7f);
    m->SetColor("_Color", {0.2f, 0.3f, 0.4f, 1});
    EXPECT_FLOAT_EQ(m->GetFloat("_BlendAmount"), 0.7f);
    EXPECT_EQ(m->GetColor("_Color"), Color(0.2f, 0.3f, 0.4f, 1));
    // Undeclared names still store values but read 0 until set.
    EXPECT_FLOAT_EQ(m->GetFloat("_NotAProperty"), 0.0f);
}

TEST(Material, NamesAndPropertyIdsAddressTheSameValue) {
    // Ids belong to names and not to a shader: the id is obtained here before any material exists
    // and is then used on one.
    const int id = Shader::PropertyToID("_FadeAmount");
    EXPECT_EQ(id, Shader::PropertyToID("_FadeAmount"));
    EXPECT_NE(id, Shader::PropertyToID("_Visibility"));
    EXPECT_EQ(Shader::PropertyName(id), "_FadeAmount");
    auto m = Make("Ostrel/Creature");
    m->SetFloat(id, 0.25f);
    EXPECT_FLOAT_EQ(m->GetFloat("_FadeAmount"), 0.25f);
    m->SetInt("_ZTestControl", 8);
    EXPECT_EQ(m->GetInt(Shader::PropertyToID("_ZTestControl")), 8);
}

TEST(Material, HasPropertyAnswersFromTheShadersDeclaredProperties) {
    struct Case {
        const char* shader;
        const char* property;
        bool has;
    };
    const Case cases[] = {
        {"Ostrel/Lit", "_BlendAmount", true},         {"Ostrel/Lit", "_BloodAmount", true},
        {"Ostrel/Lit", "_FadeAmount", false},         {"Ostrel/Creature", "_FadeAmount", true},
        {"Ostrel/Creature", "_ZWriteControl", true},  {"Ostrel/Creature", "_ZTestControl", true},
        {"Ostrel/ShadowFigure", "_Visibility", true}, {"Ostrel/Unlit", "_BlendAmount", false},
        {"Ostrel/PostProcess", "_Tint", true},        {"Ostrel/PostProcess", "_xScanline", true},
    };
    for (const Case& c : cases) {
        auto m = Make(c.shader);
        // Checked before and after SetFloat, because a stored value alone must not count as a
        // declared property.
        EXPECT_EQ(m->HasProperty(c.property), c.has) << c.shader << " " << c.property;
        // Setting a value does not make the shader offer the property.
        m->SetFloat(c.property, 1.0f);
        EXPECT_EQ(m->HasProperty(c.property), c.has) << c.shader << " " << c.property;
    }
}

TEST(Material, PostProcessShaderOffersTheTenCameraEffectProperties) {
    auto m = Make("Ostrel/PostProcess");
    for (const char* p : {"_yScanline", "_xScanline", "_Brightness", "_Saturation", "_Contrast", "_Tint",
                          "_VignetteIntensity", "_VignetteRadius", "_NoiseAmount", "_DistortionAmount"})
        EXPECT_TRUE(m->HasProperty(p)) << p;
}

TEST(Material, KeywordsAreOnExactlyWhileTheirValueIsAboveTheThreshold) {
    // Which optional layers a material compiles in: off at the shader defaults, on above the
    // threshold (a colour by its brightest channel), off again at the default.
    // A keyword is found by its property; its switch is the bit the shader gives it.
    auto bit = [](const Material& m, const char* property) {
        const auto& kw = m.shader()->desc().keywords;
        for (size_t i = 0; i < kw.size(); ++i)
            if (kw[i].property == property) return (m.keywordMask() >> m.shader()->keywordIds()[i].bit) & 1u;
        // ADD_FAILURE marks the test as failed but does not stop it, so the lambda still has to
        // return a value.
        ADD_FAILURE() << "no keyword on " << property;
        return 0u;
    };
    Material lit("Ostrel/Lit");
    EXPECT_EQ(bit(lit, "_BloodAmount"), 0u);
    EXPECT_EQ(bit(lit, "_Specular"), 1u) << "default _Specular 0.15";
    // A value just above 0 is enough to switch the layer on, and exactly 0 switches it off again.
    lit.SetFloat("_BloodAmount", 0.01f);
    lit.SetFloat("_Specular", 0.0f);
    EXPECT_EQ(bit(lit, "_BloodAmount"), 1u);
    EXPECT_EQ(bit(lit, "_Specular"), 0u);
    lit.SetFloat("_BloodAmount", 0.0f);
    EXPECT_EQ(bit(lit, "_BloodAmount"), 0u);

    // A colour keyword looks at its brightest channel.
    ShaderDesc glow;
    glow.name = "Tests/GlowKeyword";
    // The sources can stay minimal, because the test only reads the keyword mask and draws
    // nothing.
    glow.vertexSource = "void main() { gl_Position = vec4(0.0); }";
    glow.fragmentSource = "out vec4 c; void main() { c = vec4(1.0); }";
    // The default alpha of 1 must not count as a bright channel, or the keyword would already be
    // on here.
    glow.properties = {{"_Glow", ShaderPropertyType::Color, Vec4(0, 0, 0, 1)}};
    glow.keywords = {{"_Glow", "GLOW"}};
    Material glowing(Shader::Register(glow));
    EXPECT_EQ(bit(glowing, "_Glow"), 0u);
    // Only blue is raised, so the keyword comes on through a single channel of 0.2.
    glowing.SetColor("_Glow", {0, 0, 0.2f, 1});
    EXPECT_EQ(bit(glowing, "_Glow"), 1u);

    Material post("Ostrel/PostProcess");
    EXPECT_EQ(post.keywordMask(), 0u) << "the defaults leave the picture unchanged: every stage off";
    post.SetFloat("_yScanline", 0.0f);  // a line along the bottom edge is on screen
    EXPECT_EQ(bit(post, "_yScanline"), 1u);
    // This property's threshold lies below 0, unlike the others: 0 switches the stage on and -1
    // switches it off.
    post.SetFloat("_yScanline", -1.0f);
    EXPECT_EQ(bit(post, "_yScanline"), 0u);
}

// The walls' dirt and blood share one switch: either rising compiles both layers in, and the
// wall goes back to the plain program only when both are at 0 (one program for the three mixes).
TEST(Material, KeywordsWithTheSameDefineShareOneSwitch) {
    Material wall("Ostrel/Lit");
    // The starting mask is stored and not assumed to be 0, because the default _Specular already
    // sets a bit on this shader.
    const uint32_t plain = wall.keywordMask();
    wall.SetFloat("_BlendAmount", 0.3f);
    const uint32_t dirty = wall.keywordMask();
    EXPECT_NE(dirty, plain);
    wall.SetFloat("_BloodAmount", 0.6f);
    EXPECT_EQ(wall.keywordMask(), dirty) << "dirt and blood: the same program";
    // Blend goes back to 0 while blood stays at 0.6, so the shared bit must come from either
    // property and not follow the last one set.
    wall.SetFloat("_BlendAmount", 0.0f);
    EXPECT_EQ(wall.keywordMask(), dirty) << "blood alone: the same program";
    wall.SetFloat("_BloodAmount", 0.0f);
    EXPECT_EQ(wall.keywordMask(), plain);
}

TEST(Material, DepthStateFollowsZWriteAndZTestControl) {
    auto creature = Make("Ostrel/Creature");
    EXPECT_TRUE(creature->zWrite());
    EXPECT_EQ(creature->zTest(), 4);
    EXPECT_EQ(creature->renderQueue, 2000);
    // The see-through switch of the creatures: queue, write, test in that order.
    creature->renderQueue = 4000;
    creature->SetInt("_ZWriteControl", 0);
    creature->SetInt("_ZTestControl", 8);
    EXPECT_FALSE(creature->zWrite());
    EXPECT_EQ(creature->zTest(), 8);

    // Text has depth writing off from its shader alone, without any control value being set on the
    // material.
    auto text = Make("Ostrel/Text");
    EXPECT_FALSE(text->zWrite());
    EXPECT_EQ(text->renderQueue, 3000);
    auto lit = Make("Ostrel/Lit");
    EXPECT_TRUE(lit->zWrite());
    EXPECT_EQ(lit->zTest(), 4);
}

TEST(Material, CopyKeepsShaderValuesAndQueueButIsIndependent) {
    auto a = Make("Ostrel/Creature");
    a->SetFloat("_FadeAmount", 0.5f);
    a->renderQueue = 4000;
    // The shader is shared between the two, while values and queue are copied, so the later write
    // to b leaves 0.5 in a.
    Material b(*a);
    EXPECT_EQ(b.shader(), a->shader());
    EXPECT_FLOAT_EQ(b.GetFloat("_FadeAmount"), 0.5f);
    EXPECT_EQ(b.renderQueue, 4000);
    b.SetFloat("_FadeAmount", 1.0f);
    EXPECT_FLOAT_EQ(a->GetFloat("_FadeAmount"), 0.5f);
}

TEST(Material, UnknownShaderGivesNullAndAMaterialDrawsWithTheErrorShader) {
    ostrel::testing::Harness h;
    EXPECT_EQ(Shader::Find("Nope/Missing"), nullptr);
    // The second lookup is there for the log check below: a missing shader is reported once per
    // name, not once per call.
    EXPECT_EQ(Shader::Find("Nope/Missing"), nullptr);
    EXPECT_EQ(h.log().Count("Shader not found: Nope/Missing"), 1);
    // Passing the null shader is allowed, and the constructor puts the error shader in its place,
    // so shader() is not null afterwards.
    Material m(Shader::Find("Nope/Missing"));
    ASSERT_NE(m.shader(), nullptr);
    EXPECT_EQ(m.shader()->name(), "Hidden/Ostrel/Error");
}

TEST(Renderer, MaterialGivesOnePrivateCopyAndLeavesTheSharedOneAlone) {
    ostrel::testing::Harness h;
    auto shared = Make("Ostrel/Creature");
    auto& a = GameObject::Create("A").AddComponent<MeshRenderer>();
    auto& b = GameObject::Create("B").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    EXPECT_EQ(a.sharedMaterial(), shared);

    // The first call copies the shared material and puts the copy into the renderer's slot. Later
    // calls find the copy there and return it, so pointers taken from material() stay valid for
    // further changes.
    MaterialPtr own = a.material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a.material(), own) << "the copy is made once";
    EXPECT_EQ(a.sharedMaterial(), own) << "the slot now holds the copy";
    own->SetFloat("_FadeAmount", 1.0f);
    // The shared material still reads the shader's default of 0, so the write went to the copy
    // alone.
    EXPECT_FLOAT_EQ(shared->GetFloat("_FadeAmount"), 0.0f);
    EXPECT_EQ(b.sharedMaterial(), shared);

    // Changing the shared material reaches every renderer still using it.
    shared->SetFloat("_FadeAmount", 0.3f);
    EXPECT_FLOAT_EQ(b.sharedMaterial()->GetFloat("_FadeAmount"), 0.3f);
    EXPECT_FLOAT_EQ(a.material()->GetFloat("_FadeAmount"), 1.0f);

    // Assigning a shared material replaces the private copy in the slot, so the next material()
    // call has to copy again or it would hand out the shared one for editing.
    a.SetSharedMaterial(shared);
    EXPECT_EQ(a.sharedMaterial(), shared);
    EXPECT_NE(a.material(), shared) << "a new copy after a shared material was put back";
}

TEST(Renderer, MaterialsCopiesEverySlotOnce) {
    ostrel::testing::Harness h;
    auto m0 = Make("Ostrel/Lit");
    auto m1 = Make("Ostrel/Unlit");
    auto& r = GameObject::Create("R").AddComponent<MeshRenderer>();
    r.SetSharedMaterials({m0, m1});
    const auto copies = r.materials();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], m0);
    EXPECT_NE(copies[1], m1);
    EXPECT_EQ(copies[1]->shader(), m1->shader());
    // The comparison is between shared pointers, so it holds only when the same objects come back,
    // not fresh copies with equal values.
    EXPECT_EQ(r.materials(), copies);
    // material() stands for slot 0 and finds the copy that materials() already made there.
    EXPECT_EQ(r.material(), copies[0]);
}
