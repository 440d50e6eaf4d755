/*
 * Turns a use press on an ammunition pickup into rounds in one weapon's reserve. PickUpItem finds
 * the player's switcher, lets target() choose the weapon from it and compares what the pickup
 * offers with the room left in the reserve. Only a successful take destroys the object; a refusal
 * changes no ammunition. The sound helper is shared with the health pickup.
 */
#include "platform/shooter/AmmoPickup.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/shooter/PlayerCamera.h"
#include "platform/shooter/Weapon.h"
#include "platform/shooter/WeaponSwitcher.h"

namespace rf {

void playPickupSound(const Component& pickup, const std::string& clip) {
    if (clip.empty()) return;
    World& world = pickup.world();
    const PlayerCamera* eye = PlayerCamera::findMain(world);
    const Vec3 at = eye ? eye->object().position() : pickup.object().position();
    world.service<AudioSystem>().playClipAtPoint(clip, at);
}

// The search through the world runs when there is no main camera or the camera has no switcher.
// The result is null when the type is not registered or no instance is found.
WeaponSwitcher* findPlayerSwitcher(World& world) {
    if (const PlayerCamera* eye = PlayerCamera::findMain(world)) {
        if (WeaponSwitcher* s = eye->switcher()) return s;
    }
    const TypeInfo* type = world.registry().find(typeid(WeaponSwitcher));
    return type ? static_cast<WeaponSwitcher*>(world.findFirst(*type)) : nullptr;
}

Weapon* AmmoPickup::target(const WeaponSwitcher& switcher) const {
    auto weaponOf = [this](ObjectRef ref) -> Weapon* {
        const Object* o = world().get(ref);
        return o ? findRegistered<Weapon>(*o) : nullptr;
    };
    if (weaponNumber < 0) {
        const int32_t slot = switcher.currentSlot;
        // With an empty weapon list even slot 0 is out of range, so this check also covers a
        // player without weapons.
        if (slot < 0 || slot >= static_cast<int32_t>(switcher.weapons.size())) return nullptr;
        return weaponOf(switcher.weapons[static_cast<size_t>(slot)]);
    }
    for (ObjectRef ref : switcher.weapons) {
        if (Weapon* w = weaponOf(ref); w && w->weaponNumber == weaponNumber) return w;
    }
    // The grenade weapon has a field of its own beside the list, so searching the list alone could
    // miss it. It is looked at last, and only for an explicit weapon number.
    Weapon* grenade = weaponOf(switcher.grenadeWeapon);
    return grenade && grenade->weaponNumber == weaponNumber ? grenade : nullptr;
}

bool AmmoPickup::PickUpItem() {
    if (object().destroying()) return false;  // taken already this frame
    const WeaponSwitcher* switcher = findPlayerSwitcher(world());
    Weapon* weapon = switcher ? target(*switcher) : nullptr;
    // With amount 0 and a magazine of 30 the pickup offers 30 bullets; with 100 of at most 120 in
    // reserve the room is 20, so 20 are added and the other 10 go with the pickup.
    const int32_t bullets = weapon ? (amount > 0 ? amount : weapon->magazineSize) : 0;
    const int32_t room = weapon ? weapon->reserveMax - weapon->reserve : 0;
    // Ammunition for a gun the player does not carry stays where it is, like a full one.
    if (!weapon || !weapon->owned || room <= 0 || bullets <= 0) {
        playPickupSound(*this, fullSound);
        return false;
    }
    weapon->reserve += std::min(bullets, room);
    playPickupSound(*this, pickupSound);
    world().destroy(object());
    return true;
}

void AmmoPickup::describe(TypeBuilder<AmmoPickup>& t) {
    t.field("NameOfItem", &AmmoPickup::NameOfItem)
        .field("weaponNumber", &AmmoPickup::weaponNumber)
        .field("amount", &AmmoPickup::amount)
        .field("pickupSound", &AmmoPickup::pickupSound)
        .field("fullSound", &AmmoPickup::fullSound);
    t.op("PickUpItem", &AmmoPickup::PickUpItem).op("getNameOfItem", &AmmoPickup::getNameOfItem);
}

}  // namespace rf
