/*
 * Enters the physics component types in the type registry under their names. PhysicsWorld looks up
 * Collider and Rigidbody there once, in its constructor, so this has to run before a PhysicsWorld
 * is made for it to find them.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace rf {

void registerPhysicsTypes(TypeRegistry& registry) {
    registry.addComponent<Collider>("Collider");
    registry.addComponent<BoxCollider>("BoxCollider");
    registry.addComponent<SphereCollider>("SphereCollider");
    registry.addComponent<CapsuleCollider>("CapsuleCollider");
    registry.addComponent<MeshCollider>("MeshCollider");
    registry.addComponent<CharacterController>("CharacterController");
    registry.addComponent<Rigidbody>("Rigidbody");
}

}  // namespace rf
