#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class PhysicsWorld;

// Base of every collider shape. The object's layer is the collider's layer; the component's
// enabled flag switches the collider on and off. Registered as "Collider" so searches and
// references can name any shape.
class Collider : public Component {
public:
    Vec3 center;             // offset from the object, in its local space
    bool isTrigger = false;  // reports overlaps instead of colliding
    bool walkable = false;   // static geometry the navigation mesh is baked from

    // The collider's surface as world-space triangles (three indices per triangle), appended
    // to `vertices`/`indices`: what the navigation mesh is baked from.
    virtual void appendTriangles(std::vector<Vec3>& vertices, std::vector<int32_t>& indices) const = 0;

    static void describe(TypeBuilder<Collider>& t);
};

}  // namespace rf
