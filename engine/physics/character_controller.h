// engine/physics/character_controller.h — a kinematic character: an upright capsule moved only
// by Move(motion). Each Move runs an up pass (the upward part of the motion plus `stepOffset`
// when walking on ground), a side pass that slides along walls, and a down pass that lands on
// ground; climbing onto something too steep for `slopeLimit` is undone. The capsule keeps
// `skinWidth` of air between itself and solid colliders, passes through triggers, and counts as
// a collider for triggers (with its object's tag). Teleporting the Transform is respected by the
// next Move. Decisions are in engine/physics/README.md. Read Move first.
#pragma once

#include <cstdint>

#include "engine/physics/collider.h"

namespace ostrel {

enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(uint8_t(a) | uint8_t(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(uint8_t(a) & uint8_t(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags f) { return (set & f) != CollisionFlags::None; }

class CharacterController : public Collider {
public:
    CharacterController() = default;

    // Shape fields: keep them together and in this order (see shapeFields()).
    float height = 2.0f;  // total, including both hemispheres
    float radius = 0.5f;
    Vec3 center;               // capsule centre in the object's space
    float stepOffset = 0.3f;   // tallest step walked onto
    float slopeLimit = 45.0f;  // degrees; steeper ground cannot be climbed
    float skinWidth = 0.08f;   // air kept between the capsule and solid colliders
    float minMoveDistance = 0.001f;

    // Moves by `motion` (world units), sliding along walls and stepping up small steps.
    CollisionFlags Move(Vec3 motion);

    bool isGrounded() const { return isGrounded_; }
    // Actual displacement of the last Move divided by the time step.
    Vec3 velocity() const { return velocity_; }
    CollisionFlags collisionFlags() const { return flags_; }

    void DescribeShape(ColliderShapeDesc& d) const override;

protected:
    ShapeFields shapeFields() const override { return {&height, unsigned(2 * sizeof(float) + sizeof(Vec3))}; }

private:
    bool isGrounded_ = false;
    bool warnedInactive_ = false;
    Vec3 velocity_;
    CollisionFlags flags_ = CollisionFlags::None;
    Vec3 lastPosition_;
    bool hasLastPosition_ = false;
    uint64_t lastSolidSerial_ = 0;
};

}  // namespace ostrel
