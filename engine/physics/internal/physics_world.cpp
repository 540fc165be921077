/*
 * Mirrors enabled colliders into a Bullet collision world and turns trigger overlaps into enter
 * and exit callbacks. Register gives a collider a body, a slot and a chain at one shared index in
 * three parallel arrays, which Unregister keeps dense. SyncBody compares shape and transform chain
 * with the last snapshot, then rebuilds or moves the Bullet object if they differ. FixedStep syncs
 * all bodies, tests the trigger pairs, compares them with the previous step's and dispatches the
 * differences.
 */
#include "engine/physics/internal/physics_world.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/physics/character_controller.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh.h"

namespace ostrel::detail {
namespace {

constexpr float kMinExtent = 1e-4f;

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Constant sizes let the compiler compare in registers instead of calling memcmp.
bool SameBytes(const unsigned char* a, const unsigned char* b, unsigned n) {
    switch (n) {
    case 16: return std::memcmp(a, b, 16) == 0;
    case 17: return std::memcmp(a, b, 17) == 0;
    case 20: return std::memcmp(a, b, 20) == 0;
    case 24: return std::memcmp(a, b, 24) == 0;
    default: return std::memcmp(a, b, n) == 0;
    }
}

bool SameLevel(const TransformLevel& l, const Transform* t) { return l.t == t && l.changeCount == t->changeCount(); }

}  // namespace

bool QueryFilter::Accept(const PhysicsBody& b) const {
    if (&b == ignoreBody || !PhysicsWorld::Live(b)) return false;
    if (b.trigger && !hitTriggers) return false;
    const GameObject& go = b.collider->gameObject();
    if (!LayerMask(layerMask).Contains(go.layer())) return false;
    // CharacterController::Move passes its own transform here, so colliders parented under the
    // character do not block it.
    if (ignoreHierarchy && go.transform().IsChildOf(*ignoreHierarchy)) return false;
    return true;
}

// --- world ---

PhysicsWorld::PhysicsWorld() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
    world_.setForceUpdateAllAabbs(false);
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter_);
    bodies_.reserve(256);
    slots_.reserve(256);
    chains_.reserve(256);
    // Overlaps of triggers: a step with more at once than ever before would grow the lists.
    contacts_.reserve(256);
    next_.reserve(256);
    contacts_.reserve(64);
    next_.reserve(64);
    events_.reserve(32);
    receivers_.reserve(32);
    // Colliders are synced from the transforms that changed, not by polling every chain.
    Transform::WatchChanges(true);
}

PhysicsWorld::~PhysicsWorld() {
    Transform::WatchChanges(false);
    // Objects leave the Bullet world before they are deleted. Clearing body_ makes a later
    // ~Collider or OnDisable skip the world, which no longer exists by then.
    for (PhysicsBody* b : bodies_) {
        if (b->inWorld) world_.removeCollisionObject(&b->object);
        if (b->collider) b->collider->body_ = nullptr;
        delete b;
    }
    bodies_.clear();
    for (PhysicsBody* b : spareBodies_) delete b;
    spareBodies_.clear();
}

PhysicsWorld* PhysicsWorld::Find() {
    if (!Engine::exists()) return nullptr;
    return Engine::current().FindModule<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Get() {
    if (!Engine::exists()) return nullptr;
    return &Engine::current().GetOrAddModule<PhysicsWorld>();
}

bool PhysicsWorld::Live(const PhysicsBody& b) {
    return b.inWorld && b.collider && !b.collider->isDestroying() && !b.collider->gameObject().isDestroying();
}

btTransform PhysicsWorld::ToBt(Vec3 p, Quat q) {
    // Basis columns from the engine's own rotation so both sides agree on handedness.
    Vec3 cx = q * Vec3::Right(), cy = q * Vec3::Up(), cz = q * Vec3::Forward();
    // btMatrix3x3 takes its elements row by row, so the three axes are interleaved to end up as
    // columns: an X axis of (0, 1, 0) puts its 1 in the second row, first column.
    btMatrix3x3 m(cx.x, cy.x, cz.x, cx.y, cy.y, cz.y, cx.z, cy.z, cz.z);
    return btTransform(m, btVector3(p.x, p.y, p.z));
}

// Bullet asks this before it keeps a broadphase pair. Exactly one side must be a trigger, so two
// solids or two triggers never reach FixedStep, and neither do a trigger and a solid on the same
// object.
bool PhysicsWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = BodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    auto* b = BodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b || a->trigger == b->trigger) return false;
    return &a->collider->gameObject() != &b->collider->gameObject();
}

void PhysicsWorld::Register(Collider& c) {
    if (c.body_) return;
    PhysicsBody* b;
    if (!spareBodies_.empty()) {
        b = spareBodies_.back();
        spareBodies_.pop_back();
    } else {
        b = new PhysicsBody();
    }
    b->world = this;
    b->collider = &c;
    b->id = nextId_++;
    b->index = uint32_t(bodies_.size());
    b->transform = &c.transform();
    b->isController = dynamic_cast<CharacterController*>(&c) != nullptr;
    b->object.setUserPointer(b);
    b->object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    b->object.setActivationState(DISABLE_DEACTIVATION);
    bodies_.push_back(b);
    slots_.emplace_back();
    slots_.back().body = b;
    slots_.back().collider = &c;
    chains_.emplace_back();
    Collider::ShapeFields f = c.shapeFields();
    slots_.back().shapeBytes = static_cast<const unsigned char*>(f.data);
    slots_.back().shapeSize = std::min(f.size, unsigned(sizeof(SyncSlot::shapeCopy)));
    slots_.back().meshCollider = dynamic_cast<const MeshCollider*>(&c);
    auto on = bodiesOn_.find(b->transform);
    if (on == bodiesOn_.end() && !spareEntries_.empty()) {
        BodiesOn::node_type entry = std::move(spareEntries_.back());
        spareEntries_.pop_back();
        entry.key() = b->transform;
        on = bodiesOn_.insert(std::move(entry)).position;
    } else if (on == bodiesOn_.end()) {
        on = bodiesOn_.try_emplace(b->transform).first;
    }
    on->second.push_back(b);
    c.body_ = b;
    // A fresh body has no valid description yet, so this first sync builds the shape and adds the
    // object to Bullet.
    SyncBody(*b);
}

void PhysicsWorld::Unregister(Collider& c) {
    PhysicsBody* b = c.body_;
    if (!b) return;
    // Both contact lists hold raw body pointers and the body is about to be reused, so they are
    // purged first. The next step therefore reports no exit for a collider disabled inside a
    // trigger; enabled again, it gets a new id and enters afresh.
    PurgeContacts(*b);
    RemoveFromWorld(*b);
    if (auto on = bodiesOn_.find(b->transform); on != bodiesOn_.end()) {
        auto& list = on->second;
        list.erase(std::remove(list.begin(), list.end(), b), list.end());
        if (list.empty()) spareEntries_.push_back(bodiesOn_.extract(on));
    }
    // Swap and pop: removing index 1 of 4 moves the body at 3 into place 1 and rewrites its index.
    // When the body is itself the last, the assignments change nothing.
    uint32_t i = b->index;
    bodies_[i] = bodies_.back();
    slots_[i] = slots_.back();
    chains_[i] = chains_.back();
    bodies_[i]->index = i;
    bodies_.pop_back();
    slots_.pop_back();
    chains_.pop_back();
    c.body_ = nullptr;
    // Built afresh in place (no allocation): a reused body starts as a new one.
    b->~PhysicsBody();
    new (b) PhysicsBody();
    spareBodies_.push_back(b);
}

void PhysicsWorld::OnComponentDestroyed(Component& c) {
    if (auto* col = dynamic_cast<Collider*>(&c)) Unregister(*col);
}

void PhysicsWorld::AddToWorld(PhysicsBody& b) {
    // A body without a shape, such as a mesh collider with no triangles, stays registered but out
    // of Bullet until a later rebuild gives it one.
    if (b.inWorld || !b.activeShape) return;
    b.object.setCollisionShape(b.activeShape);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (b.isController) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    b.object.setCollisionFlags(flags);
    // Groups: every pair passes the group test; the pair filter keeps trigger pairs only.
    world_.addCollisionObject(&b.object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
}

void PhysicsWorld::RemoveFromWorld(PhysicsBody& b) {
    if (!b.inWorld) return;
    world_.removeCollisionObject(&b.object);
    b.inWorld = false;
}

void PhysicsWorld::PurgeContacts(const PhysicsBody& b) {
    auto gone = [&](const Contact& c) { return c.trigger == &b || c.other == &b; };
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(), gone), contacts_.end());
    next_.erase(std::remove_if(next_.begin(), next_.end(), gone), next_.end());
}

// True when every ancestor is the same object with the same change count as at the snapshot. The
// walk must also run out of parents exactly at depth: with two levels stored, a new third ancestor
// leaves t non-null and the pose counts as changed.
bool PhysicsWorld::ChainMatches(const SyncChain& s, const Transform* t) {
    if (s.depth < 0) return false;
    for (int i = 0; i < s.depth; ++i) {
        if (!t || !SameLevel(s.chain[i], t)) return false;
        t = t->parent();
    }
    return t == nullptr;
}

void PhysicsWorld::SnapshotChain(SyncChain& s, const Transform* t) {
    int depth = 0;
    for (; t && depth < SyncChain::kMaxChain; t = t->parent(), ++depth) s.chain[depth] = {t, t->changeCount()};
    // Deeper hierarchies than kMaxChain are recomputed whenever their body syncs.
    s.depth = t ? -1 : depth;
}

void PhysicsWorld::MarkMoved(const Transform& t) {
    if (auto on = bodiesOn_.find(&t); on != bodiesOn_.end())
        for (PhysicsBody* b : on->second) slots_[b->index].moved = true;
    for (const Transform* child : t.children()) MarkMoved(*child);
}

void PhysicsWorld::MarkMovedBodies() {
    // A changed transform moves every collider at or below it.
    const std::vector<Transform*>& changed = Transform::ChangedSinceClear();
    if (changed.empty()) return;
    for (const Transform* t : changed)
        if (t) MarkMoved(*t);
    Transform::ClearChanged();
}

void PhysicsWorld::SyncAll() {
    MarkMovedBodies();
    // Shape fields are plain members, so they are still compared; colliders are scattered on
    // the heap: fetch a few slots ahead.
    constexpr size_t kAhead = 8;
    const size_t n = slots_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            // The vtable pointer and shape fields of the collider.
            const char* c = reinterpret_cast<const char*>(slots_[i + kAhead].collider);
            __builtin_prefetch(c);
            __builtin_prefetch(c + sizeof(Collider));
            __builtin_prefetch(c + sizeof(Collider) + 48);
        }
        SyncSlot& s = slots_[i];
        if (SlotChanged(s)) SyncBody(*s.body);
    }
}

bool PhysicsWorld::SlotChanged(const SyncSlot& s) {
    if (s.moved) return true;
    if (!s.valid || s.trigger != s.collider->isTrigger || !SameBytes(s.shapeBytes, s.shapeCopy, s.shapeSize))
        return true;
    // Editing a mesh in place leaves the collider's own bytes equal, so the mesh version is
    // compared too.
    if (s.meshCollider) {
        const Mesh* m = s.meshCollider->sharedMesh.get();
        if ((m ? m->version() : 0) != s.meshVersion) return true;
    }
    return false;
}

// Brings one body up to date and returns whether anything changed. The pose is checked against the
// chain rather than the moved flag, so bounds() sees transform changes made since the last
// SyncAll.
bool PhysicsWorld::SyncBody(PhysicsBody& b) {
    Collider& c = *b.collider;
    SyncSlot& slot = slots_[b.index];
    ColliderShapeDesc d;
    c.DescribeShape(d);
    bool shapeChanged = !b.descValid || !(d == b.desc) || b.trigger != c.isTrigger;
    SyncChain& chain = chains_[b.index];
    bool poseChanged = !ChainMatches(chain, b.transform);
    // The snapshot is renewed before the early return; otherwise a slot flagged without a real
    // difference would be synced again on every pass.
    std::memcpy(slot.shapeCopy, slot.shapeBytes, slot.shapeSize);
    slot.meshVersion = d.meshVersion;
    slot.trigger = c.isTrigger;
    slot.valid = true;
    slot.moved = false;
    if (!shapeChanged && !poseChanged) return false;

    const Transform& t = *b.transform;
    if (poseChanged) {
        SnapshotChain(chain, b.transform);
        b.position = t.position();
        b.rotation = t.rotation();
        Vec3 s = t.lossyScale();
        // Moving or turning keeps the Bullet shape; a new scale forces a rebuild, because the
        // scale is built into the shape.
        if (!(s == b.scale)) {
            b.scale = s;
            shapeChanged = true;
        }
    }
    if (shapeChanged) RebuildShape(b, d, b.scale);

    // The offset scales with its sign and then rotates: a center of (0, 1, 0) at scale 2 and
    // position (5, 0, 0), unrotated, lands at (5, 2, 0). For an upright capsule the offset still
    // turns with the object though the capsule does not.
    Vec3 local = Vec3::Scale(b.desc.center, b.scale);
    b.shapeOrigin = b.position + b.rotation * local;
    b.shapeRotation = b.desc.uprightInWorld ? Quat::Identity() : b.rotation;
    b.object.setWorldTransform(ToBt(b.shapeOrigin, b.shapeRotation));
    if (b.inWorld) world_.updateSingleAabb(&b.object);
    // changeSerial outdates the overlap results that FixedStep caches in the pairs. solidSerial_
    // lets CharacterController::Move skip its overlap recovery while no solid has changed and the
    // character was not teleported; controllers are left out, so one character's motion does not
    // send the others into recovery.
    b.changeSerial = ++serial_;
    if (!b.trigger && !b.isController) solidSerial_ = serial_;
    return true;
}

std::shared_ptr<MeshShapeData> PhysicsWorld::MeshShapeFor(const std::shared_ptr<Mesh>& mesh) {
    auto it = meshCache_.find(mesh.get());
    // The cache key is a raw pointer, and a new mesh can be allocated at a dead one's address;
    // comparing the locked source tells them apart.
    if (it != meshCache_.end() && it->second->source.lock() == mesh && it->second->version == mesh->version())
        return it->second;
    // Drop entries whose meshes are gone before adding a new one.
    for (auto e = meshCache_.begin(); e != meshCache_.end();)
        e = e->second->source.expired() ? meshCache_.erase(e) : std::next(e);

    auto data = std::make_shared<MeshShapeData>();
    data->source = mesh;
    data->version = mesh->version();
    const auto& pos = mesh->positions;
    data->vertices.reserve(pos.size() * 3);
    for (const Vec3& p : pos) {
        data->vertices.push_back(p.x);
        data->vertices.push_back(p.y);
        data->vertices.push_back(p.z);
    }
    for (const auto& sub : mesh->subMeshes) {
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            uint32_t a = sub[i], b = sub[i + 1], c = sub[i + 2];
            if (a >= pos.size() || b >= pos.size() || c >= pos.size()) continue;  // bad index
            if (a == b || b == c || a == c) continue;                             // degenerate
            data->indices.push_back(int(a));
            data->indices.push_back(int(b));
            data->indices.push_back(int(c));
        }
    }
    if (data->indices.empty()) {
        meshCache_[mesh.get()] = data;
        return data;  // no triangles: no shape
    }
    // Bullet keeps these pointers instead of copying the data, so both vectors must stay unchanged
    // while the tree is in use; they live in the same MeshShapeData as the tree. PHY_FLOAT with a
    // btScalar stride relies on single-precision Bullet.
    btIndexedMesh part;
    part.m_numTriangles = int(data->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(pos.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    data->array = std::make_unique<btTriangleIndexVertexArray>();
    data->array->addIndexedMesh(part, PHY_INTEGER);
    data->bvh = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true, true);
    meshCache_[mesh.get()] = data;
    return data;
}

void PhysicsWorld::RebuildShape(PhysicsBody& b, const ColliderShapeDesc& d, Vec3 s) {
    // The object must leave Bullet before its shape is freed. Below, a scaled wrapper held in
    // shape goes before the mesh data it refers to.
    RemoveFromWorld(b);
    b.desc = d;
    b.descValid = true;
    b.trigger = b.collider->isTrigger;
    b.shape.reset();
    b.mesh.reset();
    b.activeShape = nullptr;
    Vec3 as{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};

    using Kind = ColliderShapeDesc::Kind;
    switch (d.kind) {
    case Kind::Box: {
        Vec3 h = Vec3::Scale(d.size, as) * 0.5f;
        h = {std::max(std::fabs(h.x), kMinExtent), std::max(std::fabs(h.y), kMinExtent),
             std::max(std::fabs(h.z), kMinExtent)};
        auto box = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
        // Bullet's box margin lies inside the half extents, so a thin box needs a smaller one: a
        // smallest half extent of 0.02 gives 0.01, while 0.5 is capped at 0.04.
        float minHalf = std::min(h.x, std::min(h.y, h.z));
        box->setMargin(std::min(0.04f, minHalf * 0.5f));
        b.halfExtents = h;
        b.shape = std::move(box);
        break;
    }
    case Kind::Sphere: {
        float r = std::max(std::fabs(d.radius) * std::max(as.x, std::max(as.y, as.z)), kMinExtent);
        b.radius = r;
        b.shape = std::make_unique<btSphereShape>(r);
        break;
    }
    case Kind::Capsule: {
        int axis = std::clamp(d.direction, 0, 2);
        float axisScale = axis == 0 ? as.x : (axis == 1 ? as.y : as.z);
        float radiusScale = axis == 0 ? MaxAbs(as.y, as.z) : (axis == 1 ? MaxAbs(as.x, as.z) : MaxAbs(as.x, as.y));
        float r = std::max(std::fabs(d.radius) * radiusScale, kMinExtent);
        float total = std::fabs(d.height) * axisScale;
        // Bullet wants the cylinder's length without the caps. Along Y, radius 0.5 and height 2 at
        // scale (2, 3, 1) give r = 1, total = 6 and cyl = 4, so halfHeight is 2. A total below 2 *
        // r leaves cyl at 0, a sphere.
        float cyl = std::max(total - 2 * r, 0.0f);
        b.radius = r;
        b.halfHeight = cyl * 0.5f;
        b.axis = axis;
        if (axis == 0) b.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 2) b.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        else b.shape = std::make_unique<btCapsuleShape>(r, cyl);
        break;
    }
    case Kind::Mesh:
    case Kind::ConvexMesh: {
        auto* mc = dynamic_cast<MeshCollider*>(b.collider);
        if (!mc || !mc->sharedMesh || mc->sharedMesh->positions.empty()) break;
        if (d.kind == Kind::ConvexMesh) {
            // The hull takes the signed scale into its points, so a mirrored object gets a
            // mirrored hull. Passing false puts off the bounds until recalcLocalAabb runs once
            // after the loop.
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vec3& p : mc->sharedMesh->positions)
                hull->addPoint(btVector3(p.x * s.x, p.y * s.y, p.z * s.z), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);
            b.shape = std::move(hull);
            break;
        }
        b.mesh = MeshShapeFor(mc->sharedMesh);
        if (!b.mesh->bvh) break;
        // Unscaled colliders use the cached tree directly; others wrap it in a scaling shape, so
        // one tree serves every scale. b.mesh keeps it alive in both cases.
        if (s == Vec3::One()) {
            b.activeShape = b.mesh->bvh.get();
        } else {
            b.shape = std::make_unique<btScaledBvhTriangleMeshShape>(b.mesh->bvh.get(), btVector3(s.x, s.y, s.z));
        }
        break;
    }
    }
    if (!b.activeShape) b.activeShape = b.shape.get();
    // Re-adding renews the broadphase proxy, so trigger pairs are filtered afresh.
    if (b.activeShape) AddToWorld(b);
}

// --- triggers ---

bool PhysicsWorld::TestOverlap(PhysicsBody& trigger, PhysicsBody& other) {
    struct Result : btCollisionWorld::ContactResultCallback {
        bool hit = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Bullet can also report points whose surfaces are still apart, with a positive
            // distance. Only penetration counts, so surfaces that just touch do not overlap.
            if (cp.getDistance() < 0) hit = true;
            return 0;
        }
    } result;
    world_.contactPairTest(&trigger.object, &other.object, result);
    return result.hit;
}

void PhysicsWorld::FixedStep() {
    SyncAll();
    broadphase_.calculateOverlappingPairs(&dispatcher_);

    next_.clear();
    btBroadphasePairArray& pairs = broadphase_.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        PhysicsBody* a = BodyOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
        PhysicsBody* b = BodyOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
        if (!a || !b) continue;
        PhysicsBody* trig = a->trigger ? a : b;
        PhysicsBody* other = a->trigger ? b : a;
        if (!Live(*trig) || !Live(*other)) continue;
        // The exact test is cached in the pair until either body changes.
        uint64_t info = 0;
        static_assert(sizeof(pair.m_internalInfo1) == sizeof(uint64_t));
        std::memcpy(&info, &pair.m_internalInfo1, sizeof(info));
        // The word holds the serial of the last test shifted left by one, with the result in bit
        // 0. A hit at serial 12 is stored as 25; once either body changes at serial 13, 12 < 13
        // forces a new test. Zero means never tested.
        uint64_t stamp = info >> 1;
        bool overlap = (info & 1) != 0;
        if (stamp == 0 || stamp < std::max(trig->changeSerial, other->changeSerial)) {
            overlap = TestOverlap(*trig, *other);
            info = (serial_ << 1) | (overlap ? 1 : 0);
            std::memcpy(&pair.m_internalInfo1, &info, sizeof(info));
        }
        // The trigger's id fills the high half, so sorting groups contacts by trigger: trigger 3
        // with body 9 comes before trigger 4 with body 1. The merges below depend on this order.
        if (overlap) next_.push_back({(uint64_t(trig->id) << 32) | other->id, trig, other});
    }
    std::sort(next_.begin(), next_.end());

    events_.clear();
    // Exits first, then entries, each in the order of the colliders' creation.
    size_t i = 0, j = 0;
    // Merges the two sorted lists and keeps what only the old one has. With old keys {1, 3} and
    // new keys {2, 3}, 1 becomes an exit, 2 is left for the next loop and 3, present in both,
    // causes nothing.
    while (i < contacts_.size() || j < next_.size()) {
        if (j == next_.size() || (i < contacts_.size() && contacts_[i].key < next_[j].key)) {
            events_.push_back({contacts_[i].trigger->collider, contacts_[i].other->collider, false});
            ++i;
        } else if (i == contacts_.size() || next_[j].key < contacts_[i].key) {
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    i = 0;
    j = 0;
    // The same walk from the new side: for those keys, 1 is skipped and 2 becomes an entry.
    while (j < next_.size()) {
        if (i < contacts_.size() && contacts_[i].key < next_[j].key) {
            ++i;
        } else if (i < contacts_.size() && contacts_[i].key == next_[j].key) {
            ++i;
            ++j;
        } else {
            events_.push_back({next_[j].trigger->collider, next_[j].other->collider, true});
            ++j;
        }
    }
    contacts_.swap(next_);
    if (!events_.empty()) DispatchEvents();
}

void PhysicsWorld::DispatchEvents() {
    if (dispatching_) return;
    dispatching_ = true;
    auto gone = [](Collider* c) { return !c || c->isDestroying() || c->gameObject().isDestroying(); };
    for (size_t e = 0; e < events_.size(); ++e) {
        Collider* trig = events_[e].trigger.get();
        Collider* other = events_[e].other.get();
        bool enter = events_[e].enter;
        if (gone(trig) || gone(other)) continue;
        // An earlier callback may have disabled either side: an entry is then void.
        if (enter && (!trig->isInWorld() || !other->isInWorld())) continue;
        // Callbacks may add or destroy components: walk a snapshot, re-checking each one.
        size_t base = receivers_.size();
        for (const auto& comp : trig->gameObject().components()) receivers_.emplace_back(comp.get());
        for (size_t k = base; k < receivers_.size(); ++k) {
            Component* c = receivers_[k].get();
            if (!c || c->isDestroying()) continue;
            // The previous receiver may have destroyed either collider, so both handles are read
            // again before each call.
            trig = events_[e].trigger.get();
            other = events_[e].other.get();
            if (gone(trig) || gone(other)) break;
            if (enter) c->OnTriggerEnter(*other);
            else c->OnTriggerExit(*other);
        }
        receivers_.resize(base);
    }
    events_.clear();
    dispatching_ = false;
}

}  // namespace ostrel::detail
