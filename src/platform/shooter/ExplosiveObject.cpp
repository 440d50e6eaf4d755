#include "platform/shooter/ExplosiveObject.h"

#include <algorithm>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/shooter/HitScan.h"
#include "platform/shooter/ObjectPool.h"
#include "platform/shooter/ShooterInterfaces.h"
#include "platform/shooter/ShooterLayers.h"

namespace rf {

namespace {

bool isWithin(const Object& object, ObjectId ancestor) {
    for (const Object* o = &object; o; o = o->parent()) {
        if (o->id() == ancestor) return true;
    }
    return false;
}

// Static level geometry between the blast and the target; characters, the player and moving
// bodies never shield anything.
bool shielded(World& world, const BlastSetup& blast, const Object& target) {
    const Vec3 toTarget = target.position() - blast.center;
    const float length = rf::length(toTarget);
    if (length < 1e-4f) return false;
    const auto hits = world.service<PhysicsWorld>().raycastAll(blast.center, toTarget, length,
                                                               kAllLayers, QueryTriggers::Ignore);
    for (const RaycastHit& hit : hits) {
        const Object* o = world.get(hit.object);
        if (!o) continue;
        if (isWithin(*o, target.id())) return false;  // reached the target first
        if (!blast.source.empty() && isWithin(*o, blast.source)) continue;
        if (o->layer() == kCharacterLayer || o->layer() == kPlayerLayer) continue;
        const auto* collider = dynamic_cast<const Collider*>(world.get(hit.collider));
        if (collider && collider->isCharacter()) continue;
        if (registeredAbove<Rigidbody>(*o)) continue;
        return true;
    }
    return false;
}

bool firstTime(std::vector<ComponentId>& seen, const Component* c) {
    if (!c) return false;
    if (std::find(seen.begin(), seen.end(), c->id()) != seen.end()) return false;
    seen.push_back(c->id());
    return true;
}

// One collider's share of the blast: everything on it that takes blasts, each once.
void strike(const BlastSetup& blast, Object& victim, std::vector<ComponentId>& seen) {
    const Vec3 offset = victim.position() - blast.center;
    const float share = blast.falloff ? clamp01(1.0f - rf::length(offset) / blast.radius) : 1.0f;
    const float amount = blast.damage * share;
    const Vec3 direction = normalize(offset);
    if (amount > 0.0f) {
        HitReceiver* receiver = findInterface<HitReceiver>(victim);
        if (firstTime(seen, dynamic_cast<Component*>(receiver))) {
            receiver->receiveHit(amount, direction);
        }
        for (const Object* o = &victim; o; o = o->parent()) {
            DamageTarget* target = findInterface<DamageTarget>(*o);
            if (!target) continue;
            if (firstTime(seen, dynamic_cast<Component*>(target))) {
                target->takeDamage(amount, blast.attacker, false);
            }
            break;
        }
    }
    if (auto* body = registeredAbove<Rigidbody>(victim); body && !body->isKinematic) {
        if (firstTime(seen, body) && blast.impulse > 0.0f && share > 0.0f) {
            Vec3 away = normalize(body->object().position() - blast.center);
            if (away == Vec3{}) away = {0, 1, 0};
            body->addImpulse(away * (blast.impulse * share));
        }
    }
    if (blast.damagesExplosives && amount > 0.0f) {
        auto* other = registeredOn<ExplosiveObject>(victim);
        if (other && other->isActiveAndEnabled() && firstTime(seen, other)) {
            other->applyDamage(amount);
        }
    }
}

}  // namespace

void applyBlast(World& world, const BlastSetup& blast) {
    if (blast.radius <= 0.0f) return;
    const std::vector<ComponentId> colliders = world.service<PhysicsWorld>().overlapSphere(
        blast.center, blast.radius, kAllLayers, QueryTriggers::Ignore);
    std::vector<ComponentId> seen;
    seen.reserve(colliders.size() * 2);
    for (ComponentId id : colliders) {
        Component* collider = world.get(id);
        if (!collider || collider->destroying()) continue;
        Object& victim = collider->object();
        if (victim.destroying()) continue;
        if (!blast.source.empty() && isWithin(victim, blast.source)) continue;
        if (blast.checkObstruction && shielded(world, blast, victim)) continue;
        strike(blast, victim, seen);
    }
}

void showBlast(World& world, Vec3 point, ObjectRef effect, float lifetime,
               const std::string& sound) {
    ObjectPool& pool = world.service<ObjectPool>();
    if (!effect.empty()) {
        if (Object* copy = pool.acquire(effect, point, Quat::identity())) {
            pool.releaseAfter(*copy, lifetime);
        }
    } else {
        pool.burst(ParticlePreset::Explosion, point, {0, 1, 0});
    }
    if (!sound.empty()) world.service<AudioSystem>().playClipAtPoint(sound, point);
}

void removeBlownUp(Object& object) {
    World& world = object.world();
    ObjectPool* pool = world.findService<ObjectPool>();
    if (pool) pool->releaseAllBelow(object);
    auto* marker = registeredOn<PooledObject>(object);
    if (pool && marker && marker->inUse) {
        pool->release(object);
    } else {
        world.destroy(object);
    }
}

// --- ExplosiveObject ---------------------------------------------------------------------------

void ExplosiveObject::onCreate() {
    startHitPoints_ = hitPoints;
}

void ExplosiveObject::onEnable() {
    // A pooled copy handed out again after it blew up starts whole.
    if (!exploded) return;
    exploded = false;
    detonated = false;
    hitPoints = startHitPoints_;
}

void ExplosiveObject::applyDamage(float amount) {
    if (detonated || amount <= 0.0f) return;
    hitPoints -= amount;
    if (hitPoints <= 0.0f) {
        hitPoints = 0.0f;
        detonate();
    }
}

void ExplosiveObject::detonate() {
    if (detonated) return;
    detonated = true;
    alertAround(world(), object().position(), alertRadius);
    if (damageDelay <= 0.0f || !object().activeInHierarchy()) {
        blast();
        return;
    }
    startRoutine(blastAfterDelay());
}

Routine ExplosiveObject::blastAfterDelay() {
    co_await seconds(damageDelay);
    blast();
}

void ExplosiveObject::blast() {
    if (exploded) return;
    exploded = true;
    Object& self = object();
    const Vec3 center = self.position();
    BlastSetup setup;
    setup.center = center;
    setup.radius = blastRadius;
    setup.damage = explosionDamage;
    setup.falloff = true;
    setup.impulse = impulse;
    setup.checkObstruction = checkObstruction;
    setup.damagesExplosives = true;
    setup.attacker = self.ref();
    setup.source = self.id();
    applyBlast(world(), setup);
    showBlast(world(), center, effect, effectLifetime, sound);
    removeBlownUp(self);
}

void ExplosiveObject::describe(TypeBuilder<ExplosiveObject>& t) {
    t.field("hitPoints", &ExplosiveObject::hitPoints);
    t.field("explosionDamage", &ExplosiveObject::explosionDamage);
    t.field("blastRadius", &ExplosiveObject::blastRadius);
    t.field("alertRadius", &ExplosiveObject::alertRadius);
    t.field("damageDelay", &ExplosiveObject::damageDelay);
    t.field("impulse", &ExplosiveObject::impulse);
    t.field("checkObstruction", &ExplosiveObject::checkObstruction);
    t.field("effect", &ExplosiveObject::effect);
    t.field("effectLifetime", &ExplosiveObject::effectLifetime);
    t.field("sound", &ExplosiveObject::sound);
    t.state("detonated", &ExplosiveObject::detonated);
    t.state("exploded", &ExplosiveObject::exploded);
    t.op("detonate", &ExplosiveObject::detonate);
    t.op("applyDamage", &ExplosiveObject::applyDamage);
}

}  // namespace rf
