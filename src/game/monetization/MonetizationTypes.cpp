/*
 * Registers this module's components and plain records with the type registry, each under a string
 * equal to its C++ class name. The two record types, inappmodel and AdModel, hold what the
 * cross-promotion feed sends; the rest are components, attached to scene objects. A new component
 * or record of the module needs its own line in this function to be known to that registry.
 */
#include "game/GameTypes.h"
#include "game/monetization/AdsController.h"
#include "game/monetization/EventLogger.h"
#include "game/monetization/N_Mediation.h"
#include "game/monetization/crossPromo_IconAd.h"
#include "game/monetization/crossPromo_pannel.h"
#include "game/monetization/crossPromo_splashAd.h"
#include "game/monetization/crosspromoHelper.h"
#include "game/monetization/crosspromobanner.h"
#include "game/monetization/crosspromostart.h"

namespace game {

void registerMonetizationTypes(rf::TypeRegistry& registry) {
    registry.addComponent<AdsController>("AdsController");
    registry.addComponent<VideoTasks>("VideoTasks");
    registry.addComponent<banner>("banner");
    registry.addComponent<SocialLinks>("SocialLinks");
    registry.addRecord<inappmodel>("inappmodel");
    registry.addRecord<AdModel>("AdModel");
    registry.addComponent<crossPromo_IconAd>("crossPromo_IconAd");
    registry.addComponent<crossPromo_pannel>("crossPromo_pannel");
    registry.addComponent<crossPromo_splashAd>("crossPromo_splashAd");
    registry.addComponent<crosspromobanner>("crosspromobanner");
    registry.addComponent<crosspromostart>("crosspromostart");
}

}  // namespace game
