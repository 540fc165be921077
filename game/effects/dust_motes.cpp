// game/effects/dust_motes.cpp — drifting, beam-lit dust.
#include "game/effects/dust_motes.h"

#include <cmath>
#include <memory>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "game/effects/flashlight_cntrl.h"

namespace kelvane {

using namespace ostrel;

namespace {

// A soft round speck: bright centre falling smoothly to nothing at the edge.
const MaterialPtr& DustMaterial() {
    // Built on the first call and then shared by every dust cloud.
    static const MaterialPtr material = [] {
        auto tex = std::make_shared<Texture2D>(32, 32);
        tex->name = "DustMote";
        tex->wrap = TextureWrap::Clamp;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Texel centres map symmetrically to -1..1: x = 0 gives -0.96875 and x = 31 gives
                // 0.96875.
                float dx = (float(x) + 0.5f) / 16.0f - 1.0f, dy = (float(y) + 0.5f) / 16.0f - 1.0f;
                float r = std::sqrt(dx * dx + dy * dy);
                float a = Mathf::Clamp01(1.0f - r);
                // Squaring softens the rim: halfway out, 0.5 becomes 0.25. The corners lie beyond
                // radius 1, so the clamp leaves them fully transparent.
                tex->SetPixel(x, y, {1, 1, 1, a * a});
            }
        auto m = std::make_shared<Material>("Ostrel/UnlitTransparent");
        m->name = "DustMotes";
        m->SetMainTexture(tex);
        m->SetInt("_Cull", 0);
        return m;
    }();
    return material;
}

}  // namespace

float DustMotes::Next() {
    // The unsigned product wraps modulo 2^32 by design. The low bits of such a generator repeat
    // quickly, so the next line drops eight; the 24 left fit a float exactly and keep the result
    // below 1.
    state_ = state_ * 1664525u + 1013904223u;
    return float(state_ >> 8) * (1.0f / 16777216.0f);
}

float DustMotes::BeamLight(Vec3 point) {
    FlashlightCntrl* fl = FlashlightCntrl::Instance.get();
    if (!fl || !fl->isActiveAndEnabled()) return 0;
    Light* light = fl->GetComponent<Light>();
    if (!light || !light->enabled || light->range <= 0) return 0;
    Transform& t = fl->transform();
    Vec3 d = point - t.position();
    float dist = d.Length();
    // Too close, the division below has no usable direction; past the range there is no light.
    if (dist < 1e-4f || dist > light->range) return 0;
    float cosAngle = Vec3::Dot(d / dist, t.forward());
    // spotAngle spans the whole cone, so half of it is measured from the axis. With 60 degrees and
    // softness 0.5, light is full within 15 degrees and gone at 30; a mote at 20 degrees gets
    // (0.940 - 0.866) / (0.966 - 0.866), about 0.74.
    float half = 0.5f * light->spotAngle * Mathf::Deg2Rad;
    float outer = std::cos(half), inner = std::cos(half * (1.0f - Mathf::Clamp01(light->spotSoftness)));
    if (cosAngle <= outer) return 0;
    // Softness 0 makes inner equal outer; the test then gives a hard edge instead of dividing by
    // zero.
    float cone = inner > outer ? Mathf::Clamp01((cosAngle - outer) / (inner - outer)) : 1.0f;
    float fall = 1.0f - dist / light->range;
    // The ratio to the unflickered intensity makes the dust dim along with a flickering beam.
    float full = fl->originalIntensity() > 0 ? light->intensity / fl->originalIntensity() : 1.0f;
    return Mathf::Clamp01(cone * fall * fall * full);
}

// Each axis wraps on its own. With the centre at 0 and a half extent of 1.1, a mote at 1.15 has
// rel = fmod(2.25, 2.2) = 0.05 and comes back at -1.05.
void DustMotes::Wrap(Mote& m, Vec3 centre) {
    for (int axis = 0; axis < 3; ++axis) {
        float lo = centre[axis] - halfExtents[axis], hi = centre[axis] + halfExtents[axis];
        float span = hi - lo;
        // A flat axis has no width to wrap in, and fmod by zero would give NaN.
        if (span <= 0) continue;
        if (m.position[axis] < lo || m.position[axis] > hi) {
            float rel = std::fmod(m.position[axis] - lo, span);
            // fmod keeps the sign of its first argument, so a mote below lo needs one span added.
            if (rel < 0) rel += span;
            // Far outside (a teleport, a fast turn of the anchor): scatter anew.
            if (std::fabs(m.position[axis] - centre[axis]) > 2 * halfExtents[axis]) rel = Next() * span;
            m.position[axis] = lo + rel;
        }
    }
}

void DustMotes::Start() {
    state_ = seed ? seed : 1;
    const Vec3 c = transform().position();
    motes_.resize(size_t(std::max(count, 0)));
    for (auto& m : motes_) {
        // Braced initialisers run left to right, so the draws fall in a fixed order and one seed
        // gives the same starting cloud.
        m.position = c + Vec3{(Next() * 2 - 1) * halfExtents.x, (Next() * 2 - 1) * halfExtents.y,
                              (Next() * 2 - 1) * halfExtents.z};
        // Halving y before normalising makes the drift mostly sideways.
        Vec3 dir = Vec3::Normalize(Vec3{Next() * 2 - 1, (Next() * 2 - 1) * 0.5f, Next() * 2 - 1});
        m.velocity = dir * (driftSpeed * (0.4f + 0.8f * Next()));
        m.phase = Next() * 6.2831853f;
        m.size = 0.6f + 0.8f * Next();
    }
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "DustMotes";
    const size_t n = motes_.size();
    // Four vertices per mote, in mote order. LateUpdate rewrites only positions and colours, so
    // the arrays must keep this size; uvs and indices are set once here.
    mesh_->positions.assign(n * 4, Vec3{});
    mesh_->normals.assign(n * 4, Vec3{0, 0, -1});
    mesh_->colors.assign(n * 4, Color::Clear());
    mesh_->uvs.resize(n * 4);
    mesh_->subMeshes.assign(1, {});
    auto& idx = mesh_->subMeshes[0];
    idx.reserve(n * 6);
    for (size_t i = 0; i < n; ++i) {
        uint32_t b = uint32_t(i * 4);
        mesh_->uvs[b] = {0, 0};
        mesh_->uvs[b + 1] = {0, 1};
        mesh_->uvs[b + 2] = {1, 1};
        mesh_->uvs[b + 3] = {1, 0};
        // Two triangles share the diagonal b to b + 2: mote 1 has b = 4 and gives 4, 5, 6 and 4,
        // 6, 7.
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    renderer_ = GetComponent<MeshRenderer>();
    if (!renderer_) renderer_ = &gameObject().AddComponent<MeshRenderer>();
    renderer_->mesh = mesh_;
    renderer_->SetSharedMaterial(DustMaterial());
    renderer_->castShadows = false;
    renderer_->receiveShadows = false;
}

void DustMotes::LateUpdate() {
    // The mesh exists only once Start has run.
    if (!mesh_) return;
    const float dt = Time::deltaTime();
    const float t = Time::time();
    const Vec3 centre = transform().position();
    Camera* cam = Camera::main();
    Vec3 right{1, 0, 0}, up{0, 1, 0};
    if (cam) {
        right = cam->transform().right();
        up = cam->transform().up();
    }
    // Motes live in world space but the vertices are relative to this object, so its rotation and
    // position are taken out again. The cloud therefore does not turn with its anchor.
    const Quat inv = Quat::Inverse(transform().rotation());
    for (size_t i = 0; i < motes_.size(); ++i) {
        Mote& m = motes_[i];
        // A slow wander plus a lazy sideways sway, as air currents do.
        Vec3 sway{std::sin(t * 0.7f + m.phase), std::sin(t * 0.45f + m.phase * 1.7f) * 0.5f,
                  std::cos(t * 0.6f + m.phase)};
        m.position += (m.velocity + sway * (driftSpeed * 0.35f)) * dt;
        Wrap(m, centre);
        // Sampled after the wrap, so a mote that has just changed sides takes the light of its new
        // place.
        const float light = BeamLight(m.position);
        // Swings between 0.5 and 1, so twinkling never raises alpha above maxAlpha.
        const float twinkle = 0.75f + 0.25f * std::sin(t * 2.3f + m.phase * 3.0f);
        Color c = color;
        c.a = maxAlpha * light * twinkle;
        const float s = moteSize * m.size;
        const Vec3 p = inv * (m.position - centre);
        const Vec3 r = inv * (right * s), u = inv * (up * s);
        const size_t b = i * 4;
        // The corner order must match the uvs set in Start: lower left, upper left, upper right,
        // lower right.
        mesh_->positions[b] = p - r - u;
        mesh_->positions[b + 1] = p - r + u;
        mesh_->positions[b + 2] = p + r + u;
        mesh_->positions[b + 3] = p + r - u;
        for (int k = 0; k < 4; ++k) mesh_->colors[b + size_t(k)] = c;
    }
    mesh_->MarkDirty();
}

}  // namespace kelvane
