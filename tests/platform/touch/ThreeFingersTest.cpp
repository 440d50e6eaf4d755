#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TouchFixture.h"

namespace rf::test {
namespace {

using Calls = std::vector<std::string>;

constexpr Vec2 kStickCentre{240.0f, 210.0f};
constexpr Vec2 kFireAt{1100.0f, 150.0f};
constexpr Vec2 kLookAt{940.0f, 510.0f};
constexpr float kTolerance = 1e-3f;

// The usual thumbs-and-finger grip: moving, firing and looking at once, each control with its
// own finger, none disturbed by the others.
TEST_F(TouchFixture, StickButtonAndPadHeldByThreeFingersAtOnce) {
    TouchJoystick& stick = joystick({-400, -150});
    TouchButton& fire = button("Fire", kFireAt - kCentre);
    TouchPad& look = pad(kLookAt - kCentre);
    frame();

    input().touchDown(1, kStickCentre);
    input().touchDown(2, kFireAt);
    input().touchDown(3, kLookAt);
    frame();
    EXPECT_TRUE(stick.isHeld());
    EXPECT_TRUE(fire.isPressed());
    EXPECT_TRUE(look.isDragging());

    input().touchMove(1, kStickCentre + Vec2{0, 60});
    input().touchMove(3, kLookAt + Vec2{-20, 5});
    frame();
    EXPECT_NEAR(stick.vertical(), 0.5f, kTolerance);
    EXPECT_NEAR(look.horizontal(), -2.0f, kTolerance);
    EXPECT_NEAR(look.vertical(), 0.5f, kTolerance);
    EXPECT_TRUE(fire.isPressed());

    // The look finger lifts; the stick and the trigger carry on.
    input().touchUp(3, kLookAt + Vec2{-20, 5});
    input().touchMove(1, kStickCentre + Vec2{120, 0});
    frame();
    EXPECT_FALSE(look.isDragging());
    EXPECT_NEAR(stick.horizontal(), 1.0f, kTolerance);
    EXPECT_TRUE(fire.isPressed());

    // The trigger finger lifts; the stick carries on.
    up(2, kFireAt);
    EXPECT_FALSE(fire.isPressed());
    EXPECT_TRUE(stick.isHeld());
    EXPECT_NEAR(stick.horizontal(), 1.0f, kTolerance);

    up(1, kStickCentre);
    EXPECT_EQ(stick.axes(), Vec2{});
    EXPECT_EQ(probe->calls, (Calls{"fire on", "fire off"}));
}

}  // namespace
}  // namespace rf::test
