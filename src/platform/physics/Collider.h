#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class PhysicsWorld;
struct PhysicsBody;

// What a collider asks the physics world to build. The world compares it at every step, so a
// changed field rebuilds the shape and an unchanged one costs a few compares.
struct ColliderShape {
    enum class Kind : uint8_t { None, Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::None;
    Vec3 size;              // box: full extents
    float radius = 0.0f;    // sphere, capsule
    float height = 0.0f;    // capsule: end to end, caps included
    int32_t direction = 1;  // capsule axis: 0 = X, 1 = Y, 2 = Z
    // Meshes: counts plus a revision the owner bumps when it edits the arrays in place.
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t revision = 0;
    bool convex = false;  // meshes: the hull of the vertices instead of the triangles

    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

// Base of every collider shape. The object's layer is the collider's layer; the component's
// enabled flag switches the collider on and off. Registered as "Collider" so searches and
// references can name any shape. Without a Rigidbody on its object a collider is static; moving
// its object moves it (at the next physics step, or at once through
// PhysicsWorld::syncTransforms()).
//
// The type registry builds every component type through its factory, so this base cannot be
// abstract: a bare "Collider" has no shape, no surface and takes no part in physics.
class Collider : public Component {
public:
    Vec3 center;             // offset from the object, in its local space
    bool isTrigger = false;  // reports overlaps instead of colliding
    bool walkable = false;   // static geometry the navigation mesh is baked from

    // The collider's surface as world-space triangles (three indices per triangle), appended
    // to `vertices`/`indices`: what the navigation mesh is baked from. Triangles wind so that
    // cross(b - a, c - a) points out of the surface (up, for a floor).
    virtual void appendTriangles(std::vector<Vec3>& vertices, std::vector<int32_t>& indices) const;

    // The shape to build from the current fields (Kind::None: nothing to build).
    virtual ColliderShape shape() const { return {}; }
    // Character controllers move themselves by sweeps: always kinematic and always upright.
    virtual bool isCharacter() const { return false; }

    // Where the shape sits: the object's pose with `center` applied (scaled) and the object's
    // lossy scale. Character controllers keep their capsule upright whatever the rotation.
    struct Placement {
        Vec3 origin;
        Quat rotation;
        Vec3 scale{1, 1, 1};
    };
    Placement placement() const;

    void onEnable();
    void onDisable();
    void onDestroy();

    static void describe(TypeBuilder<Collider>& t);

private:
    friend class PhysicsWorld;
    PhysicsBody* body_ = nullptr;  // set while the physics world holds this collider
};

}  // namespace rf
