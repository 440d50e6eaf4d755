/*
 * Hands the physics world the box's unscaled extents, and turns that same shape into world-space
 * triangles with the object's placement applied.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/ShapeGeometry.h"

namespace rf {

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    return s;
}

void BoxCollider::appendTriangles(std::vector<Vec3>& vertices,
                                  std::vector<int32_t>& indices) const {
    // The comparison is strict, so a zero extent passes: a size of (4, 0, 4) still reaches
    // appendBoxSurface.
    if (size.x < 0.0f || size.y < 0.0f || size.z < 0.0f) return;
    const Placement at = placement();
    const Vec3 absScale{std::fabs(at.scale.x), std::fabs(at.scale.y), std::fabs(at.scale.z)};
    appendBoxSurface(at, boxHalfExtents(shape(), absScale), vertices, indices);
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>();
    t.field("size", &BoxCollider::size);
}

}  // namespace rf
