// Dust: seen only where the beam falls, drifting within its box around the anchor.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/testing/harness.h"
#include "game/effects/dust_motes.h"
#include "game/effects/flashlight_cntrl.h"

namespace kelvane {
namespace {

using namespace ostrel;

// Sets up a camera, a spot torch at the origin shining along +z and a dust cloud in front of it,
// then checks the beam's brightness at chosen points and how many motes it lights. The torch is
// then switched off, and later on again while the anchor drifts away. The mesh is held by
// reference throughout, so every count reads the motes as the last frame left them.
TEST(DustMotesTest, MotesShowOnlyInsideTheBeamAndStayAroundTheirAnchor) {
    Harness h;
    auto& eye = GameObject::Create("Camera");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>();
    auto& torch = GameObject::Create("Flashlight");
    auto& light = torch.AddComponent<Light>();
    light.type = LightType::Spot;
    light.spotAngle = 44;
    light.range = 18;
    light.intensity = 3;
    torch.AddComponent<FlashlightCntrl>();
    auto& dust = GameObject::Create("Dust");
    dust.transform().SetPosition({0, 0, 1.2f});
    auto& motes = dust.AddComponent<DustMotes>();
    h.StepSeconds(0.5);

    EXPECT_GT(DustMotes::BeamLight({0, 0, 2}), 0.5f);
    EXPECT_EQ(DustMotes::BeamLight({0, 0, -2}), 0.0f) << "behind the torch";
    // This point lies about 63 degrees off the beam's axis, well outside a spot angle of 44.
    EXPECT_EQ(DustMotes::BeamLight({2, 0, 1}), 0.0f) << "outside the cone";
    EXPECT_GT(DustMotes::BeamLight({0, 0, 1}), DustMotes::BeamLight({0, 0, 10})) << "nearer is brighter";

    const Mesh& mesh = *motes.mesh();
    ASSERT_EQ(mesh.vertexCount(), size_t(motes.count) * 4);
    auto lit = [&] {
        int n = 0;
        // Each mote owns four vertices in a row, so the first one's alpha stands for the whole
        // mote.
        for (size_t i = 0; i < mesh.colors.size(); i += 4) n += mesh.colors[i].a > 0.01f;
        return n;
    };
    const int inBeam = lit();
    EXPECT_GT(inBeam, 5);
    EXPECT_LT(inBeam, motes.count) << "the ones outside the cone stay dark";
    light.enabled = false;
    h.Step();
    EXPECT_EQ(lit(), 0) << "no light, no dust";

    // Half a minute of drifting while the anchor moves away: the cloud follows it.
    light.enabled = true;
    // Over 1800 frames the anchor sinks about 0.3 and moves about 3 along z; motes left behind
    // would stretch the bounds.
    for (int i = 0; i < 1800; ++i) {
        dust.transform().SetPosition({0, -0.01f * float(i) / 60.0f, 1.2f + float(i) / 600.0f});
        h.Step();
    }
    Bounds b = mesh.bounds();
    EXPECT_LE(std::fabs(b.center.x), 0.3f);
    for (int axis = 0; axis < 3; ++axis) EXPECT_LE(b.extents[axis], motes.halfExtents[axis] + 0.05f);
}

}  // namespace
}  // namespace kelvane
