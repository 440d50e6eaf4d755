/*
 * Describes the capsule by its raw fields for the physics world; scale is resolved only when the
 * surface is wanted as triangles.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/physics/ShapeGeometry.h"

namespace rf {

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

void CapsuleCollider::appendTriangles(std::vector<Vec3>& vertices,
                                      std::vector<int32_t>& indices) const {
    // Only 0, 1 and 2 name an axis, so other values append nothing.
    if (direction < 0 || direction > 2 || height < 0.0f) return;
    const Placement at = placement();
    const Vec3 absScale{std::fabs(at.scale.x), std::fabs(at.scale.y), std::fabs(at.scale.z)};
    const CapsuleSize size = capsuleSize(shape(), absScale);
    // Negated rather than written as <= 0 so that a NaN radius is also turned away.
    if (!(size.radius > 0.0f)) return;
    appendRoundSurface(at, size.radius, size.halfCylinder, direction, vertices, indices);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>();
    t.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

}  // namespace rf
