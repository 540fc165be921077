// engine/physics/capsule_collider.h — a capsule along one local axis (`direction` 0 X, 1 Y, 2 Z):
// `height` is the total length including both hemispheres (a height below 2 × radius makes a
// sphere). The radius scales with the larger of the two other axes, the height with its own
// axis. Read collider.h first.
#pragma once

#include "engine/physics/collider.h"

namespace ostrel {

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(Vec3 center_, float radius_, float height_, int direction_ = 1)
        : center(center_), radius(radius_), height(height_), direction(direction_) {}

    // Shape fields: keep them together and in this order (see shapeFields()).
    Vec3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    void DescribeShape(ColliderShapeDesc& d) const override;

protected:
    ShapeFields shapeFields() const override {
        return {&center, unsigned(sizeof(Vec3) + 2 * sizeof(float) + sizeof(int))};
    }
};

}  // namespace ostrel
