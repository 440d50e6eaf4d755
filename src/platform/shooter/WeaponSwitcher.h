#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class Weapon;
class Collider;
class InputState;

// The player's weapons: an ordered list of weapon objects (index = slot), one of them in hand.
// It sits on an object below the player's camera and reads the player's InputState: fire,
// reload, zoom, next/previous/numbered selection, grenade throws and drops.
//
// Selecting lowers the weapon in hand (half of switchTime), swaps, then raises the new one;
// while it runs nothing fires. The grenade weapon is held apart from the slots and thrown with
// grenadeHold without leaving the weapon in hand (an off-hand throw).
class WeaponSwitcher : public Component {
public:
    std::vector<ObjectRef> weapons;  // slot order; each carries a Weapon
    int32_t currentSlot = 0;
    int32_t ownedCount = 0;  // owned weapons that count toward the total
    int32_t maxOwned = 9;
    ObjectRef grenadeWeapon;  // carries a Weapon of kind Thrown
    ObjectRef player;         // the player object (its InputState, its capsule)
    Ref<Collider> playerCapsule;
    float switchTime = 0.5f;  // seconds to lower one weapon and raise the next
    bool switching = false;   // state

    // The weapon of a slot, or null when the slot is out of range or holds no Weapon.
    Weapon* weaponAt(int32_t slot) const;
    Weapon* currentWeapon() const { return weaponAt(currentSlot); }
    Weapon* grenade() const;
    int32_t slotCount() const { return static_cast<int32_t>(weapons.size()); }

    // Lowers the weapon in hand and raises the one of `slot`; when it has run, that weapon is
    // in hand and currentSlot is `slot`. With offHandThrow the weapon in hand stays (a grenade
    // throw); endOffHandThrow marks the return from one. Start it on any component.
    Routine selectWeapon(int32_t slot, bool offHandThrow, bool endOffHandThrow);
    // The next owned weapon after the current one, wrapping.
    void selectNext();
    void selectPrevious();
    // ownedCount := owned weapons that count toward the total.
    void recountOwned();
    // The slot's weapon leaves the player as a copy of its pickupPrototype in front of the
    // player (none when it has dropWillDuplicate set), is no longer owned, and another owned
    // weapon is selected when it was in hand.
    void dropWeapon(int32_t slot);

    InputState* input() const;
    void onFirstFrame();
    void onFrame();

    static void describe(TypeBuilder<WeaponSwitcher>& t);

private:
    Ref<InputState> input_;
};

}  // namespace rf
