#include "game/GameTypes.h"

namespace game {

void registerWeaponsTypes(rf::TypeRegistry& registry) {
    (void)registry;
}

}  // namespace game
