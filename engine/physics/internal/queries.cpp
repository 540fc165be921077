/*
 * Turns Bullet's ray, convex sweep and contact callbacks into engine results. Each query builds a
 * callback on the stack; Bullet first asks its needsCollision, which applies the QueryFilter, then
 * hands the exact hits to addSingleResult. The fraction returned there steers how much farther
 * Bullet searches. The ray callbacks also drop bodies that contain the ray's origin, through
 * ContainsPoint, which reads the pose and sizes stored in PhysicsBody at its last sync. Fractions
 * become distances and normals are turned to face the query last.
 */
#include "engine/physics/internal/queries.h"

#include <algorithm>
#include <cmath>

namespace ostrel::detail {
namespace {

// Rays further than this are clipped; Bullet's broadphase needs finite rays.
constexpr float kMaxRayLength = 1.0e5f;

PhysicsBody* ProxyBody(btBroadphaseProxy* proxy) {
    return PhysicsWorld::BodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
}

// Bullet hands over the normal in world space or in the object's own space, as inWorld tells. Only
// the basis is applied, because a direction must not pick up the object's position.
Vec3 WorldNormal(const btCollisionObject* o, const btVector3& n, bool inWorld) {
    btVector3 wn = inWorld ? n : o->getWorldTransform().getBasis() * n;
    return Vec3::Normalize(PhysicsWorld::FromBt(wn));
}

// The filter runs on broadphase proxies, before any exact shape test, so a rejected body can
// neither be reported nor shorten the ray.
struct RayFilter : btCollisionWorld::RayResultCallback {
    const QueryFilter* filter = nullptr;
    Vec3 origin;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        PhysicsBody* b = ProxyBody(proxy);
        return b && filter->Accept(*b);
    }
};

struct ClosestRay : RayFilter {
    Vec3 normal;
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
        PhysicsBody* b = PhysicsWorld::BodyOf(r.m_collisionObject);
        // Returning the unchanged fraction leaves the ray at its current length, so bodies beyond
        // the skipped one can still be hit.
        if (!b || ContainsPoint(*b, origin)) return m_closestHitFraction;
        // Lowering the fraction clips the rest of the search, so a later report can only replace
        // this hit with one that is no farther.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, inWorld);
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

// Leaves m_closestHitFraction at its starting value, so Bullet keeps testing along the full ray
// instead of stopping at the nearest body.
struct AllRays : RayFilter {
    struct Hit {
        PhysicsBody* body;
        float fraction;
        Vec3 normal;
        int triangle;
    };
    std::vector<Hit> hits;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
        PhysicsBody* b = PhysicsWorld::BodyOf(r.m_collisionObject);
        if (!b || ContainsPoint(*b, origin)) return m_closestHitFraction;
        Hit h{b, float(r.m_hitFraction), WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, inWorld),
              r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1};
        // A mesh can report several triangles on one ray. Reports at 0.6 and then 0.2 for the same
        // body leave a single entry with fraction 0.2 and that triangle's normal and index.
        for (Hit& e : hits)
            if (e.body == b) {
                if (h.fraction < e.fraction) e = h;
                return m_closestHitFraction;
            }
        hits.push_back(h);
        return m_closestHitFraction;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const QueryFilter* filter = nullptr;
    SweepResult result;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        PhysicsBody* b = ProxyBody(proxy);
        return b && filter->Accept(*b);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
        // Narrows the sweep to this hit, so the fields written below end up describing the nearest
        // one.
        m_closestHitFraction = r.m_hitFraction;
        result.hit = true;
        result.fraction = float(r.m_hitFraction);
        result.normal = WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, inWorld);
        result.point = PhysicsWorld::FromBt(r.m_hitPointLocal);  // world space for sweeps
        result.body = PhysicsWorld::BodyOf(r.m_hitCollisionObject);
        result.triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

// Expects a unit `dir`, since the point is rebuilt as origin + dir * distance. A normal pointing
// along the ray, as from the back of a triangle, is flipped: dir (0,0,1) with normal (0,0,1) gives
// (0,0,-1).
void FillHit(RaycastHit& out, PhysicsBody& b, Vec3 origin, Vec3 dir, float distance, Vec3 normal, int triangle) {
    if (Vec3::Dot(normal, dir) > 0) normal = -normal;
    out.point = origin + dir * distance;
    out.normal = normal;
    out.distance = distance;
    out.triangleIndex = triangle;
    out.collider = b.collider;
    out.transform = &b.collider->transform();
}

}  // namespace

bool ContainsPoint(const PhysicsBody& b, Vec3 p) {
    using Kind = ColliderShapeDesc::Kind;
    // Moves the point into the shape's unrotated frame, so the tests below compare plain
    // coordinates. They are strict: a point exactly on the surface counts as outside.
    Vec3 local = Quat::Inverse(b.shapeRotation) * (p - b.shapeOrigin);
    switch (b.desc.kind) {
    case Kind::Box:
        return std::fabs(local.x) < b.halfExtents.x && std::fabs(local.y) < b.halfExtents.y &&
               std::fabs(local.z) < b.halfExtents.z;
    case Kind::Sphere: return local.SqrLength() < b.radius * b.radius;
    case Kind::Capsule: {
        // Finds the nearest point on the capsule's core segment, then tests as for a sphere. With
        // axis 1, halfHeight 1, radius 0.5 and local (0.3, 1.2, 0), along is 1, the offset is
        // (0.3, 0.2, 0) and 0.13 < 0.25 means inside.
        float along = std::clamp(local[b.axis], -b.halfHeight, b.halfHeight);
        Vec3 onAxis;
        onAxis[b.axis] = along;
        return (local - onAxis).SqrLength() < b.radius * b.radius;
    }
    // Other kinds have no inside here, so a ray that starts within a mesh can still hit it.
    default: return false;
    }
}

bool RayClosest(PhysicsWorld& w, Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f, RaycastHit& out) {
    float len = std::min(maxDistance, kMaxRayLength);
    // Written as a negated comparison so that a NaN length is refused along with zero and negative
    // ones.
    if (!(len > 0)) return false;
    ClosestRay cb;
    cb.filter = &f;
    cb.origin = origin;
    Vec3 to = origin + dir * len;
    w.collisionWorld().rayTest(PhysicsWorld::ToBt(origin), PhysicsWorld::ToBt(to), cb);
    if (!cb.m_collisionObject) return false;
    PhysicsBody* b = PhysicsWorld::BodyOf(cb.m_collisionObject);
    if (!b) return false;
    // The fraction is relative to the clipped length, not to maxDistance: an infinite maxDistance
    // with a hit at 0.25 gives 25000.
    FillHit(out, *b, origin, dir, float(cb.m_closestHitFraction) * len, cb.normal, cb.triangle);
    return true;
}

void RayAll(PhysicsWorld& w, Vec3 origin, Vec3 dir, float maxDistance, const QueryFilter& f,
            std::vector<RaycastHit>& out) {
    // Cleared before the length check, so a refused ray leaves no results from an earlier call.
    out.clear();
    float len = std::min(maxDistance, kMaxRayLength);
    if (!(len > 0)) return;
    AllRays cb;
    cb.filter = &f;
    cb.origin = origin;
    Vec3 to = origin + dir * len;
    w.collisionWorld().rayTest(PhysicsWorld::ToBt(origin), PhysicsWorld::ToBt(to), cb);
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const AllRays::Hit& a, const AllRays::Hit& b) { return a.fraction < b.fraction; });
    for (const auto& h : cb.hits) {
        RaycastHit hit;
        FillHit(hit, *h.body, origin, dir, h.fraction * len, h.normal, h.triangle);
        out.push_back(hit);
    }
}

SweepResult Sweep(PhysicsWorld& w, const btConvexShape& shape, Quat rotation, Vec3 from, Vec3 to,
                  const QueryFilter& f) {
    SweepCallback cb;
    cb.filter = &f;
    w.collisionWorld().convexSweepTest(&shape, PhysicsWorld::ToBt(from, rotation), PhysicsWorld::ToBt(to, rotation),
                                       cb);
    if (cb.result.hit) {
        Vec3 motion = to - from;
        // Turns the normal against the motion: moving by (0,-1,0) with normal (0,-1,0) yields
        // (0,1,0).
        if (Vec3::Dot(cb.result.normal, motion) > 0) cb.result.normal = -cb.result.normal;
    }
    return cb.result;
}

// The probe is a temporary object that is not added to the world. `fn` runs inside contactTest,
// and can be called more than once for one body, once per contact point.
void Contacts(PhysicsWorld& w, btCollisionShape& shape, Vec3 position, Quat rotation, const QueryFilter& f,
              float threshold, const std::function<void(PhysicsBody&, float, Vec3)>& fn) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(PhysicsWorld::ToBt(position, rotation));
    struct Callback : btCollisionWorld::ContactResultCallback {
        const QueryFilter* filter;
        const btCollisionObject* probe;
        float threshold;
        const std::function<void(PhysicsBody&, float, Vec3)>* fn;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            PhysicsBody* b = ProxyBody(proxy);
            return b && filter->Accept(*b);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // Signed distance: negative when the shapes overlap, positive across a gap.
            float d = float(cp.getDistance());
            if (d >= threshold) return 0;
            // The probe may come as either object of the pair. Bullet's normal points from B
            // towards A, so it pushes the probe out as it stands when the probe is A and must be
            // negated when it is B.
            bool probeIsA = w0->getCollisionObject() == probe;
            const btCollisionObject* other = probeIsA ? w1->getCollisionObject() : w0->getCollisionObject();
            PhysicsBody* b = PhysicsWorld::BodyOf(other);
            if (!b) return 0;
            Vec3 n = PhysicsWorld::FromBt(cp.m_normalWorldOnB);
            (*fn)(*b, d, probeIsA ? n : -n);
            return 0;
        }
    } cb;
    cb.filter = &f;
    cb.probe = &probe;
    cb.threshold = threshold;
    cb.fn = &fn;
    // Bullet's own limit is kept at zero or above, and the check in addSingleResult applies the
    // exact one. With threshold -0.01, a contact at -0.005 passes here but is dropped there.
    cb.m_closestDistanceThreshold = std::max(threshold, 0.0f);
    w.collisionWorld().contactTest(&probe, cb);
}

}  // namespace ostrel::detail
