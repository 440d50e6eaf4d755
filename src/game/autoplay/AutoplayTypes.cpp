#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayBot.h"

namespace game {

void registerAutoplayTypes(rf::TypeRegistry& registry) {
    // The bot that plays the level scene when switched on (--autoplay, "autoplay on").
    registry.addComponent<AutoPlayBot>("AutoPlayBot");
}

}  // namespace game
