/*
 * Turns saved purchases into owned, loaded weapons on the switcher, then mirrors the weapon in
 * hand to the screen every frame. Two delayed passes write to the switcher: the first frame
 * schedules the purchase pass, and setWeapon schedules the hand-over of one chosen weapon. Both
 * set flags directly on the weapons, so each finishes with recountOwned to bring the switcher's
 * count in line. The passes reach the switcher through findSwitcher, which fills Weapons; onFrame
 * only reads that reference and idles until it resolves.
 */
#include "game/weapons/GunDataManager.h"

#include <string>

#include "game/progress/PersistedKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/shooter/Weapon.h"
#include "platform/shooter/WeaponSwitcher.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

// Counted from the first frame, while kArmDelay counts from the setWeapon call, so a hand-over
// requested as the level starts comes before the purchase pass.
constexpr float kPurchaseDelay = 3.0f;
constexpr float kArmDelay = 1.0f;

// Ties a purchase key to its switcher slot. The table's order is not slot order (MP5 is slot 4,
// Shotgun slot 3), so the slot has to be written out.
struct BoughtWeapon {
    keys::IntKey key;
    int32_t slot;
};

// The store's keys in the order the purchase pass grants them.
constexpr BoughtWeapon kBought[] = {{keys::MP5, 4},
                                    {keys::Shotgun, 3},
                                    {keys::M4Rifle, 6},
                                    {keys::AK47, 5},
                                    {keys::SniperRifle, 7}};
// Slot 0 lies outside the unlock-all range. Slots 1 and 2 have no entry in kBought, so the
// purchase pass reaches them only through UnlockAllGuns.
constexpr int32_t kFirstUnlockedSlot = 1;
constexpr int32_t kLastUnlockedSlot = 7;

// Only a stored 1 counts as bought; any other number leaves the weapon as the scene set it.
bool bought(const rf::PrefsStore& prefs, keys::IntKey key) {
    return keys::read(prefs, key) == 1;
}

}  // namespace

void GunDataManager::onFirstFrame() {
    findSwitcher();
    CounterBullet = 1;
    if (rf::Object* video = world().get(VideoBtn)) video->setActive(false);
    schedule("updateWeaponPurchases", kPurchaseDelay);
}

// A reference that already resolves wins; otherwise the first switcher in the scene is stored in
// Weapons for later calls. A failed search is repeated at the next call, so a switcher that
// appears later is still picked up. Callers must handle null.
rf::WeaponSwitcher* GunDataManager::findSwitcher() {
    if (rf::WeaponSwitcher* found = world().get(Weapons)) return found;
    rf::WeaponSwitcher* found = world().findFirst<rf::WeaponSwitcher>();
    if (!found) {
        if (firstReport(Problem::NoSwitcher)) {
            log().error("GunDataManager on \"" + object().path() +
                        "\": no WeaponSwitcher in the scene");
        }
        return nullptr;
    }
    Weapons = world().refTo(*found);
    return found;
}

bool GunDataManager::firstReport(Problem problem, int32_t index) {
    // insert reports whether the pair was new, so slots 3 and 5 each get their own message while a
    // second one for slot 3 is dropped.
    return reported_.insert({problem, index}).second;
}

void GunDataManager::reportMissingSlot(const rf::WeaponSwitcher& switcher, int32_t slot) {
    if (!firstReport(Problem::NoSlotWeapon, slot)) return;
    log().error("GunDataManager on \"" + object().path() +
                "\": the weapon switcher has no weapon in slot " + std::to_string(slot) +
                " (it has " + std::to_string(switcher.slotCount()) + ")");
}

rf::Weapon* GunDataManager::slotWeapon(rf::WeaponSwitcher& switcher, int32_t slot) {
    rf::Weapon* weapon = switcher.weaponAt(slot);
    if (!weapon) reportMissingSlot(switcher, slot);
    return weapon;
}

// The delayed call takes no arguments, so the request waits in weaponID and bullets. A second call
// before the delay is over replaces both, and the pending hand-over uses the newer values.
void GunDataManager::setWeapon(int32_t wID, int32_t b) {
    weaponID = wID;
    bullets = b;
    log().info(std::to_string(wID) + "   " + std::to_string(b));
    findSwitcher();
    schedule("setWwaponobj", kArmDelay);
}

// The rifle starts with an empty magazine and the whole allowance in reserve; the framework's
// reload loads the magazine from the reserve.
void GunDataManager::setWwaponobj() {
    rf::WeaponSwitcher* switcher = findSwitcher();
    if (!switcher) return;
    rf::Weapon* weapon = slotWeapon(*switcher, weaponID);
    if (!weapon) return;
    weapon->owned = true;
    // Ends a selection still running from an earlier hand-over. It must come before startRoutine,
    // or it would stop the new selection too.
    stopAllRoutines();
    startRoutine(switcher->selectWeapon(weaponID, false, false));
    weapon->magazine = 0;
    weapon->reserve = bullets;
    // Pickups decide on a full hand from the owned count; it must include what was handed over.
    switcher->recountOwned();
}

// Sets the ammunition rather than adding to it, so a slot that was bought and is also covered by
// UnlockAllGuns ends up the same after two grants. The caller recounts once after the last grant.
void GunDataManager::grant(rf::WeaponSwitcher& switcher, int32_t slot) {
    rf::Weapon* weapon = slotWeapon(switcher, slot);
    if (!weapon) return;
    weapon->owned = true;
    weapon->magazine = 0;
    weapon->reserve = weapon->reserveMax;
}

void GunDataManager::grantGrenades(rf::WeaponSwitcher& switcher) {
    rf::Weapon* grenade = switcher.grenade();
    if (!grenade) {
        if (firstReport(Problem::NoGrenadeWeapon)) {
            log().error("GunDataManager on \"" + object().path() +
                        "\": grenades were bought but the weapon switcher has no grenade weapon");
        }
        return;
    }
    grenade->owned = true;
    // Grenades are counted in the reserve alone, which is also the number onFrame displays; the
    // magazine is left as it is.
    grenade->reserve = grenade->reserveMax;
}

void GunDataManager::updateWeaponPurchases() {
    rf::WeaponSwitcher* switcher = findSwitcher();
    if (!switcher) {
        showGrenadeButton(false);
        return;
    }
    for (const BoughtWeapon& entry : kBought) {
        if (bought(prefs(), entry.key)) grant(*switcher, entry.slot);
    }
    if (bought(prefs(), keys::Grenades)) grantGrenades(*switcher);
    if (bought(prefs(), keys::UnlockAllGuns)) {
        for (int32_t slot = kFirstUnlockedSlot; slot <= kLastUnlockedSlot; ++slot)
            grant(*switcher, slot);
    }
    switcher->recountOwned();
    // The button follows the weapon's owned flag, not the purchase, so grenades owned by other
    // means show it too.
    const rf::Weapon* grenade = switcher->grenade();
    showGrenadeButton(grenade && grenade->owned);
}

void GunDataManager::showGrenadeButton(bool show) {
    if (rf::Object* button = world().get(GrenadeBtnObj)) button->setActive(show);
}

void GunDataManager::onFrame() {
    // Reads the reference directly instead of calling findSwitcher, which would search the whole
    // scene every frame while there is no switcher.
    rf::WeaponSwitcher* switcher = world().get(Weapons);
    if (!switcher) return;
    showCounts(*switcher);
    if (switcher->currentSlot != CurrentGunIndex) {
        // Stored before showIcon, which reads it. A slot without an icon is therefore tried once
        // per change, not every frame.
        CurrentGunIndex = switcher->currentSlot;
        showIcon();
    }
    const rf::Weapon* grenade = switcher->grenade();
    if (grenade && grenade->owned) {
        if (rf::Text* text = world().get(grenadesTxt))
            text->text = std::to_string(grenade->reserve);
    }
}

// Both counts are compared and written together, so a reload shows its new magazine and
// reserve in the same frame.
void GunDataManager::showCounts(const rf::WeaponSwitcher& switcher) {
    const rf::Weapon* inHand = switcher.currentWeapon();
    if (!inHand) {
        reportMissingSlot(switcher, switcher.currentSlot);
        return;
    }
    // Going from 5/20 to 4/20 rewrites the text. Switching to a weapon with identical counts does
    // not, since the text would read the same.
    if (inHand->magazine == clipBullet && inHand->reserve == totalBullets) return;
    clipBullet = inHand->magazine;
    totalBullets = inHand->reserve;
    if (rf::Text* text = world().get(GunBullets))
        text->text = std::to_string(clipBullet) + "/" + std::to_string(totalBullets);
}

void GunDataManager::showIcon() {
    // The check has to precede the cast to size_t, which would turn a negative slot into a huge
    // index. A slot out of range leaves the previous sprite showing.
    if (CurrentGunIndex < 0 || CurrentGunIndex >= static_cast<int32_t>(GunIcons.size())) {
        if (firstReport(Problem::NoIcon, CurrentGunIndex)) {
            log().error("GunDataManager on \"" + object().path() + "\": GunIcons has no entry " +
                        std::to_string(CurrentGunIndex) + " (it has " +
                        std::to_string(GunIcons.size()) + ")");
        }
        return;
    }
    if (rf::Image* image = world().get(GunImage))
        image->sprite = GunIcons[static_cast<size_t>(CurrentGunIndex)];
}

// The op names include the two strings passed to schedule, so a renamed op needs its schedule call
// changed as well.
void GunDataManager::describe(rf::TypeBuilder<GunDataManager>& t) {
    using G = GunDataManager;
    t.field("GunImage", &G::GunImage)
        .field("GunBullets", &G::GunBullets)
        .field("grenadesTxt", &G::grenadesTxt)
        .field("GrenadeBtnObj", &G::GrenadeBtnObj)
        .field("CurrentGunIndex", &G::CurrentGunIndex)
        .field("GunIcons", &G::GunIcons)
        .field("Weapons", &G::Weapons)
        .state("CounterBullet", &G::CounterBullet)
        .state("totalBullets", &G::totalBullets)
        .state("clipBullet", &G::clipBullet)
        .state("totalGrenades", &G::totalGrenades)
        .state("hasEnabled", &G::hasEnabled)
        .field("VideoBtn", &G::VideoBtn)
        .state("weaponID", &G::weaponID)
        .state("bullets", &G::bullets)
        .op("setWeapon", &G::setWeapon)
        .op("setWwaponobj", &G::setWwaponobj)
        .op("updateWeaponPurchases", &G::updateWeaponPurchases)
        .op("getBullets", &G::getBullets);
}

}  // namespace game
