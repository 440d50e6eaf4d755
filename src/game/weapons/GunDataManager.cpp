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

constexpr float kPurchaseDelay = 3.0f;
constexpr float kArmDelay = 1.0f;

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
constexpr int32_t kFirstUnlockedSlot = 1;
constexpr int32_t kLastUnlockedSlot = 7;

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

rf::WeaponSwitcher* GunDataManager::findSwitcher() {
    if (rf::WeaponSwitcher* found = world().get(Weapons)) return found;
    rf::WeaponSwitcher* found = world().findFirst<rf::WeaponSwitcher>();
    if (!found) {
        reportOnce("GunDataManager on \"" + object().path() + "\": no WeaponSwitcher in the scene");
        return nullptr;
    }
    Weapons = world().refTo(*found);
    return found;
}

rf::Weapon* GunDataManager::slotWeapon(int32_t slot) {
    rf::WeaponSwitcher* switcher = findSwitcher();
    if (!switcher) return nullptr;
    rf::Weapon* weapon = switcher->weaponAt(slot);
    if (!weapon) {
        reportOnce("GunDataManager on \"" + object().path() +
                   "\": the weapon switcher has no weapon in slot " + std::to_string(slot) +
                   " (it has " + std::to_string(switcher->slotCount()) + ")");
    }
    return weapon;
}

void GunDataManager::reportOnce(const std::string& message) {
    if (reported_.insert(message).second) log().error(message);
}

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
    rf::Weapon* weapon = slotWeapon(weaponID);
    if (!weapon) return;
    weapon->owned = true;
    stopAllRoutines();
    startRoutine(world().get(Weapons)->selectWeapon(weaponID, false, false));
    weapon->magazine = 0;
    weapon->reserve = bullets;
}

void GunDataManager::grant(int32_t slot) {
    rf::Weapon* weapon = slotWeapon(slot);
    if (!weapon) return;
    weapon->owned = true;
    weapon->magazine = 0;
    weapon->reserve = weapon->reserveMax;
}

void GunDataManager::updateWeaponPurchases() {
    rf::WeaponSwitcher* switcher = findSwitcher();
    if (!switcher) return;
    for (const BoughtWeapon& entry : kBought) {
        if (bought(prefs(), entry.key)) grant(entry.slot);
    }
    rf::Weapon* grenade = switcher->grenade();
    if (grenade && bought(prefs(), keys::Grenades)) {
        grenade->owned = true;
        grenade->reserve = grenade->reserveMax;
    }
    if (bought(prefs(), keys::UnlockAllGuns)) {
        for (int32_t slot = kFirstUnlockedSlot; slot <= kLastUnlockedSlot; ++slot) grant(slot);
    }
    if (rf::Object* button = world().get(GrenadeBtnObj))
        button->setActive(grenade && grenade->owned);
}

void GunDataManager::onFrame() {
    rf::WeaponSwitcher* switcher = world().get(Weapons);
    if (!switcher) return;
    if (const rf::Weapon* inHand = switcher->currentWeapon()) {
        if (inHand->magazine != clipBullet || inHand->reserve != totalBullets) {
            clipBullet = inHand->magazine;
            totalBullets = inHand->reserve;
            if (rf::Text* text = world().get(GunBullets))
                text->text = std::to_string(clipBullet) + "/" + std::to_string(totalBullets);
        }
    }
    if (switcher->currentSlot != CurrentGunIndex) {
        CurrentGunIndex = switcher->currentSlot;
        showIcon();
    }
    const rf::Weapon* grenade = switcher->grenade();
    if (grenade && grenade->owned) {
        if (rf::Text* text = world().get(grenadesTxt))
            text->text = std::to_string(grenade->reserve);
    }
}

void GunDataManager::showIcon() {
    if (CurrentGunIndex < 0 || CurrentGunIndex >= static_cast<int32_t>(GunIcons.size())) {
        reportOnce("GunDataManager on \"" + object().path() + "\": GunIcons has no entry " +
                   std::to_string(CurrentGunIndex) + " (it has " + std::to_string(GunIcons.size()) +
                   ")");
        return;
    }
    if (rf::Image* image = world().get(GunImage)) image->sprite = GunIcons[CurrentGunIndex];
}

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
