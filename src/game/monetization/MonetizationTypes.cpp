/*
 * Gives monetization its registration call, which registers no types.
 */
#include "game/GameTypes.h"

namespace game {

void registerMonetizationTypes(rf::TypeRegistry& registry) {
    (void)registry;
}

}  // namespace game
