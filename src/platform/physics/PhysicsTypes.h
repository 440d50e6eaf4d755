#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {

// Registers "Collider" (the base every shape derives from), BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider, CharacterController and Rigidbody.
void registerPhysicsTypes(TypeRegistry& registry);

}  // namespace rf
