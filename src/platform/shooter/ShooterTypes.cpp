/*
 * Registers the shooter's component types with the registry: input and HUD here, the others
 * through the player and weapon halves.
 */
#include "platform/shooter/ShooterTypes.h"

#include "platform/shooter/InputState.h"
#include "platform/shooter/ShooterHud.h"

namespace rf {

void registerShooterTypes(TypeRegistry& registry) {
    registry.addComponent<InputState>("InputState");
    registry.addComponent<ShooterHud>("ShooterHud");
    registerPlayerTypes(registry);
    registerWeaponTypes(registry);
}

}  // namespace rf
