/*
 * Turns a contact into one blast: enabling sets the time from which contacts count, and the first
 * accepted one runs explode(), which doesn't check arming itself, so a direct call works at once.
 */
#include "platform/shooter/Mine.h"

#include "platform/core/World.h"
#include "platform/shooter/ExplosiveObject.h"
#include "platform/shooter/ShooterLayers.h"

namespace rf {

void Mine::onEnable() {
    armedAt_ = time().time() + armTime;
}

bool Mine::armed() const {
    // The 1e-9 absorbs rounding: enabled at 5.0 with armTime 1, a clock reading 5.9999999999
    // already counts as armed.
    return !exploded && time().time() + 1e-9 >= armedAt_;
}

void Mine::onTriggerEnter(const Contact& contact) {
    // An entry before arming is dropped, not remembered for later.
    if (!armed()) return;
    const Object* other = world().get(contact.otherObject);
    if (!other) return;
    if (other->layer() != kPlayerLayer && other->layer() != kCharacterLayer) return;
    explode();
}

void Mine::explode() {
    if (exploded) return;
    // Set before the blast, so a call back into explode() from whatever it hits returns early.
    exploded = true;
    Object& self = object();
    BlastSetup setup;
    setup.center = self.position();
    setup.radius = blastRadius;
    setup.damage = explosionDamage;
    setup.falloff = false;
    setup.impulse = impulse;
    setup.damagesExplosives = false;
    setup.checkObstruction = checkObstruction;
    setup.attacker = self.ref();
    setup.source = self.id();
    applyBlast(world(), setup);
    showBlast(world(), setup.center, effect, effectLifetime, sound, blastRadius * kShakeReach);
    // Last, since the calls above still read this component's fields.
    removeBlownUp(self);
}

void Mine::describe(TypeBuilder<Mine>& t) {
    t.field("armTime", &Mine::armTime);
    t.field("blastRadius", &Mine::blastRadius);
    t.field("explosionDamage", &Mine::explosionDamage);
    t.field("impulse", &Mine::impulse);
    t.field("checkObstruction", &Mine::checkObstruction);
    t.field("effect", &Mine::effect);
    t.field("effectLifetime", &Mine::effectLifetime);
    t.field("sound", &Mine::sound);
    t.state("exploded", &Mine::exploded);
    t.op("explode", &Mine::explode);
}

}  // namespace rf
