#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/shooter/ShooterInterfaces.h"

namespace rf {

class PlayerBody;

// A first-aid kit (an object tagged "Usable"): the player's use press heals the player by
// `amount`, never above maxHitPoints, and the kit goes. At full health it stays and plays
// `fullSound`.
class HealthPickup : public Component, public NamedPickup {
public:
    std::string NameOfItem;
    float amount = 25.0f;
    std::string pickupSound;
    std::string fullSound;

    std::string getNameOfItem() override { return NameOfItem; }
    // Called through the "PickUpItem" message; true when taken.
    bool PickUpItem();

    static void describe(TypeBuilder<HealthPickup>& t);

private:
    PlayerBody* player() const;
};

}  // namespace rf
