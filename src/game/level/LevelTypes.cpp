#include "game/GameTypes.h"
#include "game/level/GameplayController.h"
#include "game/level/LevelComplete.h"
#include "game/level/LevelFailed.h"
#include "game/level/LevelObjective.h"
#include "game/level/LevelPause.h"
#include "game/level/TimeManager.h"

namespace game {

void registerLevelTypes(rf::TypeRegistry& registry) {
    (void)registry;
    // The level's controller and its per-level scene entries.
    registry.addRecord<GameplayController::LevelDesing>("LevelDesing");
    registry.addComponent<GameplayController>("GameplayController");
    // Level panels and the slow-motion clock.
    registry.addComponent<LevelObjective>("LevelObjective");
    registry.addComponent<LevelPause>("LevelPause");
    registry.addComponent<LevelComplete>("LevelComplete");
    registry.addComponent<LevelFailed>("LevelFailed");
    registry.addComponent<TimeManager>("TimeManager");
}

}  // namespace game
