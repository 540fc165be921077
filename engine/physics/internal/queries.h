// engine/physics/internal/queries.h — ray, sweep and overlap helpers on the Bullet world,
// shared by Physics (engine/physics/physics.cpp) and CharacterController. Internal.
// All helpers take a QueryFilter; none of them syncs the world (callers do).
#pragma once

#include <functional>
#include <vector>

#include "engine/physics/internal/physics_world.h"

namespace ostrel::detail {

struct SweepResult {
    bool hit = false;
    float fraction = 1;
    Vec3 normal;  // facing the moving shape
    Vec3 point;
    PhysicsBody* body = nullptr;
    int triangle = -1;
};

// Nearest ray hit from origin along unit `dir` within maxDistance.
bool RayClosest(PhysicsWorld& w, Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f, RaycastHit& out);
// Every body the ray crosses (nearest hit per body), sorted by distance.
void RayAll(PhysicsWorld& w, Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f,
            std::vector<RaycastHit>& out);
// Nearest hit of a convex shape swept without rotation from `from` to `to` (which differ).
SweepResult Sweep(PhysicsWorld& w, const btConvexShape& shape, Quat rotation, Vec3 from, Vec3 to, const QueryFilter& f);
// Calls fn(body, penetrationDepth, pushNormal) for each contact of `shape` placed at
// (position, rotation) whose distance is below `threshold`; pushNormal moves the shape out.
void Contacts(PhysicsWorld& w, btCollisionShape& shape, Vec3 position, Quat rotation, const QueryFilter& f,
              float threshold, const std::function<void(PhysicsBody&, float, Vec3)>& fn);
// Whether a convex collider's volume contains the point (false for meshes).
bool ContainsPoint(const PhysicsBody& b, Vec3 p);

}  // namespace ostrel::detail
