/*
 * Tells the type registry about the enemies' enums, the RayHit record and the components, each
 * under a fixed name.
 */
#include "game/GameTypes.h"
#include "game/enemies/Damage.h"
#include "game/enemies/PlayerDetector.h"
#include "game/enemies/TerroristAI.h"
#include "game/enemies/TerroristDead.h"
#include "game/enemies/TerroristStandIn.h"

namespace game {

void registerEnemiesTypes(rf::TypeRegistry& registry) {
    // The numbers are written by hand and have to agree with the enumerators' values in
    // TerroristAI, here and in the enum below.
    registry.addEnum<TerroristAI::StartBehave>("TerroristAI.StartBehave",
                                               {{"IDLE", 0}, {"WALKER", 1}});
    registry.addEnum<TerroristAI::AlertBehave>("TerroristAI.AlertBehave",
                                               {{"WAYPOINTS", 0}, {"FOLLOWER", 1}});
    registry.addRecord<TerroristAI::RayHit>("TerroristAI.RayHit");
    registry.addComponent<TerroristAI>("TerroristAI");
    registry.addComponent<Damage>("Damage");
    registry.addComponent<PlayerDetector>("PlayerDetector");
    registry.addComponent<TerroristDead>("TerroristDead");
    registry.addComponent<TerroristStandIn>("TerroristStandIn");
}

}  // namespace game
