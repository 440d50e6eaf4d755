/*
 * Turns a use of the pickup into ammunition or a newly owned weapon. PickUpItem() looks up the
 * switcher and the slot afresh at each use, then either calls topUp() or makes room, writes
 * ownership and counts into the Weapon, and asks the switcher to select it. A failed lookup or a
 * full reserve returns false before taken(), so the pickup stays in the scene. taken() comes last
 * because it may destroy the object this component sits on.
 */
#include "platform/shooter/WeaponPickup.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/shooter/ObjectPool.h"
#include "platform/shooter/Weapon.h"
#include "platform/shooter/WeaponSwitcher.h"

namespace rf {

int32_t GenericWeaponPickup::slotOf(const WeaponSwitcher& switcher) const {
    for (int32_t slot = 0; slot < switcher.slotCount(); ++slot) {
        const Weapon* w = switcher.weaponAt(slot);
        if (w && w->weaponNumber == weaponNumber) return slot;
    }
    // -1 needs no check by the callers: weaponAt() answers null for a slot out of range.
    return -1;
}

std::string GenericWeaponPickup::getNameOfItem() {
    if (!NameOfItem.empty()) return NameOfItem;
    if (const auto* switcher = world().findFirst<WeaponSwitcher>()) {
        if (const Weapon* w = switcher->weaponAt(slotOf(*switcher))) return w->displayName;
    }
    return {};
}

void GenericWeaponPickup::playSound(const std::string& clip) {
    if (clip.empty()) return;
    world().service<AudioSystem>().playClipAtPoint(clip, object().position());
}

bool GenericWeaponPickup::topUp(Weapon& weapon) {
    if (weapon.reserve >= weapon.reserveMax) {
        playSound(fullSound);
        return false;
    }
    // A grenade is its own magazine.
    const int32_t magazineWorth = weapon.kind == WeaponKind::Thrown ? 1 : weapon.magazineSize;
    // With 100 in reserve, a magazine of 30 and a maximum of 120, min(130, 120) gives 120. The
    // inner max() adds at least one bullet even when magazineSize is 0, so a pickup is not used up
    // for nothing.
    weapon.reserve = std::min(weapon.reserve + std::max(magazineWorth, 1), weapon.reserveMax);
    return true;
}

void GenericWeaponPickup::makeRoom(WeaponSwitcher& switcher, int32_t incomingSlot) {
    const Weapon* incoming = switcher.weaponAt(incomingSlot);
    if (!incoming || !incoming->countsTowardTotal) return;
    if (switcher.ownedCount < switcher.maxOwned) return;
    // The weapon in hand goes, or else the next one after it that may be dropped.
    const int32_t n = switcher.slotCount();
    // The search wraps round: with four slots and slot 2 in hand it tries 2, 3, 0, 1. It stops
    // after one drop.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t slot = (switcher.currentSlot + i) % n;
        const Weapon* w = switcher.weaponAt(slot);
        if (w && w->owned && w->droppable && w->countsTowardTotal) {
            switcher.dropWeapon(slot);
            return;
        }
    }
}

bool GenericWeaponPickup::PickUpItem() {
    auto* switcher = world().findFirst<WeaponSwitcher>();
    if (!switcher) {
        log().warning("GenericWeaponPickup: no WeaponSwitcher to hand weapon " +
                      std::to_string(weaponNumber) + " to");
        return false;
    }
    const int32_t slot = slotOf(*switcher);
    Weapon* weapon = switcher->weaponAt(slot);
    if (!weapon) {
        log().warning("GenericWeaponPickup: the switcher has no weapon number " +
                      std::to_string(weaponNumber));
        return false;
    }
    if (weapon->owned) {
        if (!topUp(*weapon)) return false;
    } else {
        // ownedCount is a stored total and `owned` can be written from outside, so it is refreshed
        // before makeRoom() compares it with maxOwned. The new weapon is marked owned only after
        // makeRoom(), which therefore cannot pick it as the one to drop.
        switcher->recountOwned();
        makeRoom(*switcher, slot);
        weapon->owned = true;
        weapon->dropWillDuplicate = !removeOnUse;
        // Stopped before the counts are written, so that an earlier reload cannot move bullets
        // between the new values.
        weapon->cancelReload();
        // Zero is a real count: a weapon dropped empty comes back empty. Negative values alone
        // fall back to the defaults.
        weapon->magazine = magazine >= 0 ? magazine : weapon->defaultMagazine();
        weapon->reserve = reserve >= 0 ? reserve : weapon->defaultReserve();
        // makeRoom() may just have started a selection of some other weapon; this later one
        // replaces it.
        switcher->selectSlot(slot);
        switcher->recountOwned();
    }
    playSound(pickupSound);
    taken();
    return true;
}

void GenericWeaponPickup::taken() {
    if (!removeOnUse) return;
    if (auto* pool = world().findService<ObjectPool>()) pool->releaseAllBelow(object());
    world().destroy(object());
}

void GenericWeaponPickup::describe(TypeBuilder<GenericWeaponPickup>& t) {
    t.field("weaponNumber", &GenericWeaponPickup::weaponNumber);
    t.field("NameOfItem", &GenericWeaponPickup::NameOfItem);
    t.field("removeOnUse", &GenericWeaponPickup::removeOnUse);
    t.field("pickupSound", &GenericWeaponPickup::pickupSound);
    t.field("fullSound", &GenericWeaponPickup::fullSound);
    t.field("magazine", &GenericWeaponPickup::magazine);
    t.field("reserve", &GenericWeaponPickup::reserve);
    t.op("PickUpItem", &GenericWeaponPickup::PickUpItem);
    t.op("getNameOfItem", &GenericWeaponPickup::getNameOfItem);
}

}  // namespace rf
