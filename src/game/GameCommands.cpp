#include "game/GameTypes.h"
#include "platform/scenario/ScenarioRunner.h"

namespace game {

void addGameCommands(rf::ScenarioRunner& runner) {
    (void)runner;
}

}  // namespace game
