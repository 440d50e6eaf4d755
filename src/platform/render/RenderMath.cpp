/*
 * Builds the matrices that carry points from world to view to clip space, and tests boxes and
 * points against the volume those matrices describe. Matrices are stored by column, so m[12] to
 * m[14] hold the translation and m[11] feeds z into w. A view matrix times a projection gives the
 * view-projection from which the frustum planes are read, and world-space boxes from transformAabb
 * can then be tested against them. Everything here is a pure function of its arguments, with no
 * shared state.
 */
#include "platform/render/RenderMath.h"

namespace rf {

// Depth is chosen so that dividing by w = z gives -1 at nearClip and 1 at farClip. With near 1 and
// far 3, m[10] is 2 and m[14] is -3: z = 1 gives (2 - 3) / 1 = -1 and z = 3 gives (6 - 3) / 3 = 1.
// The clip distances must differ.
Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
    // The clamp keeps the tangent positive and finite; at 0 or 180 degrees the scale would blow up
    // or collapse.
    const float f = 1.0f / std::tan(std::clamp(fovYDegrees, 1.0f, 179.0f) * 0.5f * kDegToRad);
    const float depth = farClip - nearClip;
    Mat4 p;
    p.m[0] = f / (aspect > 0.0f ? aspect : 1.0f);
    p.m[5] = f;
    p.m[10] = (farClip + nearClip) / depth;
    p.m[11] = 1.0f;  // w = view z: the camera looks down +Z
    p.m[14] = -2.0f * farClip * nearClip / depth;
    p.m[15] = 0.0f;
    return p;
}

// Maps each range linearly onto -1..1, so every pair of bounds must differ. A negative near is
// fine: near -80 and far 20 give m[10] = 0.02 and m[14] = 0.6, which sends -80 to -1 and 20 to 1.
Mat4 orthographic(float left, float right, float bottom, float top, float nearClip, float farClip) {
    Mat4 o;
    o.m[0] = 2.0f / (right - left);
    o.m[5] = 2.0f / (top - bottom);
    o.m[10] = 2.0f / (farClip - nearClip);
    o.m[12] = -(right + left) / (right - left);
    o.m[13] = -(top + bottom) / (top - bottom);
    o.m[14] = -(farClip + nearClip) / (farClip - nearClip);
    return o;
}

Mat4 viewMatrix(Vec3 position, Quat rotation) {
    // A normalized rotation and unit scale keep the pose rigid, so distances in view space equal
    // those in the world.
    return Mat4::trs(position, normalize(rotation), {1, 1, 1}).inverseAffine();
}

Mat4 inverse(const Mat4& mat) {
    const float* m = mat.m;
    float inv[16];
    // inv collects the signed 3x3 cofactors already transposed, so dividing by the determinant is
    // all that remains.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands the determinant along m[0] to m[3], reusing the cofactors computed above.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0.0f || !std::isfinite(det)) return Mat4::identity();
    Mat4 out;
    for (int i = 0; i < 16; ++i) out.m[i] = inv[i] / det;
    return out;
}

Aabb transformAabb(const Aabb& box, const Mat4& m) {
    // An empty box holds extreme sentinel bounds, whose size would overflow to infinity below.
    if (box.empty()) return box;
    // The centre moves with the matrix; the half extents spread over the absolute axes.
    const Vec3 c = m.transformPoint(box.center());
    const Vec3 e = box.size() * 0.5f;
    // Absolute values make each axis add its full reach whatever its sign. Half extents (1, 2, 3)
    // turned 90 degrees about Z become (2, 1, 3).
    Vec3 half;
    for (int row = 0; row < 3; ++row) {
        const float r = std::fabs(m.at(row, 0)) * e.x + std::fabs(m.at(row, 1)) * e.y +
                        std::fabs(m.at(row, 2)) * e.z;
        (row == 0 ? half.x : row == 1 ? half.y : half.z) = r;
    }
    Aabb out;
    out.min = c - half;
    out.max = c + half;
    return out;
}

namespace {

Vec4 row(const Mat4& m, int r) {
    return {m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)};
}

// Scales the plane so that its w is a distance in world units. The sign of a test does not change,
// and a plane without a normal is returned as it is.
Vec4 normalizedPlane(Vec4 p) {
    const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return len > 0.0f ? p / len : p;
}

}  // namespace

// A clip-space point is inside when -w <= x <= w, and likewise for y and z. As x is row 0 times
// the point and w is row 3 times it, x >= -w becomes (r3 + r0) * point >= 0.
Frustum Frustum::fromViewProjection(const Mat4& vp) {
    const Vec4 r0 = row(vp, 0), r1 = row(vp, 1), r2 = row(vp, 2), r3 = row(vp, 3);
    Frustum f;
    f.planes[0] = normalizedPlane(r3 + r0);  // left
    f.planes[1] = normalizedPlane(r3 - r0);  // right
    f.planes[2] = normalizedPlane(r3 + r1);  // bottom
    f.planes[3] = normalizedPlane(r3 - r1);  // top
    f.planes[4] = normalizedPlane(r3 + r2);  // near
    f.planes[5] = normalizedPlane(r3 - r2);  // far
    return f;
}

bool Frustum::intersects(const Aabb& box) const {
    if (box.empty()) return false;
    for (const Vec4& p : planes) {
        // The corner furthest along the plane's normal decides.
        const Vec3 v{p.x >= 0.0f ? box.max.x : box.min.x, p.y >= 0.0f ? box.max.y : box.min.y,
                     p.z >= 0.0f ? box.max.z : box.min.z};
        // For the plane x + 5 >= 0 and a box from x = -8 to -6, the chosen corner is -6 and gives
        // -1, so the whole box is outside.
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0.0f) return false;
    }
    return true;
}

bool Frustum::contains(Vec3 point) const {
    for (const Vec4& p : planes) {
        // A point exactly on a plane counts as inside.
        if (p.x * point.x + p.y * point.y + p.z * point.z + p.w < 0.0f) return false;
    }
    return true;
}

}  // namespace rf
