#pragma once

#include <cstdint>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace rf {

// Where a shot goes, for the physics. Its ray starts at `origin`, a muzzle or an eye, which can
// stick out of the shooter's body: into a wall the shooter stands against, or through it. A
// ray does not see a collider it starts inside, so the stretch from `body` (a point inside
// the shooter, on its side of any wall: on its axis, at the height the shot leaves from) to
// `origin` is looked along first, and what lies across it takes the shot. There the colliders
// of the shooter's own hierarchy never stop it. Triggers never do.
struct ShotRay {
    Vec3 body;
    Vec3 origin;
    Vec3 direction;  // need not be unit length
    float range = 0.0f;
    uint32_t layerMask = kAllLayers;
    ObjectId shooter;

    friend bool operator==(const ShotRay&, const ShotRay&) = default;
};

}  // namespace rf
