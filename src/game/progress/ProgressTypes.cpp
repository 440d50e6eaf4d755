/*
 * Enters the progress module's records, components and one enum in the type registry, pairing each
 * with a string name; the calls hold no state of their own and leave everything in the registry
 * passed in.
 */
#include "game/GameTypes.h"
#include "game/progress/AmmoWatch.h"
#include "game/progress/GameData.h"
#include "game/progress/GameManager.h"
#include "game/progress/Level.h"
#include "game/progress/Mission.h"

namespace game {

void registerProgressTypes(rf::TypeRegistry& registry) {
    registry.addRecord<TargetAchievement>("TargetAchievement");
    registry.addRecord<Level>("Level");
    registry.addRecord<Mission>("Mission");
    registry.addComponent<GameData>("GameData");
    // Unlike the other entries, the enum lists its values by hand, so a new state needs its own
    // name and number here.
    registry.addEnum<GameState>("GameState",
                                {{"Gameplay", 0}, {"Paused", 1}, {"Failed", 2}, {"Completed", 3}});
    registry.addComponent<GameManager>("GameManager");
    registry.addComponent<AmmoWatch>("AmmoWatch");
}

}  // namespace game
