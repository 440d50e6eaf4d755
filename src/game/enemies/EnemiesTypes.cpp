#include "game/GameTypes.h"
#include "game/enemies/TerroristAI.h"
#include "game/enemies/TerroristStandIn.h"

namespace game {

void registerEnemiesTypes(rf::TypeRegistry& registry) {
    registry.addComponent<TerroristAI>("TerroristAI");
    registry.addComponent<TerroristStandIn>("TerroristStandIn");
}

}  // namespace game
