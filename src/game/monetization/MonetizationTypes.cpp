#include "game/GameTypes.h"
#include "game/monetization/AdsController.h"
#include "game/monetization/EventLogger.h"
#include "game/monetization/N_Mediation.h"

namespace game {

void registerMonetizationTypes(rf::TypeRegistry& registry) {
    registry.addComponent<AdsController>("AdsController");
    registry.addComponent<VideoTasks>("VideoTasks");
    registry.addComponent<banner>("banner");
    registry.addComponent<SocialLinks>("SocialLinks");
}

}  // namespace game
