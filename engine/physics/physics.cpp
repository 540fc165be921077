/*
 * Answers scene queries by normalising and checking the arguments, bringing the physics world up
 * to date through SyncedWorld, and handing the work to the detail functions with a filter built
 * from the layer mask and trigger choice. Ray queries go through RayClosest or RayAll, the sphere
 * cast through Sweep, and the overlap and check queries through Contacts with a callback that
 * gathers bodies or sets a flag. No state is kept here between calls. Bad input or the absence of
 * a world gives false or an empty list.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/internal/queries.h"

namespace ostrel {

using detail::PhysicsBody;
using detail::PhysicsWorld;
using detail::QueryFilter;

namespace {

// Find may return null, so callers test the result. Syncing here, before the query starts, is what
// lets it see Transforms changed earlier in the frame.
PhysicsWorld* SyncedWorld() {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (w) w->SyncAll();
    return w;
}

QueryFilter MakeFilter(int layerMask, QueryTriggerInteraction triggers) {
    QueryFilter f;
    f.layerMask = layerMask;
    f.hitTriggers = triggers == QueryTriggerInteraction::Collide;
    return f;
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                      QueryTriggerInteraction triggers) {
    // Distances are measured along a unit vector, so a direction of (0, 0, 5) still gives
    // distances in world units. Input is rejected before the sync, which spares that work for a
    // ray that cannot hit.
    Vec3 dir = Vec3::Normalize(direction);
    if (dir == Vec3::Zero() || !Finite(origin) || !Finite(dir)) return false;
    PhysicsWorld* w = SyncedWorld();
    if (!w) return false;
    return detail::RayClosest(*w, origin, dir, maxDistance, MakeFilter(layerMask, triggers), hit);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

// The local hit is filled and dropped; only the yes or no answer leaves the function.
bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    Vec3 dir = Vec3::Normalize(direction);
    if (dir == Vec3::Zero() || !Finite(origin) || !Finite(dir)) return hits;
    PhysicsWorld* w = SyncedWorld();
    if (!w) return hits;
    detail::RayAll(*w, origin, dir, maxDistance, MakeFilter(layerMask, triggers), hits);
    return hits;
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
    Vec3 dir = Vec3::Normalize(direction);
    if (dir == Vec3::Zero() || !Finite(origin) || !(radius > 0)) return false;
    // The sweep needs a finite end point, so the default infinite distance becomes 1.0e5. A NaN
    // distance passes through min unchanged and is refused by the negated comparison below.
    float len = std::min(maxDistance, 1.0e5f);
    if (!(len > 0)) return false;
    PhysicsWorld* w = SyncedWorld();
    if (!w) return false;
    btSphereShape sphere(radius);
    QueryFilter f = MakeFilter(layerMask, triggers);
    detail::SweepResult r = detail::Sweep(*w, sphere, Quat::Identity(), origin, origin + dir * len, f);
    if (!r.hit || !r.body) return false;
    // The sweep reports a fraction of the shortened path: with len 20 and fraction 0.25 the
    // distance is 5.
    hit.distance = r.fraction * len;
    hit.point = r.point;
    hit.normal = r.normal;
    hit.triangleIndex = r.triangle;
    hit.collider = r.body->collider;
    hit.transform = &r.body->collider->transform();
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    PhysicsWorld* w = SyncedWorld();
    if (!w || !(radius > 0) || !Finite(position)) return out;
    btSphereShape sphere(radius);
    std::vector<PhysicsBody*> bodies;
    detail::Contacts(*w, sphere, position, Quat::Identity(), MakeFilter(layerMask, triggers), 0.0f,
                     [&](PhysicsBody& b, float, Vec3) {
                         // One body can be reported for several contacts, so it is added only if
                         // not already in the list.
                         if (std::find(bodies.begin(), bodies.end(), &b) == bodies.end()) bodies.push_back(&b);
                     });
    // Sorting by id makes the result independent of the order in which contacts are reported.
    std::sort(bodies.begin(), bodies.end(), [](const PhysicsBody* a, const PhysicsBody* b) { return a->id < b->id; });
    for (PhysicsBody* b : bodies) out.push_back(b->collider);
    return out;
}

bool Physics::CheckSphere(Vec3 position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = SyncedWorld();
    if (!w || !(radius > 0) || !Finite(position)) return false;
    btSphereShape sphere(radius);
    bool any = false;
    detail::Contacts(*w, sphere, position, Quat::Identity(), MakeFilter(layerMask, triggers), 0.0f,
                     [&](PhysicsBody&, float, Vec3) { any = true; });
    return any;
}

bool Physics::CheckCapsule(Vec3 start, Vec3 end, float radius, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = SyncedWorld();
    if (!w || !(radius > 0) || !Finite(start) || !Finite(end)) return false;
    Vec3 axis = end - start;
    float len = axis.Length();
    // Bullet's capsule stands along Y, so it is turned from up to the segment's direction. Below
    // 1e-6 the direction is undefined and dividing by len could fail, so the capsule stays
    // unrotated.
    Quat rot = len > 1e-6f ? Quat::FromToRotation(Vec3::Up(), axis / len) : Quat::Identity();
    // Bullet takes the height between the hemisphere centres, which is len itself. From (0, 0, 0)
    // to (0, 2, 0) with radius 0.5 the height is 2, the centre (0, 1, 0), and the whole capsule 3
    // tall.
    btCapsuleShape capsule(radius, len);
    bool any = false;
    detail::Contacts(*w, capsule, (start + end) * 0.5f, rot, MakeFilter(layerMask, triggers), 0.0f,
                     [&](PhysicsBody&, float, Vec3) { any = true; });
    return any;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->SyncAll();
}

}  // namespace ostrel
