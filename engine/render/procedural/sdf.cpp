// Signed distance field expressions and their evaluation.
#include "engine/render/procedural/sdf.h"

#include <algorithm>
#include <cmath>

#include "engine/render/procedural/noise.h"

namespace ostrel::procedural {

// Builds trees of immutable nodes describing solid shapes and evaluates their signed distance at a
// point. The factory functions clamp their inputs, work out a bounding box and freeze the result
// in a shared node; Evaluate and Normal then recurse through the tree with Eval. The boxes do more
// than answer bounds(): unions and subtractions use them to leave out distant children, so a box
// smaller than its surface would give wrong distances. Empty operands are dealt with at
// construction, which is why Eval follows child pointers without null checks.
enum class SdfOp {
    Sphere,
    Ellipsoid,
    Capsule,
    Box,
    RoundCone,
    Union,
    SmoothUnion,
    Subtraction,
    SmoothSubtraction,
    Intersection,
    SmoothIntersection,
    Transform,
    Inflate,
    Displace,
};

// Which fields count depends on op. Smooth operations keep their blend width in k, Transform its
// scale in k and translation in a, Displace its frequency in k and amplitude in r0. Transform,
// Inflate and Displace have only a left child.
struct Sdf::Node {
    SdfOp op;
    Vec3 a, b;             // centre / end points / radii / half extents
    float r0 = 0, r1 = 0;  // radii, rounding, blend k, amplitude
    float k = 0;           // blend width / frequency / scale
    uint32_t seed = 0;
    Quat inv;  // inverse rotation (Transform)
    std::shared_ptr<const Node> left, right;
    Vec3 bmin, bmax;  // conservative bounds of the surface
};

namespace {

using NodePtr = std::shared_ptr<const Sdf::Node>;

float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Distance from p to the box (0 inside).
float BoxDistance(Vec3 p, Vec3 mn, Vec3 mx) {
    const float dx = std::max({mn.x - p.x, 0.0f, p.x - mx.x});
    const float dy = std::max({mn.y - p.y, 0.0f, p.y - mx.y});
    const float dz = std::max({mn.z - p.z, 0.0f, p.z - mx.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Equals the plain minimum once the inputs differ by k or more, and dips lowest where they are
// equal: a = b = 1 with k = 0.4 gives 1 - 0.1 = 0.9. k must be above zero because it divides; the
// factories choose a smooth op only then.
float SmoothMin(float a, float b, float k) {
    const float h = std::max(k - std::fabs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

float Eval(const Sdf::Node& n, Vec3 p);

// Union-like nodes: the child whose bounds are farther than (nearest value + blend) cannot
// change the result, so it is not evaluated.
float EvalUnion(const Sdf::Node& n, Vec3 p, float k) {
    const Sdf::Node& A = *n.left;
    const Sdf::Node& B = *n.right;
    const float la = BoxDistance(p, A.bmin, A.bmax), lb = BoxDistance(p, B.bmin, B.bmax);
    // The child with the nearer box goes first, as its value is the likelier one to rule the other
    // out.
    const Sdf::Node& first = la <= lb ? A : B;
    const Sdf::Node& second = la <= lb ? B : A;
    const float lsecond = la <= lb ? lb : la;
    const float d1 = Eval(first, p);
    // The lsecond > 0 test matters inside the second box: with d1 = -0.5 and k = 0, a box distance
    // of 0 would pass the other test and drop a child that may be deeper.
    if (lsecond > 0 && lsecond >= d1 + k) return d1;
    const float d2 = Eval(second, p);
    return k > 0 ? SmoothMin(d1, d2, k) : std::min(d1, d2);
}

float Eval(const Sdf::Node& n, Vec3 p) {
    switch (n.op) {
    case SdfOp::Sphere: return Length(p - n.a) - n.r0;
    case SdfOp::Ellipsoid: {
        // Gradient-corrected ellipsoid bound: exact on the surface, close elsewhere.
        const Vec3 q = p - n.a;
        const Vec3 s{q.x / n.b.x, q.y / n.b.y, q.z / n.b.z};
        const Vec3 s2{q.x / (n.b.x * n.b.x), q.y / (n.b.y * n.b.y), q.z / (n.b.z * n.b.z)};
        const float k0 = Length(s), k1 = Length(s2);
        // At the centre k1 is zero and the quotient below undefined, so the depth to the nearest
        // side is returned instead.
        if (k1 < 1e-12f) return -std::min({n.b.x, n.b.y, n.b.z});
        return k0 * (k0 - 1.0f) / k1;
    }
    case SdfOp::Capsule: {
        const Vec3 pa = p - n.a, ba = n.b - n.a;
        const float bb = Vec3::Dot(ba, ba);
        // Coincident end points make bb zero; h = 0 then turns the capsule into a sphere around a.
        const float h = bb > 0 ? std::clamp(Vec3::Dot(pa, ba) / bb, 0.0f, 1.0f) : 0.0f;
        return Length(pa - ba * h) - n.r0;
    }
    case SdfOp::Box: {
        const Vec3 q0 = p - n.a;
        // The box is shrunk by the rounding and the final subtraction grows it back, so the
        // rounded shape keeps its stated size. Half extent 1, rounding 0.25, x = 1.5: 0.75 - 0.25
        // = 0.5.
        const Vec3 q{std::fabs(q0.x) - n.b.x + n.r0, std::fabs(q0.y) - n.b.y + n.r0, std::fabs(q0.z) - n.b.z + n.r0};
        const Vec3 qp{std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)};
        return Length(qp) + std::min(std::max({q.x, q.y, q.z}), 0.0f) - n.r0;
    }
    case SdfOp::RoundCone: {
        // Exact round cone between spheres (a, r0) and (b, r1).
        const Vec3 ba = n.b - n.a;
        const float l2 = Vec3::Dot(ba, ba);
        const float rr = n.r0 - n.r1;
        const float a2 = l2 - rr * rr;
        const float il2 = 1.0f / l2;
        const Vec3 pa = p - n.a;
        const float y = Vec3::Dot(pa, ba);
        const float z = y - l2;
        // Lengths here are kept multiplied by l2 to put off the division; the il2 in each return
        // undoes it.
        const Vec3 xv = pa * l2 - ba * y;
        const float x2 = Vec3::Dot(xv, xv);
        const float y2 = y * y * l2;
        const float z2 = z * z * l2;
        const float kk = (rr >= 0 ? 1.0f : -1.0f) * rr * rr * x2;
        // The tests pick the part of the surface that is nearest: the sphere at b, then the sphere
        // at a, else the slanted side. With equal radii kk is 0 and the choice depends only on
        // whether p projects beyond b or before a.
        if ((z >= 0 ? 1.0f : -1.0f) * a2 * z2 > kk) return std::sqrt(x2 + z2) * il2 - n.r1;
        if ((y >= 0 ? 1.0f : -1.0f) * a2 * y2 < kk) return std::sqrt(x2 + y2) * il2 - n.r0;
        return (std::sqrt(x2 * a2 * il2) + y * rr) * il2 - n.r0;
    }
    case SdfOp::Union: return EvalUnion(n, p, 0);
    case SdfOp::SmoothUnion: return EvalUnion(n, p, n.k);
    case SdfOp::Subtraction: {
        const float a = Eval(*n.left, p);
        // With a = -0.3 and b's box 0.5 away, -b is at most -0.5 and cannot win the maximum, so b
        // is not evaluated.
        if (BoxDistance(p, n.right->bmin, n.right->bmax) > std::max(0.0f, -a)) return a;
        return std::max(a, -Eval(*n.right, p));
    }
    case SdfOp::SmoothSubtraction: {
        const float a = Eval(*n.left, p);
        // The extra k covers the blend: only when -a and b differ by more than k does SmoothMin
        // leave a unchanged.
        if (BoxDistance(p, n.right->bmin, n.right->bmax) > std::max(0.0f, -a) + n.k) return a;
        return -SmoothMin(-a, Eval(*n.right, p), n.k);
    }
    case SdfOp::Intersection: return std::max(Eval(*n.left, p), Eval(*n.right, p));
    case SdfOp::SmoothIntersection: return -SmoothMin(-Eval(*n.left, p), -Eval(*n.right, p), n.k);
    case SdfOp::Transform: {
        // Undoes the placement in reverse order: translation, rotation, scale. The child's
        // distance is multiplied back afterwards: a unit sphere scaled by 2, seen from 4 units,
        // gives (2 - 1) * 2 = 2.
        const Vec3 q = n.inv * (p - n.a) / n.k;
        return Eval(*n.left, q) * n.k;
    }
    case SdfOp::Inflate: return Eval(*n.left, p) - n.r0;
    case SdfOp::Displace: {
        // Noise lies in [-1, 1], so it moves the value by at most r0; an amplitude of 0.1 cannot
        // change the sign beyond the 0.45 cutoff.
        const float d = Eval(*n.left, p);
        // Far from the surface the lumps do not matter.
        if (std::fabs(d) > n.r0 * 4 + 0.05f) return d;
        return d + n.r0 * GradientNoise3(p * n.k, n.seed);
    }
    }
    return 1e30f;
}

// The node is const from here on and may be shared by many expressions, so its bounds must be set
// before this call.
NodePtr Make(Sdf::Node n) { return std::make_shared<const Sdf::Node>(std::move(n)); }

void Grow(Sdf::Node& n, float by) {
    n.bmin -= Vec3{by, by, by};
    n.bmax += Vec3{by, by, by};
}

}  // namespace

Sdf Sdf::Sphere(Vec3 c, float r) {
    Node n{SdfOp::Sphere};
    n.a = c;
    n.r0 = std::max(0.0f, r);
    n.bmin = c - Vec3{n.r0, n.r0, n.r0};
    n.bmax = c + Vec3{n.r0, n.r0, n.r0};
    return Sdf(Make(n));
}

Sdf Sdf::Ellipsoid(Vec3 c, Vec3 radii) {
    Node n{SdfOp::Ellipsoid};
    n.a = c;
    // Eval divides by the radii and their squares, hence the small floor.
    n.b = Vec3::Max(radii, {1e-4f, 1e-4f, 1e-4f});
    n.bmin = c - n.b;
    n.bmax = c + n.b;
    return Sdf(Make(n));
}

Sdf Sdf::Capsule(Vec3 a, Vec3 b, float r) {
    Node n{SdfOp::Capsule};
    n.a = a;
    n.b = b;
    n.r0 = std::max(0.0f, r);
    n.bmin = Vec3::Min(a, b) - Vec3{n.r0, n.r0, n.r0};
    n.bmax = Vec3::Max(a, b) + Vec3{n.r0, n.r0, n.r0};
    return Sdf(Make(n));
}

Sdf Sdf::Box(Vec3 c, Vec3 he, float rounding) {
    Node n{SdfOp::Box};
    n.a = c;
    n.b = Vec3::Max(he, {0, 0, 0});
    // Rounding beyond the smallest half extent would give the shrunken core in Eval a negative
    // size.
    n.r0 = std::clamp(rounding, 0.0f, std::min({n.b.x, n.b.y, n.b.z}));
    n.bmin = c - n.b;
    n.bmax = c + n.b;
    return Sdf(Make(n));
}

Sdf Sdf::RoundCone(Vec3 a, Vec3 b, float ra, float rb) {
    ra = std::max(0.0f, ra);
    rb = std::max(0.0f, rb);
    const float l = Length(b - a);
    // One sphere swallowing the other, or a zero-length axis: just the larger sphere.
    if (l <= std::fabs(ra - rb) + 1e-6f) return ra >= rb ? Sphere(a, ra) : Sphere(b, rb);
    Node n{SdfOp::RoundCone};
    n.a = a;
    n.b = b;
    n.r0 = ra;
    n.r1 = rb;
    const float r = std::max(ra, rb);
    n.bmin = Vec3::Min(a, b) - Vec3{r, r, r};
    n.bmax = Vec3::Max(a, b) + Vec3{r, r, r};
    return Sdf(Make(n));
}

namespace {

// Leaves the bounds unset; each caller fills them in by its own rule.
Sdf::Node Binary(SdfOp op, const NodePtr& a, const NodePtr& b, float k) {
    Sdf::Node n{op};
    n.left = a;
    n.right = b;
    n.k = std::max(0.0f, k);
    return n;
}

}  // namespace

Sdf Sdf::Union(const Sdf& a, const Sdf& b) { return SmoothUnion(a, b, 0); }

Sdf Sdf::SmoothUnion(const Sdf& a, const Sdf& b, float k) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    Node n = Binary(k > 0 ? SdfOp::SmoothUnion : SdfOp::Union, a.node_, b.node_, k);
    n.bmin = Vec3::Min(a.node_->bmin, b.node_->bmin);
    n.bmax = Vec3::Max(a.node_->bmax, b.node_->bmax);
    // The blend pushes the surface out by at most k/4 past the parts.
    if (k > 0) Grow(n, k * 0.25f);
    return Sdf(Make(n));
}

Sdf Sdf::Subtraction(const Sdf& a, const Sdf& b) { return SmoothSubtraction(a, b, 0); }

Sdf Sdf::SmoothSubtraction(const Sdf& a, const Sdf& b, float k) {
    if (a.empty() || b.empty()) return a;
    Node n = Binary(k > 0 ? SdfOp::SmoothSubtraction : SdfOp::Subtraction, a.node_, b.node_, k);
    // Cutting only removes material, so a's box still holds the result.
    n.bmin = a.node_->bmin;
    n.bmax = a.node_->bmax;
    return Sdf(Make(n));
}

Sdf Sdf::Intersection(const Sdf& a, const Sdf& b) { return SmoothIntersection(a, b, 0); }

Sdf Sdf::SmoothIntersection(const Sdf& a, const Sdf& b, float k) {
    if (a.empty() || b.empty()) return Sdf();
    Node n = Binary(k > 0 ? SdfOp::SmoothIntersection : SdfOp::Intersection, a.node_, b.node_, k);
    n.bmin = Vec3::Max(a.node_->bmin, b.node_->bmin);
    n.bmax = Vec3::Min(a.node_->bmax, b.node_->bmax);
    // Disjoint boxes would come out inverted: x ranges [0, 1] and [2, 3] give min 2, max 1.
    // Raising max to min flattens the box and keeps BoxDistance meaningful.
    n.bmax = Vec3::Max(n.bmax, n.bmin);
    return Sdf(Make(n));
}

Sdf Sdf::Transformed(Vec3 t, Quat r, float s) const {
    if (empty()) return *this;
    Node n{SdfOp::Transform};
    n.a = t;
    n.inv = Quat::Inverse(Quat::Normalize(r));
    // The sign of the scale is dropped, so a negative one does not mirror; the floor keeps Eval
    // from dividing by zero.
    n.k = std::max(1e-6f, std::fabs(s));
    n.left = node_;
    // Bounds: the eight transformed corners of the child's box.
    const Quat rot = Quat::Normalize(r);
    Vec3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        const Vec3 c{(i & 1) ? node_->bmax.x : node_->bmin.x, (i & 2) ? node_->bmax.y : node_->bmin.y,
                     (i & 4) ? node_->bmax.z : node_->bmin.z};
        const Vec3 w = rot * (c * n.k) + t;
        mn = Vec3::Min(mn, w);
        mx = Vec3::Max(mx, w);
    }
    n.bmin = mn;
    n.bmax = mx;
    return Sdf(Make(n));
}

Sdf Sdf::Rotated(Quat rotation, Vec3 pivot) const {
    // The translation is chosen so that the pivot maps to itself: R * pivot + (pivot - R * pivot).
    return Transformed(pivot - Quat::Normalize(rotation) * pivot, rotation, 1);
}

Sdf Sdf::Scaled(float scale, Vec3 pivot) const { return Transformed(pivot * (1 - scale), Quat::Identity(), scale); }

Sdf Sdf::Inflated(float radius) const {
    if (empty()) return *this;
    Node n{SdfOp::Inflate};
    n.left = node_;
    n.r0 = radius;
    n.bmin = node_->bmin;
    n.bmax = node_->bmax;
    // A negative radius shrinks the shape, so the child's box is already large enough.
    if (radius > 0) Grow(n, radius);
    return Sdf(Make(n));
}

Sdf Sdf::Displaced(float amplitude, float frequency, uint32_t seed) const {
    if (empty() || amplitude == 0) return *this;
    Node n{SdfOp::Displace};
    n.left = node_;
    // Only the size of the amplitude counts; Grow and the cutoff in Eval need it positive.
    n.r0 = std::fabs(amplitude);
    n.k = frequency;
    n.seed = seed;
    n.bmin = node_->bmin;
    n.bmax = node_->bmax;
    Grow(n, n.r0);
    return Sdf(Make(n));
}

float Sdf::Evaluate(Vec3 p) const { return node_ ? Eval(*node_, p) : 1e30f; }

Vec3 Sdf::Normal(Vec3 p, float eps) const {
    if (!node_) return Vec3::Up();
    const Node& n = *node_;
    // The differences are not divided by 2 * eps, since normalising removes any common factor.
    const Vec3 g{Eval(n, p + Vec3{eps, 0, 0}) - Eval(n, p - Vec3{eps, 0, 0}),
                 Eval(n, p + Vec3{0, eps, 0}) - Eval(n, p - Vec3{0, eps, 0}),
                 Eval(n, p + Vec3{0, 0, eps}) - Eval(n, p - Vec3{0, 0, eps})};
    const Vec3 u = Vec3::Normalize(g);
    return u.SqrLength() > 0 ? u : Vec3::Up();
}

Bounds Sdf::bounds() const {
    if (!node_) return {};
    return Bounds::FromMinMax(node_->bmin, node_->bmax);
}

}  // namespace ostrel::procedural
