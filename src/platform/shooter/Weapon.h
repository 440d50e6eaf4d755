#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/shooter/HitScan.h"
#include "platform/shooter/ShooterLayers.h"

namespace rf {

class Object;
class Random;
class WeaponSwitcher;

enum class WeaponKind : uint8_t {
    Hitscan,  // rays from the camera: pistols, rifles, shotguns (pellets > 1)
    Melee,    // a short ray after meleeSwingDelay
    Thrown,   // grenades: throws a copy of `projectile`
};

// One weapon of the player, on its own object below the weapon switcher. The switcher shows
// the weapon in hand and feeds it the input; the weapon fires, reloads and zooms itself.
//
// Counts: `magazine` bullets are loaded, `reserve` more are carried (up to `reserveMax`); a
// reload moves min(magazineSize - magazine, reserve) from the reserve into the magazine. A
// thrown weapon (grenades) has no magazine: each throw takes one from the reserve.
class Weapon : public Component {
public:
    // Each pellet is a ray cast and a hit resolved, every shot; a shotgun fires about ten.
    static constexpr int32_t kMaxPellets = 64;

    // --- per-weapon values other code reads and writes --------------------------------------
    bool owned = false;
    int32_t weaponNumber = 0;  // the slot it belongs in; pickups name weapons by it
    int32_t magazine = 0;      // bullets loaded
    int32_t magazineSize = 30;
    int32_t reserve = 0;  // bullets carried besides the magazine
    int32_t reserveMax = 120;
    float damage = 20.0f;  // per hit (per pellet)
    bool droppable = true;
    bool countsTowardTotal = true;  // counts against the switcher's maxOwned
    bool dropWillDuplicate =
        false;  // dropping it leaves no pickup (it came from a pickup that stayed)
    float meleeSwingDelay = 0.0f;  // seconds from the swing to the hit; 0 for guns

    // --- how it fires (the framework's own) ------------------------------------------------
    WeaponKind kind = WeaponKind::Hitscan;
    std::string displayName;  // for HUDs and the pickup prompt of a dropped copy
    float fireRate = 0.1f;    // seconds between shots
    bool automatic = true;    // keeps firing while fire is held; otherwise one shot per press
    int32_t pellets = 1;      // rays per shot, 1 to kMaxPellets
    float range = 200.0f;
    float spread = 1.5f;            // degrees, hip fire
    float aimSpread = 0.3f;         // degrees, aiming down the sights
    float recoil = 1.0f;            // degrees of upward kick per shot
    float reloadTime = 1.8f;        // seconds
    float zoomFieldOfView = 45.0f;  // camera field of view while zoomHold is set
    bool scope = false;             // a rifle scope: the HUD shows the scope overlay while zoomed
    uint32_t layerMask = kShotMask;
    float impactAlertRadius = 10.0f;  // hit zones this close to an impact are alerted

    // Effects: objects are children of the weapon or scene objects copied through the pool.
    ObjectRef muzzleFlash;  // activated for muzzleFlashTime after each shot
    float muzzleFlashTime = 0.05f;
    ObjectRef tracerPrototype;         // pooled copies fly along each shot
    ObjectRef fleshImpactPrototype;    // pooled copies at hits on characters
    ObjectRef surfaceImpactPrototype;  // pooled copies at hits on anything else
    ObjectRef projectile;              // thrown weapons: an inactive object copied at each throw
    float throwSpeed = 14.0f;          // metres per second along the view, plus a little lift
    std::string fireSound;
    std::string reloadSound;
    std::string emptySound;
    std::string shellSound;       // the case hitting the ground, a moment after each shot
    ObjectRef pickupPrototype;    // inactive object copied where the weapon is dropped
    ObjectRef decalPrototype;     // bullet holes on moving bodies; empty: a plain dark one
    float tracerSpeed = 300.0f;   // metres per second
    float impactLifetime = 1.0f;  // seconds impact copies stay before going back to the pool
    float impactForce = 2.0f;     // impulse on a rigid body that is hit
    float throwLift = 2.5f;       // metres per second upward added to a throw
    float shellDelay = 0.35f;     // seconds from a shot to its shell sound
    bool ejectsShells = false;    // a spent case flies out to the right at each shot

    // Of each shot's pellets, the first this many fly a tracer (a shotgun streaks a few).
    int32_t tracerPellets = kMaxPellets;

    // --- state ----------------------------------------------------------------------------
    bool reloading = false;
    bool zoomed = false;
    int32_t shotsFired = 0;  // shots (not pellets) since the scene started

    void onCreate();
    void onFrame();
    void onDisable();

    // Called by the switcher while this weapon is in hand.
    void setSwitcher(WeaponSwitcher* switcher);
    bool canFire() const;
    void fireOnce();     // one shot now, if loaded; the switcher's fire input calls it
    void startReload();  // false when full, empty reserve or already reloading
    void cancelReload();

    // The magazine and reserve it had when play started (the switcher's first frame calls
    // rememberDefaults): what a pickup that carries no counts of its own hands over.
    void rememberDefaults() {
        defaultMagazine_ = magazine;
        defaultReserve_ = reserve;
    }
    int32_t defaultMagazine() const { return defaultMagazine_ < 0 ? magazine : defaultMagazine_; }
    int32_t defaultReserve() const { return defaultReserve_ < 0 ? reserve : defaultReserve_; }
    // The registry binds 32-bit signed values: scenes and scripts set the mask through this.
    void setLayerMask(int32_t mask) { layerMask = static_cast<uint32_t>(mask); }
    // The switcher that holds it (set by the switcher, else found above it), or null.
    WeaponSwitcher* switcher() const;

    static void describe(TypeBuilder<Weapon>& t);

private:
    Routine reloadRoutine();
    void scheduleNextShot(double now);
    ShotSetup shotFromView() const;
    void shoot(double now);
    void strike();
    void throwProjectile();
    void launchTracer(Vec3 from, Vec3 to);
    void kick();
    void playSound(const std::string& clip);
    Object& view() const;
    Vec3 muzzlePosition() const;
    static Vec3 spreadDirection(const Object& from, float degrees, Random& numbers);

    Ref<WeaponSwitcher> switcher_;
    double nextShotTime_ = 0.0;
    double lastShotTime_ = -1.0;
    double flashOffAt_ = -1.0;
    double shellAt_ = -1.0;
    double strikeAt_ = -1.0;
    int32_t defaultMagazine_ = -1;
    int32_t defaultReserve_ = -1;
    RoutineId reload_;
    std::vector<ShotSetup> pelletShots_;  // the shot being fired, one entry per pellet
};

}  // namespace rf
