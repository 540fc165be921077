/*
 * Keeps a shared list of live cameras in step with enabling and disabling, and converts points
 * between world, view and viewport space. OnEnable adds the camera to the list that main() and
 * allCameras() search; OnDisable and the destructor take it out. No result is cached: matrices and
 * conversions read the transform and lens fields on each call, and the window's size too unless an
 * aspect is fixed.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/render_module.h"
#include "engine/render/render_registry.h"
#include "engine/render/window.h"

namespace ostrel {

Camera::Camera() = default;
// Removes again even if OnDisable already did, so the list cannot keep a pointer to a dead camera.
Camera::~Camera() { detail::LiveCameras().Remove(this); }

void Camera::OnEnable() {
    detail::LiveCameras().Add(this);
    // The renderer module is created with the first camera (it runs image effects headless too).
    if (Engine::exists()) Engine::current().GetOrAddModule<RenderModule>();
}
void Camera::OnDisable() { detail::LiveCameras().Remove(this); }

int Camera::pixelWidth() const {
    int w = 0, h = 0;
    if (GetWindowDrawableSize(w, h)) return w;
    return 1920;
}
int Camera::pixelHeight() const {
    int w = 0, h = 0;
    if (GetWindowDrawableSize(w, h)) return h;
    return 1080;
}

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    const int h = pixelHeight();
    // A zero height would divide by zero, so it falls back to 16:9.
    return h > 0 ? float(pixelWidth()) / float(h) : 16.0f / 9.0f;
}

Mat4 Camera::projectionMatrix() const { return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane); }
Mat4 Camera::worldToCameraMatrix() const { return Mat4::View(transform().position(), transform().rotation()); }
Mat4 Camera::cameraToWorldMatrix() const {
    // Unit scale matches worldToCameraMatrix(), which ignores the object's scale too.
    return Mat4::TRS(transform().position(), transform().rotation(), Vec3::One());
}

Vec3 Camera::ViewportToWorldPoint(Vec3 vp) const {
    // View-space point at depth z: x, y scale with the frustum's half extents at that depth.
    const float halfH = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float halfW = halfH * aspect();
    // With a 60 degree field of view, aspect 16:9 and depth 10, viewport (1, 0.5) gives about
    // (10.26, 0, 10).
    const Vec3 local{(vp.x * 2 - 1) * halfW * vp.z, (vp.y * 2 - 1) * halfH * vp.z, vp.z};
    return transform().position() + transform().rotation() * local;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec3 local = Quat::Inverse(transform().rotation()) * (world - transform().position());
    const float halfH = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float halfW = halfH * aspect();
    // A point level with the eye has no projection; it gets the centre. Points behind keep a
    // negative z and come out mirrored, so check z before using x and y.
    if (std::fabs(local.z) < 1e-6f) return {0.5f, 0.5f, local.z};
    return {local.x / (local.z * halfW) * 0.5f + 0.5f, local.y / (local.z * halfH) * 0.5f + 0.5f, local.z};
}

Ray Camera::ViewportPointToRay(Vec3 vp) const {
    const Vec3 nearPoint = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    // Any greater depth gives the same direction, since both points lie on one line through the
    // eye. The caller's vp.z is ignored.
    const Vec3 farPoint = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane + 1.0f});
    return {nearPoint, Vec3::Normalize(farPoint - nearPoint)};
}
Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : detail::LiveCameras().items) {
        if (!c->isActiveAndEnabled() || c->isDestroying() || !c->gameObject().CompareTag("MainCamera")) continue;
        // The earliest created wins, whatever the list order or depth.
        if (!best || c->creationSeq() < best->creationSeq()) best = c;
    }
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : detail::LiveCameras().items)
        if (c->isActiveAndEnabled() && !c->isDestroying()) out.push_back(c);
    // std::sort is not stable, so creation order settles equal depths.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->creationSeq() < b->creationSeq();
    });
    return out;
}

}  // namespace ostrel
