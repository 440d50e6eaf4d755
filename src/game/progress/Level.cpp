/*
 * Binds the fields of a level and of its head-shot goal to the names by which the type registry
 * knows them.
 */
#include "game/progress/Level.h"

namespace game {

void TargetAchievement::describe(rf::TypeBuilder<TargetAchievement>& t) {
    t.field("canTakeHeadShots", &TargetAchievement::canTakeHeadShots);
    t.field("headShots", &TargetAchievement::headShots);
}

void Level::describe(rf::TypeBuilder<Level>& t) {
    t.field("objective", &Level::objective);
    t.field("reward", &Level::reward);
    t.field("target", &Level::target);
    t.field("isSniperLevel", &Level::isSniperLevel);
}

}  // namespace game
