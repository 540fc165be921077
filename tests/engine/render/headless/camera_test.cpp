/*
 * Checks the camera's conversions between viewport, world and clip space against each other and
 * against hand-computed trigonometry, then how the main camera is chosen and what size the target
 * has without a window. Each test creates its Harness first and then builds cameras in that engine
 * with MakeCamera, whose fixed lens settings the expected numbers depend on.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"

using namespace ostrel;

namespace {

// The tolerance applies to each axis on its own, not to the distance between the points.
void ExpectNear(Vec3 a, Vec3 b, float eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// The field of view of 65 degrees, the near plane at 0.05 and the 16:9 aspect are repeated as
// literals in the edge test, so a change here must be made there too.
Camera& MakeCamera(Vec3 pos, Vec3 euler) {
    auto& go = GameObject::Create("Camera");
    go.transform().SetPosition(pos);
    go.transform().SetEulerAngles(euler);
    auto& cam = go.AddComponent<Camera>();
    cam.fieldOfView = 65;
    cam.nearClipPlane = 0.05f;
    cam.farClipPlane = 100;
    cam.SetAspect(16.0f / 9.0f);
    return cam;
}

}  // namespace

TEST(Camera, ViewportAndWorldPointsRoundTrip) {
    ostrel::testing::Harness h;
    Camera& cam = MakeCamera({-0.7f, 19.2f, -0.6f}, {29.5f, 2.5f, 0});
    // Besides the centre and two corners, the last point lies outside the 0 to 1 range: the
    // conversion must not clamp points that are off screen.
    const Vec3 cases[] = {{0.5f, 0.5f, 5}, {0, 0, 1},          {1, 1, 3},
                          {0.9f, 0.5f, 5}, {0.1f, 0.8f, 0.2f}, {1.3f, -0.2f, 12}};
    for (Vec3 vp : cases) {
        const Vec3 world = cam.ViewportToWorldPoint(vp);
        ExpectNear(cam.WorldToViewportPoint(world), vp, 1e-3f, "round trip");
        // z is the distance along the view direction.
        EXPECT_NEAR(Vec3::Dot(world - cam.transform().position(), cam.transform().forward()), vp.z, 1e-3f);
    }
    ExpectNear(cam.ViewportToWorldPoint({0.5f, 0.5f, 5}), cam.transform().position() + cam.transform().forward() * 5,
               1e-4f, "centre");
}

TEST(Camera, ViewportPointsAgreeWithTheGpuProjection) {
    ostrel::testing::Harness h;
    Camera& cam = MakeCamera({1, 2, 3}, {10, -40, 0});
    const Mat4 vp = cam.projectionMatrix() * cam.worldToCameraMatrix();
    for (Vec3 p : {Vec3{0.2f, 0.7f, 4}, Vec3{0.95f, 0.05f, 9}, Vec3{0.5f, 0.5f, 30}}) {
        const Vec3 world = cam.ViewportToWorldPoint(p);
        const Vec4 clip = vp * Vec4(world, 1);
        // Dividing by w gives -1 to 1 across the view, and halving plus 0.5 maps that to 0 to 1:
        // 0.9 becomes 0.95.
        EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, p.x, 1e-3f);
        EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, p.y, 1e-3f);
        EXPECT_GT(clip.w, 0) << "in front of the camera";
    }
}

TEST(Camera, RightEdgeOfTheViewIsToTheCamerasRight) {
    ostrel::testing::Harness h;
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    // Looking along +Z: viewport x 1 - 0.1 lies to the right (+X), mid height.
    const Vec3 p = cam.ViewportToWorldPoint({0.9f, 0.5f, 5});
    EXPECT_GT(p.x, 0);
    EXPECT_NEAR(p.y, 0, 1e-5f);
    EXPECT_NEAR(p.z, 5, 1e-5f);
    // Half the view's width at distance 5: tan(32.5°) * 5 is about 3.19 high, times 16/9 about
    // 5.66 wide. Viewport x 0.9 is 0.9 * 2 - 1 = 0.8 of the way from the centre to the edge, so
    // p.x is about 4.53.
    const float halfWidth = std::tan(65.0f * 0.5f * Mathf::Deg2Rad) * (16.0f / 9.0f) * 5;
    EXPECT_NEAR(p.x, 0.8f * halfWidth, 1e-3f);
    const Ray ray = cam.ViewportPointToRay({0.5f, 0.5f, 0});
    ExpectNear(ray.direction, {0, 0, 1}, 1e-5f, "ray");
    // The ray starts on the near plane, 0.05 in front of the camera, and not at the camera's own
    // position.
    EXPECT_NEAR(ray.origin.z, 0.05f, 1e-5f);
}

TEST(Camera, MainIsTheEnabledCameraTaggedMainCamera) {
    ostrel::testing::Harness h;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& other = MakeCamera({}, {});
    EXPECT_EQ(Camera::main(), nullptr) << "untagged cameras are not main";
    Camera& main = MakeCamera({}, {});
    main.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &main);
    // Only one condition is broken at a time and then restored, so each null result has a single
    // cause: the disabled component here, the inactive object next.
    main.enabled = false;
    EXPECT_EQ(Camera::main(), nullptr);
    main.enabled = true;
    main.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    main.gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), &main);
    DestroyImmediate(&main.gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    (void)other;
}

TEST(Camera, HeadlessTargetIsFullHd) {
    ostrel::testing::Harness h;
    Camera& cam = MakeCamera({}, {});
    // Drops the aspect that MakeCamera set by hand, so the ratio checked below comes from the
    // target size, 1920 / 1080.
    cam.ResetAspect();
    EXPECT_EQ(cam.pixelWidth(), 1920);
    EXPECT_EQ(cam.pixelHeight(), 1080);
    EXPECT_NEAR(cam.aspect(), 16.0f / 9.0f, 1e-6f);
}
