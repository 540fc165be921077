// Shaking texts: every visible character moves by at most the magnitude for the glitch's
// duration, at the drawn intervals, and comes back exactly — on a world TextMesh and on UI text.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/text/text_mesh.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/effects/glitch_text_effect.h"

namespace kelvane {
namespace {

using namespace ostrel;

// Both Positions overloads flatten a text's vertices into one list in sub-mesh order, so
// WatchGlitches can treat a world text and a UI text alike. It takes one rest shape, measures each
// later frame against it and counts how often the text leaves it. The tests step the harness once
// before the first reading, so that the shape exists and no glitch has begun.
std::vector<Vec3> Positions(TextMesh& t) {
    std::vector<Vec3> out;
    for (auto& m : t.meshInfo()) out.insert(out.end(), m.vertices.begin(), m.vertices.end());
    return out;
}
std::vector<Vec3> Positions(Text& t) {
    std::vector<Vec3> out;
    for (auto& s : t.textInfo().subMeshes)
        for (auto& v : s.vertices) out.push_back(v.position);
    return out;
}

// Steps 3 s and checks each frame against the undisturbed shape; returns the glitches seen.
template <typename T> int WatchGlitches(Harness& h, T& text, float magnitude) {
    // The text must be at rest here: a snapshot taken mid-glitch would skew each later difference.
    const std::vector<Vec3> rest = Positions(text);
    EXPECT_FALSE(rest.empty());
    int glitches = 0;
    bool displaced = false;
    float since = 0;
    for (double t = 0; t < 3.0; t += h.frameSeconds()) {
        h.Step();
        since += float(h.frameSeconds());
        const std::vector<Vec3> now = Positions(text);
        EXPECT_EQ(now.size(), rest.size());
        bool moved = false;
        // Both sizes bound the index, because a mismatch is only reported above and the loop still
        // runs.
        for (size_t i = 0; i < now.size() && i < rest.size(); ++i) {
            const Vec3 d = now[i] - rest[i];
            EXPECT_LE(std::fabs(d.x), magnitude + 1e-4f);
            EXPECT_LE(std::fabs(d.y), magnitude + 1e-4f);
            EXPECT_EQ(d.z, 0.0f);
            moved = moved || d.x != 0 || d.y != 0;
        }
        // A glitch counts on the change from still to moved, so one lasting several frames counts
        // once. The time since runs from start to start, with 0.02 s of slack for frame steps.
        if (moved && !displaced) {
            ++glitches;
            EXPECT_GE(since, 0.1f - 0.02f) << "glitches come at least 0.1 s apart";
            since = 0;
        }
        displaced = moved;
    }
    return glitches;
}

TEST(GlitchTextEffectTest, AWorldTextShakesWithinItsMagnitudeAndReturnsExactly) {
    Harness h;
    auto& go = GameObject::Create("Writing");
    auto& text = go.AddComponent<TextMesh>("GO AWAY");
    text.fontSize = 0.5f;
    auto& fx = go.AddComponent<GlitchTextEffect>();
    fx.glitchMagnitude = 0.04f;
    h.Step();
    const int glitches = WatchGlitches(h, text, 0.04f);
    EXPECT_GE(glitches, 3) << "intervals of 0.1 to 1 s over three seconds";
    h.StepSeconds(0.1);  // let a running glitch end
    text.ForceMeshUpdate();
    const std::vector<Vec3> rest = Positions(text);
    h.StepUntil([&] { return Positions(text) != rest; }, 200);
    // 0.07 s outlasts the 0.05 s glitch but is short of the least interval of 0.1 s, so no second
    // glitch disturbs the reading.
    h.StepSeconds(0.07);
    EXPECT_EQ(Positions(text), rest) << "back to the undisturbed shape after 0.05 s";
}

TEST(GlitchTextEffectTest, SwitchedOffMidGlitchTheTextIsLeftUndisturbed) {
    Harness h;
    auto& go = GameObject::Create("Writing");
    auto& text = go.AddComponent<TextMesh>("GO AWAY");
    auto& fx = go.AddComponent<GlitchTextEffect>();
    fx.glitchMagnitude = 0.04f;
    // A full second keeps the glitch running at the switch-off; no step follows it, so SetActive
    // itself must bring the shape back.
    fx.glitchDuration = 1.0f;
    h.Step();
    const std::vector<Vec3> rest = Positions(text);
    // Without a displaced frame first, the last comparison would pass with nothing restored.
    ASSERT_TRUE(h.StepUntil([&] { return Positions(text) != rest; }, 200));
    go.SetActive(false);
    EXPECT_EQ(Positions(text), rest);
}

TEST(GlitchTextEffectTest, UiTextShakesToo) {
    Harness h;
    auto& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    auto& go = GameObject::Create("Label", &canvas.transform());
    auto& rect = go.AddComponent<RectTransform>();
    rect.sizeDelta = {600, 80};
    auto& text = go.AddComponent<Text>();
    text.text = "Floor 13";
    go.AddComponent<GlitchTextEffect>();
    h.Step();
    EXPECT_GE(WatchGlitches(h, text, 2.0f), 3);
}

}  // namespace
}  // namespace kelvane
