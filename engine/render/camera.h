// engine/render/camera.h — the eye: projection, clearing and the image-effect chain.
// Conventions: left-handed, the camera looks along its transform's +Z; viewport coordinates
// run 0..1 from the bottom-left corner; a viewport or screen point's z is the distance in front
// of the camera along its view direction (world units). fieldOfView is the vertical angle.
// Camera::main() is the first enabled camera on an active object tagged "MainCamera".
// Image effects: every enabled component on the camera's object with hasImageEffect = true
// gets OnRenderImage(src, dst) in component order (see graphics.h); then the UI is drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ostrel {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0, 0, 0, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0;                     // cameras draw in ascending depth
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit per layer
    // With image effects: render the scene into a floating-point target so the first effect sees
    // light brighter than white (for a tonemapping pass); otherwise 8 bits per channel.
    bool allowHDR = false;

    // Width / height; follows the window (headless: 16:9) unless SetAspect fixed it.
    float aspect() const;
    void SetAspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0; }
    // Target size in pixels (the window's drawable size; headless 1920 × 1080).
    int pixelWidth() const;
    int pixelHeight() const;

    Mat4 projectionMatrix() const;     // view → GL clip space
    Mat4 worldToCameraMatrix() const;  // world → view
    Mat4 cameraToWorldMatrix() const;

    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;  // z = depth in front of the camera
    Ray ViewportPointToRay(Vec3 viewport) const;  // from the near plane through the point

    static Camera* main();
    // Enabled cameras on active objects, in drawing order (depth, then creation).
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;

private:
    float aspect_ = 0;  // 0 = follow the target
};

}  // namespace ostrel
