/*
 * Registers the shooter's types in one call: InputState directly, then the player half, then the
 * weapon half.
 */
#include "platform/shooter/ShooterTypes.h"

#include "platform/shooter/InputState.h"

namespace rf {

void registerShooterTypes(TypeRegistry& registry) {
    registry.addComponent<InputState>("InputState");
    registerPlayerTypes(registry);
    registerWeaponTypes(registry);
}

}  // namespace rf
