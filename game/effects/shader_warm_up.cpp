// game/effects/shader_warm_up.cpp — the load-time pass over every shader state of the descent.
#include "game/effects/shader_warm_up.h"

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/frame_stats.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_module.h"
#include "engine/render/shader.h"
#include "game/effects/camera_post_process_effect.h"
#include "game/effects/flashlight_cntrl.h"
#include "game/effects/material_overlay_cntrl.h"

namespace kelvane {

namespace {

struct OverlayState {
    float dirt, blood;
};
// Every pair of layers a floor can show: the walls carry dirt, blood or both at once.
constexpr std::array<OverlayState, 4> kOverlayStates{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
// Four ways round: the flights above and below and the landing walls each bring their own lights.
constexpr std::array<float, 4> kYaws{0, 90, 180, 270};

// The overlay amounts of the shared materials, kept to be put back exactly.
struct SavedAmounts {
    std::vector<std::pair<float, float>> values;
};

SavedAmounts SaveAmounts(const MaterialOverlayCntrl& overlays, int dirtId, int bloodId) {
    SavedAmounts s;
    for (const auto& m : overlays.mats)
        s.values.emplace_back(m && m->HasProperty(dirtId) ? m->GetFloat(dirtId) : 0.0f,
                              m && m->HasProperty(bloodId) ? m->GetFloat(bloodId) : 0.0f);
    return s;
}

void SetAmounts(const MaterialOverlayCntrl& overlays, int dirtId, int bloodId, float dirt, float blood) {
    for (const auto& m : overlays.mats) {
        if (!m) continue;
        if (m->HasProperty(dirtId)) m->SetFloat(dirtId, dirt);
        if (m->HasProperty(bloodId)) m->SetFloat(bloodId, blood);
    }
}

void RestoreAmounts(const MaterialOverlayCntrl& overlays, int dirtId, int bloodId, const SavedAmounts& s) {
    for (size_t i = 0; i < overlays.mats.size() && i < s.values.size(); ++i) {
        const auto& m = overlays.mats[i];
        if (!m) continue;
        if (m->HasProperty(dirtId)) m->SetFloat(dirtId, s.values[i].first);
        if (m->HasProperty(bloodId)) m->SetFloat(bloodId, s.values[i].second);
    }
}

}  // namespace

void ShaderWarmUp::LateUpdate() {
    if (done_) return;
    done_ = true;
    auto* render = ostrel::Engine::current().FindModule<ostrel::RenderModule>();
    ostrel::Camera* cam = ostrel::Camera::main();
    if (render && cam) {
        // This frame is loading, not play: the frame report leaves it out.
        ostrel::FrameStats::MarkLoadingFrame();
        const auto started = std::chrono::steady_clock::now();
        ostrel::Transform& eye = cam->transform();
        const ostrel::Quat look = eye.rotation();
        // The scene's own variants are drawn without the camera's effects: an effect draws
        // its random jumps once per rendered frame, and the warm-up must leave the picture
        // the player then sees exactly as it would have been. The effect chain itself is
        // warmed twice below, as it is and with the tearing on.
        auto draw = [&] {
            render->WarmUp(false);
            ++framesDrawn_;
        };
        auto drawAround = [&] {
            for (float yaw : kYaws) {
                eye.SetRotation(ostrel::Quat::Euler(0, yaw, 0) * look);
                draw();
            }
            eye.SetRotation(look);
        };

        MaterialOverlayCntrl* overlays = MaterialOverlayCntrl::Instance();
        const int dirtId = ostrel::Shader::PropertyToID("_BlendAmount");
        const int bloodId = ostrel::Shader::PropertyToID("_BloodAmount");
        if (overlays) {
            const SavedAmounts saved = SaveAmounts(*overlays, dirtId, bloodId);
            for (const OverlayState& s : kOverlayStates) {
                SetAmounts(*overlays, dirtId, bloodId, s.dirt, s.blood);
                drawAround();
            }
            RestoreAmounts(*overlays, dirtId, bloodId, saved);
        } else {
            drawAround();
        }

        // The glitches tear the picture (the post pass's distortion stage).
        if (auto* post = cam->gameObject().GetComponent<CameraPostProcessEffect>()) {
            const float kept = post->DistortionAmount;
            render->WarmUp(true);
            post->DistortionAmount = 0.5f;
            render->WarmUp(true);
            post->DistortionAmount = kept;
            framesDrawn_ += 2;
        }
        // The torch dies in some events: the walls are then lit by the lamps alone.
        {
            // The player's torch, or (the stair bot has none of the player's rig) the spots
            // the camera carries.
            FlashlightCntrl* torch = FlashlightCntrl::Instance.get();
            ostrel::GameObject& holder = torch ? torch->gameObject() : cam->gameObject();
            std::vector<ostrel::Light*> lit;
            for (ostrel::Light* l : holder.GetComponentsInChildren<ostrel::Light>())
                if (l->enabled && l->type == ostrel::LightType::Spot) lit.push_back(l);
            if (!lit.empty()) {
                for (ostrel::Light* l : lit) l->enabled = false;
                draw();
                for (ostrel::Light* l : lit) l->enabled = true;
            }
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        if (framesDrawn_ > 0)
            ostrel::Debug::Log("Shader warm-up: " + std::to_string(framesDrawn_) + " unseen frames in " +
                               std::to_string(int(ms)) + " ms (frame " + std::to_string(ostrel::Time::frameCount()) +
                               ")");
    }
    Destroy(this);
}

}  // namespace kelvane
