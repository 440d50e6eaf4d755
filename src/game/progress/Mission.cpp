/*
 * Describes a mission to the type registry, including its nested list of levels.
 */
#include "game/progress/Mission.h"

namespace game {

void Mission::describe(rf::TypeBuilder<Mission>& t) {
    t.field("name", &Mission::name);
    t.field("description", &Mission::description);
    t.field("Levels", &Mission::Levels);
}

}  // namespace game
