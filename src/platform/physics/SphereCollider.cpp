/*
 * Describes a sphere collider by its unscaled radius and, for the navigation bake, appends its
 * surface as a capsule without a cylinder.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/physics/ShapeGeometry.h"

namespace rf {

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius;
    return s;
}

void SphereCollider::appendTriangles(std::vector<Vec3>& vertices,
                                     std::vector<int32_t>& indices) const {
    const Placement at = placement();
    const Vec3 absScale{std::fabs(at.scale.x), std::fabs(at.scale.y), std::fabs(at.scale.z)};
    const float r = sphereRadius(shape(), absScale);
    // Written as a negated test so that a NaN radius is rejected along with zero and negative
    // ones.
    if (!(r > 0.0f)) return;
    appendRoundSurface(at, r, 0.0f, 1, vertices, indices);
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.base<Collider>();
    t.field("radius", &SphereCollider::radius);
}

}  // namespace rf
