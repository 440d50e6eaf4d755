/*
 * Lets the player take a weapon, or ammunition for one already owned, from an object lying in the
 * level. The first frame matches the pickup to a weapon of the player's switcher by number, stops
 * it colliding with the player and marks it for the off-screen indicators. PickUpItem then either
 * tops up the reserve or hands the weapon over, making room first if the player carries the
 * maximum. Both outcomes go through RemovePickup, which destroys the object only when removeOnUse
 * is set. A pickup that stays flags its weapon with dropWillDuplicate, and later swaps read that
 * flag to avoid leaving copies in the level.
 */
#include "game/weapons/WeaponPickup.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/indicators/OffscreenIndicators.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/shooter/AmmoPickup.h"
#include "platform/shooter/ObjectPool.h"
#include "platform/shooter/PlayerCamera.h"
#include "platform/shooter/Weapon.h"
#include "platform/shooter/WeaponSwitcher.h"

namespace game {

namespace {

constexpr int32_t kMarkerStyle = 1;
constexpr float kSoundVolume = 0.75f;

}  // namespace

std::string WeaponPickup::getNameOfItem() {
    return NameOfItem;
}

// --- first frame -------------------------------------------------------------------------------

void WeaponPickup::onFirstFrame() {
    myTransform = object().ref();
    if (rf::WeaponSwitcher* switcher = playerSwitcher()) {
        findWeapon(*switcher);
        ignorePlayerCapsule(*switcher);
    }
    // Done even when no switcher or matching weapon was found, so the marker does not depend on
    // the lookups above.
    mark();
}

// Looked up afresh at each call rather than stored, so a pickup that found no switcher in its
// first frame can still work when it is used.
rf::WeaponSwitcher* WeaponPickup::playerSwitcher() {
    rf::WeaponSwitcher* switcher = rf::findPlayerSwitcher(world());
    if (!switcher && firstReport(kNoSwitcher)) {
        log().error(where() + ": no weapon switcher to give weapon " +
                    std::to_string(weaponNumber) +
                    " to (none on the main PlayerCamera, none in the scene)");
    }
    return switcher;
}

void WeaponPickup::findWeapon(rf::WeaponSwitcher& switcher) {
    // Cleared first so that a failed search leaves the reference empty instead of naming an
    // earlier match.
    weaponObj = {};
    for (rf::ObjectRef ref : switcher.weapons) {
        const rf::Object* o = world().get(ref);
        const rf::Weapon* w = o ? rf::findRegistered<rf::Weapon>(*o) : nullptr;
        // Matches the weapon's own number, not its position in the list; if two weapons share a
        // number, the earlier one is taken.
        if (w && w->weaponNumber == weaponNumber) {
            weaponObj = ref;
            return;
        }
    }
    if (firstReport(kNoSuchWeapon)) {
        log().error(where() + ": weaponNumber " + std::to_string(weaponNumber) +
                    " matches no weapon of the switcher on \"" + switcher.object().path() + "\" (" +
                    std::to_string(switcher.slotCount()) + " weapons)");
    }
}

// The player walks over weapons lying about instead of pushing them along.
void WeaponPickup::ignorePlayerCapsule(const rf::WeaponSwitcher& switcher) {
    const rf::Object* playerObject = world().get(switcher.player);
    const rf::Collider* own = rf::findRegistered<rf::Collider>(object());
    const rf::Collider* capsule = world().get(switcher.playerCapsule);
    // Leaves collisions as they are, without a message, if the player is inactive or either
    // collider is missing. This runs only in the first frame and is not retried.
    if (!playerObject || !playerObject->activeInHierarchy() || !own || !capsule) return;
    world().service<rf::PhysicsWorld>().ignoreCollision(own->id(), capsule->id());
}

// --- the use -----------------------------------------------------------------------------------

void WeaponPickup::PickUpItem() {
    // Without this, a second use before the object is gone would find the weapon owned by now and
    // add a magazine on top of the hand-over.
    if (object().destroying()) return;  // taken already this frame
    if (rf::WeaponSwitcher* switcher = playerSwitcher()) {
        if (rf::Weapon* weapon = givenWeapon(*switcher)) {
            if (weapon->owned) {
                topUp(*weapon);
            } else {
                handOver(*switcher, *weapon);
            }
        }
    }
    // Also when the pickup stays: its marker has done its job once the player came for it.
    unmark();
}

rf::Weapon* WeaponPickup::givenWeapon(rf::WeaponSwitcher& switcher) {
    // Searches again when the stored reference no longer resolves or was never filled. If that
    // fails too, the result is null and PickUpItem gives nothing.
    if (!world().get(weaponObj)) findWeapon(switcher);
    const rf::Object* o = world().get(weaponObj);
    return o ? rf::findRegistered<rf::Weapon>(*o) : nullptr;
}

// A melee weapon has no magazine to add, so its pickup behaves like a full one.
void WeaponPickup::topUp(rf::Weapon& weapon) {
    // A pickup that stays gives no ammunition, or it could be used for endless refills. With
    // reserve 80, magazine size 30 and reserveMax 100, the sum of 110 is cut to 100 and the pickup
    // is used up; at 100 it plays fullSound and remains.
    if (weapon.reserve < weapon.reserveMax && removeOnUse && weapon.meleeSwingDelay == 0.0f) {
        weapon.reserve = std::min(weapon.reserve + weapon.magazineSize, weapon.reserveMax);
        RemovePickup();
        return;
    }
    playAtPickup(fullSound);
}

void WeaponPickup::handOver(rf::WeaponSwitcher& switcher, rf::Weapon& weapon) {
    // Room is made before owned is set below, so the search for a weapon to drop cannot choose the
    // incoming one. A weapon that does not count toward the total needs no room.
    if (switcher.ownedCount == switcher.maxOwned && weapon.countsTowardTotal) {
        makeRoom(switcher, weapon);
    }
    weapon.owned = true;
    weapon.dropWillDuplicate = !removeOnUse;
    select(switcher, weapon);
    // Comes after both the release in makeRoom and the new owned flag, because neither updates
    // ownedCount by itself.
    switcher.recountOwned();
    RemovePickup();
}

// A pickup that stays, or a weapon that came from one, would multiply weapons if the weapon
// making room were dropped into the level: it is released instead.
void WeaponPickup::makeRoom(rf::WeaponSwitcher& switcher, const rf::Weapon& incoming) {
    const rf::Weapon* inHand = switcher.currentWeapon();
    if (inHand && inHand->droppable) {
        // incoming.dropWillDuplicate still holds the value from before this hand-over, as handOver
        // overwrites it only after room is made.
        const bool release =
            !removeOnUse || incoming.dropWillDuplicate || inHand->dropWillDuplicate;
        releaseOrDrop(switcher, switcher.currentSlot, release);
        return;
    }
    const int32_t slot = firstDroppableSlot(switcher);
    // With no droppable weapon anywhere, weaponToDrop keeps its earlier value and that slot is
    // used.
    if (slot >= 0) weaponToDrop = slot;
    releaseOrDrop(switcher, weaponToDrop, !removeOnUse || incoming.dropWillDuplicate);
}

void WeaponPickup::releaseOrDrop(rf::WeaponSwitcher& switcher, int32_t slot, bool release) {
    rf::Weapon* leaving = switcher.weaponAt(slot);
    if (!leaving) {
        if (firstReport(kNoWeaponToDrop)) {
            log().error(where() + ": weaponToDrop " + std::to_string(slot) +
                        " is no slot of the switcher (" + std::to_string(switcher.slotCount()) +
                        " slots); nothing made room");
        }
        return;
    }
    if (!release) {
        switcher.dropWeapon(slot);
        return;
    }
    // A released weapon only loses its flags; dropWeapon is not called. Clearing dropWillDuplicate
    // keeps the old mark from affecting the next time the weapon is picked up.
    leaving->owned = false;
    leaving->dropWillDuplicate = false;
}

// The first owned, droppable weapon from the one in hand upward, else from slot 0 upward; -1
// when there is none.
int32_t WeaponPickup::firstDroppableSlot(const rf::WeaponSwitcher& switcher) const {
    auto droppableFrom = [&switcher](int32_t first) {
        // The lower bound of 0 covers a negative current slot.
        for (int32_t slot = std::max(first, 0); slot < switcher.slotCount(); ++slot) {
            const rf::Weapon* w = switcher.weaponAt(slot);
            if (w && w->owned && w->droppable) return slot;
        }
        return -1;
    };
    // With slot 4 in hand and droppable weapons only in slots 1 and 2, the upward pass finds
    // nothing and the second pass returns 1.
    const int32_t upward = droppableFrom(switcher.currentSlot);
    return upward >= 0 ? upward : droppableFrom(0);
}

// Weapons sit in the slot their number names; a weapon whose number is no slot is handed over
// without being taken in hand.
void WeaponPickup::select(rf::WeaponSwitcher& switcher, const rf::Weapon& weapon) {
    const int32_t slot = weapon.weaponNumber;
    if (slot >= 0 && slot < switcher.slotCount()) {
        switcher.selectSlot(slot);
        return;
    }
    if (firstReport(kNotASlot)) {
        log().error(where() + ": weapon \"" + weapon.object().path() + "\" has weaponNumber " +
                    std::to_string(slot) + ", which is no slot of the switcher (" +
                    std::to_string(switcher.slotCount()) + " slots); it is not selected");
    }
}

// --- removal -----------------------------------------------------------------------------------

void WeaponPickup::RemovePickup() {
    // Played before the object is destroyed, since the sound takes its position from it. A pickup
    // that stays plays it as well.
    playAtPickup(pickupSound);
    if (!removeOnUse) return;
    FreePooledObjects();
    world().destroy(object());
}

// Bullet holes on the pickup belong to the pool and must go back to it, not die with the
// pickup. (The framework has no stuck projectiles other than those.)
void WeaponPickup::FreePooledObjects() {
    if (rf::ObjectPool* pool = world().findService<rf::ObjectPool>()) {
        pool->releaseAllBelow(object());
    }
}

// Removes the pickup after a wait measured on time().time(), without a sound and whatever
// removeOnUse says. The start lives in a member that each run overwrites, so a second call also
// moves the first one's deadline: waits of 5 begun at 10 and at 12 both run to 17.
rf::Routine WeaponPickup::DestroyWeapon(float waitTime) {
    startTime = static_cast<float>(time().time());
    while (time().time() <= static_cast<double>(startTime) + waitTime) co_await rf::nextFrame();
    FreePooledObjects();
    world().destroy(object());
}

void WeaponPickup::startDestroyWeapon(float waitTime) {
    startRoutine(DestroyWeapon(waitTime));
}

// --- helpers -----------------------------------------------------------------------------------

void WeaponPickup::playAtPickup(const std::string& clip) {
    // An empty clip name means the pickup is silent for that event.
    if (clip.empty()) return;
    world().service<rf::AudioSystem>().playClipAtPoint(clip, object().position(), kSoundVolume);
}

void WeaponPickup::mark() {
    if (rf::OffscreenIndicators* display = rf::OffscreenIndicators::find(world())) {
        display->registerTarget(object().ref(), kMarkerStyle);
    }
}

void WeaponPickup::unmark() {
    // A level may have no indicator display, and then there is nothing to remove. A pickup that
    // stays comes through here again at each use.
    if (rf::OffscreenIndicators* display = rf::OffscreenIndicators::find(world())) {
        display->unregisterTarget(object().ref());
    }
}

bool WeaponPickup::firstReport(Problem problem) {
    if (reported_ & problem) return false;
    // Problem values share one byte as flags, so each must be a distinct single bit and there is
    // room for eight. The cast is needed because the OR is computed as int.
    reported_ = static_cast<uint8_t>(reported_ | problem);
    return true;
}

std::string WeaponPickup::where() const {
    return "WeaponPickup on \"" + object().path() + "\"";
}

// The op DestroyWeapon is bound to startDestroyWeapon, because the routine has to be passed to
// startRoutine; calling DestroyWeapon directly only returns it.
void WeaponPickup::describe(rf::TypeBuilder<WeaponPickup>& t) {
    using P = WeaponPickup;
    t.state("weaponObj", &P::weaponObj)
        .state("myTransform", &P::myTransform)
        .field("weaponNumber", &P::weaponNumber)
        .state("weaponToDrop", &P::weaponToDrop)
        .field("removeOnUse", &P::removeOnUse)
        .field("removeTime", &P::removeTime)
        .state("startTime", &P::startTime)
        .field("pickupSound", &P::pickupSound)
        .field("fullSound", &P::fullSound)
        .field("weaponPickupReticle", &P::weaponPickupReticle)
        .field("NameOfItem", &P::NameOfItem)
        .op("getNameOfItem", &P::getNameOfItem)
        .op("PickUpItem", &P::PickUpItem)
        .op("RemovePickup", &P::RemovePickup)
        .op("FreePooledObjects", &P::FreePooledObjects)
        .op("DestroyWeapon", &P::startDestroyWeapon);
}

}  // namespace game
