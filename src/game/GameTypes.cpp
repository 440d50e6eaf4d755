/*
 * Hands one type registry to each game subsystem's register function in turn; a new subsystem
 * needs its call here.
 */
#include "game/GameTypes.h"

namespace game {

void registerTypes(rf::TypeRegistry& registry) {
    registerProgressTypes(registry);
    registerLevelTypes(registry);
    registerAutoplayTypes(registry);
    registerEnemiesTypes(registry);
    registerWeaponsTypes(registry);
    registerFrontendTypes(registry);
    registerMonetizationTypes(registry);
    registerTemplateTypes(registry);
}

}  // namespace game
