// The stairwell's load-time shader warm-up, checked the way play would find a gap: after the game
// scene's first frames, every state the descent can reach (dirt and blood rising, the landings
// further down with the torch on and off, the glitch tearing the picture, each creature whole,
// dissolving and seen through the walls) is drawn while the renderer reports any variant a
// draw still has to compile.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/core/prefab.h"
#include "engine/core/startup_timeline.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_module.h"
#include "engine/render/window.h"
#include "engine/testing/harness.h"
#include "game/content/stair_layout.h"
#include "game/effects/camera_post_process_effect.h"
#include "game/effects/material_overlay_cntrl.h"
#include "game/effects/shader_warm_up.h"
#include "game/events/encounters/creature_prefabs.h"
#include "game/events/encounters/kelvane_cntrl.h"
#include "game/events/encounters/shadow_cntrl.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_registry.h"

namespace kelvane {
namespace {

using namespace ostrel;

class ShaderWarmUpGl : public ::testing::Test {
protected:
    void SetUp() override {
        WindowDesc d;
        d.width = 640;
        d.height = 360;
        d.hidden = true;
        d.vsync = false;
        d.title = "shader warm-up";
        std::string error;
        ASSERT_TRUE(OpenWindow(d, &error)) << error;
        RegisterScenes();
        SetBotMode("idle");
        StartupTimeline::Reset();
        h.LoadScene(kGameSceneIndex);
        render = h.engine().FindModule<RenderModule>();
        ASSERT_NE(render, nullptr);
    }
    void TearDown() override {
        SetBotMode("");
        StartupTimeline::Reset();
    }

    Harness h;
    RenderModule* render = nullptr;
};

TEST_F(ShaderWarmUpGl, EveryStateOfTheDescentIsCompiledBeforePlay) {
    // The frame that builds the scene, the frame of the warm-up, the first played frame.
    h.Step(3);
    EXPECT_TRUE(FindObjectsOfType<ShaderWarmUp>().empty()) << "the warm-up has removed itself";
    EXPECT_GE(StartupTimeline::InteractiveMs(), 0) << "the first played frame is marked";
    const int late = render->lateShaderVariants();
    LogCapture log;

    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    Transform& eye = cam->transform();
    const Quat look = eye.rotation();
    auto lookAround = [&] {
        for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
            eye.SetRotation(Quat::Euler(0, yaw, 0) * look);
            h.Step();
        }
        eye.SetRotation(look);
    };

    // Dirt and blood rise on the walls.
    MaterialOverlayCntrl* overlays = MaterialOverlayCntrl::Instance.get();
    ASSERT_NE(overlays, nullptr);
    for (auto [dirt, blood] : {std::pair{1.0f, 0.0f}, {0.0f, 1.0f}, {0.6f, 0.8f}}) {
        for (const auto& m : overlays->mats) {
            m->SetFloat("_BlendAmount", dirt);
            m->SetFloat("_BloodAmount", blood);
        }
        lookAround();
    }

    // Further down, on the landings the player walks through, the lamps reach the walls in other
    // mixes; in the dark too (the torch dies, or flickers out in a chase).
    std::vector<Light*> torch;
    for (Light* l : cam->gameObject().GetComponentsInChildren<Light>())
        if (l->type == LightType::Spot) torch.push_back(l);
    const Vec3 home = eye.position();
    for (int floor : {2, 3}) {
        eye.SetPosition(home + Vec3{0, stair::LandingTopY(floor), 0});
        for (bool on : {true, false}) {
            for (Light* l : torch) l->enabled = on;
            lookAround();
        }
    }
    for (Light* l : torch) l->enabled = true;
    eye.SetPosition(home);

    // The creatures come, in front of the camera, whole, dissolving and through the walls.
    const Vec3 front = eye.position() + eye.forward() * 2.0f;
    std::vector<GameObject*> shown;
    for (const char* name :
         {kKelvanePrefab, kKelvaneGlimpsePrefab, kShadowPrefab, kSoldierPrefab, kBloodyHandsPrefab}) {
        const Prefab* prefab = PrefabRegistry::Find(name);
        ASSERT_NE(prefab, nullptr) << name;
        shown.push_back(&Instantiate(*prefab, front, Quat::Euler(0, 180, 0) * eye.rotation()));
    }
    h.Step();
    for (Kelvane_Cntrl* k : FindObjectsOfType<Kelvane_Cntrl>()) {
        k->SetFade(0.5f);
        h.Step();
        k->SetSeeThrough(true);
        h.Step();
        k->SetFade(1.0f);
        h.Step();
    }
    for (ShadowCntrl* s : FindObjectsOfType<ShadowCntrl>()) {
        s->SetVisibility(0.6f);
        h.Step();
    }

    // The glitch tears the picture; the torch dies.
    if (auto* post = cam->gameObject().GetComponent<CameraPostProcessEffect>()) {
        post->DistortionAmount = 0.5f;
        h.Step();
        post->DistortionAmount = 0;
    }
    for (Light* l : cam->gameObject().GetComponentsInChildren<Light>())
        if (l->type == LightType::Spot) l->enabled = false;
    h.Step();

    std::string lines;
    for (const LogLine& l : log.lines())
        if (l.text.find("compiled while drawing") != std::string::npos) lines += l.text + "\n";
    EXPECT_EQ(render->lateShaderVariants(), late) << lines;
    for (GameObject* go : shown) DestroyImmediate(go);
}

}  // namespace
}  // namespace kelvane
