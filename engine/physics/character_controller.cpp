#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/internal/queries.h"

namespace ostrel {

using detail::PhysicsBody;
using detail::PhysicsWorld;
using detail::QueryFilter;
using detail::SweepResult;

namespace {

constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
constexpr float kTiny = 1e-6f;
// How far beyond a contact the walkability probe looks, and from how high.
constexpr float kProbeReach = 0.02f;
constexpr float kProbeLift = 0.05f;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One Move in progress: the capsule's centre and what it touched.
struct Mover {
    PhysicsWorld& world;
    const btConvexShape& shape;
    QueryFilter filter;
    float skin;
    CollisionFlags flags = CollisionFlags::None;
    bool grounded = false;
    Vec3 groundNormal;
    Vec3 groundPoint;

    // Sweeps from p along unit dir up to dist, stopping `skin` short of what it hits (measured
    // along the contact normal). Moves p; returns the hit (if any).
    // The sweep looks `skin` further than the move, so a surface just beyond the end of the
    // move still keeps the gap.
    SweepResult Advance(Vec3& p, Vec3 dir, float dist) {
        float reach = dist + skin;
        SweepResult r = detail::Sweep(world, shape, Quat::Identity(), p, p + dir * reach, filter);
        if (!r.hit) {
            p += dir * dist;
            return r;
        }
        float facing = std::max(-Vec3::Dot(dir, r.normal), 0.1f);
        float travel = std::clamp(r.fraction * reach - skin / facing, 0.0f, dist);
        p += dir * travel;
        return r;
    }

    // Horizontal motion sliding along walls (their horizontal normals: sliding never climbs).
    void Slide(Vec3& p, Vec3 motion) {
        Vec3 remaining = motion;
        Vec3 lastWall;
        for (int i = 0; i < kSlideIterations; ++i) {
            float len = remaining.Length();
            if (len < kTiny) break;
            Vec3 dir = remaining / len;
            Vec3 before = p;
            SweepResult r = Advance(p, dir, len);
            if (!r.hit) break;
            flags = flags | CollisionFlags::Sides;
            Vec3 left = dir * (len - Vec3::Distance(before, p));
            Vec3 wall = Vec3::Normalize({r.normal.x, 0, r.normal.z});
            if (wall == Vec3::Zero()) break;
            float into = Vec3::Dot(left, wall);
            if (into < 0) left -= wall * into;
            // In a corner the next wall pushes back into the previous one: stop there.
            if (i > 0 && Vec3::Dot(left, lastWall) < -kTiny) break;
            if (Vec3::Dot(left, motion) <= kTiny) break;
            remaining = left;
            lastWall = wall;
        }
    }

    // Up by `up` (+ `stepUp`), sideways, then down by `down` plus whatever of the step was used.
    Vec3 Attempt(Vec3 start, float up, float stepUp, Vec3 side, float down) {
        flags = CollisionFlags::None;
        grounded = false;
        Vec3 p = start;
        float lift = up + stepUp;
        float lifted = 0;
        if (lift > kTiny) {
            Vec3 before = p;
            SweepResult r = Advance(p, Vec3::Up(), lift);
            lifted = p.y - before.y;
            if (r.hit && up > 0 && lifted < up) flags = flags | CollisionFlags::Above;
        }
        if (side.SqrLength() > kTiny * kTiny) Slide(p, side);
        float drop = down + std::max(lifted - up, 0.0f);
        if (drop > kTiny) {
            SweepResult r = Advance(p, Vec3::Down(), drop);
            if (r.hit && r.normal.y > 0) {
                flags = flags | CollisionFlags::Below;
                grounded = true;
                groundNormal = r.normal;
                groundPoint = r.point;
            }
        }
        return p;
    }

    // Ground under a contact is walkable when its normal, or the face just beyond the contact
    // (a step's tread rather than its nosing), is within the slope limit.
    bool Walkable(Vec3 centre, float cosLimit) {
        if (groundNormal.y >= cosLimit - 1e-4f) return true;
        Vec3 away = Vec3::Normalize({groundPoint.x - centre.x, 0, groundPoint.z - centre.z});
        Vec3 origin = groundPoint + away * kProbeReach + Vec3::Up() * kProbeLift;
        RaycastHit hit;
        if (!detail::RayClosest(world, origin, Vec3::Down(), kProbeLift * 2, filter, hit)) return false;
        return hit.normal.y >= cosLimit - 1e-4f;
    }

    // Pushes the capsule out of anything it overlaps (after a teleport or moved geometry).
    void Recover(Vec3& p, btCollisionShape& s) {
        for (int i = 0; i < kRecoverIterations; ++i) {
            float deepest = 0;
            Vec3 push;
            detail::Contacts(world, s, p, Quat::Identity(), filter, -1e-4f, [&](PhysicsBody&, float d, Vec3 n) {
                if (d < deepest) {
                    deepest = d;
                    push = n;
                }
            });
            if (deepest >= 0) break;
            p += push * (-deepest + 0.001f);
        }
    }
};

}  // namespace

void CharacterController::DescribeShape(ColliderShapeDesc& d) const {
    d.kind = ColliderShapeDesc::Kind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = 1;
    d.uprightInWorld = true;
}

CollisionFlags CharacterController::Move(Vec3 motion) {
    PhysicsBody* b = body();
    if (!b || !b->inWorld || !isActiveAndEnabled() || isDestroying()) {
        if (!warnedInactive_) {
            Debug::LogWarning("CharacterController.Move called on an inactive controller (" + name() + ")");
            warnedInactive_ = true;
        }
        return CollisionFlags::None;
    }
    if (!Finite(motion)) return CollisionFlags::None;
    PhysicsWorld& w = *b->world;
    w.SyncAll();  // geometry moved this frame, and our own transform if it was teleported
    if (motion.SqrLength() < minMoveDistance * minMoveDistance) {
        velocity_ = Vec3::Zero();
        flags_ = CollisionFlags::None;
        return flags_;
    }

    Mover m{w, *static_cast<const btConvexShape*>(b->activeShape), {}, std::max(skinWidth, 0.001f)};
    m.filter.layerMask = Physics::kAllLayers;
    m.filter.hitTriggers = false;
    m.filter.ignoreBody = b;
    m.filter.ignoreHierarchy = &transform();

    const Vec3 offset = b->shapeOrigin - b->position;  // transform position -> capsule centre
    const Vec3 start = b->shapeOrigin;
    Vec3 c = start;
    bool teleported = !hasLastPosition_ || !(b->position == lastPosition_);
    if (teleported || w.solidSerial() != lastSolidSerial_) m.Recover(c, *b->activeShape);

    Vec3 side{motion.x, 0, motion.z};
    float up = std::max(motion.y, 0.0f);
    float down = std::max(-motion.y, 0.0f);
    bool walking = side.SqrLength() > kTiny * kTiny;
    float step = (walking && isGrounded_) ? std::max(stepOffset, 0.0f) : 0.0f;

    Vec3 end = m.Attempt(c, up, step, side, down);
    if (step > 0 && end.y > c.y + 1e-4f) {
        // Climbed something: keep it only if it was a step no taller than stepOffset (measured
        // from the ground the feet stood on) onto walkable ground.
        float ground = c.y - (b->halfHeight + b->radius) - m.skin;
        float cosLimit = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
        bool ok = m.grounded && m.groundPoint.y - ground <= step + 1e-3f && m.Walkable(end, cosLimit);
        if (!ok) end = m.Attempt(c, up, 0.0f, side, down);
    }

    transform().SetPosition(end - offset);
    w.SyncBody(*b);
    float dt = Time::deltaTime();
    velocity_ = dt > 0 ? (end - start) / dt : Vec3::Zero();
    flags_ = m.flags;
    isGrounded_ = HasFlag(m.flags, CollisionFlags::Below);
    lastPosition_ = b->position;
    hasLastPosition_ = true;
    lastSolidSerial_ = w.solidSerial();
    return flags_;
}

}  // namespace ostrel
