/*
 * Points the object at its target every frame, then lets a moving first touch replace that
 * rotation with a yaw. A press stores its position and the current yaw. Later moves are measured
 * from those two, so the press must be seen first.
 */
#include "game/frontend/RotateCameraOnTouch.h"

#include <charconv>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"

namespace game {

namespace {

// The shortest text that reads back as the same float: 90 prints "90", 45.5 prints "45.5".
std::string shortest(float value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buffer, end);
}

}  // namespace

void RotateCameraOnTouch::onFirstFrame() {
    xAngle = 0.0f;
    object().setRotation(rf::Quat::identity());
}

void RotateCameraOnTouch::onFrame() {
    if (rf::Object* target = world().get(lookAtTarget)) object().lookAt(target->position());

    const rf::InputSystem& input = world().service<rf::InputSystem>();
    if (input.touchCount() == 0) return;
    const rf::Touch& touch = input.touch(0);
    if (touch.phase == rf::TouchPhase::Began) {
        FirstPoint = {touch.position.x, touch.position.y, 0.0f};
        xAngleTemp = xAngle;
    }
    if (touch.phase == rf::TouchPhase::Moved) {
        SecondPoint = {touch.position.x, touch.position.y, 0.0f};
        const float width = static_cast<float>(input.screenWidth());
        // Measured from the press, not the last frame: with yaw 30 at the press, moving from x 200
        // to 700 on a 1000 wide screen gives 30 + 500 * 180 / 1000 = 120.
        xAngle = xAngleTemp + (SecondPoint.x - FirstPoint.x) * kDegreesPerScreenWidth / width;
        object().setRotation(rf::Quat::fromEuler({0.0f, xAngle, 0.0f}));
        log().info("touch1");
    }
    log().info("zvalue " + shortest(xAngle));
}

void RotateCameraOnTouch::describe(rf::TypeBuilder<RotateCameraOnTouch>& t) {
    t.state("FirstPoint", &RotateCameraOnTouch::FirstPoint);
    t.state("SecondPoint", &RotateCameraOnTouch::SecondPoint);
    t.state("xAngle", &RotateCameraOnTouch::xAngle);
    t.state("xAngleTemp", &RotateCameraOnTouch::xAngleTemp);
    t.field("lookAtTarget", &RotateCameraOnTouch::lookAtTarget);
}

}  // namespace game
