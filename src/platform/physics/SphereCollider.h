#pragma once

#include "platform/physics/Collider.h"

namespace rf {

// A sphere around `center`; the largest axis of the object's scale scales the radius.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    void appendTriangles(std::vector<Vec3>& vertices, std::vector<int32_t>& indices) const override;
    ColliderShape shape() const override;

    static void describe(TypeBuilder<SphereCollider>& t);
};

}  // namespace rf
