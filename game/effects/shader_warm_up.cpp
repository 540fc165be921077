// game/effects/shader_warm_up.cpp — the load-time pass over every shader state of the descent.
#include "game/effects/shader_warm_up.h"

#include <array>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/frame_stats.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/startup_timeline.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/shader.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/warm_up_share.h"
#include "engine/render/window.h"
#include "game/content/creatures/bloody_hands.h"
#include "game/content/creatures/creature_rig.h"
#include "game/content/creatures/entity_body.h"
#include "game/content/creatures/shadow_body.h"
#include "game/content/creatures/soldier_body.h"
#include "game/content/stair_layout.h"
#include "game/effects/camera_post_process_effect.h"
#include "game/effects/flashlight_cntrl.h"
#include "game/effects/material_overlay_cntrl.h"
#include "game/effects/shader_workers.h"
#include "game/effects/warm_up_claims.h"

namespace kelvane {

namespace {

struct OverlayState {
    float dirt, blood;
};
// The walls clean and grimy: dirt and blood are compiled in together (one program whether
// one of them or both are above 0), so these two cover every mix a floor can show.
constexpr std::array<OverlayState, 2> kOverlayStates{{{0, 0}, {1, 1}}};
// Four ways round: the flights above and below and the landing walls each bring their own lights.
constexpr std::array<float, 4> kYaws{0, 90, 180, 270};
// The landings looked from besides the spawn: floors 1 to 3 (floor 4 is built like floor 2 and
// brought no variant of its own in the measured runs).
constexpr int kViewpointFloors = 3;
constexpr float kLandingViewZ = -0.6f;
constexpr size_t kFlightViewpoints = 2;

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

// How a creature can be drawn: whole or dissolving (the fade keyword), in the stairwell or
// seen through the walls (no depth test, no depth writes, drawn last). The shadow figures fade
// in and out by their visibility. A state is a value per material property; properties a
// shader does not declare are left alone.
struct CreatureState {
    float fade;
    bool seeThrough;
    float visibility;
};
constexpr std::array<CreatureState, 4> kCreatureStates{{
    {0, false, 1},
    {0.5f, false, 0.5f},
    {0, true, 1},
    {0.5f, true, 0.5f},
}};
constexpr int kOpaqueQueue = 2000, kOverlayQueue = 4000;
constexpr int kZTestLessEqual = 4, kZTestAlways = 8;

void ApplyCreatureState(ostrel::Material& m, const CreatureState& s) {
    static const int fade = ostrel::Shader::PropertyToID("_FadeAmount");
    static const int zWrite = ostrel::Shader::PropertyToID("_ZWriteControl");
    static const int zTest = ostrel::Shader::PropertyToID("_ZTestControl");
    static const int visibility = ostrel::Shader::PropertyToID("_Visibility");
    if (m.HasProperty(fade)) m.SetFloat(fade, s.fade);
    if (m.HasProperty(visibility)) m.SetFloat(visibility, s.visibility);
    // Only the dissolving creatures are ever shown through the walls.
    if (m.HasProperty(fade) && m.HasProperty(zWrite) && m.HasProperty(zTest)) {
        m.SetInt(zWrite, s.seeThrough ? 0 : 1);
        m.SetInt(zTest, s.seeThrough ? kZTestAlways : kZTestLessEqual);
        m.renderQueue = s.seeThrough ? kOverlayQueue : kOpaqueQueue;
    }
}

// Stand-ins of every creature and prop the events bring, a pace in front of the camera, each
// renderer with its own copies of its materials (the shared ones are never touched). Removed
// again by ~StandIns.
class StandIns {
public:
    explicit StandIns(const std::vector<std::function<void(ostrel::GameObject&)>>& more) {
        root_ = &ostrel::GameObject::Create("ShaderWarmUpStandIns");
        for (const content::CreatureBody* body :
             {&content::EntityBody(), &content::GlimpseBody(), &content::ShadowBody(), &content::SoldierBody()}) {
            auto& go = ostrel::GameObject::Create(body->name, &root_->transform());
            content::Assemble(go, *body);
        }
        const auto& rifle = content::SoldierRifleModel();
        Prop(rifle.wood, rifle.woodMaterial);
        Prop(rifle.metal, rifle.metalMaterial);
        const auto& pool = content::SoldierBloodPool();
        Prop(pool.mesh, pool.material);
        const auto& hands = content::BloodyHands();
        Prop(hands.print, hands.material);
        for (const auto& build : more)
            if (build) build(*root_);
        for (ostrel::Renderer* r : root_->GetComponentsInChildren<ostrel::Renderer>(true)) {
            std::vector<ostrel::MaterialPtr> own;
            for (const ostrel::MaterialPtr& m : r->sharedMaterials())
                own.push_back(m ? std::make_shared<ostrel::Material>(*m) : nullptr);
            for (const auto& m : own)
                if (m) materials_.push_back(m);
            r->SetSharedMaterials(std::move(own));
        }
        SetShown(false);
    }
    ~StandIns() { ostrel::DestroyImmediate(root_); }
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    void SetShown(bool shown) { root_->SetActive(shown); }
    void PlaceBefore(const ostrel::Transform& eye) {
        root_->transform().SetPositionAndRotation(eye.position() + eye.forward() * 1.6f, eye.rotation());
    }
    void Apply(const CreatureState& s) {
        for (auto& m : materials_) ApplyCreatureState(*m, s);
    }

private:
    void Prop(const ostrel::MeshPtr& mesh, const ostrel::MaterialPtr& material) {
        if (!mesh || !material) return;
        auto& go = ostrel::GameObject::Create("Prop", &root_->transform());
        go.AddComponent<ostrel::MeshRenderer>(mesh, material);
    }

    ostrel::GameObject* root_ = nullptr;
    std::vector<ostrel::MaterialPtr> materials_;
};

}  // namespace

void ShaderWarmUp::Awake() {
    if (auto* render = ostrel::Engine::current().FindModule<ostrel::RenderModule>()) render->HoldFrame();
}

void ShaderWarmUp::Update() {
    // The frame drawn after the warm-up has been shown and this frame's input read: play.
    if (!done_) return;
    ostrel::StartupTimeline::MarkInteractive();
    Destroy(this);
}

void ShaderWarmUp::LateUpdate() {
    if (done_) return;
    done_ = true;
    auto* render = ostrel::Engine::current().FindModule<ostrel::RenderModule>();
    ostrel::Camera* cam = ostrel::Camera::main();
    if (!render || !cam) return;
    // This frame is loading, not play: the frame report leaves it out.
    ostrel::FrameStats::MarkLoadingFrame();
    const auto started = std::chrono::steady_clock::now();
    // A first launch on this machine: worker processes build the variants into the driver's
    // cache meanwhile, each taking the pieces no one has taken yet; the game takes its share
    // too, then warms the pieces the workers report done while the rest are still compiling.
    const bool worker = IsShaderWorker();
    const bool helped = !worker && ShaderWorkersRunning();
    WarmUpClaims* claims = SharedWarmUpClaims();
    auto lastShown = started;
    // A first launch compiles for seconds: after the first quarter second (at once when
    // workers help) the window shows a progress line, redrawn a few times a second.
    auto progress = [&](float fraction) {
        const auto now = std::chrono::steady_clock::now();
        if ((helped || now - started > std::chrono::milliseconds(250)) &&
            now - lastShown > std::chrono::milliseconds(150)) {
            render->ShowLoadingProgress(fraction);
            lastShown = now;
        }
    };
    if (worker || helped) {
        // This process's share: the pieces it takes from the pool, or its fixed part.
        const ostrel::WarmUpShare fixed = worker ? render->warmUpShare() : GameWarmUpPart();
        render->SetWarmUpShare(claims ? ClaimingShare(fixed, *claims) : fixed);
        DrawEveryState(*render, *cam, [&](float f) { progress(0.25f * f); });
    }
    if (helped) {
        std::set<int> warmedHere;
        if (claims) warmedHere = claims->claimed();
        const int ownPieces = int(warmedHere.size());
        int overlapPasses = 0;
        WaitForShaderWorkers(
            [&](float f) {
                progress(0.25f + 0.5f * f);
                ostrel::KeepWindowAlive();
            },
            [&] {
                if (!claims) return;
                // The pieces finished elsewhere and not warmed here yet: found in the driver's
                // cache now, while the slower workers still compile theirs.
                std::set<int> fresh;
                for (int piece : claims->Done())
                    if (!warmedHere.count(piece)) fresh.insert(piece);
                const int left = claims->piecesSeen() - int(warmedHere.size());
                if (!WarmDonePiecesNow(int(fresh.size()), left, overlapPasses)) return;
                ++overlapPasses;
                warmedHere.insert(fresh.begin(), fresh.end());
                render->SetWarmUpShare({0, 1, [fresh](int piece) { return fresh.count(piece) > 0; }});
                DrawEveryState(*render, *cam, nullptr);
            });
        render->SetWarmUpShare({});
        if (claims)
            ostrel::Debug::Log("Shader warm-up: " + std::to_string(ownPieces) + " of " +
                               std::to_string(claims->piecesSeen()) + " pieces built here, " +
                               std::to_string(int(warmedHere.size()) - ownPieces) + " warmed while waiting");
    }
    if (!worker) {
        // The whole warm-up, always: whatever no worker built (one crashed or was too slow) is
        // built here, and what this process drew already costs nothing again.
        const float base = helped ? 0.75f : 0.0f;
        DrawEveryState(*render, *cam, [&](float f) { progress(base + (1.0f - base) * f); });
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    ostrel::Debug::Log("Shader warm-up: " + std::to_string(framesDrawn_) + " unseen frames in " +
                       std::to_string(int(ms)) + " ms (frame " + std::to_string(ostrel::Time::frameCount()) + ")");
    if (ostrel::StartupTimeline::Launching()) ostrel::StartupTimeline::Mark("shaders warm");
    render->SealShaderVariants();
    if (worker) {
        // Its pieces are in the driver's cache now (sealing waited for the driver): the game
        // may warm them. The rest of its frame is not drawn (it would build, for nobody, the
        // variants of a full picture).
        if (claims) claims->MarkClaimedDone();
        render->HoldFrame();
    }
    ShaderWarmUpFinished();
}

void ShaderWarmUp::DrawEveryState(ostrel::RenderModule& render, ostrel::Camera& camera,
                                  const std::function<void(float)>& progress) {
    ostrel::Camera* const cam = &camera;
    ostrel::Transform& eye = cam->transform();
    const ostrel::Quat look = eye.rotation();
    // The scene's own variants are drawn without the camera's effects: an effect draws its
    // random jumps once per rendered frame, and the warm-up must leave the picture the player
    // then sees exactly as it would have been. The effect chain itself is warmed twice below,
    // as it is and with the tearing on.
    // The first pass notes which of its frames brought a state not drawn before; a later pass
    // draws only those (the others would show it nothing new whatever its share).
    const bool firstPass = framesBringing_.empty();
    int expected = 1, drawn = 0;
    size_t frame = 0;
    auto draw = [&] {
        const size_t at = frame++;
        if (firstPass || (at < framesBringing_.size() && framesBringing_[at])) {
            const int before = render.warmUpStatesSeen();
            render.WarmUp(false);
            ++framesDrawn_;
            if (firstPass) framesBringing_.push_back(at == 0 || render.warmUpStatesSeen() > before);
        }
        ++drawn;
        if (progress) progress(float(drawn) / float(expected));
    };
    // The torch: the player's (the stair bot carries the same one), or in a scene without it the
    // spots the camera carries. It dies in some events and flickers out during a chase.
    FlashlightCntrl* player = FlashlightCntrl::Instance.get();
    std::vector<ostrel::Light*> torch;
    {
        ostrel::GameObject& holder = player ? player->gameObject() : cam->gameObject();
        for (ostrel::Light* l : holder.GetComponentsInChildren<ostrel::Light>())
            if (l->enabled && l->type == ostrel::LightType::Spot) torch.push_back(l);
    }
    auto setTorch = [&torch](bool on) {
        for (ostrel::Light* l : torch) l->enabled = on;
    };
    std::vector<bool> torchStates{true};
    if (!torch.empty()) torchStates.push_back(false);

    // Where the lights reaching a surface differ: the spawn and the first landings (every sector
    // is built alike). The torch, when the camera does not carry it, is moved along with it.
    const ostrel::Vec3 home = eye.position();
    ostrel::Transform* body = eye.root();
    const ostrel::Vec3 eyeOffset = body ? home - body->position() : ostrel::Vec3{};
    ostrel::Transform* beam = player ? &player->transform() : nullptr;
    if (beam && beam->IsChildOf(eye)) beam = nullptr;
    const ostrel::Vec3 beamHome = beam ? beam->position() : ostrel::Vec3{};
    std::vector<ostrel::Vec3> viewpoints{home};
    for (int floor = 1; floor <= kViewpointFloors; ++floor)
        viewpoints.push_back(ostrel::Vec3{0, stair::LandingTopY(floor) + stair::kPlayerStandHeight, kLandingViewZ} +
                             eyeOffset);
    // Half-way down the first flights, where the emergency lamps' glass meets its own mix of lights.
    for (size_t i = 0; i + 1 < viewpoints.size() && i < kFlightViewpoints; ++i)
        viewpoints.push_back((viewpoints[i] + viewpoints[i + 1]) * 0.5f);
    MaterialOverlayCntrl* overlays = MaterialOverlayCntrl::Instance();
    expected = int((overlays ? kOverlayStates.size() : 1) * torchStates.size() * viewpoints.size() * kYaws.size() +
                   viewpoints.size() * torchStates.size() * kCreatureStates.size()) +
               2;
    // The player's torch trails the camera: in each unseen frame it points where the camera
    // looks, as it does once it has caught up, so what stands in front of the camera is in the beam.
    const ostrel::Quat beamLook = beam ? beam->rotation() : ostrel::Quat::Identity();
    auto moveTo = [&](ostrel::Vec3 at) {
        eye.SetPosition(at);
        if (beam) beam->SetPosition(beamHome + (at - home));
    };
    auto turnTo = [&](ostrel::Quat rotation) {
        eye.SetRotation(rotation);
        if (beam) beam->SetRotation(rotation);
    };

    // The stairwell: each dirt/blood combination of the walls, from every viewpoint, four ways
    // round (each view brings its own lights), with the torch on and off.
    const int dirtId = ostrel::Shader::PropertyToID("_BlendAmount");
    const int bloodId = ostrel::Shader::PropertyToID("_BloodAmount");
    const SavedAmounts saved = overlays ? SaveAmounts(*overlays, dirtId, bloodId) : SavedAmounts{};
    for (const OverlayState& s : kOverlayStates) {
        if (overlays) SetAmounts(*overlays, dirtId, bloodId, s.dirt, s.blood);
        for (bool on : torchStates) {
            setTorch(on);
            for (const ostrel::Vec3& at : viewpoints) {
                moveTo(at);
                for (float yaw : kYaws) {
                    turnTo(ostrel::Quat::Euler(0, yaw, 0) * look);
                    draw();
                }
            }
        }
        if (!overlays) break;
    }
    if (overlays) RestoreAmounts(*overlays, dirtId, bloodId, saved);
    setTorch(true);
    turnTo(look);

    // The creatures and props, in each way an event can show them, in front of every
    // viewpoint, in the beam and in the dark.
    {
        StandIns standIns(extraStandIns);
        standIns.SetShown(true);
        for (const ostrel::Vec3& at : viewpoints) {
            moveTo(at);
            standIns.PlaceBefore(eye);
            for (bool on : torchStates) {
                setTorch(on);
                for (const CreatureState& s : kCreatureStates) {
                    standIns.Apply(s);
                    draw();
                }
            }
        }
        setTorch(true);
    }
    moveTo(home);
    if (beam) beam->SetRotation(beamLook);

    // The glitches tear the picture (the post pass's distortion stage).
    if (auto* post = cam->gameObject().GetComponent<CameraPostProcessEffect>()) {
        const float kept = post->DistortionAmount;
        render.WarmUp(true);
        post->DistortionAmount = 0.5f;
        render.WarmUp(true);
        post->DistortionAmount = kept;
        framesDrawn_ += 2;
    }
}

}  // namespace kelvane
