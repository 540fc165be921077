// engine/core/math.cpp — vector, quaternion and matrix maths (see math.h for conventions).
#include "engine/core/math.h"

#include <algorithm>

namespace ostrel {

// A length of 1e-5 or less yields the default vector instead of dividing by almost nothing.
Vec2 Vec2::Normalize(Vec2 v) {
    float l = v.Length();
    return l > 1e-5f ? v / l : Vec2{};
}
Vec2 Vec2::Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
// Scales by maxLength / l, so (3, 4) limited to 2.5 becomes (1.5, 2). The l > 0 test prevents a
// division by zero when maxLength is negative.
Vec2 Vec2::ClampMagnitude(Vec2 v, float maxLength) {
    float l = v.Length();
    return l > maxLength && l > 0 ? v * (maxLength / l) : v;
}

// AngleAxis and LookRotation detect a degenerate input by testing this result for zero length, so
// the fallback must stay a zero vector.
Vec3 Vec3::Normalize(Vec3 v) {
    float l = v.Length();
    return l > 1e-5f ? v / l : Vec3{};
}
Vec3 Vec3::Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vec3 Vec3::LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// Returns the target itself once it is within reach, so repeated steps end exactly there with no
// overshoot. The zero-distance test also covers a negative maxDelta, which would otherwise divide
// by zero.
Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float dist = d.Length();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}
float Vec3::Angle(Vec3 a, Vec3 b) {
    float denom = std::sqrt(a.SqrLength() * b.SqrLength());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos returns NaN. The angle is unsigned,
    // from 0 to 180 degrees.
    float c = Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}
// Dividing by the squared length means n need not be a unit vector: v (1, 2, 3) with n (0, 2, 0)
// loses n * (4 / 4) and gives (1, 0, 3). A near-zero normal leaves v unchanged.
Vec3 Vec3::ProjectOnPlane(Vec3 v, Vec3 n) {
    float sq = n.SqrLength();
    if (sq < 1e-15f) return v;
    return v - n * (Dot(v, n) / sq);
}
Vec3 Vec3::ClampMagnitude(Vec3 v, float maxLength) {
    float l = v.Length();
    return l > maxLength && l > 0 ? v * (maxLength / l) : v;
}
// Works per component, so the result may equal neither input: (1, 5, 0) and (2, 3, 4) give (1, 3,
// 0). Bounds::Encapsulate relies on this.
Vec3 Vec3::Min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 Vec3::Max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

Color Color::Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// --- Quat ---

Quat Quat::operator*(Quat o) const {
    // The right operand is applied first: (a * b) * v equals a * (b * v). Swapping the operands
    // generally gives a different rotation.
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
    // v' = v + 2w(q×v) + 2q×(q×v)
    Vec3 q{x, y, z};
    // Holds for unit quaternions only. The doubled cross product is shared by both remaining
    // terms.
    Vec3 t = Vec3::Cross(q, v) * 2.0f;
    return v + t * w + Vec3::Cross(q, t);
}

// A quaternion stores half the angle: 90 degrees about +Y gives (0, 0.707, 0, 0.707). The axis may
// have any length, and a zero axis means no rotation.
Quat Quat::AngleAxis(float deg, Vec3 axis) {
    Vec3 n = Vec3::Normalize(axis);
    if (n.SqrLength() == 0) return Identity();
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

// EulerAngles extracts its angles for exactly this order, so the two must change together.
Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // Z first, then X, then Y: q = qY * qX * qZ.
    return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
}

// Expects perpendicular unit axes that form a pure rotation, without mirroring. Each branch first
// solves a component that is large in its case, because the others are divided by s, which is four
// times that component.
static Quat FromBasis(Vec3 xA, Vec3 yA, Vec3 zA) {
    // Columns are the rotated axes. m[row][col] with col = axis.
    float m00 = xA.x, m01 = yA.x, m02 = zA.x;
    float m10 = xA.y, m11 = yA.y, m12 = zA.y;
    float m20 = xA.z, m21 = yA.z, m22 = zA.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // A positive trace means w is above one half. For the identity the trace is 3, s is 4 and w
    // comes out as 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        // Half turns land in these branches, where w is near zero and cannot be the divisor. For
        // 180 degrees about X the diagonal is 1, -1, -1, so s is 4 and x is 1.
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    return Quat::Normalize(q);
}

// The forward direction is kept exactly, while up is only a hint: right is built from up and
// forward, then the true up is rebuilt from those two.
Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 z = Vec3::Normalize(forward);
    if (z.SqrLength() == 0) return Identity();
    Vec3 x = Vec3::Normalize(Vec3::Cross(up, z));
    if (x.SqrLength() == 0) {
        // forward parallel to up: pick any perpendicular right axis
        Vec3 alt = std::fabs(z.y) < 0.99f ? Vec3::Up() : Vec3::Forward();
        x = Vec3::Normalize(Vec3::Cross(alt, z));
        // Looking straight up, Forward x z gives -X, while looking straight down it gives +X. The
        // flip makes the right axis +X in both cases.
        if (z.y > 0 && alt == Vec3::Forward()) x = -x;
    }
    Vec3 y = Vec3::Cross(z, x);
    return FromBasis(x, y, z);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = Vec3::Normalize(from), b = Vec3::Normalize(to);
    float d = Vec3::Dot(a, b);
    // Nearly equal directions need no turn. A zero-length input does not stop here: its dot and
    // cross products are 0, so the last line yields (0, 0, 0, 1), also no rotation.
    if (d >= 1.0f - 1e-6f) return Identity();
    // For opposite directions the cross product vanishes and any perpendicular axis will do. Right
    // serves as the helper unless a lies along it, then Up.
    if (d <= -1.0f + 1e-6f) {
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // Cross product and 1 + dot are the half-angle quaternion scaled by 2cos(half angle), so
    // normalizing replaces any trigonometry. At 90 degrees both parts have size 1 and become
    // 0.707.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

// Dividing the conjugate by the squared length gives a true inverse for non-unit input too: a
// quaternion of length 2 yields one of length 0.5.
Quat Quat::Inverse(Quat q) {
    float n = Dot(q, q);
    if (n < 1e-20f) return Identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quat Quat::Normalize(Quat q) {
    float n = std::sqrt(Dot(q, q));
    if (n < 1e-20f) return Identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// t is not clamped, so values outside 0 to 1 continue the turn past either end.
Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation; negating one picks the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For rotations less than about 3.6 degrees apart, sin(th) gets too small to divide by
    // accurately, and a normalized straight blend is practically the same.
    if (d > 0.9995f) {
        return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
    }
    float th = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(th);
    // The weights are 1 and 0 at t = 0, and 0 and 1 at t = 1, with the angle changing evenly
    // between.
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}
Quat Quat::Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
// Follows the same shorter arc as Slerp without trigonometry, but its turning speed varies along
// the way.
Quat Quat::Lerp(Quat a, Quat b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}
// The absolute value treats q and -q as equal, so the result never exceeds 180. Differences under
// about 0.16 degrees return exactly 0, which RotateTowards tests for.
float Quat::Angle(Quat a, Quat b) {
    float d = std::fabs(Dot(Normalize(a), Normalize(b)));
    if (d > 1.0f - 1e-6f) return 0.0f;
    return 2.0f * std::acos(Mathf::Clamp(d, 0.0f, 1.0f)) * Mathf::Rad2Deg;
}
Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    // Lands exactly on the goal and avoids dividing by zero. Otherwise, 90 degrees apart with a
    // limit of 30 gives t = 1/3.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

// Since asin covers only -90 to 90, x comes back within 0 to 90 or 270 to 360. Euler(100, 0, 0)
// therefore reads back as about (80, 180, 180): different numbers, same rotation.
Vec3 Quat::EulerAngles() const {
    // R = Ry * Rx * Rz; m12 = -sin(x), m02/m22 give y, m10/m11 give z.
    Quat q = Normalize(*this);
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    float m00 = 1 - 2 * (yy + zz), m02 = 2 * (xz + wy);
    float m10 = 2 * (xy + wz), m11 = 1 - 2 * (xx + zz), m12 = 2 * (yz - wx);
    float m20 = 2 * (xz - wy), m22 = 1 - 2 * (xx + yy);
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx), ey, ez;
    // With x at plus or minus 90 degrees, y and z turn about the same axis and the usual terms
    // approach zero. The other branch fixes z at 0 and gives the whole turn to y.
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    auto wrap = [](float rad) {
        float d = rad * Mathf::Rad2Deg;
        d = Mathf::Repeat(d, 360.0f);
        // Repeat can return a full 360 for a tiny negative angle; this turns such values into 0.
        if (d >= 359.9999f) d = 0.0f;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

// --- Mat4 ---

Mat4 Mat4::Translate(Vec3 t) {
    // Storage is m[column][row], so the translation fills the last column. The entries not written
    // here must come from the default matrix as identity.
    Mat4 r;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}
Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}
Mat4 Mat4::Rotate(Quat q) {
    Mat4 r;
    // Each column is the image of one axis, so q has to be a unit quaternion or the matrix will
    // distort.
    Vec3 cx = q * Vec3::Right(), cy = q * Vec3::Up(), cz = q * Vec3::Forward();
    r.m[0][0] = cx.x;
    r.m[0][1] = cx.y;
    r.m[0][2] = cx.z;
    r.m[1][0] = cy.x;
    r.m[1][1] = cy.y;
    r.m[1][2] = cy.z;
    r.m[2][0] = cz.x;
    r.m[2][1] = cz.y;
    r.m[2][2] = cz.z;
    return r;
}
// Equals Translate * Rotate * Scale without the two full products: scaling the columns applies the
// scale before the rotation.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Mat4 r = Rotate(q);
    for (int i = 0; i < 3; ++i) {
        r.m[0][i] *= s.x;
        r.m[1][i] *= s.y;
        r.m[2][i] *= s.z;
    }
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}
Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
    // View space is left-handed (+Z forward); GL clip space wants -Z forward, so z is flipped.
    float t = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
    Mat4 r;
    r.m[0][0] = t / aspect;
    r.m[1][1] = t;
    // After the divide by w, depth n maps to -1 and f to +1. With n = 1 and f = 3 the terms are 2
    // and -3, so z = 1 gives -1 / 1 and z = 3 gives 3 / 3. The planes must differ.
    r.m[2][2] = (f + n) / (f - n);
    r.m[2][3] = 1.0f;
    r.m[3][2] = -2.0f * f * n / (f - n);
    // Clears the identity's 1 so that w is the view-space depth alone.
    r.m[3][3] = 0.0f;
    return r;
}
// Undoes the pose in reverse order: first move the camera to the origin, then turn by the inverse
// rotation.
Mat4 Mat4::View(Vec3 position, Quat rotation) {
    Quat inv = Quat::Inverse(rotation);
    return Rotate(inv) * Translate(-position);
}
// The right operand acts first on a vector. The product is built in a separate matrix, so an
// operand may be assigned the result.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][rr] * o.m[c][k];
            r.m[c][rr] = s;
        }
    return r;
}
Vec4 Mat4::operator*(Vec4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}
// The w of 1 brings in the translation. The resulting w is dropped without a divide, so this does
// not suit a perspective matrix.
Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const { return ((*this) * Vec4(p, 1.0f)).xyz(); }
// With w at 0 the translation has no effect, while rotation and scale still do.
Vec3 Mat4::MultiplyVector(Vec3 v) const { return ((*this) * Vec4(v, 0.0f)).xyz(); }
// Computes the adjugate (transposed cofactors) and divides it by the determinant, which handles
// any invertible matrix, not just rigid poses.
Mat4 Mat4::Inverse() const {
    const float* a = &m[0][0];
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Reuses the cofactors found above to expand the determinant along the first four stored
    // values.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A singular matrix returns the default matrix, and the caller gets no other sign of failure.
    if (std::fabs(det) < 1e-30f) return r;
    float id = 1.0f / det;
    float* o = &r.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] * id;
    return r;
}

// The box can only grow, and a point already inside leaves its limits as they were.
void Bounds::Encapsulate(Vec3 p) { *this = FromMinMax(Vec3::Min(min(), p), Vec3::Max(max(), p)); }
// Points on the faces count as inside.
bool Bounds::Contains(Vec3 p) const {
    Vec3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
}

namespace Mathf {
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
// Using floor wraps negative values upwards: Repeat(-30, 360) is -30 + 360 = 330. The clamp holds
// rounding errors inside the range, though the result can still equal length.
float Repeat(float v, float length) {
    if (length == 0) return 0;
    return Clamp(v - std::floor(v / length) * length, 0.0f, length);
}
// Folds a period of twice the length into a triangle wave: PingPong(7, 5) is 5 - |7 - 5| = 3.
float PingPong(float v, float length) {
    v = Repeat(v, length * 2.0f);
    return length - std::fabs(v - length);
}
// Gives the shorter signed turn, above -180 and up to 180: from 350 to 10 is +20, from 10 to 350
// is -20.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // Aims at current + d rather than the raw target, so a step of 5 from 350 towards 10 goes up
    // to 355 instead of down.
    return MoveTowards(current, current + d, maxDelta);
}
float RoundToEven(float v) {
    float f = std::floor(v);
    float diff = v - f;
    if (diff > 0.5f) return f + 1.0f;
    if (diff < 0.5f) return f;
    // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return std::fmod(f, 2.0f) == 0.0f ? f : f + 1.0f;
}
// The rounded value must fit in an int, as the cast is undefined otherwise.
int RoundToInt(float v) { return int(RoundToEven(v)); }
float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The curve is flat at both ends: t = 0.25 becomes 0.15625, so going from 0 to 10 gives
    // 1.5625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, so 1000000 and 1000000.5 match. The tiny
    // fixed minimum lets two zeros pass the strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8);
}
}  // namespace Mathf

}  // namespace ostrel
