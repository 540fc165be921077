// engine/physics/box_collider.h — an oriented box: `center` and `size` in the object's space,
// scaled by the transform's lossy scale. Read collider.h first.
#pragma once

#include "engine/physics/collider.h"

namespace ostrel {

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(Vec3 center_, Vec3 size_) : center(center_), size(size_) {}

    // Shape fields: keep them together and in this order (see shapeFields()).
    Vec3 center;
    Vec3 size = Vec3::One();

    void DescribeShape(ColliderShapeDesc& d) const override;

protected:
    ShapeFields shapeFields() const override { return {&center, unsigned(sizeof(Vec3) * 2)}; }
};

}  // namespace ostrel
