/*
 * Runs one weapon from trigger to effects: its kind decides whether a shot casts rays, swings or
 * throws a copy of a projectile. fireOnce asks canFire, books the next shot time, then checks
 * ammunition and acts. Effects that come later are kept as deadlines, which onFrame compares with
 * the clock. Rays start at the view found through the switcher, while tracers start at the muzzle.
 * A reload runs as a routine, and its flag blocks firing until it ends or is cancelled. Disabling
 * the weapon drops the reload and the deadlines, but not the wait for the next shot.
 */
#include "platform/shooter/Weapon.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/shooter/HitScan.h"
#include "platform/shooter/ObjectPool.h"
#include "platform/shooter/SmoothMouseLook.h"
#include "platform/shooter/WeaponSwitcher.h"

namespace rf {

namespace {

// Frame times add up in doubles: a shot due at 0.1 s must not miss the frame that ends there.
constexpr double kTimeSlack = 1e-6;
// How far in front of the view a thrown projectile appears.
constexpr float kThrowOffset = 0.7f;

}  // namespace

void Weapon::onCreate() {
    if (Object* flash = world().get(muzzleFlash)) flash->setActive(false);
}

void Weapon::onDisable() {
    cancelReload();
    zoomed = false;
    // A swing left pending would keep canFire false and land its hit once the weapon is enabled
    // again.
    strikeAt_ = -1.0;
    shellAt_ = -1.0;
    flashOffAt_ = -1.0;
    if (Object* flash = world().get(muzzleFlash)) flash->setActive(false);
}

// A deadline below zero means nothing is due. Each is cleared before its action runs, so it acts
// once and a value set during the action is kept.
void Weapon::onFrame() {
    const double now = time().time();
    if (flashOffAt_ >= 0.0 && now + kTimeSlack >= flashOffAt_) {
        flashOffAt_ = -1.0;
        if (Object* flash = world().get(muzzleFlash)) flash->setActive(false);
    }
    if (shellAt_ >= 0.0 && now + kTimeSlack >= shellAt_) {
        shellAt_ = -1.0;
        playSound(shellSound);
    }
    if (strikeAt_ >= 0.0 && now + kTimeSlack >= strikeAt_) {
        strikeAt_ = -1.0;
        strike();
    }
}

// --- the switcher and the view -----------------------------------------------------------------

void Weapon::setSwitcher(WeaponSwitcher* switcher) {
    // Held as a reference and looked up at each use, so a switcher that has gone reads as null
    // instead of dangling.
    switcher_ = switcher ? world().refTo(*switcher) : Ref<WeaponSwitcher>{};
}

WeaponSwitcher* Weapon::switcher() const {
    if (WeaponSwitcher* s = world().get(switcher_)) return s;
    return object().getInParent<WeaponSwitcher>();
}

// With no switcher the weapon's own object serves as the eye, so it can still fire on its own.
Object& Weapon::view() const {
    const WeaponSwitcher* s = switcher();
    return s ? s->viewObject() : object();
}

Vec3 Weapon::muzzlePosition() const {
    if (const Object* flash = world().get(muzzleFlash)) return flash->position();
    return object().position();
}

// --- firing ------------------------------------------------------------------------------------

bool Weapon::canFire() const {
    // A melee swing whose hit is still pending blocks the next one, even when meleeSwingDelay is
    // longer than fireRate.
    return !reloading && strikeAt_ < 0.0 && time().time() + kTimeSlack >= nextShotTime_;
}

void Weapon::scheduleNextShot(double now) {
    // Held fire keeps the beat: a shot fired in the first frame it was allowed counts from when
    // it became due, so rounding to frames does not slow automatic fire down.
    const bool onTheBeat =
        lastShotTime_ >= 0.0 && now - nextShotTime_ < time().deltaTime() + kTimeSlack;
    // With fireRate 0.1, a shot due at 1.000 and fired in a 0.016 s frame at 1.010 is 0.010 late,
    // so it counts from 1.000 and the next is due at 1.100, not 1.110. After a longer pause it
    // counts from now, so missed beats are not made up in a burst.
    const double due = onTheBeat ? nextShotTime_ : now;
    lastShotTime_ = due;
    nextShotTime_ = due + fireRate;
}

void Weapon::fireOnce() {
    if (!canFire()) return;
    const double now = time().time();
    // Booked before the ammunition is checked, so held fire on an empty weapon repeats emptySound
    // at the fire rate and not every frame.
    scheduleNextShot(now);
    switch (kind) {
        case WeaponKind::Thrown:
            if (reserve <= 0) {
                playSound(emptySound);
                return;
            }
            --reserve;
            ++shotsFired;
            throwProjectile();
            playSound(fireSound);
            return;
        case WeaponKind::Melee:
            ++shotsFired;
            playSound(fireSound);
            if (meleeSwingDelay > 0.0f) {
                // The ray is cast when the delay runs out, from wherever the view is by then.
                strikeAt_ = now + meleeSwingDelay;
            } else {
                strike();
            }
            return;
        case WeaponKind::Hitscan:
            if (magazine <= 0) {
                playSound(emptySound);
                return;
            }
            --magazine;
            ++shotsFired;
            shoot(now);
            return;
    }
}

Vec3 Weapon::spreadDirection(const Object& from, float degrees, Random& numbers) {
    const Vec2 offset = numbers.insideUnitCircle();
    const float reach = std::tan(std::clamp(degrees, 0.0f, 80.0f) * kDegToRad);
    return normalize(from.forward() + (from.right() * offset.x + from.up() * offset.y) * reach);
}

ShotSetup Weapon::shotFromView() const {
    const Object& eye = view();
    const WeaponSwitcher* s = switcher();
    ShotSetup shot;
    shot.origin = eye.position();
    shot.direction = normalize(eye.forward());
    // The eye may be pushed past a wall the body stands at (a camera offset, a lean): the
    // stretch to it from the body's axis is looked along first.
    if (const Object* body = s ? world().get(s->player) : nullptr) {
        // Taking the eye's height keeps the stretch from body to eye level, whatever height the
        // player object's origin is at.
        shot.body = Vec3{body->position().x, shot.origin.y, body->position().z};
    }
    shot.range = range;
    shot.layerMask = layerMask;
    shot.damage = damage;
    shot.impactForce = impactForce;
    shot.alertRadius = impactAlertRadius;
    shot.melee = kind == WeaponKind::Melee;
    shot.shooter = s ? s->player : ObjectRef{};
    shot.fleshImpact = fleshImpactPrototype;
    shot.surfaceImpact = surfaceImpactPrototype;
    shot.decal = decalPrototype;
    shot.effectLifetime = impactLifetime;
    return shot;
}

void Weapon::shoot(double now) {
    const Object& eye = view();
    const ShotSetup shot = shotFromView();
    const float cone = zoomed ? aimSpread : spread;
    const Vec3 muzzle = muzzlePosition();
    // At least one pellet, also when code sets the count directly: a negative one would turn into
    // a huge size in the assign below.
    const int32_t count = std::max<int32_t>(pellets, 1);
    // The pellets' ways are drawn ahead on a copy of the generator, so that their rays go out
    // in one batch. The real draws, as each pellet is fired, give the same ways unless a hit
    // drew numbers in between (a terrorist crying out at an impact near it); such a pellet is
    // traced alone.
    Random ahead = random();
    pelletShots_.assign(static_cast<size_t>(count), shot);
    // Must make the same draws in the same order as the firing loop below, or the batched rays
    // would not match the pellets.
    for (ShotSetup& pellet : pelletShots_) pellet.direction = spreadDirection(eye, cone, ahead);
    ShotVolley volley(world(), pelletShots_);
    ShotSetup pellet = shot;
    bool struck = false;
    // Shared by the whole volley and delivered once after the last pellet, so hit reactions wait
    // until the rays are done.
    ZoneHits zones;
    for (int32_t i = 0; i < count; ++i) {
        pellet.direction = spreadDirection(eye, cone, random());
        const ShotResult result = volley.fire(pellet, &zones);
        struck = struck || result.struckCharacter;
        if (i < tracerPellets) launchTracer(muzzle, result.end);
    }
    zones.deliver(world());
    // Hit reactions run game code, which may have removed the switcher: look it up again.
    if (struck) {
        // Once per shot, however many pellets struck a character.
        if (WeaponSwitcher* again = switcher()) again->registerHit();
    }
    kick();
    if (ejectsShells) {
        // Just right of and below the view, where the gun's port is.
        const Vec3 port =
            eye.position() + eye.right() * 0.12f - eye.up() * 0.07f + eye.forward() * 0.35f;
        world().service<ObjectPool>().burst(ParticlePreset::Shell, port,
                                            eye.right() + eye.up() * 0.7f);
    }
    if (Object* flash = world().get(muzzleFlash)) {
        flash->setActive(true);
        // onFrame hides the flash again; another shot before then moves the deadline on.
        flashOffAt_ = now + muzzleFlashTime;
    }
    playSound(fireSound);
    if (!shellSound.empty()) shellAt_ = now + shellDelay;
}

void Weapon::strike() {
    // Uses the view's exact direction, with no spread.
    if (fireShot(world(), shotFromView()).struckCharacter) {
        if (WeaponSwitcher* again = switcher()) again->registerHit();
    }
}

void Weapon::launchTracer(Vec3 from, Vec3 to) {
    if (tracerPrototype.empty()) return;
    ObjectPool& pool = world().service<ObjectPool>();
    if (Object* tracer = pool.acquire(tracerPrototype, from, Quat::lookRotation(to - from))) {
        pool.fly(*tracer, from, to, tracerSpeed);
    }
}

void Weapon::kick() {
    auto* look = registeredAbove<SmoothMouseLook>(object());
    if (!look || recoil == 0.0f) return;
    // The sideways part is at most a quarter of the upward one: a recoil of 1 degree turns the
    // view up to 0.25 degrees left or right.
    look->addKick(recoil, random().range(-0.25f, 0.25f) * recoil);
}

void Weapon::throwProjectile() {
    const Object* prototype = world().get(projectile);
    if (!prototype) {
        log().warning("Weapon " + object().path() + " has no projectile to throw");
        return;
    }
    const Object& eye = view();
    const Vec3 forward = normalize(eye.forward());
    ObjectPool& pool = world().service<ObjectPool>();
    // The copy is staged first and enters the scene below, once its collisions with the thrower
    // are switched off; it appears close enough to touch the capsule otherwise.
    Object& thrown = pool.stageCopy(*prototype);
    // The thrower's own capsule must not swat it out of the air.
    const WeaponSwitcher* s = switcher();
    const Component* capsule = s ? world().get(s->playerCapsule.id) : nullptr;
    // Matching by base type finds colliders of every shape among the copy's components.
    const TypeInfo* colliderType = world().registry().find(typeid(Collider));
    if (capsule && colliderType) {
        PhysicsWorld& physics = world().service<PhysicsWorld>();
        for (ComponentId id : thrown.componentIds()) {
            const Component* c = world().get(id);
            if (c && c->type().isA(*colliderType)) physics.ignoreCollision(id, capsule->id());
        }
    }
    pool.placeInScene(thrown, eye.position() + forward * kThrowOffset, eye.rotation());
    if (auto* body = registeredOn<Rigidbody>(thrown)) {
        // Set after placement. With the default speed 14 and lift 2.5, a level throw leaves about
        // 10 degrees above the view.
        body->setVelocity(forward * throwSpeed + Vec3{0, throwLift, 0});
    }
}

// --- reloading ---------------------------------------------------------------------------------

void Weapon::startReload() {
    if (reloading || kind != WeaponKind::Hitscan) return;
    // Refused before the flag or the sound, so a full magazine or an empty reserve has no effect
    // at all.
    if (magazine >= magazineSize || reserve <= 0) return;
    if (!object().activeInHierarchy()) return;
    reloading = true;
    playSound(reloadSound);
    reload_ = startRoutine(reloadRoutine());
    // An empty id means no routine will clear the flag, which would block firing for good.
    if (reload_.empty()) reloading = false;
}

// The counts move only after the wait, so a cancelled reload costs no bullets and loads none.
Routine Weapon::reloadRoutine() {
    co_await seconds(reloadTime);
    // With size 30, 12 loaded and 10 in reserve, 18 are wanted but 10 move, leaving 22 and 0. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
    const int32_t moved = std::clamp(magazineSize - magazine, 0, std::max(reserve, 0));
    magazine += moved;
    reserve -= moved;
    reloading = false;
    // Forgets the id as the routine ends, so a later cancelReload does not try to stop a finished
    // one.
    reload_ = {};
}

void Weapon::cancelReload() {
    if (!reload_.empty()) stopRoutine(reload_);
    reload_ = {};
    reloading = false;
}

// --- sound -------------------------------------------------------------------------------------

void Weapon::playSound(const std::string& clip) {
    if (clip.empty()) return;
    auto* source = registeredOn<AudioSource>(object());
    // Without an enabled source the clip plays at the weapon's position instead, so the sound is
    // not lost.
    if (source && source->isActiveAndEnabled()) {
        source->playOneShot(clip);
        return;
    }
    world().service<AudioSystem>().playClipAtPoint(clip, object().position());
}

// --- registration ------------------------------------------------------------------------------

void Weapon::describe(TypeBuilder<Weapon>& t) {
    t.field("owned", &Weapon::owned);
    t.field("weaponNumber", &Weapon::weaponNumber);
    t.field("magazine", &Weapon::magazine);
    t.field("magazineSize", &Weapon::magazineSize);
    t.field("reserve", &Weapon::reserve);
    t.field("reserveMax", &Weapon::reserveMax);
    t.field("damage", &Weapon::damage);
    t.field("droppable", &Weapon::droppable);
    t.field("countsTowardTotal", &Weapon::countsTowardTotal);
    t.field("dropWillDuplicate", &Weapon::dropWillDuplicate);
    t.field("meleeSwingDelay", &Weapon::meleeSwingDelay);
    t.field("kind", &Weapon::kind);
    t.field("displayName", &Weapon::displayName);
    t.field("fireRate", &Weapon::fireRate);
    t.field("automatic", &Weapon::automatic);
    // Both pellet counts share the upper limit kMaxPellets, but tracerPellets may be 0, which
    // turns tracers off.
    t.field("pellets", &Weapon::pellets, FieldLimits::range(1, kMaxPellets));
    t.field("range", &Weapon::range);
    t.field("spread", &Weapon::spread);
    t.field("aimSpread", &Weapon::aimSpread);
    t.field("recoil", &Weapon::recoil);
    t.field("reloadTime", &Weapon::reloadTime);
    t.field("zoomFieldOfView", &Weapon::zoomFieldOfView);
    t.field("scope", &Weapon::scope);
    t.field("impactAlertRadius", &Weapon::impactAlertRadius);
    t.field("muzzleFlash", &Weapon::muzzleFlash);
    t.field("muzzleFlashTime", &Weapon::muzzleFlashTime);
    t.field("tracerPrototype", &Weapon::tracerPrototype);
    t.field("fleshImpactPrototype", &Weapon::fleshImpactPrototype);
    t.field("surfaceImpactPrototype", &Weapon::surfaceImpactPrototype);
    t.field("projectile", &Weapon::projectile);
    t.field("throwSpeed", &Weapon::throwSpeed);
    t.field("fireSound", &Weapon::fireSound);
    t.field("reloadSound", &Weapon::reloadSound);
    t.field("emptySound", &Weapon::emptySound);
    t.field("shellSound", &Weapon::shellSound);
    t.field("pickupPrototype", &Weapon::pickupPrototype);
    t.field("decalPrototype", &Weapon::decalPrototype);
    t.field("tracerSpeed", &Weapon::tracerSpeed);
    t.field("tracerPellets", &Weapon::tracerPellets, FieldLimits::range(0, kMaxPellets));
    t.field("ejectsShells", &Weapon::ejectsShells);
    t.field("impactLifetime", &Weapon::impactLifetime);
    t.field("impactForce", &Weapon::impactForce);
    t.field("throwLift", &Weapon::throwLift);
    t.field("shellDelay", &Weapon::shellDelay);
    // Values that change during play are registered as state, apart from the settings above.
    t.state("reloading", &Weapon::reloading);
    t.state("zoomed", &Weapon::zoomed);
    t.state("shotsFired", &Weapon::shotsFired);
    t.op("fireOnce", &Weapon::fireOnce);
    t.op("startReload", &Weapon::startReload);
    t.op("cancelReload", &Weapon::cancelReload);
    // layerMask has no field entry of its own; it is set through this operation, which takes a
    // signed value.
    t.op("setLayerMask", &Weapon::setLayerMask);
}

}  // namespace rf
