#include "game/GameTypes.h"

namespace game {

void registerLevelTypes(rf::TypeRegistry& registry) {
    (void)registry;
}

}  // namespace game
