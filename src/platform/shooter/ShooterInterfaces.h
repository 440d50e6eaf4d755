#pragma once

#include <string>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace rf {

class Component;
class Object;

// Implemented by a component on a hit-zone collider's object (layer kCharacterLayer): the
// framework hands it every bullet hit, explosion and mine blast that reaches the collider, and
// every nearby impact or detonation as an alert. The framework calls each receiver at most once
// per shot, blast or alert; whether several zones of one character add up is the receiver's
// business.
class HitReceiver {
public:
    virtual ~HitReceiver() = default;
    // A hit of `damage` travelling along `direction` (unit length, or zero when unknown).
    virtual void receiveHit(float damage, Vec3 direction) = 0;
    // Something loud happened close by (a bullet impact, an explosive about to go off).
    virtual void receiveAlert() = 0;
};

// Implemented by what can be hurt the way the player is: explosions and mines call it with
// their damage, and characters' shots reach the player body through it.
class DamageTarget {
public:
    virtual ~DamageTarget() = default;
    virtual void takeDamage(float amount, ObjectRef attacker, bool melee) = 0;
};

// Implemented by pickups: the player body shows this name on its pick-up prompt while the use
// ray rests on the pickup.
class NamedPickup {
public:
    virtual ~NamedPickup() = default;
    virtual std::string getNameOfItem() = 0;
};

// The first live component on `object` that implements interface I, or null. The object's
// components are few, so a walk with dynamic_cast is cheap enough per shot.
template <class I>
I* findInterface(const Object& object);

}  // namespace rf

#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace rf {

template <class I>
I* findInterface(const Object& object) {
    for (ComponentId id : object.componentIds()) {
        Component* c = object.world().get(id);
        if (!c || !c->isActiveAndEnabled()) continue;
        if (auto* found = dynamic_cast<I*>(c)) return found;
    }
    return nullptr;
}

}  // namespace rf
