// engine/physics/sphere_collider.h — a sphere: `center` and `radius` in the object's space; the
// radius is scaled by the largest axis of the lossy scale. Read collider.h first.
#pragma once

#include "engine/physics/collider.h"

namespace ostrel {

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    SphereCollider(Vec3 center_, float radius_) : center(center_), radius(radius_) {}

    // Shape fields: keep them together and in this order (see shapeFields()).
    Vec3 center;
    float radius = 0.5f;

    void DescribeShape(ColliderShapeDesc& d) const override;

protected:
    ShapeFields shapeFields() const override { return {&center, unsigned(sizeof(Vec3) + sizeof(float))}; }
};

}  // namespace ostrel
