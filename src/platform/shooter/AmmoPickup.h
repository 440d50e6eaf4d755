#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/shooter/ShooterInterfaces.h"

namespace rf {

class Weapon;
class WeaponSwitcher;

// Bullets lying about (an object tagged "Usable"): the player's use press adds them to one
// weapon's reserve, up to its reserveMax, and the pickup goes. When that weapon is full, not
// owned or not there, the pickup stays and says so with `fullSound`.
class AmmoPickup : public Component, public NamedPickup {
public:
    std::string NameOfItem;
    int32_t weaponNumber = -1;  // which weapon (Weapon::weaponNumber); -1: the one in hand
    int32_t amount = 0;         // bullets; 0: one magazine of that weapon
    std::string pickupSound;
    std::string fullSound;

    std::string getNameOfItem() override { return NameOfItem; }
    // Called through the "PickUpItem" message; true when taken.
    bool PickUpItem();

    static void describe(TypeBuilder<AmmoPickup>& t);

private:
    Weapon* target(const WeaponSwitcher& switcher) const;
};

// Where a pickup's sound is heard best: at the player's eye, else at the pickup.
void playPickupSound(const Component& pickup, const std::string& clip);
// The player's weapon switcher: the main player camera's, else the first in the world.
WeaponSwitcher* findPlayerSwitcher(World& world);

}  // namespace rf
