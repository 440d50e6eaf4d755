/*
 * Lets a use press heal the player and consume the kit. PickUpItem leaves the decision to
 * PlayerBody::heal: its result chooses the sound and whether the object is destroyed.
 */
#include "platform/shooter/HealthPickup.h"

#include "platform/core/World.h"
#include "platform/shooter/AmmoPickup.h"
#include "platform/shooter/PlayerBody.h"
#include "platform/shooter/PlayerCamera.h"

namespace rf {

PlayerBody* HealthPickup::player() const {
    if (const PlayerCamera* eye = PlayerCamera::findMain(world())) {
        // The body is sought from the camera upward, which finds the one that carries the view;
        // the search through the world is for a camera that is missing or mounted elsewhere.
        if (PlayerBody* body = eye->object().getInParent<PlayerBody>()) return body;
    }
    return world().findFirst<PlayerBody>();
}

bool HealthPickup::PickUpItem() {
    if (object().destroying()) return false;  // taken already this frame
    PlayerBody* body = player();
    // Having no player is treated like full health: the kit stays and the full sound plays.
    if (!body || !body->heal(amount)) {
        playPickupSound(*this, fullSound);
        return false;
    }
    playPickupSound(*this, pickupSound);
    world().destroy(object());
    return true;
}

void HealthPickup::describe(TypeBuilder<HealthPickup>& t) {
    t.field("NameOfItem", &HealthPickup::NameOfItem)
        .field("amount", &HealthPickup::amount)
        .field("pickupSound", &HealthPickup::pickupSound)
        .field("fullSound", &HealthPickup::fullSound);
    t.op("PickUpItem", &HealthPickup::PickUpItem).op("getNameOfItem", &HealthPickup::getNameOfItem);
}

}  // namespace rf
