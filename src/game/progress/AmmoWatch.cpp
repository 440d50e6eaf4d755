#include "game/progress/AmmoWatch.h"

#include "game/progress/GameManager.h"
#include "game/weapons/WeaponPickup.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/shooter/AmmoPickup.h"
#include "platform/shooter/ExplosiveObject.h"
#include "platform/shooter/Grenade.h"
#include "platform/shooter/Weapon.h"
#include "platform/shooter/WeaponPickup.h"
#include "platform/shooter/WeaponSwitcher.h"

namespace game {

void AmmoWatch::onFirstFrame() {
    if (failAfter < 0.0f) {
        log().error(world().componentPath(*this) + ": failAfter " + std::to_string(failAfter) +
                    " is negative; using 0");
        failAfter = 0.0f;
    }
}

void AmmoWatch::onFrame() {
    GameManager* manager = GameManager::live(world());
    // Only a level in play, with targets standing, can be lost this way.
    if (!manager || !manager->currentLevel() || manager->decided() || manager->lastKillMade() ||
        playerCanFight()) {
        outOfAmmunition = false;
        return;
    }
    const double now = time().time();
    if (!outOfAmmunition) {
        outOfAmmunition = true;
        outSince_ = now;
    }
    if (now - outSince_ + 1e-9 < static_cast<double>(failAfter)) return;
    outOfAmmunition = false;
    manager->outOfAmmunition();
}

bool AmmoWatch::playerCanFight() {
    const rf::WeaponSwitcher* weapons = switcher();
    if (!weapons) {
        reportOnce("the player has no weapon switcher; the level is not judged by its ammunition");
        return true;
    }
    // Cheapest first: the searches of the level run only once the player's hands are empty.
    return holdsAmmunition(*weapons) || ammunitionLiesAbout() || blastPending();
}

rf::WeaponSwitcher* AmmoWatch::switcher() {
    if (rf::WeaponSwitcher* known = world().get(switcher_)) return known;
    rf::WeaponSwitcher* found = rf::findPlayerSwitcher(world());
    switcher_ = found ? world().refTo(*found) : rf::Ref<rf::WeaponSwitcher>{};
    return found;
}

// A melee weapon needs no ammunition, but it cannot reach a sniper level's targets either:
// only what fires or is thrown counts.
bool AmmoWatch::holdsAmmunition(const rf::WeaponSwitcher& weapons) const {
    auto loaded = [](const rf::Weapon* w) {
        return w && w->owned && w->kind != rf::WeaponKind::Melee && w->magazine + w->reserve > 0;
    };
    for (int32_t slot = 0; slot < weapons.slotCount(); ++slot) {
        if (loaded(weapons.weaponAt(slot))) return true;
    }
    return loaded(weapons.grenade());
}

// Pickups of levels not in play lie under inactive roots, and the searches skip those.
bool AmmoWatch::ammunitionLiesAbout() const {
    return world().findFirst<rf::AmmoPickup>() || world().findFirst<rf::GenericWeaponPickup>() ||
           world().findFirst<WeaponPickup>();
}

// A grenade in flight or an explosive set off may still take the last targets down.
bool AmmoWatch::blastPending() const {
    if (world().findFirst<rf::Grenade>()) return true;
    for (const rf::ExplosiveObject* charge : world().findAll<rf::ExplosiveObject>()) {
        if (charge->detonated && !charge->exploded) return true;
    }
    return false;
}

void AmmoWatch::reportOnce(const char* what) {
    if (reported_) return;
    reported_ = true;
    log().error(world().componentPath(*this) + ": " + what);
}

void AmmoWatch::describe(rf::TypeBuilder<AmmoWatch>& t) {
    t.field("failAfter", &AmmoWatch::failAfter);
    t.state("outOfAmmunition", &AmmoWatch::outOfAmmunition);
    t.op("playerCanFight", &AmmoWatch::playerCanFight);
}

}  // namespace game
