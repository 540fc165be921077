/*
 * Runs the rendering code without a window and checks the bookkeeping that needs no graphics
 * device: the order and targets of image effects, the reset of global settings for a new engine,
 * and the reuse of temporary render targets. The effects record their calls in a global list,
 * which each test using it clears before stepping frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_module.h"
#include "engine/render/render_texture.h"
#include "engine/testing/harness.h"

using namespace ostrel;

namespace {

// Shared by the tests and not tied to an engine's lifetime, so entries from an earlier test remain
// until cleared.
std::vector<std::string> gCalls;

class RecordingEffect : public Component {
public:
    // The flag is what makes the renderer call OnRenderImage; a component with the flag off is
    // passed over even though it overrides the method.
    explicit RecordingEffect(std::string n) : name(std::move(n)) { hasImageEffect = true; }
    std::string name;
    void OnRenderImage(RenderTexture& src, RenderTexture& dst) override {
        // One entry holds the name, the source size and the kind of target, such as "first
        // 1920x1080 offscreen".
        gCalls.push_back(name + " " + std::to_string(src.width()) + "x" + std::to_string(src.height()) +
                         (dst.isScreen() ? " screen" : " offscreen"));
        Graphics::Blit(src, dst);  // no device: does nothing, must not crash
    }
};

}  // namespace

TEST(ImageEffects, RunInComponentOrderOncePerFrameWithoutAWindow) {
    ostrel::testing::Harness h;
    gCalls.clear();
    auto& go = GameObject::Create("Cam");
    go.AddComponent<Camera>();
    go.AddComponent<RecordingEffect>("first");
    auto& second = go.AddComponent<RecordingEffect>("second");
    h.Step();
    // Only the last effect in the chain writes to the screen; the one before it gets an offscreen
    // target that feeds the next.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first 1920x1080 offscreen", "second 1920x1080 screen"}));

    gCalls.clear();
    // With the second effect off, the first becomes the last in the chain and must write to the
    // screen itself. Two steps give two equal entries.
    second.enabled = false;
    h.Step(2);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first 1920x1080 screen", "first 1920x1080 screen"}));
    auto* module = h.engine().FindModule<RenderModule>();
    ASSERT_NE(module, nullptr);
    // The statistics cover the last frame only, so the count is 1 although two frames ran.
    EXPECT_EQ(module->lastFrameStats().imageEffects, 1);
    EXPECT_EQ(module->lastFrameStats().drawCalls, 0) << "nothing is drawn headless";
}

TEST(ImageEffects, ComponentsWithoutTheHookAndInactiveCamerasAreSkipped) {
    ostrel::testing::Harness h;
    gCalls.clear();
    auto& go = GameObject::Create("Cam");
    go.AddComponent<Camera>();
    auto& e = go.AddComponent<RecordingEffect>("fx");
    e.hasImageEffect = false;
    h.Step();
    EXPECT_TRUE(gCalls.empty());
    e.hasImageEffect = true;
    // Deactivating the object takes out the camera and the effect together, while the effect's own
    // flag stays on.
    go.SetActive(false);
    h.Step();
    EXPECT_TRUE(gCalls.empty());
    go.SetActive(true);
    h.Step();
    EXPECT_EQ(gCalls.size(), 1u);
}

TEST(RenderSettings, EachEngineStartsFromTheDarkDefaults) {
    {
        // The inner scope ends this engine before the next one starts, so changed settings that
        // survived it would show up in the checks below.
        ostrel::testing::Harness h;
        RenderSettings::current().ambientLight = {1, 1, 1, 1};
        QualitySettings::SetQualityLevel(0);
        EXPECT_EQ(QualitySettings::shadowMapSize(), 256);
        EXPECT_FALSE(QualitySettings::trilinearFiltering());
    }
    ostrel::testing::Harness h;
    EXPECT_FLOAT_EQ(RenderSettings::current().ambientLight.r, 0.02f);
    EXPECT_TRUE(RenderSettings::current().fog);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(QualitySettings::shadowMapSize(), 512);
    EXPECT_TRUE(QualitySettings::trilinearFiltering());
    // Levels out of range are clamped to the nearest valid one: 7 gives 1 and -3 gives 0.
    QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    QualitySettings::SetQualityLevel(-3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

// The pool of temporary targets: an effect lending two sizes every frame (a half-size
// estimate and the full-size chain) keeps one target of each, and a window resize reuses a
// free target instead of growing the pool.
TEST(ImageEffects, TemporaryTargetsKeepOnePerSizeLentEachFrame) {
    ostrel::testing::Harness h;
    // Each target is released before the next is requested, so a free one is always at hand for
    // the second size. Only the rule against resizing a target already lent this frame keeps the
    // two apart.
    auto lendBoth = [] {
        RenderTexture* full = RenderTexture::GetTemporary(640, 360);
        RenderTexture::ReleaseTemporary(full);
        RenderTexture* half = RenderTexture::GetTemporary(320, 180);
        RenderTexture::ReleaseTemporary(half);
        return std::pair{full, half};
    };
    h.Step();
    const auto first = lendBoth();
    EXPECT_NE(first.first, first.second) << "a target lent this frame is not resized for another size";
    for (int i = 0; i < 5; ++i) {
        // A new frame makes both targets available again, and each request must find the one that
        // already has its size.
        h.Step();
        const auto again = lendBoth();
        EXPECT_EQ(again.first, first.first);
        EXPECT_EQ(again.second, first.second);
        EXPECT_EQ(again.first->width(), 640);
        EXPECT_EQ(again.second->width(), 320);
    }

    // The window grows: the next frame's full-size request takes a free target over.
    h.Step();
    RenderTexture* bigger = RenderTexture::GetTemporary(1280, 720);
    // Which of the two free targets is taken over is left open; it only has to be one of them, now
    // resized.
    EXPECT_TRUE(bigger == first.first || bigger == first.second);
    EXPECT_EQ(bigger->width(), 1280);
    RenderTexture::ReleaseTemporary(bigger);
}
