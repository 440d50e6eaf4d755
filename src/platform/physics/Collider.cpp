/*
 * Enters the collider into the physics world on enable and takes it out on disable, and computes
 * the world pose that the surface builders start from.
 */
#include "platform/physics/Collider.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace rf {

void Collider::appendTriangles(std::vector<Vec3>&, std::vector<int32_t>&) const {}

Collider::Placement Collider::placement() const {
    const Object& o = object();
    Placement p;
    p.scale = o.lossyScale();
    p.rotation = isCharacter() ? Quat::identity() : o.rotation();
    // Scale comes before rotation because center is in local space: center (0, 1, 0) at scale (1,
    // 2, 1) becomes (0, 2, 0), then turns with the object.
    const Vec3 offset{center.x * p.scale.x, center.y * p.scale.y, center.z * p.scale.z};
    p.origin = o.position() + p.rotation * offset;
    return p;
}

void Collider::onEnable() {
    world().service<PhysicsWorld>().addCollider(*this);
}

void Collider::onDisable() {
    if (PhysicsWorld* physics = world().findService<PhysicsWorld>()) physics->removeCollider(*this);
}

void Collider::onDestroy() {
    // Passes the id, not the collider itself.
    if (PhysicsWorld* physics = world().findService<PhysicsWorld>()) physics->forgetCollider(id());
}

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("center", &Collider::center)
        .field("isTrigger", &Collider::isTrigger)
        .field("walkable", &Collider::walkable);
}

}  // namespace rf
