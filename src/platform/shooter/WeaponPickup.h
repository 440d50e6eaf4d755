#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/shooter/ShooterInterfaces.h"

namespace rf {

class Weapon;
class WeaponSwitcher;

// A weapon lying about (tagged "Usable" in scenes, so the player's use ray offers it). Using it
// ("PickUpItem") finds the player's WeaponSwitcher and the slot whose Weapon has weaponNumber:
//  - owned already: one magazine more in the reserve, up to reserveMax; when the reserve is
//    full it plays fullSound and stays;
//  - not owned: when the player carries maxOwned weapons that count and this one counts too,
//    the weapon in hand (or the next droppable one) is dropped first; then the weapon is owned,
//    loaded with this pickup's counts (or its own defaults), selected and counted.
// Either way it plays pickupSound and, with removeOnUse, goes (after handing back the pooled
// bullet holes stuck on it). A pickup that stays gives a weapon that leaves nothing when dropped
// (dropWillDuplicate), so it cannot be used to multiply weapons.
class GenericWeaponPickup : public Component, public NamedPickup {
public:
    int32_t weaponNumber = 0;
    std::string NameOfItem;  // empty: the weapon's displayName
    bool removeOnUse = true;
    std::string pickupSound;
    std::string fullSound;
    int32_t magazine = -1;  // carried counts; -1: the weapon's defaults
    int32_t reserve = -1;

    std::string getNameOfItem() override;
    // True when it was taken.
    bool PickUpItem();

    static void describe(TypeBuilder<GenericWeaponPickup>& t);

private:
    int32_t slotOf(const WeaponSwitcher& switcher) const;
    bool topUp(Weapon& weapon);
    void makeRoom(WeaponSwitcher& switcher, int32_t incomingSlot);
    void playSound(const std::string& clip);
    void taken();
};

}  // namespace rf
