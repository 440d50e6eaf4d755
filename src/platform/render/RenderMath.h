#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Math.h"

// The renderer's geometry helpers. Views follow the game's axes: the camera looks down +Z with
// +X to the right and +Y up; projections map that onto OpenGL's clip space (depth -1..1).
namespace rf {

struct Aabb {
    Vec3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
             std::numeric_limits<float>::max()};
    Vec3 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
             std::numeric_limits<float>::lowest()};

    bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void expand(Vec3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

inline Vec4 operator*(const Mat4& m, Vec4 v) {
    return {m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z + m.at(0, 3) * v.w,
            m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z + m.at(1, 3) * v.w,
            m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z + m.at(2, 3) * v.w,
            m.at(3, 0) * v.x + m.at(3, 1) * v.y + m.at(3, 2) * v.z + m.at(3, 3) * v.w};
}

// An authored (sRGB) colour in linear light, the way the lit program adds light up: the same
// 2.2 power its shaders use both ways, alpha untouched.
inline Color linearColor(Color c) {
    auto channel = [](float v) { return std::pow(std::max(v, 0.0f), 2.2f); };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

// Vertical field of view in degrees; `aspect` is width over height.
Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
Mat4 orthographic(float left, float right, float bottom, float top, float nearClip, float farClip);
// The inverse of a camera's pose (scale ignored): world space into view space.
Mat4 viewMatrix(Vec3 position, Quat rotation);
// Any invertible matrix; a singular one gives identity.
Mat4 inverse(const Mat4& m);
// The box around a transformed box.
Aabb transformAabb(const Aabb& box, const Mat4& m);

// Six inward-facing planes (a, b, c, d with a*x + b*y + c*z + d >= 0 inside), taken from a
// view-projection matrix.
struct Frustum {
    Vec4 planes[6];

    static Frustum fromViewProjection(const Mat4& viewProjection);
    // Conservative: a box near a corner outside every plane diagonal may still pass.
    bool intersects(const Aabb& box) const;
    bool contains(Vec3 point) const;
};

}  // namespace rf
