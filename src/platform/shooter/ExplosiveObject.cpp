#include "platform/shooter/ExplosiveObject.h"

#include <algorithm>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/shooter/HitScan.h"
#include "platform/shooter/ObjectPool.h"
#include "platform/shooter/PlayerCamera.h"
#include "platform/shooter/ShooterInterfaces.h"
#include "platform/shooter/ShooterLayers.h"
#include "platform/shooter/ShotWorkspace.h"

namespace rf {

namespace {

// An object counts as within itself, so a collider on the ancestor matches as well as those on its
// descendants.
bool isWithin(const Object& object, ObjectId ancestor) {
    for (const Object* o = &object; o; o = o->parent()) {
        if (o->id() == ancestor) return true;
    }
    return false;
}

// Static level geometry between the blast and the target's shape; characters, the player and
// moving bodies never shield anything. The line runs to the middle of the shape, not to the
// object: a character's object stands at its feet, and a line from a mine lying on the ground
// to someone's feet runs into the ground.
bool shielded(ShotWorkspace& workspace, const BlastSetup& blast, const Collider& struck) {
    World& world = workspace.world();
    const Object& target = struck.object();
    const Vec3 toTarget = struck.placement().origin - blast.center;
    const float length = rf::length(toTarget);
    if (length < 1e-4f) return false;
    const auto hits = workspace.physics().raycastAll(blast.center, toTarget, length, kAllLayers,
                                                     QueryTriggers::Ignore);
    for (const RaycastHit& hit : hits) {
        const Object* o = world.get(hit.object);
        if (!o) continue;
        if (isWithin(*o, target.id())) return false;  // reached the target first
        if (!blast.source.empty() && isWithin(*o, blast.source)) continue;
        if (o->layer() == kCharacterLayer || o->layer() == kPlayerLayer) continue;
        const auto* collider = dynamic_cast<const Collider*>(world.get(hit.collider));
        if (collider && collider->isCharacter()) continue;
        if (workspace.rigidbodyAbove(*o)) continue;
        return true;
    }
    return false;
}

// The DamageTarget on the object or the nearest ancestor that has one.
Implementer<DamageTarget> damageTargetAbove(ShotWorkspace& workspace, const Object& object,
                                            const BlastTargets& onObject) {
    // The object itself has been examined already, so the climb starts at its parent.
    if (onObject.damageTarget) return onObject.damageTarget;
    for (const Object* o = object.parent(); o; o = o->parent()) {
        if (const Implementer<DamageTarget> target = workspace.damageTargetOn(*o)) return target;
    }
    return {};
}

Rigidbody* rigidbodyAbove(ShotWorkspace& workspace, const Object& object,
                          const BlastTargets& onObject) {
    if (onObject.rigidbody) return onObject.rigidbody;
    const Object* parent = object.parent();
    return parent ? workspace.rigidbodyAbove(*parent) : nullptr;
}

// One collider's share of the blast: everything on it that takes blasts, each once. What is on
// the victim is looked at again after every hit it takes, since a hit may change it (a
// character that dies can turn into a body that the blast then pushes).
void strike(ShotWorkspace& workspace, const BlastSetup& blast, Object& victim,
            ShotScratch& scratch) {
    ComponentSet& called = scratch.called;
    const Vec3 offset = victim.position() - blast.center;
    const float distance = rf::length(offset);
    // With radius 8 and distance 6 the share is 1 - 0.75 = 0.25, so 200 damage becomes 50; from
    // distance 8 on it is 0. applyBlast turns away a radius of zero or less, which keeps the
    // division defined.
    const float share = blast.falloff ? clamp01(1.0f - distance / blast.radius) : 1.0f;
    const float amount = blast.damage * share;
    BlastTargets on = workspace.blastTargetsOn(victim, scratch.victim);
    // Tested before a receiver is marked as called, so a collider whose object lies out of reach
    // does not use up a receiver that a nearer collider may still hit.
    if (amount > 0.0f) {
        if (on.hitReceiver && called.insert(on.hitReceiver.component->id())) {
            // normalize(offset), without taking its length a second time
            const Vec3 direction = distance > 0.0f ? offset / distance : Vec3{};
            on.hitReceiver.as->receiveHit(amount, direction);
            on = workspace.blastTargetsOn(victim, scratch.victim);
        }
        const Implementer<DamageTarget> target = damageTargetAbove(workspace, victim, on);
        // The insert is the once-per-blast gate: a second collider under the same target finds it
        // in the set and deals no further damage.
        if (target && called.insert(target.component->id())) {
            target.as->takeDamage(amount, blast.attacker, false);
            on = workspace.blastTargetsOn(victim, scratch.victim);
        }
    }
    if (Rigidbody* body = rigidbodyAbove(workspace, victim, on); body && !body->isKinematic) {
        if (called.insert(body->id()) && blast.impulse > 0.0f && share > 0.0f) {
            // The direction runs to the body's own position, while the strength uses the falloff
            // at the struck collider's object, which may be a child of the body.
            Vec3 away = normalize(body->object().position() - blast.center);
            // A body exactly at the centre has no outward direction, so it is thrown straight up.
            if (away == Vec3{}) away = {0, 1, 0};
            body->addImpulse(away * (blast.impulse * share));
        }
    }
    if (blast.damagesExplosives && amount > 0.0f) {
        ExplosiveObject* other = on.explosive;
        if (other && other->isActiveAndEnabled() && called.insert(other->id())) {
            // When the other explosive has no damageDelay, its whole blast runs inside this call.
            other->applyDamage(amount);
        }
    }
}

}  // namespace

void applyBlast(World& world, const BlastSetup& blast) {
    if (blast.radius <= 0.0f) return;
    ShotWorkspace& workspace = shotWorkspace(world);
    // A barrel set off by this blast may blow up at once and blast in turn: it takes lists of
    // its own.
    const ShotWorkspace::Lease lease(workspace);
    ShotScratch& scratch = lease.scratch();
    workspace.physics().overlapSphere(blast.center, blast.radius, kAllLayers, QueryTriggers::Ignore,
                                      scratch.colliders);
    scratch.called.clear();
    scratch.victim.forget();
    for (ComponentId id : scratch.colliders) {
        Component* collider = world.get(id);
        if (!collider || collider->destroying()) continue;
        Object& victim = collider->object();
        if (victim.destroying()) continue;
        if (!blast.source.empty() && isWithin(victim, blast.source)) continue;
        if (blast.checkObstruction &&
            shielded(workspace, blast, *static_cast<const Collider*>(collider)))
            continue;
        strike(workspace, blast, victim, scratch);
    }
}

namespace {

// A blast leaves soot on the ground under it, across most of its radius. What blew up (a barrel)
// is still there, and so may be other barrels and loose things: the first surface below that
// is neither an explosive nor moved by a body takes it.
constexpr float kPlainScorchRadius = 3.0f;  // metres, when the blast gives no reach
constexpr float kScorchReachBelow = 3.0f;
constexpr uint32_t kScorchMask = kShotMask & ~layerBit(kCharacterLayer);

void scorchBelow(World& world, Vec3 point, float radius) {
    ShotWorkspace& workspace = shotWorkspace(world);
    const Vec3 from = point + Vec3{0, 0.5f, 0};
    for (const RaycastHit& hit :
         workspace.physics().raycastAll(from, {0, -1, 0}, kScorchReachBelow + 0.5f, kScorchMask)) {
        const Object* surface = world.get(hit.object);
        if (!surface || workspace.explosiveOn(*surface) || workspace.rigidbodyAbove(*surface))
            continue;
        const float size = std::clamp(radius * 0.7f, 1.0f, 4.0f);
        world.service<Renderer>().addImpactMark(hit.point, hit.normal, size, MarkKind::Scorch);
        return;
    }
}

}  // namespace

void showBlast(World& world, Vec3 point, ObjectRef effect, float lifetime, const std::string& sound,
               float reach) {
    ObjectPool& pool = world.service<ObjectPool>();
    if (!effect.empty()) {
        if (Object* copy = pool.acquire(effect, point, Quat::identity())) {
            pool.releaseAfter(*copy, lifetime);
        }
    } else {
        // The fireball, the flames it leaves, then the smoke and what it throws about.
        pool.burst(ParticlePreset::Explosion, point, {0, 1, 0});
        pool.burst(ParticlePreset::Fire, point, {0, 1, 0});
        pool.burst(ParticlePreset::Smoke, point, {0, 1, 0});
        pool.burst(ParticlePreset::Debris, point, {0, 1, 0});
    }
    scorchBelow(world, point, reach > 0.0f ? reach / kShakeReach : kPlainScorchRadius);
    if (!sound.empty()) world.service<AudioSystem>().playClipAtPoint(sound, point);
    shakeNearby(world, point, reach);
}

void shakeNearby(World& world, Vec3 point, float reach) {
    if (reach <= 0.0f) return;
    for (PlayerCamera* camera : world.findAll<PlayerCamera>()) {
        const float d = distance(camera->object().position(), point);
        if (d < reach) camera->shake(1.0f - d / reach);
    }
}

void removeBlownUp(Object& object) {
    World& world = object.world();
    ObjectPool* pool = world.findService<ObjectPool>();
    // This comes before the object is removed: a pooled bullet hole riding on a barrel would
    // otherwise be destroyed along with it instead of being reused.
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
    // Damage is taken off hitPoints itself, so the full value is kept aside for the refill in
    // onEnable.
    startHitPoints_ = hitPoints;
}

void ExplosiveObject::onEnable() {
    // A pooled copy handed out again after it blew up starts whole.
    if (!exploded) return;
    // The three are restored together: with detonated still set, applyDamage would ignore further
    // hits.
    exploded = false;
    detonated = false;
    hitPoints = startHitPoints_;
}

void ExplosiveObject::applyDamage(float amount) {
    if (detonated || amount <= 0.0f) return;
    hitPoints -= amount;
    if (hitPoints <= 0.0f) {
        // Damage beyond what was left does not show as a negative value: 30 hit points hit for 200
        // read 0, not -170.
        hitPoints = 0.0f;
        detonate();
    }
}

void ExplosiveObject::detonate() {
    if (detonated) return;
    // Set before anyone is alerted or hurt, so a reaction that damages this object again cannot
    // start a second detonation.
    detonated = true;
    alertAround(world(), object().position(), alertRadius);
    // An inactive object gets no routine to wait in and blasts without the delay.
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
    showBlast(world(), center, effect, effectLifetime, sound, blastRadius * kShakeReach);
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
