#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class ExplosiveObject;

// A thrown grenade: an object with a SphereCollider, a Rigidbody and an ExplosiveObject. The
// fuse starts when the object becomes active (the throw) and burns on scaled time; when it has
// burnt down the grenade detonates through its explosive. Bounces are left to the physics.
class Grenade : public Component {
public:
    float fuseTime = 3.0f;           // seconds from the throw
    Ref<ExplosiveObject> explosive;  // on the same object; found there when unset

    bool fused = false;  // state: the fuse has burnt down

    void onEnable();
    void onFrame();

    // Seconds of fuse left.
    float fuseLeft() const;

    static void describe(TypeBuilder<Grenade>& t);

private:
    double fuseEnd_ = 0.0;
};

}  // namespace rf
