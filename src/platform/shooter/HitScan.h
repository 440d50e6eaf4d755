#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/shooter/ShotRay.h"
#include "platform/shooter/ShotWorkspace.h"

namespace rf {

// The first component on `object` whose registered type is T or derives from it; null when T
// was never registered (parts of the framework may be registered without others).
template <class T>
T* registeredOn(const Object& object) {
    const TypeInfo* type = object.world().registry().find(typeid(T));
    return type ? static_cast<T*>(object.get(*type)) : nullptr;
}

// The same on the object or the nearest ancestor that has one.
template <class T>
T* registeredAbove(const Object& object) {
    const TypeInfo* type = object.world().registry().find(typeid(T));
    if (!type) return nullptr;
    for (const Object* o = &object; o; o = o->parent()) {
        if (Component* c = o->get(*type)) return static_cast<T*>(c);
    }
    return nullptr;
}

// What the shot meets first. A shot stopped between `body` and `origin` reports its hit at
// distance 0: it never left the shooter.
std::optional<RaycastHit> traceShot(World& world, const ShotRay& ray);
// hits[i] := traceShot(rays[i]) for every i, with every stretch of every ray cast in one batch.
void traceShots(World& world, std::span<const ShotRay> rays,
                std::span<std::optional<RaycastHit>> hits);

// One ray of a weapon: a bullet, a pellet or a melee swing.
struct ShotSetup {
    Vec3 origin;
    Vec3 direction;  // unit length
    // A point inside the shooter, from which the stretch to `origin` is looked along first (see
    // ShotRay); none: the ray from origin alone.
    std::optional<Vec3> body;
    float range = 200.0f;
    uint32_t layerMask = 0xFFFFFFFFu;
    float damage = 0.0f;
    float impactForce = 2.0f;  // impulse given to a rigid body that is hit
    float alertRadius = 10.0f;
    bool melee = false;
    ObjectRef shooter;      // the player: its own DamageTarget never takes its shots
    ObjectRef fleshImpact;  // prototypes copied through the pool; empty: particle bursts
    ObjectRef surfaceImpact;
    ObjectRef decal;              // bullet hole on moving bodies; empty: the pool's plain one
    float effectLifetime = 1.0f;  // seconds before impact copies go back to the pool
    float decalLifetime = 10.0f;
};

struct ShotResult {
    bool hit = false;
    Vec3 end;  // the hit point, or the end of the range
    Vec3 normal;
    ObjectId object;
    bool struckCharacter = false;  // a hit zone on the character layer took the hit
};

// The hits on hit zones of one shot of several pellets, held back so that each zone hears one
// receiveHit with the pellets' damage summed and their mean direction.
class ZoneHits {
public:
    static constexpr size_t kCapacity = 16;

    // False when full: the caller then delivers that hit itself.
    bool add(ComponentId receiver, float damage, Vec3 direction);
    // Calls every receiver once and forgets them.
    void deliver(World& world);
    bool empty() const { return count_ == 0; }

private:
    struct Entry {
        ComponentId receiver;
        float damage = 0.0f;
        Vec3 direction;
    };
    std::array<Entry, kCapacity> entries_{};
    size_t count_ = 0;
};

// Traces the shot (traceShot, triggers ignored) and applies what it hits:
//  - a hit zone (an object on kCharacterLayer with a live HitReceiver) hears receiveHit with the
//    damage and the ray's direction (or, with `zones`, the hit is added there for later);
//    HitReceivers on other layers take no bullet damage;
//  - anything else: its ExplosiveObject takes the damage, its DamageTarget too unless that
//    belongs to the shooter, and its rigid body gets a small push;
//  - the impact shows blood on characters (tagged "Head" or "Body", or on kCharacterLayer) and a
//    mark plus dust elsewhere: a renderer mark on static colliders, a pooled bullet hole
//    parented to moving bodies;
//  - every HitReceiver within alertRadius of the impact hears receiveAlert once.
// A miss applies nothing and alerts nobody.
ShotResult fireShot(World& world, const ShotSetup& shot, ZoneHits* zones = nullptr);

// Shots fired one after another (a shotgun's pellets), with the rays of the shots expected
// traced ahead in one batch. Each shot is fired exactly as fireShot would fire it at that
// moment: the traced hit is used for a shot whose ray is the next one traced, while the
// physics has not changed since the trace (PhysicsWorld::queryVersion); any other shot (one
// whose way came out otherwise, one after a shot that set off a barrel) is traced alone.
class ShotVolley {
public:
    ShotVolley(World& world, std::span<const ShotSetup> expected);
    ShotVolley(const ShotVolley&) = delete;
    ShotVolley& operator=(const ShotVolley&) = delete;

    // The next shot, fired now.
    ShotResult fire(const ShotSetup& shot, ZoneHits* zones = nullptr);

private:
    ShotWorkspace& workspace_;
    ShotWorkspace::Lease lease_;  // the traced rays and hits live in the lent lists
    uint64_t tracedAt_ = 0;
    size_t next_ = 0;
};

// receiveAlert() once on every HitReceiver whose collider (triggers included) touches the
// sphere, in collider handle order.
void alertAround(World& world, Vec3 center, float radius);

// The stain a hit on a character at `point` leaves, the shot heading along `direction`: a
// fading blood mark on the wall close behind, else on the ground below (none on a moving body
// or with nothing near). Shots call it after their spray of blood.
void leaveBloodStain(World& world, Vec3 point, Vec3 direction);

// Characters bleed: an object tagged "Head" or "Body", or on the character layer.
bool isFlesh(const Object& object);

}  // namespace rf
