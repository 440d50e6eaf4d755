#pragma once

// Inside the physics service only: the triangle surfaces colliders hand to the navigation bake.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace rf {

// Sizes after the object's (absolute) scale, shared by the physics shapes and the surfaces so
// the navigation mesh matches what collides.
Vec3 boxHalfExtents(const ColliderShape& shape, Vec3 absScale);
float sphereRadius(const ColliderShape& shape, Vec3 absScale);
struct CapsuleSize {
    float radius = 0.0f;
    float halfCylinder = 0.0f;  // from the middle to either cap centre
};
CapsuleSize capsuleSize(const ColliderShape& shape, Vec3 absScale);

// A box of `halfExtents` placed by `at`.
void appendBoxSurface(const Collider::Placement& at, Vec3 halfExtents, std::vector<Vec3>& vertices,
                      std::vector<int32_t>& indices);

// A capsule of `radius` whose cap centres lie `halfCylinder` either side of `at.origin` along
// local axis `axis` (0 = X, 1 = Y, 2 = Z); a sphere when halfCylinder is 0.
void appendRoundSurface(const Collider::Placement& at, float radius, float halfCylinder, int axis,
                        std::vector<Vec3>& vertices, std::vector<int32_t>& indices);

}  // namespace rf
