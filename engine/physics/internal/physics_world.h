// engine/physics/internal/physics_world.h — the Bullet collision world behind the colliders.
// Internal to engine/physics (includes Bullet): game code never includes it.
// PhysicsWorld is an EngineModule created by the first collider. It owns one PhysicsBody per
// enabled collider (btCollisionObject + shape), brings bodies up to date with their Transforms
// (SyncAll: the colliders under the transforms that changed since the last sync, found from the
// engine's list of changed transforms, plus every collider whose shape fields changed, rebuilding
// only what changed), and after each fixed step detects trigger overlaps and calls OnTriggerEnter/Exit.
// Trigger pairs come from the broadphase (only trigger-vs-solid pairs are kept); the exact test
// of a pair is cached until one of its two bodies changes. Read FixedStep and SyncBody first.
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace ostrel {
class Mesh;
class MeshCollider;
}  // namespace ostrel

namespace ostrel::detail {

class PhysicsWorld;

// Triangles of one Mesh version, shared by every MeshCollider drawing on it.
struct MeshShapeData {
    std::weak_ptr<Mesh> source;
    uint64_t version = 0;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

// One level of a collider's transform chain as last synced: the transform and its change count.
struct TransformLevel {
    const Transform* t = nullptr;
    uint32_t changeCount = 0;
};

struct PhysicsBody {
    PhysicsWorld* world = nullptr;
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's, fixed for its life
    uint32_t id = 0;
    uint32_t index = 0;  // position in PhysicsWorld::bodies_ and slots_
    bool isController = false;
    bool trigger = false;
    bool inWorld = false;

    // Destroyed bottom-up: a scaled wrapper (shape) goes before the shared tree it wraps.
    std::shared_ptr<MeshShapeData> mesh;  // shared triangle tree
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;  // owned: primitives, scaled mesh wrapper, hull
    btCollisionShape* activeShape = nullptr;  // what the object uses

    ColliderShapeDesc desc;
    bool descValid = false;
    Vec3 scale = Vec3::One();
    Vec3 position;  // transform's world pose at the last sync
    Quat rotation;
    Vec3 shapeOrigin;  // world centre of the shape
    Quat shapeRotation;

    // Scaled shape facts for the "ray starts inside" rule and the controller.
    Vec3 halfExtents;
    float radius = 0;
    float halfHeight = 0;  // capsule: half of the cylinder part
    int axis = 1;

    uint64_t changeSerial = 0;  // world serial of the last change of pose or shape
};

// What a sync compares for one body, kept in a dense array apart from the bodies so the pass
// over every collider at a sync stays in cache: the collider's shape fields as last built (they
// are plain members, so they are compared), its trigger flag and mesh version, and whether a
// transform of its chain changed since (set from the engine's list of changed transforms).
struct SyncSlot {
    PhysicsBody* body = nullptr;
    Collider* collider = nullptr;
    const unsigned char* shapeBytes = nullptr;  // the collider's shape fields
    unsigned shapeSize = 0;
    unsigned char shapeCopy[32] = {};  // as last built
    const MeshCollider* meshCollider = nullptr;
    uint64_t meshVersion = 0;
    bool trigger = false;
    bool valid = false;
    bool moved = false;  // a transform of its chain changed since the last sync
};

// The change count of every Transform from the collider's up to the root at the last sync: tells
// a direct SyncBody (a Move, an enable) whether the pose changed. Read only when a body syncs.
struct SyncChain {
    static constexpr int kMaxChain = 8;
    int depth = -1;  // -1: unknown or deeper than kMaxChain (the pose is then recomputed)
    TransformLevel chain[kMaxChain];
};

// A filter shared by rays, sweeps and overlap tests.
struct QueryFilter {
    int layerMask = Physics::kAllLayers;
    bool hitTriggers = false;
    const PhysicsBody* ignoreBody = nullptr;
    const Transform* ignoreHierarchy = nullptr;  // colliders on this object or below it
    bool Accept(const PhysicsBody& b) const;
};

class PhysicsWorld final : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The current engine's world, or null when no collider was ever enabled.
    static PhysicsWorld* Find();
    // The current engine's world, created when missing; null without an engine.
    static PhysicsWorld* Get();

    int order() const override { return 0; }
    void FixedStep() override;
    void OnComponentDestroyed(Component& c) override;

    void Register(Collider& c);
    void Unregister(Collider& c);

    // Brings every body up to date; returns nothing, cheap when nothing moved.
    void SyncAll();
    // Brings one body up to date; true when its pose or shape changed.
    bool SyncBody(PhysicsBody& b);

    btCollisionWorld& collisionWorld() { return world_; }
    uint64_t solidSerial() const { return solidSerial_; }
    size_t bodyCount() const { return bodies_.size(); }

    static PhysicsBody* BodyOf(const btCollisionObject* o) {
        return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
    }
    // In the world and not being destroyed.
    static bool Live(const PhysicsBody& b);

    static btTransform ToBt(Vec3 p, Quat q);
    static btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
    static Vec3 FromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }

private:
    struct Contact {
        uint64_t key;  // trigger id << 32 | other id
        PhysicsBody* trigger;
        PhysicsBody* other;
        bool operator<(const Contact& o) const { return key < o.key; }
    };
    struct TriggerEvent {
        Ref<Collider> trigger;
        Ref<Collider> other;
        bool enter;
    };
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    void RebuildShape(PhysicsBody& b, const ColliderShapeDesc& d, Vec3 scale);
    void AddToWorld(PhysicsBody& b);
    void RemoveFromWorld(PhysicsBody& b);
    void PurgeContacts(const PhysicsBody& b);
    void MarkMovedBodies();
    void MarkMoved(const Transform& t);
    static bool ChainMatches(const SyncChain& s, const Transform* t);
    static bool SlotChanged(const SyncSlot& s);
    static void SnapshotChain(SyncChain& s, const Transform* t);
    bool TestOverlap(PhysicsBody& trigger, PhysicsBody& other);
    std::shared_ptr<MeshShapeData> MeshShapeFor(const std::shared_ptr<Mesh>& mesh);
    void DispatchEvents();

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    PairFilter pairFilter_;

    std::vector<PhysicsBody*> bodies_;  // owned
    std::vector<SyncSlot> slots_;       // same order as bodies_
    std::vector<SyncChain> chains_;     // same order as bodies_
    // The bodies of the colliders on each transform that carries one.
    using BodiesOn = std::unordered_map<const Transform*, std::vector<PhysicsBody*>>;
    BodiesOn bodiesOn_;
    // Kept for the next colliders enabled (floors switched on and off re-register theirs every
    // floor): bodies of disabled colliders, constructed afresh, and map entries with their lists.
    std::vector<PhysicsBody*> spareBodies_;  // owned
    std::vector<BodiesOn::node_type> spareEntries_;
    uint32_t nextId_ = 1;
    uint64_t serial_ = 0;
    uint64_t solidSerial_ = 0;

    std::vector<Contact> contacts_;  // overlaps after the last step, sorted
    std::vector<Contact> next_;
    std::vector<TriggerEvent> events_;
    std::vector<Ref<Component>> receivers_;
    bool dispatching_ = false;

    std::unordered_map<const Mesh*, std::shared_ptr<MeshShapeData>> meshCache_;
};

}  // namespace ostrel::detail
