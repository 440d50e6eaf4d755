/*
 * Asks the world on the first frame to destroy its own object after a delay scenes can set.
 */
#include "game/frontend/destroyedTimer.h"

#include "platform/core/World.h"

namespace game {

void destroyedTimer::onFirstFrame() {
    world().destroy(object(), _timeToDestroy);
}

void destroyedTimer::describe(rf::TypeBuilder<destroyedTimer>& t) {
    t.field("_timeToDestroy", &destroyedTimer::_timeToDestroy,
            rf::FieldLimits::range(0.0, 86400.0));
}

}  // namespace game
