/*
 * Registers the ReticleState enum and the player-side components, pickups included, in the
 * registry it is handed. registerShooterTypes calls it after InputState and before the weapon
 * types.
 */
#include "platform/shooter/AmmoPickup.h"
#include "platform/shooter/HealthPickup.h"
#include "platform/shooter/PlayerBody.h"
#include "platform/shooter/PlayerCamera.h"
#include "platform/shooter/PlayerMovement.h"
#include "platform/shooter/ShooterTypes.h"
#include "platform/shooter/SmoothMouseLook.h"

namespace rf {

void registerPlayerTypes(TypeRegistry& registry) {
    // Names and numbers are paired by hand, so a change to ReticleState has to be matched here.
    registry.addEnum<ReticleState>("ReticleState",
                                   {{"Crosshair", 0}, {"Pickup", 1}, {"Usable", 2}, {"None", 3}});
    registry.addComponent<PlayerBody>("PlayerBody");
    registry.addComponent<PlayerMovement>("PlayerMovement");
    registry.addComponent<PlayerCamera>("PlayerCamera");
    registry.addComponent<SmoothMouseLook>("SmoothMouseLook");
    registry.addComponent<AmmoPickup>("AmmoPickup");
    registry.addComponent<HealthPickup>("HealthPickup");
}

}  // namespace rf
