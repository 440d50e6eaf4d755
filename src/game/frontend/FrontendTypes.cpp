#include "game/GameTypes.h"

namespace game {

void registerFrontendTypes(rf::TypeRegistry& registry) {
    (void)registry;
}

}  // namespace game
