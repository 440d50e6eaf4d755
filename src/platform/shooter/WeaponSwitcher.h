#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class Weapon;
class Camera;
class Collider;
class InputState;
class Object;
class World;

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
    float zoomSpeed = 10.0f;  // how fast the field of view eases in and out, per second
    bool switching = false;   // state

    // What HUDs read: a hit marker shows for a while after each shot that hit a character.
    int32_t hitMarkers = 0;     // state: shots that hit a character's hit zone
    float lastHitTime = -1.0f;  // state: scaled time of the last one, -1 before any
    ObjectRef lastDropped;      // state: the pickup left by the last drop

    // The weapon of a slot, or null when the slot is out of range or holds no Weapon.
    Weapon* weaponAt(int32_t slot) const;
    Weapon* currentWeapon() const { return weaponAt(currentSlot); }
    Weapon* grenade() const;
    int32_t slotCount() const { return static_cast<int32_t>(weapons.size()); }

    // Lowers the weapon in hand and raises the one of `slot`; when it has run, that weapon is
    // in hand and currentSlot is `slot`. With offHandThrow the weapon in hand stays (a grenade
    // throw); endOffHandThrow marks the return from one. Start it on any component.
    // The off-hand throw happens at once and only keeps the switcher busy for half of
    // switchTime; a return from one raises the weapon without lowering anything first. A newer
    // selection overtakes one still running (the last one wins), and one whose routine was
    // stopped half-way (the component running it went) is finished by the switcher itself.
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

    // Starts the select routine on this switcher (scripts, pickups); a weapon already in hand
    // in that slot is left as it is.
    void selectSlot(int32_t slot);
    // An off-hand grenade throw, when the grenade weapon is owned and has one left.
    void throwGrenade();

    // Where shots start and which way they go: the first object up from here with a Camera,
    // else this switcher's own object.
    Object& viewObject() const;
    Camera* camera() const;
    // A shot hit a character: the hit marker shows.
    void registerHit();

    InputState* input() const;
    void onFirstFrame();
    void onFrame();

    static void describe(TypeBuilder<WeaponSwitcher>& t);

private:
    // Rising-edge memory of the press flags read each frame.
    enum Edge {
        kNext,
        kPrev,
        kDrop,
        kGrenade,
        kFireHold,
        kFirePress,
        kReload,
        kSlot0,
        kEdgeCount = kSlot0 + 10
    };

    static WeaponSwitcher* stillSelecting(World& world, ComponentId self, uint32_t ticket);
    void findInput(bool report);
    void startSelect(int32_t slot);
    void bringUp(int32_t slot);
    void throwGrenadeNow();
    int32_t nextOwned(int32_t from, int32_t step) const;
    void readEdges(const InputState* in, bool* rose);
    bool handleSelection(const bool* rose);
    void feed(Weapon& weapon, const InputState& in, const bool* rose);
    void updateZoom(bool wanted);
    void leavePickup(const Weapon& weapon);

    Ref<InputState> input_;
    bool last_[kEdgeCount] = {};
    uint32_t selectTicket_ = 0;
    int32_t pendingSlot_ = 0;
    double switchStarted_ = 0.0;
    float startFieldOfView_ = -1.0f;
};

}  // namespace rf
