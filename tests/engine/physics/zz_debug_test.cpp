/*
 * Walks a player with a 0.3 step offset into a 0.45-high box and prints its position, grounding
 * and collision flags, asserting nothing.
 */
#include <cstdio>
#include "physics_fixtures.h"
using namespace physics_test;
TEST(Debug, Box045) {
    ostrel::testing::Harness h(OneStepPerFrame());
    AddBox({0, -0.5f, 0}, {10, 1, 30}, {}, "Floor");
    AddBox({0, 0.45f * 0.5f, 5.0f}, {10, 0.45f, 6}, {}, "Obstacle");
    auto& cc = AddPlayer({0, 1.1f, 0});
    auto* w = cc.GetComponent<Walker>();
    w->direction = Vec3::Forward();
    // Contact is expected near z = 2.0 − 0.5 = 1.5.
    for (int i = 0; i < 150; ++i) { h.Step(1); Vec3 p = cc.transform().position(); if (p.z > 1.2f) std::printf("%d z=%.4f y=%.4f g=%d f=%d\n", i, p.z, p.y, cc.isGrounded(), int(cc.collisionFlags())); if (p.y > 1.2f) break; }
}
