#include "game/level/TimeManager.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"

namespace game {

void TimeManager::onFrame() {
    rf::Time& clock = time();
    if (world().service<rf::InputSystem>().isKeyHeld("space")) {
        clock.setTimeScale(slowdownFactor);
        clock.setFixedDeltaTime(clock.timeScale() * kNormalFixedStep);
        return;
    }
    // A length of zero or less means no easing at all: straight back to normal speed.
    const float climb = slowdownLength > 0.0f ? clock.unscaledDeltaTime() / slowdownLength : 1.0f;
    clock.setTimeScale(std::clamp(clock.timeScale() + climb, 0.0f, 1.0f));
}

void TimeManager::describe(rf::TypeBuilder<TimeManager>& t) {
    t.field("slowdownFactor", &TimeManager::slowdownFactor);
    t.field("slowdownLength", &TimeManager::slowdownLength);
}

}  // namespace game
