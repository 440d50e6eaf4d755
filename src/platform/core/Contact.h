#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace rf {

// What a trigger or collision callback learns about the other side. The physics service fills
// it; the core only carries it to the components.
struct Contact {
    ComponentId otherCollider;
    ObjectId otherObject;
    Vec3 point;
    Vec3 normal;
    Vec3 relativeVelocity;
};

}  // namespace rf
