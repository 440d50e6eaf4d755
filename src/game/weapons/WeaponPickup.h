#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/shooter/ShooterInterfaces.h"

namespace rf {
class Weapon;
class WeaponSwitcher;
}  // namespace rf

namespace game {

// A weapon lying in a level (tagged "Usable"). The player's use gives the weapon it stands
// for, or one magazine more for that weapon when it is owned already; when every weapon place
// is taken, the weapon in hand (or another droppable one) is dropped or released first. The
// player body shows NameOfItem on the pick-up prompt.
//
// A pickup with removeOnUse clear stays in the level after the use; the weapon it gives is
// marked dropWillDuplicate, so dropping it later leaves nothing behind.
class WeaponPickup : public rf::Component, public rf::NamedPickup {
public:
    // State: the switcher's weapon it gives, found on the first frame.
    rf::ObjectRef weaponObj;
    rf::ObjectRef myTransform;  // state
    int32_t weaponNumber = 0;
    int32_t weaponToDrop = 0;  // state: the slot chosen to make room
    bool removeOnUse = true;
    float removeTime = 0.0f;  // not read here
    float startTime = 0.0f;   // state: game time the DestroyWeapon wait started
    std::string pickupSound;
    std::string fullSound;
    std::string weaponPickupReticle;  // texture name; not read by the player body
    std::string NameOfItem;

    std::string getNameOfItem() override;
    void PickUpItem();
    void RemovePickup();
    void FreePooledObjects();
    // Removes the pickup `waitTime` seconds of game time after it starts.
    rf::Routine DestroyWeapon(float waitTime);

    void onFirstFrame();

    static void describe(rf::TypeBuilder<WeaponPickup>& t);

private:
    // What a pickup reports about its scene data, each at most once.
    enum Problem : uint8_t {
        kNoSwitcher = 1 << 0,
        kNoSuchWeapon = 1 << 1,
        kNotASlot = 1 << 2,
        kNoWeaponToDrop = 1 << 3,
    };

    // Scripts and messages start the routine through this.
    void startDestroyWeapon(float waitTime);
    rf::WeaponSwitcher* playerSwitcher();
    rf::Weapon* givenWeapon(rf::WeaponSwitcher& switcher);
    void findWeapon(rf::WeaponSwitcher& switcher);
    void ignorePlayerCapsule(const rf::WeaponSwitcher& switcher);
    void topUp(rf::Weapon& weapon);
    void handOver(rf::WeaponSwitcher& switcher, rf::Weapon& weapon);
    void makeRoom(rf::WeaponSwitcher& switcher, const rf::Weapon& incoming);
    void releaseOrDrop(rf::WeaponSwitcher& switcher, int32_t slot, bool release);
    int32_t firstDroppableSlot(const rf::WeaponSwitcher& switcher) const;
    void select(rf::WeaponSwitcher& switcher, const rf::Weapon& weapon);
    void playAtPickup(const std::string& clip);
    void mark();
    void unmark();
    bool firstReport(Problem problem);
    std::string where() const;

    uint8_t reported_ = 0;
};

}  // namespace game
