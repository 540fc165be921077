// engine/physics/collider.h — the base of every collision shape attached to a GameObject.
// A collider takes part in the physics world while it is enabled and its object is active;
// it follows its Transform (position, rotation, lossy scale) at every physics step and before
// every query. A trigger (`isTrigger`) is never hit by queries or character controllers; it
// reports solid colliders entering and leaving it through OnTriggerEnter / OnTriggerExit on the
// components of its own object. The Bullet side lives in engine/physics/internal (never included
// by game code). Read ColliderShapeDesc, then physics_world.cpp.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ostrel {

class Mesh;
namespace detail {
struct PhysicsBody;
class PhysicsWorld;
}  // namespace detail

// What a collider looks like in its own (unscaled) space. The world rebuilds the Bullet shape
// whenever this or the lossy scale changes.
struct ColliderShapeDesc {
    enum class Kind : uint8_t { Box, Sphere, Capsule, Mesh, ConvexMesh };
    Kind kind = Kind::Box;
    Vec3 center;
    Vec3 size;                    // box
    float radius = 0;             // sphere, capsule
    float height = 0;             // capsule: total height including both caps
    int direction = 1;            // capsule axis: 0 X, 1 Y, 2 Z
    bool uprightInWorld = false;  // capsule stays along world Y whatever the rotation
    const Mesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    bool operator==(const ColliderShapeDesc&) const = default;
};

class Collider : public Component {
public:
    Collider() = default;
    ~Collider() override;

    // Triggers report overlaps instead of blocking; queries and controllers pass through them.
    bool isTrigger = false;

    // World-space axis-aligned bounds (empty at the object's position while not in the world).
    Bounds bounds() const;
    // Whether this collider is registered with the world (enabled, on an active object).
    bool isInWorld() const { return body_ != nullptr; }

    // Register with / leave the world. A subclass overriding them must call these.
    void OnEnable() override;
    void OnDisable() override;

    virtual void DescribeShape(ColliderShapeDesc& desc) const = 0;

protected:
    // The contiguous fields that define the shape (compared byte-wise at every sync, so an
    // unchanged collider costs no DescribeShape call). At most 32 bytes.
    struct ShapeFields {
        const void* data;
        unsigned size;
    };
    virtual ShapeFields shapeFields() const = 0;
    detail::PhysicsBody* body() const { return body_; }

private:
    friend class detail::PhysicsWorld;
    detail::PhysicsBody* body_ = nullptr;
};

}  // namespace ostrel
