#pragma once

#include "platform/physics/Collider.h"

namespace rf {

// A capsule around `center` along a local axis. `height` runs end to end, caps included; the
// scale along the axis scales the height, the larger of the other two the radius.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int32_t direction = 1;  // 0 = X, 1 = Y, 2 = Z

    void appendTriangles(std::vector<Vec3>& vertices, std::vector<int32_t>& indices) const override;
    ColliderShape shape() const override;

    static void describe(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace rf
