#pragma once

#include "platform/physics/Collider.h"

namespace rf {

// An oriented box of `size` (full extents, local space) around `center`.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};

    void appendTriangles(std::vector<Vec3>& vertices, std::vector<int32_t>& indices) const override;
    ColliderShape shape() const override;

    static void describe(TypeBuilder<BoxCollider>& t);
};

}  // namespace rf
