#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class Object;
class World;

// What one blast does to the colliders around it. Shared by explosives and mines.
//
// Every collider (triggers aside) that touches the sphere is visited once, in handle order:
// its object's HitReceiver hears receiveHit, the DamageTarget on its object or above takes
// damage, its rigid body is pushed outward and its ExplosiveObject takes damage; each of those
// at most once per blast. The distance used for the falloff and the direction handed to
// receivers run from the centre to the collider's OBJECT position (not to the closest point of
// its shape), so a hit zone whose object lies beyond the radius takes nothing even when its
// shape reaches in. Hits that would do no damage are not delivered. With checkObstruction, a
// collider is spared when static level geometry lies between the centre and the middle of its
// shape.
struct BlastSetup {
    Vec3 center;
    float radius = 8.0f;
    float damage = 200.0f;
    bool falloff = true;   // damage * clamp(1 - distance / radius, 0, 1); otherwise full
    float impulse = 0.0f;  // outward, scaled by the same falloff
    // Static level geometry between the centre and a target shields it: a wall or a container
    // stands between a blast and what is behind it.
    bool checkObstruction = true;
    bool damagesExplosives = true;
    ObjectRef attacker;  // handed to DamageTargets
    ObjectId source;     // the exploding object itself: never its own victim
};
void applyBlast(World& world, const BlastSetup& blast);

// How far past its blast radius a blast shakes the player's view, in blast radii.
inline constexpr float kShakeReach = 3.0f;
// The look and sound of a blast at `point`: a pooled copy of `effect` (handed back after
// `lifetime`) or bursts of fire, smoke and debris, a fading scorch on the ground below (as wide
// as the blast, `reach` / kShakeReach), `sound` (if any) played there, and the view of a player
// within `reach` metres shaken, the harder the nearer.
void showBlast(World& world, Vec3 point, ObjectRef effect, float lifetime, const std::string& sound,
               float reach = 0.0f);
void shakeNearby(World& world, Vec3 point, float reach);
// What is left of something that blew up: pooled objects below it go back to the pool, then it
// goes too (handed back when pooled itself, destroyed otherwise).
void removeBlownUp(Object& object);

// Something that blows up: a barrel shot until its hit points run out, or a grenade whose fuse
// calls detonate().
//
// Detonation alerts at once every HitReceiver within alertRadius (each once), so characters
// react before the blast; damageDelay seconds later (scaled time) the blast goes off (see
// BlastSetup, with falloff and the explosive's impulse), other explosives in range take damage
// and may go off in turn (each once), the effect and sound play, and the object goes: handed
// back when it came from the ObjectPool, destroyed otherwise.
class ExplosiveObject : public Component {
public:
    float hitPoints = 30.0f;  // bullets and blasts take it down; at 0 it detonates
    float explosionDamage = 200.0f;
    float blastRadius = 8.0f;
    float alertRadius = 50.0f;
    float damageDelay = 0.2f;      // seconds from detonation to the blast
    float impulse = 10.0f;         // outward push on rigid bodies at the centre
    bool checkObstruction = true;  // cover shields what is behind it (BlastSetup)
    ObjectRef effect;  // prototype copied through the pool at the blast; empty: particles
    float effectLifetime = 3.0f;
    std::string sound;

    bool detonated = false;  // state
    bool exploded = false;   // state: the blast has gone off

    // Takes `amount` off the hit points; detonates once they reach 0.
    void applyDamage(float amount);
    void detonate();

    void onCreate();
    void onEnable();

    static void describe(TypeBuilder<ExplosiveObject>& t);

private:
    Routine blastAfterDelay();
    void blast();

    float startHitPoints_ = 30.0f;
};

}  // namespace rf
