#include "game/GameTypes.h"
#include "game/progress/GameData.h"
#include "game/progress/Level.h"
#include "game/progress/Mission.h"

namespace game {

void registerProgressTypes(rf::TypeRegistry& registry) {
    registry.addRecord<TargetAchievement>("TargetAchievement");
    registry.addRecord<Level>("Level");
    registry.addRecord<Mission>("Mission");
    registry.addComponent<GameData>("GameData");
}

}  // namespace game
