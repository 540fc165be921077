/*
 * Ties a collider's life to the physics world and tells that world what shape to build. Enabling
 * registers the collider and gives it a body_, disabling or destruction hands it back, and a null
 * body_ marks a collider as unregistered. The DescribeShape overrides only copy unscaled values;
 * PhysicsWorld applies the scale when it syncs.
 */
#include "engine/physics/collider.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/internal/physics_world.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh.h"

namespace ostrel {

using detail::PhysicsWorld;

Collider::~Collider() {
    if (body_) body_->world->Unregister(*this);
}

void Collider::OnEnable() {
    if (body_) return;
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->Register(*this);
}

void Collider::OnDisable() {
    if (body_) body_->world->Unregister(*this);
}

Bounds Collider::bounds() const {
    if (!body_ || !body_->inWorld) return {transform().position(), Vec3::Zero()};
    // Picks up changes made since the last step, so the box matches the current transform.
    body_->world->SyncBody(*body_);
    btVector3 mn, mx;
    body_->activeShape->getAabb(body_->object.getWorldTransform(), mn, mx);
    return Bounds::FromMinMax(PhysicsWorld::FromBt(mn), PhysicsWorld::FromBt(mx));
}

void BoxCollider::DescribeShape(ColliderShapeDesc& d) const {
    d.kind = ColliderShapeDesc::Kind::Box;
    d.center = center;
    d.size = size;
}

void SphereCollider::DescribeShape(ColliderShapeDesc& d) const {
    d.kind = ColliderShapeDesc::Kind::Sphere;
    d.center = center;
    d.radius = radius;
}

void CapsuleCollider::DescribeShape(ColliderShapeDesc& d) const {
    d.kind = ColliderShapeDesc::Kind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
}

void MeshCollider::DescribeShape(ColliderShapeDesc& d) const {
    d.kind = convex ? ColliderShapeDesc::Kind::ConvexMesh : ColliderShapeDesc::Kind::Mesh;
    d.mesh = sharedMesh.get();
    // A new version makes the description differ even though the mesh pointer is the same.
    d.meshVersion = sharedMesh ? sharedMesh->version() : 0;
}

}  // namespace ostrel
