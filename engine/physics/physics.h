// engine/physics/physics.h — scene queries against the colliders of the running engine.
// Every query first brings colliders up to date with their Transforms, so objects moved this
// frame are seen. Queries skip triggers unless asked (QueryTriggerInteraction::Collide), skip
// colliders being destroyed, and never report a convex collider that contains the ray's origin
// (a camera inside the player's capsule sees past it). Layer masks are bit masks of
// LayerMask layers. Read Raycast first.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/layer_mask.h"

namespace ostrel {

class Collider;
class Transform;

enum class QueryTriggerInteraction : uint8_t { Ignore, Collide };

struct RaycastHit {
    Vec3 point;
    Vec3 normal;                     // surface normal at the hit, facing the ray
    float distance = 0;              // from the ray's origin
    int triangleIndex = -1;          // mesh colliders only
    Collider* collider = nullptr;    // valid until that object is destroyed
    Transform* transform = nullptr;  // the collider's transform
};

class Physics {
public:
    static constexpr int kAllLayers = ~0;
    // Every layer except "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Nearest hit within maxDistance on the mask. `direction` need not be unit length; a zero
    // direction hits nothing.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Every collider the ray crosses, one hit per collider, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // A sphere swept from origin along direction; the nearest collider it would touch.
    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                           int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // Colliders overlapping the sphere (each once, in creation order).
    static std::vector<Collider*> OverlapSphere(Vec3 position, float radius, int layerMask = kAllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool CheckSphere(Vec3 position, float radius, int layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Capsule between the centres of its two hemispheres.
    static bool CheckCapsule(Vec3 start, Vec3 end, float radius, int layerMask = kDefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // Brings every collider up to date with its Transform now (queries do it themselves).
    static void SyncTransforms();
};

}  // namespace ostrel
