/*
 * Turns trigger contacts with tagged zones into showing or hiding the ride button. The first frame
 * looks up a HorseController and keeps a reference; entering and leaving then share one path that
 * differs only in the flag it passes.
 */
#include "game/template/PlayerCollisionDetection.h"

#include "game/template/HorseController.h"
#include "platform/core/Contact.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace game {

void PlayerCollisionDetection::onFirstFrame() {
    if (HorseController* found = world().findFirst<HorseController>()) {
        horseController = world().refTo(*found);
    }
}

void PlayerCollisionDetection::offerRide(const rf::Contact& contact, bool offer) {
    rf::Object* other = world().get(contact.otherObject);
    if (!other || !other->compareTag(kRideTag)) return;
    HorseController* horse = world().get(horseController);
    if (!horse) {
        if (!reported_) {
            reported_ = true;
            log().error("PlayerCollisionDetection on \"" + object().path() +
                        "\": no HorseController in the scene; the ride zone offers nothing");
        }
        return;
    }
    // Goes through the controller's own ScreenParts, so an unset button is logged under the
    // HorseController that owns the field, and once however many zones are crossed.
    horse->parts().setActive(horse->rideButton, "rideButton", offer);
}

void PlayerCollisionDetection::onTriggerEnter(const rf::Contact& contact) {
    offerRide(contact, true);
}

void PlayerCollisionDetection::onTriggerExit(const rf::Contact& contact) {
    offerRide(contact, false);
}

void PlayerCollisionDetection::describe(rf::TypeBuilder<PlayerCollisionDetection>& t) {
    t.state("horseController", &PlayerCollisionDetection::horseController);
}

}  // namespace game
