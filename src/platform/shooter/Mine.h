#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Contact.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

// A mine: a trigger volume (a SphereCollider with isTrigger on its object) that goes off once
// when the player (kPlayerLayer) or a character (kCharacterLayer) enters it, `armTime` seconds
// after it became active. Unlike explosives it gives no warning and has no falloff: every
// HitReceiver within blastRadius takes the full explosionDamage along the direction from the
// mine to its collider's object, and so does every DamageTarget, unless cover shields it; then
// the effect and sound play and the mine is destroyed.
class Mine : public Component {
public:
    float armTime = 1.0f;
    float blastRadius = 4.0f;
    float explosionDamage = 100.0f;
    float impulse = 0.0f;          // outward push on rigid bodies in range
    bool checkObstruction = true;  // cover shields what is behind it (BlastSetup)
    ObjectRef effect;              // prototype copied through the pool; empty: particles
    float effectLifetime = 3.0f;
    std::string sound;

    bool exploded = false;  // state

    void onEnable();
    void onTriggerEnter(const Contact& contact);
    bool armed() const;
    void explode();

    static void describe(TypeBuilder<Mine>& t);

private:
    double armedAt_ = 0.0;
};

}  // namespace rf
