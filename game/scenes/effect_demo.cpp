// game/scenes/effect_demo.cpp
#include "game/scenes/effect_demo.h"

#include <cstdlib>
#include <string>

#include "engine/platform/application.h"
#include "game/content/stair_layout.h"
#include "game/effects/black_panel.h"
#include "game/effects/cam_overlay.h"
#include "game/world/floor_counter.h"
#include "game/world/staircase_generator.h"

namespace kelvane {

using namespace ostrel;

DevStart ReadDevStart() {
    DevStart s;
    if (const char* f = std::getenv("KELVANE_START_FLOOR")) {
        s.requested = true;
        s.floor = std::max(0, std::atoi(f));
    }
    if (const char* w = std::getenv("KELVANE_START_FACING_WALL")) {
        s.requested = true;
        s.facingWall = std::string(w) == "1";
    }
    return s;
}

Vec3 DevStartPosition(const DevStart& start) {
    const float y = stair::LandingTopY(start.floor) + stair::kPlayerStandHeight;
    // Against the side wall: the body's radius and a hair of skin from the wall's inner face.
    if (start.facingWall) return {stair::kInnerHalfWidth - stair::kControllerRadius - 0.01f, y, -0.55f};
    return {0.0f, y, -0.6f};
}

Quat DevStartRotation(const DevStart& start) { return start.facingWall ? Quat::Euler(0, 90, 0) : Quat::Identity(); }

void DevStartFloor::Start() {
    FloorCounter* counter = FloorCounter::Instance();
    if (!counter || floor <= 0) return;
    // One floor at a time, as if walked: the generator moves one sector per floor change.
    for (int f = 1; f <= floor; ++f) counter->FloorChanged(f);
    if (auto* gen = counter->staircaseGenerator.get())
        gen->ForceTextureOverlays(gen->DirtTarget(floor), gen->BloodTarget(floor));
}

void EffectDemo::Start() { StartRoutine(Run()); }

Routine EffectDemo::Run() {
    // The player's opening fade from black would darken the demonstration: clear it at once.
    co_await NextFrame();
    if (BlackPanel* p = BlackPanel::Instance.get()) p->FadeOut(50.0f, nullptr);
    co_await WaitRealtime(2.0f);
    if (fade) {
        if (BlackPanel* p = BlackPanel::Instance.get()) p->FadeIn(0.5f, nullptr);
        co_await WaitRealtime(1.0f);
    } else {
        if (CamOverlay* o = CamOverlay::Instance.get()) o->Glitch(5.0f, 0.1f, 0.3f, true);
        co_await WaitRealtime(0.6f);
    }
    Application::Quit();
}

void AddDevHooks(const DevStart& start) {
    if (start.floor > 0) GameObject::Create("DevStartFloor").AddComponent<DevStartFloor>().floor = start.floor;
    if (const char* e = std::getenv("KELVANE_DEMO_EFFECT")) {
        const std::string effect = e;
        if (effect == "glitch" || effect == "fade")
            GameObject::Create("EffectDemo").AddComponent<EffectDemo>().fade = effect == "fade";
    }
}

}  // namespace kelvane
