// engine/render/procedural/sdf.h — signed distance fields for organic shapes.
// An Sdf is an immutable expression (shared nodes, cheap to copy): primitives combined by
// (smooth) union, subtraction and intersection, moved by rigid transforms with uniform scale.
// Negative inside, positive outside, roughly 1 unit of value per unit of distance (smooth
// operations and ellipsoids are close to, not exactly, Euclidean). Every node carries a
// conservative bounding box; Evaluate uses it to skip far children of unions. Polygonise the
// result with procedural/marching_cubes.h. Read the factory functions and Evaluate first.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/math.h"

namespace ostrel::procedural {

class Sdf {
public:
    Sdf() = default;  // empty: everywhere outside
    bool empty() const { return !node_; }

    static Sdf Sphere(Vec3 center, float radius);
    static Sdf Ellipsoid(Vec3 center, Vec3 radii);
    // Segment a–b swept by a sphere of `radius`.
    static Sdf Capsule(Vec3 a, Vec3 b, float radius);
    // Axis-aligned box (rotate it with Rotated); `rounding` rounds its edges inside the size.
    static Sdf Box(Vec3 center, Vec3 halfExtents, float rounding = 0);
    // Cone between spheres of radius ra at a and rb at b (limbs that taper).
    static Sdf RoundCone(Vec3 a, Vec3 b, float ra, float rb);

    static Sdf Union(const Sdf& a, const Sdf& b);
    // Blends the two over about `k` units (k <= 0 is a plain union).
    static Sdf SmoothUnion(const Sdf& a, const Sdf& b, float k);
    // a with b cut away.
    static Sdf Subtraction(const Sdf& a, const Sdf& b);
    static Sdf SmoothSubtraction(const Sdf& a, const Sdf& b, float k);
    static Sdf Intersection(const Sdf& a, const Sdf& b);
    static Sdf SmoothIntersection(const Sdf& a, const Sdf& b, float k);

    // The shape scaled by `scale` about the origin, then rotated, then moved by `translation`.
    Sdf Transformed(Vec3 translation, Quat rotation = Quat::Identity(), float scale = 1) const;
    Sdf Translated(Vec3 offset) const { return Transformed(offset); }
    Sdf Rotated(Quat rotation, Vec3 pivot = {}) const;
    Sdf Scaled(float scale, Vec3 pivot = {}) const;
    // Surface pushed out by `radius` (fattens; negative thins).
    Sdf Inflated(float radius) const;
    // Surface displaced by deterministic gradient noise of the given amplitude and frequency
    // (skin, knots, lumps).
    Sdf Displaced(float amplitude, float frequency, uint32_t seed) const;

    float Evaluate(Vec3 p) const;
    // Unit outward normal by central differences with step `eps`.
    Vec3 Normal(Vec3 p, float eps = 1e-3f) const;
    // Conservative box containing the surface (empty Sdf: zero box).
    Bounds bounds() const;

    struct Node;

private:
    explicit Sdf(std::shared_ptr<const Node> n) : node_(std::move(n)) {}
    std::shared_ptr<const Node> node_;
};

}  // namespace ostrel::procedural
