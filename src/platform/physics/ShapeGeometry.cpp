/*
 * Works out collider sizes after scaling and turns boxes, spheres and capsules into triangles for
 * the navigation bake. The size functions apply the scale; the append functions use only the
 * origin and rotation of the placement, so they must be given sizes that are already scaled. Each
 * append adds to the caller's arrays and offsets its indices by the vertex count it found, which
 * lets many shapes share one pair of arrays.
 */
#include "platform/physics/ShapeGeometry.h"

#include <cmath>

namespace rf {

namespace {

constexpr int kSegments = 12;  // around the axis
constexpr int kCapRings = 4;   // from a pole to the equator

int32_t indexOf(size_t i) {
    return static_cast<int32_t>(i);
}

// Turns a point built around +Y so the axis becomes `axis`; proper rotations keep the winding.
Vec3 alongAxis(Vec3 p, int axis) {
    // The pole (0, 1, 0) lands on (1, 0, 0) here and on (0, 0, 1) for axis 2. Swapping components
    // without the sign change would mirror the shape and turn its faces inward.
    if (axis == 0) return {p.y, -p.x, p.z};
    if (axis == 2) return {p.x, -p.z, p.y};
    return p;
}

void addTriangle(const std::vector<Vec3>& vertices, std::vector<int32_t>& indices, size_t a,
                 size_t b, size_t c) {
    // Rings that meet at a pole make slivers of no area: the bake gains nothing from them.
    const Vec3 n = cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    // The cross product is twice the triangle's area, so this drops areas below about 5e-8. The
    // vertices stay in the array, unused by this triangle.
    if (lengthSquared(n) < 1e-14f) return;
    indices.push_back(indexOf(a));
    indices.push_back(indexOf(b));
    indices.push_back(indexOf(c));
}

float component(Vec3 v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

}  // namespace

Vec3 boxHalfExtents(const ColliderShape& shape, Vec3 absScale) {
    return Vec3{shape.size.x * absScale.x, shape.size.y * absScale.y, shape.size.z * absScale.z} *
           0.5f;
}

float sphereRadius(const ColliderShape& shape, Vec3 absScale) {
    return shape.radius * std::fmax(absScale.x, std::fmax(absScale.y, absScale.z));
}

CapsuleSize capsuleSize(const ColliderShape& shape, Vec3 absScale) {
    const int axis = shape.direction;
    // The two axes other than the capsule's own: for axis 1 these are 2 and 0. The larger scale
    // wins, so the cross-section stays round.
    const float across =
        std::fmax(component(absScale, (axis + 1) % 3), component(absScale, (axis + 2) % 3));
    CapsuleSize size;
    size.radius = shape.radius * across;
    // The height includes both caps: height 2 and radius 0.5 at scale 1 leave 1 - 0.5 = 0.5. A
    // capsule shorter than its diameter clamps to 0 and becomes a sphere.
    size.halfCylinder =
        std::fmax(0.0f, shape.height * component(absScale, axis) * 0.5f - size.radius);
    return size;
}

void appendBoxSurface(const Collider::Placement& at, Vec3 h, std::vector<Vec3>& vertices,
                      std::vector<int32_t>& indices) {
    const size_t base = vertices.size();
    for (int k = 0; k < 8; ++k) {
        const Vec3 local{(k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z};
        vertices.push_back(at.origin + at.rotation * local);
    }
    // Corner k has bit 0 = +X, bit 1 = +Y, bit 2 = +Z; each face is listed outward-facing.
    static constexpr int kFaces[12][3] = {{1, 3, 7}, {1, 7, 5}, {0, 4, 6}, {0, 6, 2},
                                          {2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4},
                                          {4, 5, 7}, {4, 7, 6}, {0, 2, 3}, {0, 3, 1}};
    for (const auto& f : kFaces) {
        for (int corner : f) indices.push_back(indexOf(base + static_cast<size_t>(corner)));
    }
}

void appendRoundSurface(const Collider::Placement& at, float radius, float halfCylinder, int axis,
                        std::vector<Vec3>& vertices, std::vector<int32_t>& indices) {
    // Profile rings from the bottom pole to the top one: (ring radius, height).
    std::vector<Vec2> rings;
    for (int i = 0; i <= kCapRings; ++i) {
        const float phi = (-90.0f + 90.0f * static_cast<float>(i) / kCapRings) * kDegToRad;
        rings.push_back({radius * std::cos(phi), -halfCylinder + radius * std::sin(phi)});
    }
    // Without a cylinder both caps share one equator, so the top cap skips its first ring: 9 rings
    // for a sphere, 10 for a capsule.
    for (int i = halfCylinder > 0.0f ? 0 : 1; i <= kCapRings; ++i) {
        const float phi = (90.0f * static_cast<float>(i) / kCapRings) * kDegToRad;
        rings.push_back({radius * std::cos(phi), halfCylinder + radius * std::sin(phi)});
    }
    const size_t base = vertices.size();
    for (const Vec2& ring : rings) {
        for (int s = 0; s < kSegments; ++s) {
            const float theta = 360.0f * static_cast<float>(s) / kSegments * kDegToRad;
            const Vec3 local{ring.x * std::cos(theta), ring.y, ring.x * std::sin(theta)};
            vertices.push_back(at.origin + at.rotation * alongAxis(local, axis));
        }
    }
    // The modulo joins the last segment to the first, so the seam needs no duplicate vertices.
    const auto vertexAt = [&](size_t ring, int segment) {
        return base + ring * kSegments + static_cast<size_t>(segment % kSegments);
    };
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // Two triangles per quad, wound so that their normals point away from the axis.
            addTriangle(vertices, indices, vertexAt(r, s), vertexAt(r + 1, s), vertexAt(r, s + 1));
            addTriangle(vertices, indices, vertexAt(r, s + 1), vertexAt(r + 1, s),
                        vertexAt(r + 1, s + 1));
        }
    }
}

}  // namespace rf
