#include "platform/shooter/HitScan.h"

#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/shooter/ExplosiveObject.h"
#include "platform/shooter/ObjectPool.h"
#include "platform/shooter/ShooterInterfaces.h"
#include "platform/shooter/ShooterLayers.h"

namespace rf {

namespace {

// The receiver component of a collider's object, as a handle (empty when it has none).
ComponentId receiverOf(World& world, ComponentId collider) {
    Component* c = world.get(collider);
    if (!c || c->destroying()) return {};
    HitReceiver* receiver = findInterface<HitReceiver>(c->object());
    auto* asComponent = dynamic_cast<Component*>(receiver);
    return asComponent ? asComponent->id() : ComponentId{};
}

// The DamageTarget on the object or above it (a capsule may sit below its body), with its
// component, or null.
DamageTarget* damageTargetAbove(const Object& object, Component** owner) {
    for (const Object* o = &object; o; o = o->parent()) {
        if (auto* target = findInterface<DamageTarget>(*o)) {
            *owner = dynamic_cast<Component*>(target);
            return target;
        }
    }
    return nullptr;
}

void applyHit(const ShotSetup& shot, Object& struck, ShotResult& result, ZoneHits* zones) {
    if (struck.layer() == kCharacterLayer) {
        if (auto* receiver = findInterface<HitReceiver>(struck)) {
            const auto* owner = dynamic_cast<Component*>(receiver);
            if (!zones || !owner || !zones->add(owner->id(), shot.damage, shot.direction)) {
                receiver->receiveHit(shot.damage, shot.direction);
            }
            result.struckCharacter = true;
            return;
        }
    }
    if (auto* explosive = registeredOn<ExplosiveObject>(struck)) {
        if (explosive->isActiveAndEnabled()) explosive->applyDamage(shot.damage);
    }
    Component* targetOwner = nullptr;
    if (DamageTarget* target = damageTargetAbove(struck, &targetOwner)) {
        const bool ownBody = targetOwner && targetOwner->object().id() == shot.shooter.id;
        if (!ownBody) target->takeDamage(shot.damage, shot.shooter, shot.melee);
    }
    if (auto* body = registeredAbove<Rigidbody>(struck)) {
        if (!body->isKinematic && body->isActiveAndEnabled()) {
            body->addImpulse(shot.direction * shot.impactForce);
        }
    }
}

void placeCopy(World& world, ObjectRef prototype, Vec3 point, Vec3 normal, float lifetime) {
    ObjectPool& pool = world.service<ObjectPool>();
    if (Object* copy = pool.acquire(prototype, point, Quat::lookRotation(normal))) {
        pool.releaseAfter(*copy, lifetime);
    }
}

void showImpact(World& world, const ShotSetup& shot, Object& struck, Vec3 point, Vec3 normal) {
    ObjectPool& pool = world.service<ObjectPool>();
    if (isFlesh(struck)) {
        if (!shot.fleshImpact.empty()) {
            placeCopy(world, shot.fleshImpact, point, normal, shot.effectLifetime);
        } else {
            pool.burst(ParticlePreset::Blood, point, normal);
        }
        return;
    }
    if (registeredAbove<Rigidbody>(struck)) {
        // A mark drawn in world space would hang in the air once the body moves: a bullet hole
        // rides along instead, and goes back to the pool before its carrier is destroyed.
        const ObjectRef decal = shot.decal.empty() ? pool.defaultDecal() : shot.decal;
        if (Object* hole =
                pool.acquire(decal, point + normal * 0.002f, Quat::lookRotation(normal))) {
            hole->setParent(&struck, true);
            pool.releaseAfter(*hole, shot.decalLifetime);
        }
    } else {
        world.service<Renderer>().addImpactMark(point, normal);
    }
    if (!shot.surfaceImpact.empty()) {
        placeCopy(world, shot.surfaceImpact, point, normal, shot.effectLifetime);
    } else {
        pool.burst(ParticlePreset::Impact, point, normal);
    }
}

}  // namespace

bool ZoneHits::add(ComponentId receiver, float damage, Vec3 direction) {
    for (size_t i = 0; i < count_; ++i) {
        if (entries_[i].receiver == receiver) {
            entries_[i].damage += damage;
            entries_[i].direction += direction;
            return true;
        }
    }
    if (count_ == kCapacity) return false;
    entries_[count_++] = {receiver, damage, direction};
    return true;
}

void ZoneHits::deliver(World& world) {
    const size_t count = count_;
    count_ = 0;
    for (size_t i = 0; i < count; ++i) {
        Component* c = world.get(entries_[i].receiver);
        auto* receiver = dynamic_cast<HitReceiver*>(c);
        if (!receiver || !c->isActiveAndEnabled()) continue;
        receiver->receiveHit(entries_[i].damage, normalize(entries_[i].direction));
    }
}

bool isFlesh(const Object& object) {
    return object.compareTag("Head") || object.compareTag("Body") ||
           object.layer() == kCharacterLayer;
}

void alertAround(World& world, Vec3 center, float radius) {
    if (radius <= 0.0f) return;
    // Each entry turns into its collider's receiver, so that a receiver with several colliders
    // in range is told once, at its first one.
    std::vector<ComponentId> ids = world.service<PhysicsWorld>().overlapSphere(
        center, radius, kAllLayers, QueryTriggers::Collide);
    for (ComponentId& id : ids) id = receiverOf(world, id);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i].empty()) continue;
        bool told = false;
        for (size_t j = 0; j < i && !told; ++j) told = ids[j] == ids[i];
        if (told) continue;
        Component* c = world.get(ids[i]);
        auto* receiver = dynamic_cast<HitReceiver*>(c);
        if (receiver && c->isActiveAndEnabled()) receiver->receiveAlert();
    }
}

ShotResult fireShot(World& world, const ShotSetup& shot, ZoneHits* zones) {
    ShotResult result;
    result.end = shot.origin + shot.direction * shot.range;
    const auto hit = world.service<PhysicsWorld>().raycast(shot.origin, shot.direction, shot.range,
                                                           shot.layerMask, QueryTriggers::Ignore);
    if (!hit) return result;
    Object* struck = world.get(hit->object);
    if (!struck) return result;
    result.hit = true;
    result.end = hit->point;
    result.normal = hit->normal;
    result.object = hit->object;
    applyHit(shot, *struck, result, zones);
    // What took the hit may have been destroyed by it: the look needs it alive.
    if (Object* still = world.get(hit->object); still && !still->destroying()) {
        showImpact(world, shot, *still, hit->point, hit->normal);
    }
    alertAround(world, hit->point, shot.alertRadius);
    return result;
}

}  // namespace rf
