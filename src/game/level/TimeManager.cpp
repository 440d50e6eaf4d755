#include "game/level/TimeManager.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"

namespace game {

namespace {
constexpr rf::TimeOwner kOwner = rf::TimeOwner::SlowMotion;
// Even steps of the climb add up to a hair short of 1 in floats; that close is normal speed.
constexpr float kNormalWithin = 1e-4f;
}  // namespace

static_assert(TimeManager::kNormalFixedStep == rf::Time::kDefaultFixedStep);

void TimeManager::onFrame() {
    rf::Time& clock = time();
    if (world().service<rf::InputSystem>().isKeyHeld("space")) {
        if (!clock.requestScale(kOwner, slowdownFactor)) return;  // a bad factor: no slowdown
        slowing_ = true;
        clock.setFixedDeltaTime(slowdownFactor * kNormalFixedStep);
        return;
    }
    if (!slowing_) return;
    // A length of zero or less means no easing at all: straight back to normal speed.
    const float climb = slowdownLength > 0.0f ? clock.unscaledDeltaTime() / slowdownLength : 1.0f;
    const float next = clock.requestedScale(kOwner) + climb;
    if (next >= 1.0f - kNormalWithin) {
        backToNormal();
        return;
    }
    clock.requestScale(kOwner, next);
}

// A manager that goes away while the world is slowed must not leave it slowed.
void TimeManager::onDisable() {
    if (slowing_) backToNormal();
}

void TimeManager::backToNormal() {
    slowing_ = false;
    time().clearScale(kOwner);
    time().setFixedDeltaTime(kNormalFixedStep);
}

void TimeManager::describe(rf::TypeBuilder<TimeManager>& t) {
    t.field("slowdownFactor", &TimeManager::slowdownFactor);
    t.field("slowdownLength", &TimeManager::slowdownLength);
    t.state("slowing", &TimeManager::slowing_);
}

}  // namespace game
