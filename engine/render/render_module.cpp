#include "engine/render/render_module.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/gl/window_bridge.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/overlay.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_registry.h"
#include "engine/render/render_texture.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/warm_up_share.h"
#include "engine/render/window.h"

namespace ostrel {
namespace {

constexpr int kMaxLights = 8;
constexpr int kTransparentQueueStart = 2501;  // above this: back to front, no shadows
// First-person renderers write depth in [0, this]: in front of every world surface farther
// than near / (1 − this) from the eye (7 cm for a 5 cm near plane).
constexpr float kFirstPersonDepthRange = 0.3f;
constexpr int kDepthLess = 2;  // the material compare function "less" (4 is "less or equal")

int FadeId() {
    static const int id = Shader::PropertyToID("_FadeAmount");
    return id;
}
int VisibilityId() {
    static const int id = Shader::PropertyToID("_Visibility");
    return id;
}
int DissolveScaleId() {
    static const int id = Shader::PropertyToID("_DissolveScale");
    return id;
}

struct Plane {
    Vec3 n;
    float d;
};
struct Frustum {
    Plane p[6];
    void From(const Mat4& m) {
        auto row = [&](int r) { return Vec4{m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]}; };
        const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        const Vec4 planes[6] = {
            {r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w}, {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
            {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w}, {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
            {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w}, {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w},
        };
        for (int i = 0; i < 6; ++i) p[i] = {{planes[i].x, planes[i].y, planes[i].z}, planes[i].w};
    }
    bool Visible(const Bounds& b) const {
        for (const Plane& pl : p) {
            const float r = std::fabs(pl.n.x) * b.extents.x + std::fabs(pl.n.y) * b.extents.y +
                            std::fabs(pl.n.z) * b.extents.z;
            if (Vec3::Dot(pl.n, b.center) + pl.d + r < 0) return false;
        }
        return true;
    }
};

// How far a light can still change a pixel: the falloff (1 − d²/r²)⁴ times its brightest
// channel stays under half a step of 8-bit colour (for albedo plus highlight up to 2) beyond
// r·√(1 − (1/(510·peak))^¼). Objects past that are drawn without it: same picture, less work.
float VisibleReach(const Light& l) {
    const float peak = std::max({l.color.r, l.color.g, l.color.b}) * l.intensity;
    const float floorLevel = 1.0f / (510.0f * std::max(peak, 1e-6f));
    if (floorLevel >= 1.0f) return 0.0f;
    return l.range * std::sqrt(1.0f - std::sqrt(std::sqrt(floorLevel)));
}

bool SphereTouchesBox(Vec3 c, float r, const Bounds& b) {
    const Vec3 mn = b.min(), mx = b.max();
    float d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const float v = c[i] < mn[i] ? mn[i] - c[i] : (c[i] > mx[i] ? c[i] - mx[i] : 0.0f);
        d2 += v * v;
    }
    return d2 <= r * r;
}

void CopyMat(float* dst, const Mat4& m) { std::memcpy(dst, m.data(), sizeof(float) * 16); }

// Inverse transpose of the upper 3×3 (column-major); false when it is mirrored.
bool NormalMatrix(const Mat4& M, float* nm) {
    float a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) a[r][c] = M.m[c][r];
    float C[3][3];
    C[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    C[0][1] = -(a[1][0] * a[2][2] - a[1][2] * a[2][0]);
    C[0][2] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    C[1][0] = -(a[0][1] * a[2][2] - a[0][2] * a[2][1]);
    C[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    C[1][2] = -(a[0][0] * a[2][1] - a[0][1] * a[2][0]);
    C[2][0] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    C[2][1] = -(a[0][0] * a[1][2] - a[0][2] * a[1][0]);
    C[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    const float det = a[0][0] * C[0][0] + a[0][1] * C[0][1] + a[0][2] * C[0][2];
    if (std::fabs(det) < 1e-20f) {
        for (int i = 0; i < 9; ++i) nm[i] = (i % 4 == 0) ? 1.0f : 0.0f;
        return true;
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) nm[c * 3 + r] = C[r][c] / det;
    return det < 0;
}

bool FadedOut(const Material& m) {
    const Shader* s = m.shader();
    if (!s) return false;
    if (s->HasProperty(FadeId()) && m.GetFloat(FadeId()) >= 0.999f) return true;
    if (s->HasProperty(VisibilityId()) && m.GetFloat(VisibilityId()) <= 0.001f) return true;
    return false;
}

}  // namespace

struct RenderModule::Impl {
    struct FrameLight {
        Light* light;
        Vec3 pos;
        float range;  // visible reach (VisibleReach), at most the light's range
        float score;
        bool shadowed;
        bool spot = false;
        Vec3 dir;
        float cosHalf = 0, sinHalf = 0;
        // Whether a point light reaches all of the box (every corner inside its range).
        bool ReachesAll(const Bounds& b) const {
            if (spot) return false;
            const Vec3 d = b.center - pos;
            const Vec3 far{std::fabs(d.x) + b.extents.x, std::fabs(d.y) + b.extents.y, std::fabs(d.z) + b.extents.z};
            return far.SqrLength() < light->range * light->range * 0.99f;  // the range the shader uses
        }
        // Whether the light can reach anything in the box: its range sphere, and for a spot
        // its cone, must touch the box's bounding sphere.
        bool Reaches(const Bounds& b) const {
            if (!SphereTouchesBox(pos, range, b)) return false;
            if (!spot) return true;
            const float r = b.extents.Length();
            const Vec3 v = b.center - pos;
            const float t = Vec3::Dot(v, dir);
            if (t < -r) return false;
            const float lateral = std::sqrt(std::max(v.SqrLength() - t * t, 0.0f));
            return cosHalf * lateral - sinHalf * t <= r;
        }
    };
    struct Object {
        Renderer* renderer;
        // Its sub-meshes are drawn (for a skinned renderer the bind-pose source, whose layout
        // the posed copy shares); draw DrawMesh(), which poses a skinned body on first use.
        const Mesh* mesh;
        SkinnedMeshRenderer* skinned;
        const Mesh& DrawMesh() const { return skinned ? *skinned->skinnedMesh() : *mesh; }
        Mat4 model;
        float normalMatrix[9];
        bool mirrored;
        Bounds bounds;
        int lightCount;
        int spotCount;  // the first spotCount of `lights` are spots
        int lights[kMaxLights];
        float dist2;
    };
    struct Item {
        int queue;
        float key;
        const gl::ProgramInfo* program;
        Material* material;
        gl::MeshGpu* mesh;
        int object;
        int sub;
        bool firstPerson;
        int piece;                  // in a warm-up: the program's piece
        bool afterPrepass = false;  // its dark pixels are drawn already: depth test "less"
    };

    // While a warm-up draws its unseen frames: every draw state they have issued so far. The
    // driver builds its variant for a draw's state whatever the draw covers, so the first draw
    // of each (program, material as it stands, winding, target) is sent as a single triangle
    // and its repeats are skipped: an unseen frame then costs its culling, not the vertex work
    // of the whole stairwell (kept until the warm-up is sealed).
    struct WarmedDraw {
        const void* program;
        const void* material;
        uint64_t version;
        int cull;
        bool mirrored, firstPerson;
        GLuint target;
        bool operator<(const WarmedDraw& o) const {
            return std::tie(program, material, version, cull, mirrored, firstPerson, target) <
                   std::tie(o.program, o.material, o.version, o.cull, o.mirrored, o.firstPerson, o.target);
        }
    };
    bool warmingUp = false;
    bool overlayWarmed = false;
    std::set<WarmedDraw> warmed;
    // This process's part of a warm-up split over processes, and each program's ordinal: the
    // order in which this warm-up first met it (a surface program by its shader and the key
    // bits that shader uses, known before it is compiled; a shadow caster by itself), and the
    // answer for each piece of the pass (a claim is asked once). Draws of a program this part
    // does not own are dropped before the program is asked for, so it is never compiled here;
    // their states are still counted as met (`skipped`).
    WarmUpShare share;
    std::map<std::pair<const void*, uint32_t>, int> programOrdinals;
    std::map<int, bool> pieceOwned;
    std::set<std::pair<WarmedDraw, uint32_t>> skipped;  // with the shader (as the program) and its key
    bool Owns(int piece) {
        if (share.whole()) return true;
        auto [at, added] = pieceOwned.try_emplace(piece, false);
        if (added) at->second = share.claim ? share.claim(piece) : share.OwnsPiece(piece);
        return at->second;
    }
    int ProgramPiece(const void* program, uint32_t key) {
        const auto at = programOrdinals.try_emplace({program, key}, int(programOrdinals.size())).first;
        return WarmUpPiece::Program(at->second);
    }
    // True when this draw must be issued; in a warm-up, only the first of its state, and only
    // when its program (`piece`) is in this process's part.
    bool Issue(const WarmedDraw& d, int piece) {
        if (!warmingUp) return true;
        if (!warmed.insert(d).second) return false;
        return Owns(piece);
    }
    void ForgetWarmedDraws() {
        warmed.clear();
        skipped.clear();
        programOrdinals.clear();
        pieceOwned.clear();
        overlayWarmed = false;
    }
    uint32_t IndexLimit() const { return warmingUp ? 3u : UINT32_MAX; }

    std::vector<Camera*> cameras;
    std::vector<Component*> effects;
    std::vector<FrameLight> candidates;
    std::vector<FrameLight> lights;
    std::vector<Object> objects;
    std::vector<Item> items;
    std::vector<Item> prepassItems;  // the dark pre-pass of "_DarkPrepass" surfaces
    std::unique_ptr<RenderTexture> cameraTarget;
    std::unique_ptr<RenderTexture> headlessTarget;
    UIDrawList overlay;
    gl::FrameUniforms frame{};
    float lightPos[kMaxLights][4]{}, lightDir[kMaxLights][4]{}, lightCol[kMaxLights][4]{};

    void GatherCameras() {
        cameras.clear();
        for (Camera* c : detail::LiveCameras().items)
            if (c->isActiveAndEnabled() && !c->isDestroying()) cameras.push_back(c);
        std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
            return a->depth != b->depth ? a->depth < b->depth : a->creationSeq() < b->creationSeq();
        });
    }
    void GatherEffects(Camera& cam) {
        effects.clear();
        for (const auto& c : cam.gameObject().components())
            if (c->hasImageEffect && c->enabled && !c->isDestroying()) effects.push_back(c.get());
    }
    // Runs the camera's image effects from `src` to the screen; returns how many ran.
    int RunEffects(RenderTexture* src, int w, int h) {
        RenderTexture* first = src;
        for (size_t i = 0; i < effects.size(); ++i) {
            const bool last = i + 1 == effects.size();
            RenderTexture* dst = last ? RenderTexture::ScreenTarget(w, h) : RenderTexture::GetTemporary(w, h, false);
            effects[i]->OnRenderImage(*src, *dst);
            if (src != first) RenderTexture::ReleaseTemporary(src);
            src = dst;
        }
        return int(effects.size());
    }

    void SelectLights(const Vec3& eye, const Frustum& frustum) {
        candidates.clear();
        lights.clear();
        Light* shadowLight = nullptr;
        for (Light* l : detail::LiveLights().items) {
            if (!l->isActiveAndEnabled() || l->isDestroying() || l->intensity <= 0 || l->range <= 0) continue;
            if (l->type == LightType::Spot && l->shadows != LightShadows::None &&
                (!shadowLight || l->creationSeq() < shadowLight->creationSeq()))
                shadowLight = l;
        }
        for (Light* l : detail::LiveLights().items) {
            if (!l->isActiveAndEnabled() || l->isDestroying() || l->intensity <= 0 || l->range <= 0) continue;
            const Vec3 p = l->transform().position();
            const float reach = VisibleReach(*l);
            if (reach <= 0 || !frustum.Visible({p, {reach, reach, reach}})) continue;
            const bool shadowed = l == shadowLight;
            const float score = shadowed ? -1.0f
                                         : std::max(0.0f, Vec3::Distance(p, eye) - reach) - l->intensity * 1e-3f;
            FrameLight fl{};
            fl.light = l;
            fl.pos = p;
            fl.range = reach;
            fl.score = score;
            fl.shadowed = shadowed;
            candidates.push_back(fl);
        }
        std::sort(candidates.begin(), candidates.end(), [](const FrameLight& a, const FrameLight& b) {
            return a.score != b.score ? a.score < b.score : a.light->creationSeq() < b.light->creationSeq();
        });
        for (const FrameLight& c : candidates) {
            if (int(lights.size()) == kMaxLights) break;
            lights.push_back(c);
        }
    }

    // Skinned bodies are posed lazily, when a pass first draws them (DrawMesh): by then every
    // LateUpdate (the Animator's first) has moved the bones, and culled ones are never skinned.
    void GatherObjects() {
        objects.clear();
        // As many as were ever enabled at once (things built hidden were, for a moment): an
        // object coming into view never grows the list.
        if (objects.capacity() < detail::LiveRenderers().items.capacity())
            objects.reserve(detail::LiveRenderers().items.capacity());
        for (Renderer* r : detail::LiveRenderers().items) {
            const Mesh* mesh = nullptr;
            SkinnedMeshRenderer* skinned = nullptr;
            if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
                mesh = mr->mesh.get();
            } else if ((skinned = dynamic_cast<SkinnedMeshRenderer*>(r))) {
                mesh = skinned->sharedMesh.get();
            }
            if (!mesh || mesh->positions.empty() || r->sharedMaterials().empty()) continue;
            if (!r->isActiveAndEnabled() || r->isDestroying()) continue;
            Object o{};
            o.renderer = r;
            o.mesh = mesh;
            o.skinned = skinned;
            o.model = r->transform().localToWorldMatrix();
            o.mirrored = NormalMatrix(o.model, o.normalMatrix);
            o.bounds = r->worldBounds();
            objects.push_back(o);
        }
    }

    // ---- the passes of a frame (RenderModule::Render lists them in order) ----

    // What one camera sees this frame; the target is the screen's size.
    struct CameraView {
        Camera* camera;
        Vec3 eye;
        Mat4 view, proj, viewProj;
        Frustum frustum;
        int width, height;
    };
    // The flashlight's shadow for one camera: which of the frame's lights casts it (-1 none),
    // its lookup mode (1 hard, 2 soft) and the light's view-projection.
    struct ShadowView {
        int slot = -1;
        int mode = 0;
        Mat4 lightViewProj;
    };

    // Headless: no pixels, but effect components still see one OnRenderImage per frame.
    void RunHeadlessEffects(FrameStats& stats) {
        for (Camera* cam : cameras) {
            GatherEffects(*cam);
            if (effects.empty()) continue;
            const int w = cam->pixelWidth(), h = cam->pixelHeight();
            if (!headlessTarget) headlessTarget = std::make_unique<RenderTexture>(w, h, true);
            headlessTarget->Resize(w, h);
            stats.imageEffects += RunEffects(headlessTarget.get(), w, h);
        }
    }

    // With no camera the screen is still cleared, so overlays draw over black.
    void ClearScreenWhenNoCamera(gl::Device& dev, const detail::FrameTarget& screen) {
        if (!cameras.empty()) return;
        dev.BindFramebuffer(screen.fbo, screen.width, screen.height);
        dev.ClearColorAndDepth(0, 0, 0);
    }

    CameraView SetUpCamera(Camera& cam, const detail::FrameTarget& screen) {
        GatherEffects(cam);
        CameraView v{};
        v.camera = &cam;
        v.eye = cam.transform().position();
        v.view = cam.worldToCameraMatrix();
        v.proj = Mat4::Perspective(cam.fieldOfView, cam.aspect(), cam.nearClipPlane, cam.farClipPlane);
        v.viewProj = v.proj * v.view;
        v.frustum.From(v.viewProj);
        v.width = screen.width;
        v.height = screen.height;
        return v;
    }

    // Fills the frame uniforms (camera, ambient, fog, screen, shadow) and the packed light
    // arrays of the chosen lights; returns where the flashlight's shadow comes from.
    ShadowView PackFrame(const CameraView& v, const RenderSettings& rs, int shadowSize) {
        gl::FrameUniforms& f = frame;
        std::memset(&f, 0, sizeof f);
        CopyMat(f.view, v.view);
        CopyMat(f.proj, v.proj);
        CopyMat(f.viewProj, v.viewProj);
        f.cameraPos[0] = v.eye.x;
        f.cameraPos[1] = v.eye.y;
        f.cameraPos[2] = v.eye.z;
        f.cameraPos[3] = Time::unscaledTime();
        f.ambient[0] = rs.ambientLight.r;
        f.ambient[1] = rs.ambientLight.g;
        f.ambient[2] = rs.ambientLight.b;
        f.fogColor[0] = rs.fogColor.r;
        f.fogColor[1] = rs.fogColor.g;
        f.fogColor[2] = rs.fogColor.b;
        f.fogColor[3] = rs.fogDensity;
        f.fogParams[0] = rs.fogEndDistance;
        f.fogParams[1] = rs.fog ? 1.0f : 0.0f;
        f.screen[0] = float(v.width);
        f.screen[1] = float(v.height);
        f.screen[2] = 1.0f / float(v.width);
        f.screen[3] = 1.0f / float(v.height);
        f.shadowParams[0] = -1;
        ShadowView shadow;
        for (size_t i = 0; i < lights.size(); ++i) {
            const Light& l = *lights[i].light;
            const Vec3 p = lights[i].pos;
            const Vec3 dir = l.transform().forward();
            const float half = Mathf::Clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad;
            float* lp = lightPos[i];
            lp[0] = p.x;
            lp[1] = p.y;
            lp[2] = p.z;
            lp[3] = 1.0f / (l.range * l.range);
            const bool spot = l.type == LightType::Spot;
            // The cone term is smoothstep(cos outer, cos inner, dot(L, −axis)) with its ramp
            // folded into one multiply-add; a point light's comes out as exactly 1.
            const float cosOuter = std::cos(half);
            const float cosInner = std::cos(half * (1.0f - Mathf::Clamp01(l.spotSoftness)));
            const float ramp = 1.0f / std::max(cosInner - cosOuter, 1e-4f);
            float* ld = lightDir[i];
            ld[0] = spot ? -dir.x : 0.0f;
            ld[1] = spot ? -dir.y : 0.0f;
            ld[2] = spot ? -dir.z : 0.0f;
            ld[3] = spot ? -cosOuter * ramp : 1.0f;
            float* lc = lightCol[i];
            lc[0] = l.color.r * l.intensity;
            lc[1] = l.color.g * l.intensity;
            lc[2] = l.color.b * l.intensity;
            lc[3] = spot ? ramp : 0.0f;
            lights[i].spot = spot;
            lights[i].dir = dir;
            lights[i].cosHalf = std::cos(half);
            lights[i].sinHalf = std::sin(half);
            if (lights[i].shadowed) {
                shadow.slot = int(i);
                const Mat4 lview = Mat4::View(p, l.transform().rotation());
                const float nearPlane = std::max(0.05f, l.range * 0.0025f);
                const Mat4 lproj = Mat4::Perspective(std::min(l.spotAngle + 2.0f, 170.0f), 1.0f, nearPlane, l.range);
                shadow.lightViewProj = lproj * lview;
                Mat4 bias = Mat4::Scale({0.5f, 0.5f, 0.5f});
                bias.m[3][0] = bias.m[3][1] = bias.m[3][2] = 0.5f;
                CopyMat(f.shadowMatrix, bias * shadow.lightViewProj);
                f.shadowParams[0] = float(i);
                f.shadowParams[1] = 1.0f / float(shadowSize);
                f.shadowParams[2] = Mathf::Clamp01(l.shadowStrength);
                f.shadowParams[3] = l.shadows == LightShadows::Soft ? 1.0f : 0.0f;
                shadow.mode = l.shadows == LightShadows::Soft ? 2 : 1;
                f.shadowBias[0] = l.shadowBias;
            }
        }
        return shadow;
    }

    // The flashlight's depth map: back faces of the opaque casters it can see.
    void ShadowPass(gl::Device& dev, const ShadowView& shadow, int shadowSize, FrameStats& stats) {
        if (shadow.slot < 0) return;
        Frustum lf;
        lf.From(shadow.lightViewProj);
        dev.BindFramebuffer(dev.shadowFbo(), shadowSize, shadowSize);
        dev.ClearDepth();
        dev.SetBlend(BlendMode::Opaque);
        dev.SetShadowDepthOffset(true);
        const gl::ProgramInfo* current = nullptr;
        for (auto& o : objects) {
            if (!o.renderer->castShadows || !lf.Visible(o.bounds)) continue;
            gl::MeshGpu* mesh = nullptr;
            const auto& mats = o.renderer->sharedMaterials();
            const int subs = o.mesh->subMeshCount();
            for (int s = 0; s < subs; ++s) {
                Material* mat = mats[size_t(std::min(s, int(mats.size()) - 1))].get();
                if (!mat || !mat->shader() || mat->renderQueue >= kTransparentQueueStart) continue;
                const ShaderDesc& sd = mat->shader()->desc();
                if (!sd.castShadows || sd.kind != ShaderKind::Surface || FadedOut(*mat)) continue;
                const float fade = sd.fadeInShadow ? mat->GetFloat(FadeId()) : 0.0f;
                const gl::ProgramInfo& prog = dev.ShadowCaster(fade > 0.0f);
                if (&prog != current) {
                    dev.UseProgram(prog.program);
                    dev.SetMatrix4(prog.uLightViewProj, shadow.lightViewProj.data());
                    current = &prog;
                }
                if (fade > 0.0f) {
                    dev.SetFloat(prog.uFade, fade);
                    dev.SetFloat(prog.uDissolveScale, mat->GetFloat(DissolveScaleId()));
                }
                if (!mesh) mesh = dev.Mesh(o.DrawMesh());
                if (size_t(s) >= mesh->subMeshes.size() || mesh->subMeshes[size_t(s)].second == 0) continue;
                // Back faces go into the map (front faces culled): no acne on lit faces.
                const int cull = mat->cull();
                if (!Issue({&prog, nullptr, 0, cull, o.mirrored, false, dev.shadowFbo()},
                           warmingUp ? ProgramPiece(&prog, ~0u) : 0))
                    continue;
                dev.SetCull(cull == 0 ? 0 : (o.mirrored ? 2 : 1));
                dev.SetMatrix4(prog.uModel, o.model.data());
                dev.DrawSubMesh(*mesh, size_t(s), IndexLimit());
                ++stats.shadowCasterDraws;
            }
        }
        dev.SetShadowDepthOffset(false);
        stats.shadowMap = true;
    }

    // The screen, or an off-screen colour + depth target when the camera has image effects;
    // cleared as the camera asks.
    void BindCameraTarget(gl::Device& dev, const CameraView& v, const detail::FrameTarget& screen) {
        GLuint fbo = screen.fbo;
        dev.cameraDepthTexture = 0;
        if (!effects.empty()) {
            if (!cameraTarget) cameraTarget = std::make_unique<RenderTexture>(v.width, v.height, true);
            cameraTarget->Resize(v.width, v.height);
            cameraTarget->SetHDR(v.camera->allowHDR);
            gl::TargetGpu& t = dev.Target(*cameraTarget);
            fbo = t.fbo;
            dev.cameraDepthTexture = t.depth;
        }
        dev.BindFramebuffer(fbo, v.width, v.height);
        const Camera& cam = *v.camera;
        if (cam.clearFlags == CameraClearFlags::SolidColor)
            dev.ClearColorAndDepth(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b);
        else if (cam.clearFlags == CameraClearFlags::Depth) dev.ClearDepth();
    }

    // The camera's draw list: objects in its culling mask and frustum, each with the lights
    // that reach it, one item per sub-mesh with its shader variant, sorted by queue (opaque
    // front to back, above 2500 back to front).
    void CullAndSort(gl::Device& dev, const CameraView& v, const ShadowView& shadow, bool fog) {
        items.clear();
        prepassItems.clear();
        for (int oi = 0; oi < int(objects.size()); ++oi) {
            auto& o = objects[size_t(oi)];
            if (!(v.camera->cullingMask & (1u << (o.renderer->gameObject().layer() & 31)))) continue;
            if (!v.frustum.Visible(o.bounds)) continue;
            o.dist2 = (o.bounds.center - v.eye).SqrLength();
            // Spots first (the shadowed one, first in the frame's list, leads), then points:
            // the shader variant knows which lights need the cone term.
            o.lightCount = 0;
            o.spotCount = 0;
            const uint32_t layerBit = 1u << (o.renderer->gameObject().layer() & 31);
            for (int pass = 0; pass < 2; ++pass)
                for (int li = 0; li < int(lights.size()); ++li) {
                    const FrameLight& fl = lights[size_t(li)];
                    if (fl.spot != (pass == 0) || !(fl.light->cullingMask & layerBit) || !fl.Reaches(o.bounds))
                        continue;
                    o.lights[o.lightCount++] = li;
                    if (fl.spot) ++o.spotCount;
                }
            gl::MeshGpu* mesh = nullptr;
            const auto& mats = o.renderer->sharedMaterials();
            const int subs = o.mesh->subMeshCount();
            for (int s = 0; s < subs; ++s) {
                Material* mat = mats[size_t(std::min(s, int(mats.size()) - 1))].get();
                if (!mat || !mat->shader() || FadedOut(*mat)) continue;
                const bool prepassed = WantsDarkPrepass(*mat, o.renderer->firstPerson) && !AllReached(o);
                if (prepassed) AddDarkPrepass(dev, o, oi, s, *mat, fog, mesh);
                const bool shadowed = o.lightCount > 0 && o.lights[0] == shadow.slot;
                const uint32_t key = mat->keywordMask() |
                                     gl::variant::Lights(o.lightCount, o.spotCount, shadowed ? shadow.mode : 0) |
                                     (fog ? gl::variant::kFog : 0u);
                int piece = 0;
                if (warmingUp) {
                    const uint32_t used = key & gl::Device::RelevantKeyBits(mat->shader()->desc());
                    piece = ProgramPiece(mat->shader(), used);
                    if (!share.whole() && !Owns(piece)) {
                        // Another process builds it: not compiled here, but met.
                        skipped.insert({{mat->shader(), mat, mat->version(), mat->cull(), o.mirrored,
                                         o.renderer->firstPerson, dev.framebuffer()},
                                        used});
                        continue;
                    }
                }
                const gl::ProgramInfo* prog = dev.Program(mat->shader(), key);
                if (!prog) prog = dev.Program(Shader::Find("Hidden/Ostrel/Error"));
                if (!prog || mat->shader()->desc().kind != ShaderKind::Surface) continue;
                if (!mesh) mesh = dev.Mesh(o.DrawMesh());
                if (size_t(s) >= mesh->subMeshes.size() || mesh->subMeshes[size_t(s)].second == 0) continue;
                items.push_back(
                    {mat->renderQueue, o.dist2, prog, mat, mesh, oi, s, o.renderer->firstPerson, piece, prepassed});
            }
        }
        std::sort(prepassItems.begin(), prepassItems.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            // First-person opaque (the arm in front of the eye), then the opaque world, then
            // everything transparent: the world's pixels behind the arm then fail the depth
            // test before they are shaded (the arm's own depth range keeps it in front either way).
            const bool ta = a.queue >= kTransparentQueueStart, tb = b.queue >= kTransparentQueueStart;
            if (ta != tb) return tb;
            if (!ta && a.firstPerson != b.firstPerson) return a.firstPerson;
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.queue < kTransparentQueueStart) {
                if (a.key != b.key) return a.key < b.key;  // front to back: early depth rejection
                return a.material < b.material;
            }
            return a.key > b.key;  // back to front for blending
        });
    }

    // A lit opaque surface whose material asks for it ("_DarkPrepass") is drawn in two steps:
    // first the pixels none of its lights reach, flat (ambient on the tint, "Hidden/Ostrel/
    // DarkPrepass", which discards the rest), then the surface's own shader with the depth test
    // "less", which the dark pixels fail before they are shaded. A software rasteriser runs a
    // shader in full on every pixel of a block whatever its branches take, and skips only the
    // blocks the early depth test rejects: on the stairwell's walls and stairs, most of the
    // screen around the torch's beam.
    static int DarkPrepassId() {
        static const int id = Shader::PropertyToID("_DarkPrepass");
        return id;
    }
    // Whether one of the object's point lights reaches all of it: no pixel of it is dark, and a
    // pre-pass would only add its own cost.
    bool AllReached(const Object& o) const {
        for (int k = 0; k < o.lightCount; ++k)
            if (lights[size_t(o.lights[k])].ReachesAll(o.bounds)) return true;
        return false;
    }
    static bool WantsDarkPrepass(const Material& mat, bool firstPerson) {
        return !firstPerson && mat.renderQueue < kTransparentQueueStart && mat.shader()->desc().lighting &&
               mat.GetFloat(DarkPrepassId()) > 0.5f;
    }
    void AddDarkPrepass(gl::Device& dev, Object& o, int oi, int sub, Material& mat, bool fog, gl::MeshGpu*& mesh) {
        static Shader* const prepass = Shader::Find("Hidden/Ostrel/DarkPrepass");
        if (!prepass) return;
        const uint32_t key = gl::variant::Lights(o.lightCount, o.spotCount, 0) | (fog ? gl::variant::kFog : 0u);
        int piece = 0;
        if (warmingUp) {
            const uint32_t used = key & gl::Device::RelevantKeyBits(prepass->desc());
            piece = ProgramPiece(prepass, used);
            if (!share.whole() && !Owns(piece)) {
                skipped.insert(
                    {{prepass, &mat, mat.version(), mat.cull(), o.mirrored, false, dev.framebuffer()}, used});
                return;
            }
        }
        const gl::ProgramInfo* prog = dev.Program(prepass, key);
        if (!prog) return;
        if (!mesh) mesh = dev.Mesh(o.DrawMesh());
        if (size_t(sub) >= mesh->subMeshes.size() || mesh->subMeshes[size_t(sub)].second == 0) return;
        prepassItems.push_back({mat.renderQueue, o.dist2, prog, &mat, mesh, oi, sub, false, piece});
    }

    // The dark pixels of the "_DarkPrepass" surfaces, front to back, before everything else.
    void DarkPrepass(gl::Device& dev, const ShadowView& shadow, FrameStats& stats) {
        bool frontCCW = false;
        for (const Item& it : prepassItems) {
            const Object& o = objects[size_t(it.object)];
            if (!Issue({it.program, it.material, it.material->version(), it.material->cull(), o.mirrored, false,
                        dev.framebuffer()},
                       it.piece))
                continue;
            dev.UseProgram(it.program->program);
            dev.ApplyMaterial(*it.program, it.material);
            dev.SetBlend(BlendMode::Opaque);
            dev.SetDepth(true, it.material->zTest(), true);
            DrawObject(dev, it, o, shadow, frontCCW, stats);
        }
        if (frontCCW) dev.SetFrontFaceMirrored(false);
    }

    // One item's object with its program and material in place: its culling and winding, its
    // matrices and lights, the draw. `frontCCW` tracks the winding set last.
    void DrawObject(gl::Device& dev, const Item& it, const Object& o, const ShadowView& shadow, bool& frontCCW,
                    FrameStats& stats) {
        dev.SetCull(it.material->cull());
        if (o.mirrored != frontCCW) {
            dev.SetFrontFaceMirrored(o.mirrored);
            frontCCW = o.mirrored;
        }
        dev.SetMatrix4(it.program->uModel, o.model.data());
        dev.SetMatrix3(it.program->uNormalMatrix, o.normalMatrix);
        if (it.program->uLightCount >= 0 || it.program->uLightPos >= 0) SetObjectLights(dev, *it.program, o, shadow);
        dev.DrawSubMesh(*it.mesh, size_t(it.sub), IndexLimit());
        ++stats.drawCalls;
    }

    // Draws the dark pre-pass, then the sorted items. No depth pre-pass beyond it: with opaque
    // draws front to back, early depth rejection already skips nearly every hidden fragment, and
    // on a software rasteriser a second pass over the geometry costs more (about 1 ms at 720p)
    // than the overdraw it saves; the dark pre-pass pays because it spares whole lit shaders.
    void ScenePass(gl::Device& dev, const ShadowView& shadow, GLuint shadowTex, FrameStats& stats) {
        DarkPrepass(dev, shadow, stats);
        dev.BindTexture(15, shadowTex);
        const gl::ProgramInfo* curProg = nullptr;
        const Material* curMat = nullptr;
        uint64_t curVersion = 0;
        bool frontCCW = false;
        bool nearRange = false;
        for (const Item& it : items) {
            const Object& o = objects[size_t(it.object)];
            if (!Issue({it.program, it.material, it.material->version(), it.material->cull(), o.mirrored,
                        it.firstPerson, dev.framebuffer()},
                       it.piece))
                continue;
            if (it.firstPerson != nearRange) {
                nearRange = it.firstPerson;
                dev.SetDepthRange(0.0f, nearRange ? kFirstPersonDepthRange : 1.0f);
            }
            if (it.program != curProg) {
                dev.UseProgram(it.program->program);
                curProg = it.program;
                curMat = nullptr;
            }
            if (it.material != curMat || it.material->version() != curVersion) {
                dev.ApplyMaterial(*it.program, it.material);
                dev.BindTexture(15, shadowTex);
                curMat = it.material;
                curVersion = it.material->version();
            }
            const ShaderDesc& sd = it.material->shader()->desc();
            dev.SetBlend(sd.blend);
            dev.SetDepth(true, it.afterPrepass ? kDepthLess : it.material->zTest(), it.material->zWrite());
            DrawObject(dev, it, o, shadow, frontCCW, stats);
        }
        if (frontCCW) dev.SetFrontFaceMirrored(false);
        if (nearRange) dev.SetDepthRange(0.0f, 1.0f);
    }

    // This object's lights, packed spots first (the shadowed spot, when it reaches the object,
    // leads because it is first in the frame's list), then points.
    void SetObjectLights(gl::Device& dev, const gl::ProgramInfo& prog, const Object& o, const ShadowView& shadow) {
        float pos[kMaxLights * 4], dir[kMaxLights * 4], col[kMaxLights * 4];
        for (int k = 0; k < o.lightCount; ++k) {
            std::memcpy(pos + k * 4, lightPos[o.lights[k]], sizeof(float) * 4);
            std::memcpy(dir + k * 4, lightDir[o.lights[k]], sizeof(float) * 4);
            std::memcpy(col + k * 4, lightCol[o.lights[k]], sizeof(float) * 4);
        }
        dev.SetInt(prog.uLightCount, o.lightCount);
        dev.SetInt(prog.uLightShadowed, o.lightCount > 0 && o.lights[0] == shadow.slot ? 1 : 0);
        if (o.lightCount > 0) {
            dev.SetVec4Array(prog.uLightPos, o.lightCount, pos);
            dev.SetVec4Array(prog.uLightDir, o.lightCount, dir);
            dev.SetVec4Array(prog.uLightCol, o.lightCount, col);
        }
    }

    // The camera's image effects, from its off-screen target to the screen.
    // With `run` false (a warm-up draw) the effects are left out: their OnRenderImage may
    // advance an effect's own animation.
    void EffectsPass(gl::Device& dev, const CameraView& v, FrameStats& stats, bool run) {
        if (run && !effects.empty()) {
            dev.SetDepth(false, 8, false);
            stats.imageEffects += RunEffects(cameraTarget.get(), v.width, v.height);
        }
        dev.cameraDepthTexture = 0;
    }

    // The UI overlay painters, on top of every camera with alpha blending.
    void OverlayPass(gl::Device& dev, const detail::FrameTarget& screen, FrameStats& stats) {
        dev.BindFramebuffer(screen.fbo, screen.width, screen.height);
        PaintOverlays(overlay, screen.width, screen.height);
        stats.overlayCommands = int(overlay.commands.size());
        dev.DrawOverlay(overlay, screen.width, screen.height);
        dev.BindVertexArray(0);
    }
};

// Milliseconds per pass while RenderModule::passTiming is on: each mark waits for the driver
// (Finish) and books the time since the previous mark to a pass.
class PassClock {
public:
    PassClock(gl::Device& dev, bool on, RenderModule::FrameStats& stats) : dev_(dev), on_(on), stats_(stats) {}
    void Mark(int pass) {
        if (!on_) return;
        dev_.Finish();
        const auto now = Clock::now();
        stats_.passMs[pass] += float(std::chrono::duration<double, std::milli>(now - start_).count());
        start_ = now;
    }

private:
    using Clock = std::chrono::steady_clock;
    gl::Device& dev_;
    bool on_;
    RenderModule::FrameStats& stats_;
    Clock::time_point start_ = Clock::now();
};

RenderModule::RenderModule() : impl_(std::make_unique<Impl>()) {
    // The overlay's lists start with room for a busy screen (menus, a long subtitle): the first
    // long caption of a descent would otherwise grow them in the frame that shows it.
    impl_->overlay.vertices.reserve(8192);
    impl_->overlay.indices.reserve(12288);
    impl_->overlay.commands.reserve(256);
}
RenderModule::~RenderModule() = default;

void RenderModule::EndFrame(double) { detail::PaceWindowFrame(); }

void RenderModule::Render() {
    if (holdFrame_) {
        holdFrame_ = false;
        ShowBlackFrame();
        return;
    }
    DrawFrame(true, true);
}

void RenderModule::ShowBlackFrame() {
    stats_ = {};
    gl::Device* dev = gl::ActiveDevice();
    detail::FrameTarget screen;
    if (!dev || !detail::BeginWindowFrame(screen)) return;
    dev->ResetStateCache();
    dev->BindFramebuffer(screen.fbo, screen.width, screen.height);
    dev->ClearColorAndDepth(0, 0, 0);
    detail::FinishWindowFrame();
}

int RenderModule::WarmUp(bool effects) {
    gl::Device* dev = gl::ActiveDevice();
    if (!dev) return 0;
    const FrameStats kept = stats_;
    // Only the programs and the driver's variants matter, not the picture: one pixel is kept,
    // so the unseen frame costs its compiles and its draw calls, not 1280×720 pixels of shading.
    // The driver still builds the variant of every draw (it does so when the draw is issued,
    // whatever the draw covers).
    dev->ClipTo(0, 0, 1, 1);
    impl_->warmingUp = true;
    DrawFrame(false, effects);
    impl_->warmingUp = false;
    dev->Unclip();
    // The software driver builds its variants as each draw is issued, on this thread: the
    // unseen frames are only flushed, not waited for (SealShaderVariants waits once).
    dev->Flush();
    const int sent = stats_.drawCalls + stats_.shadowCasterDraws;
    stats_ = kept;
    // A long warm-up (a first launch compiles for seconds) must not look hung to the desktop.
    KeepWindowAlive();
    return sent;
}

void RenderModule::ShowLoadingProgress(float fraction) {
    gl::Device* dev = gl::ActiveDevice();
    // A frame the test or the player asked to capture is the game's next real frame, not this.
    if (!dev || detail::WindowCapturePending()) return;
    detail::FrameTarget screen;
    if (!detail::BeginWindowFrame(screen)) return;
    dev->ResetStateCache();
    dev->BindFramebuffer(screen.fbo, screen.width, screen.height);
    dev->ClearColorAndDepth(0, 0, 0);
    // A thin dim line low in the middle of the black screen, filling from the left.
    const int full = std::max(1, screen.width / 4);
    const int height = std::max(1, screen.height / 240);
    const int x = (screen.width - full) / 2;
    const int y = screen.height / 8;
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    dev->FillRect(x, y, full, height, 0.06f, 0.06f, 0.06f);
    dev->FillRect(x, y, int(float(full) * f + 0.5f), height, 0.42f, 0.42f, 0.42f);
    detail::FinishWindowFrame();
}

void RenderModule::SetWarmUpShare(const WarmUpShare& share) {
    impl_->share = share;
    impl_->ForgetWarmedDraws();
}

const WarmUpShare& RenderModule::warmUpShare() const { return impl_->share; }

int RenderModule::warmUpStatesSeen() const { return int(impl_->warmed.size() + impl_->skipped.size()); }

void RenderModule::SealShaderVariants() {
    impl_->ForgetWarmedDraws();
    if (gl::Device* dev = gl::ActiveDevice()) {
        dev->Finish();
        dev->SetVariantsSealed(true);
    }
}

int RenderModule::lateShaderVariants() const {
    const gl::Device* dev = gl::ActiveDevice();
    return dev ? dev->lateVariants() : 0;
}

void RenderModule::UploadMeshes(GameObject& root) {
    gl::Device* dev = gl::ActiveDevice();
    if (!dev) return;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true))
        if (r->mesh && !r->mesh->positions.empty()) dev->Mesh(*r->mesh);
    for (SkinnedMeshRenderer* r : root.GetComponentsInChildren<SkinnedMeshRenderer>(true))
        if (const Mesh* posed = r->skinnedMesh(); posed && !posed->positions.empty()) dev->Mesh(*posed);
}

void RenderModule::OnSceneActivated() {
    impl_->ForgetWarmedDraws();
    if (gl::Device* dev = gl::ActiveDevice()) dev->SetVariantsSealed(false);
}

void RenderModule::DrawFrame(bool present, bool effects) {
    Impl& m = *impl_;
    stats_ = {};
    m.GatherCameras();
    stats_.cameras = int(m.cameras.size());
    gl::Device* dev = gl::ActiveDevice();
    detail::FrameTarget screen;
    if (!dev || !detail::BeginWindowFrame(screen)) {
        m.RunHeadlessEffects(stats_);
        return;
    }
    dev->BeginFrame();
    dev->ResetStateCache();
    PassClock clock(*dev, passTiming, stats_);
    const int shadowSize = QualitySettings::shadowMapSize();
    const GLuint shadowTex = dev->ShadowMap(shadowSize);
    m.ClearScreenWhenNoCamera(*dev, screen);
    m.GatherObjects();

    for (Camera* cam : m.cameras) {
        const Impl::CameraView view = m.SetUpCamera(*cam, screen);
        m.SelectLights(view.eye, view.frustum);
        stats_.lights = std::max(stats_.lights, int(m.lights.size()));
        const Impl::ShadowView shadow = m.PackFrame(view, settings_, shadowSize);
        dev->UploadFrame(m.frame);
        clock.Mark(FrameStats::kClear);
        m.ShadowPass(*dev, shadow, shadowSize, stats_);
        clock.Mark(FrameStats::kShadow);
        m.BindCameraTarget(*dev, view, screen);
        clock.Mark(FrameStats::kClear);
        m.CullAndSort(*dev, view, shadow, settings_.fog);
        m.ScenePass(*dev, shadow, shadowTex, stats_);
        clock.Mark(FrameStats::kScene);
        m.EffectsPass(*dev, view, stats_, effects && (!m.warmingUp || m.Owns(WarmUpPiece::kEffects)));
        clock.Mark(FrameStats::kEffects);
    }

    // The overlays do not change while a warm-up runs: its first frame builds their variants.
    if (!m.warmingUp || (!m.overlayWarmed && m.Owns(WarmUpPiece::kOverlays))) m.OverlayPass(*dev, screen, stats_);
    m.overlayWarmed = m.warmingUp;
    clock.Mark(FrameStats::kOverlay);
    if (!present) return;
    detail::FinishWindowFrame(latePresent && !passTiming);  // timed passes each end on the driver
    clock.Mark(FrameStats::kPresent);
}

}  // namespace ostrel
