#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
struct Contact;
}

namespace game {

class HorseController;

// The player's ride trigger: entering a zone tagged "Ride" offers the scene's ride button, and
// leaving it takes the button away. A scene without a HorseController is logged once and the
// trigger does nothing.
class PlayerCollisionDetection : public rf::Component {
public:
    static constexpr const char* kRideTag = "Ride";

    rf::Ref<HorseController> horseController;

    void onFirstFrame();
    void onTriggerEnter(const rf::Contact& contact);
    void onTriggerExit(const rf::Contact& contact);

    static void describe(rf::TypeBuilder<PlayerCollisionDetection>& t);

private:
    void offerRide(const rf::Contact& contact, bool offer);

    bool reported_ = false;
};

}  // namespace game
