#include "game/GameTypes.h"

namespace game {

void registerEnemiesTypes(rf::TypeRegistry& registry) {
    (void)registry;
}

}  // namespace game
