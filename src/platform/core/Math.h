#pragma once

#include <cmath>

// Game-side math. Axes: +X right, +Y up, +Z forward (left-handed). Angles handed to or returned
// from the public API are in degrees; radians stay inside the implementation.
namespace rf {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

// ---------------------------------------------------------------------------------------------
// Scalars

constexpr float clamp01(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// Not clamped, so callers can extrapolate; wrap t in clamp01 when that is unwanted.
constexpr float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

inline bool approxEqual(float a, float b, float eps = 1e-4f) {
    return std::fabs(a - b) <= eps;
}

constexpr float moveTowards(float current, float target, float maxDelta) {
    const float diff = target - current;
    const float size = diff < 0.0f ? -diff : diff;
    if (size <= maxDelta) return target;
    return current + (diff < 0.0f ? -maxDelta : maxDelta);
}

// ---------------------------------------------------------------------------------------------
// Vec2

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vec2 operator-(Vec2 a) {
    return {-a.x, -a.y};
}
constexpr Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}
constexpr Vec2 operator*(float s, Vec2 a) {
    return a * s;
}
constexpr Vec2 operator/(Vec2 a, float s) {
    return {a.x / s, a.y / s};
}

constexpr float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
constexpr float lengthSquared(Vec2 a) {
    return dot(a, a);
}
inline float length(Vec2 a) {
    return std::sqrt(lengthSquared(a));
}
inline float distance(Vec2 a, Vec2 b) {
    return length(b - a);
}
inline Vec2 normalize(Vec2 a) {
    const float len = length(a);
    return len > 0.0f ? a / len : Vec2{};
}
constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

// ---------------------------------------------------------------------------------------------
// Vec3

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
constexpr Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vec3 operator*(float s, Vec3 a) {
    return a * s;
}
constexpr Vec3 operator/(Vec3 a, float s) {
    return {a.x / s, a.y / s, a.z / s};
}

constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr float lengthSquared(Vec3 a) {
    return dot(a, a);
}
inline float length(Vec3 a) {
    return std::sqrt(lengthSquared(a));
}
inline float distance(Vec3 a, Vec3 b) {
    return length(b - a);
}
inline Vec3 normalize(Vec3 a) {
    const float len = length(a);
    return len > 0.0f ? a / len : Vec3{};
}
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

inline bool approxEqual(Vec3 a, Vec3 b, float eps = 1e-4f) {
    return approxEqual(a.x, b.x, eps) && approxEqual(a.y, b.y, eps) && approxEqual(a.z, b.z, eps);
}

// Steps at most maxDelta along the straight line to target, landing exactly on it when close.
inline Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    const Vec3 diff = target - current;
    const float dist = length(diff);
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + diff * (maxDelta / dist);
}

// ---------------------------------------------------------------------------------------------
// Vec4

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vec4& operator+=(Vec4 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vec4& operator-=(Vec4 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vec4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    friend constexpr bool operator==(const Vec4&, const Vec4&) = default;
};

constexpr Vec4 operator+(Vec4 a, Vec4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vec4 operator-(Vec4 a, Vec4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vec4 operator-(Vec4 a) {
    return {-a.x, -a.y, -a.z, -a.w};
}
constexpr Vec4 operator*(Vec4 a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
constexpr Vec4 operator*(float s, Vec4 a) {
    return a * s;
}
constexpr Vec4 operator/(Vec4 a, float s) {
    return {a.x / s, a.y / s, a.z / s, a.w / s};
}

constexpr float dot(Vec4 a, Vec4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
constexpr float lengthSquared(Vec4 a) {
    return dot(a, a);
}
inline float length(Vec4 a) {
    return std::sqrt(lengthSquared(a));
}
inline float distance(Vec4 a, Vec4 b) {
    return length(b - a);
}
inline Vec4 normalize(Vec4 a) {
    const float len = length(a);
    return len > 0.0f ? a / len : Vec4{};
}

// ---------------------------------------------------------------------------------------------
// Color (linear RGBA, defaults to opaque white)

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color& operator+=(Color o) {
        r += o.r;
        g += o.g;
        b += o.b;
        a += o.a;
        return *this;
    }
    constexpr Color& operator-=(Color o) {
        r -= o.r;
        g -= o.g;
        b -= o.b;
        a -= o.a;
        return *this;
    }
    constexpr Color& operator*=(float s) {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

constexpr Color operator+(Color x, Color y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(Color x, Color y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
constexpr Color operator-(Color x) {
    return {-x.r, -x.g, -x.b, -x.a};
}
constexpr Color operator*(Color x, float s) {
    return {x.r * s, x.g * s, x.b * s, x.a * s};
}
constexpr Color operator*(float s, Color x) {
    return x * s;
}
constexpr Color operator/(Color x, float s) {
    return {x.r / s, x.g / s, x.b / s, x.a / s};
}

constexpr Color lerp(Color x, Color y, float t) {
    return x + (y - x) * t;
}

// ---------------------------------------------------------------------------------------------
// Quat: unit quaternion rotation, (x, y, z) vector part and w scalar part.

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat identity() { return {}; }
    static Quat angleAxis(float degrees, Vec3 axis);
    // Applies the Z rotation first, then X, then Y: q = qY * qX * qZ.
    static Quat fromEuler(Vec3 degrees);
    // Looks down +Z; when forward is parallel to up a fallback up axis is chosen.
    static Quat lookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
    // Inverse of fromEuler; each angle in [0, 360). Pitch (x) comes back within [-90, 90] mod 360.
    Vec3 toEuler() const;

    friend constexpr bool operator==(const Quat&, const Quat&) = default;
};

// a * b rotates by b first, then by a.
constexpr Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

constexpr Vec3 operator*(Quat q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = 2.0f * cross(u, v);
    return v + q.w * t + cross(u, t);
}

constexpr float dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

inline Quat normalize(Quat q) {
    const float len = std::sqrt(dot(q, q));
    if (len <= 0.0f) return Quat::identity();
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

inline Quat inverse(Quat q) {
    const float n = dot(q, q);
    if (n <= 0.0f) return Quat::identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

// Compares rotations, not raw components: q and -q describe the same orientation.
inline bool approxEqual(Quat a, Quat b, float eps = 1e-4f) {
    const bool same = approxEqual(a.x, b.x, eps) && approxEqual(a.y, b.y, eps) &&
                      approxEqual(a.z, b.z, eps) && approxEqual(a.w, b.w, eps);
    const bool flipped = approxEqual(a.x, -b.x, eps) && approxEqual(a.y, -b.y, eps) &&
                         approxEqual(a.z, -b.z, eps) && approxEqual(a.w, -b.w, eps);
    return same || flipped;
}

// Smallest angle in degrees that turns a into b.
inline float angleBetween(Quat a, Quat b) {
    const float d = std::fabs(dot(normalize(a), normalize(b)));
    return 2.0f * std::acos(d > 1.0f ? 1.0f : d) * kRadToDeg;
}

// Takes the short way round; t is not clamped.
inline Quat slerp(Quat a, Quat b, float t) {
    float d = dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Nearly equal rotations: sin(theta) vanishes, so a normalized lerp is both safe and exact
    // enough.
    if (d < 0.9995f) {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return normalize(
        Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

inline Quat Quat::angleAxis(float degrees, Vec3 axis) {
    const Vec3 n = normalize(axis);
    if (n == Vec3{}) return identity();
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

inline Quat Quat::fromEuler(Vec3 degrees) {
    const Quat qx = angleAxis(degrees.x, {1, 0, 0});
    const Quat qy = angleAxis(degrees.y, {0, 1, 0});
    const Quat qz = angleAxis(degrees.z, {0, 0, 1});
    return qy * qx * qz;
}

namespace detail {

inline float wrapDegrees(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative input rounds up to exactly 360 in float.
    if (r >= 360.0f) r -= 360.0f;
    return r + 0.0f;  // turns -0 into +0
}

// Rotation matrix (row, column) built from the columns right, up, forward.
inline Quat quatFromBasis(Vec3 r, Vec3 u, Vec3 f) {
    const float m00 = r.x, m10 = r.y, m20 = r.z;
    const float m01 = u.x, m11 = u.y, m21 = u.z;
    const float m02 = f.x, m12 = f.y, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Branch on the largest diagonal term so the square root never sees a tiny argument.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return normalize(q);
}

}  // namespace detail

inline Vec3 Quat::toEuler() const {
    const Quat q = normalize(*this);
    // Matrix terms of R = Ry * Rx * Rz that isolate each angle.
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);         // -sin(pitch)
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);         // cos(pitch) * sin(roll)
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);  // cos(pitch) * cos(roll)
    // atan2 keeps precision near the poles where asin(-m12) would not.
    const float cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    const float pitch = std::atan2(-m12, cosPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    if (cosPitch > 1e-5f) {
        const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: yaw and roll share one axis, so put it all in yaw.
        const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        const float m01 = 2.0f * (q.x * q.y - q.w * q.z);
        yaw = m12 < 0.0f ? std::atan2(m01, m00) : std::atan2(-m01, m00);
    }
    return {detail::wrapDegrees(pitch * kRadToDeg), detail::wrapDegrees(yaw * kRadToDeg),
            detail::wrapDegrees(roll * kRadToDeg)};
}

inline Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = normalize(forward);
    if (f == Vec3{}) return identity();
    Vec3 r = cross(up, f);
    if (lengthSquared(r) < 1e-12f) {
        // Up is useless here; pick an axis that keeps the result continuous with pitching.
        const Vec3 fallback = std::fabs(f.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        r = cross(cross(f, fallback), f);
    }
    r = normalize(r);
    return detail::quatFromBasis(r, cross(f, r), f);
}

// ---------------------------------------------------------------------------------------------
// Mat4: column-major, m[column * 4 + row]; vectors are columns, so A * B applies B first.

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Mat4 identity() { return {}; }
    // Scale first, then rotate, then translate.
    static constexpr Mat4 trs(Vec3 t, Quat r, Vec3 s);

    constexpr float at(int row, int col) const { return m[col * 4 + row]; }
    constexpr Vec3 transformPoint(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    constexpr Vec3 transformVector(Vec3 v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
    }
    // For matrices whose bottom row is (0, 0, 0, 1); any scale is fine as long as none is zero.
    // A singular matrix yields identity rather than infinities.
    constexpr Mat4 inverseAffine() const;
};

constexpr Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, col);
            out.m[col * 4 + row] = sum;
        }
    }
    return out;
}

constexpr Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    const Vec3 cx = r * Vec3{s.x, 0, 0};
    const Vec3 cy = r * Vec3{0, s.y, 0};
    const Vec3 cz = r * Vec3{0, 0, s.z};
    return {{cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, t.x, t.y, t.z, 1}};
}

constexpr Mat4 Mat4::inverseAffine() const {
    const float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    const float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    const float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    const float c00 = e * i - f * h, c01 = c * h - b * i, c02 = b * f - c * e;
    const float c10 = f * g - d * i, c11 = a * i - c * g, c12 = c * d - a * f;
    const float c20 = d * h - e * g, c21 = b * g - a * h, c22 = a * e - b * d;
    const float det = a * c00 + b * c10 + c * c20;
    if (det == 0.0f) return identity();
    const float k = 1.0f / det;
    const Vec3 t{at(0, 3), at(1, 3), at(2, 3)};
    Mat4 out;
    const float inv[3][3] = {
        {c00 * k, c01 * k, c02 * k}, {c10 * k, c11 * k, c12 * k}, {c20 * k, c21 * k, c22 * k}};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) out.m[col * 4 + row] = inv[row][col];
        out.m[12 + row] = -(inv[row][0] * t.x + inv[row][1] * t.y + inv[row][2] * t.z);
    }
    return out;
}

}  // namespace rf
