// The first-person look: which input turns the view, how much, and within which limits.
#include <cmath>

#include "PlayerFixture.h"

namespace rf::test {
namespace {

struct LookCase {
    const char* name;
    bool canAim;
    // Chooses the touch vector in place of the mouse; the two are not added, so the 50 pixels in
    // the touch pad case count for nothing.
    bool onUi;
    bool locked;
    bool invertY;
    float timeScale;
    Vec2 mouse;     // pixels moved during the frame
    Vec2 uiVector;  // the touch pad's look input
    float yaw;      // degrees turned, sensitivity 4
    float pitch;
};

class LookInput : public PlayerFixture, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookInput, TurnsByInputTimesSensitivityAndTimeScale) {
    const LookCase& c = GetParam();
    settle();
    look->canAim = c.canAim;
    look->OnUI = c.onUi;
    look->invertY = c.invertY;
    look->UIVector = c.uiVector;
    input->locked = c.locked;
    world->time().requestScale(rf::TimeOwner::Normal, c.timeScale);
    // moveMouse() takes a position, not a distance, so the movement is added to where the pointer
    // already is.
    mouse().moveMouse(mouse().mousePosition() + c.mouse);
    frames(1);
    EXPECT_NEAR(look->yaw, c.yaw, 1e-4f);
    EXPECT_NEAR(look->pitch, c.pitch, 1e-4f);
    // The body carries the heading, the camera only the pitch.
    EXPECT_NEAR(player->eulerAngles().y, c.yaw < 0 ? c.yaw + 360.0f : c.yaw, 1e-3f);
    // Positive pitch looks up, so the height of the view direction is the sine of the pitch.
    EXPECT_NEAR(eye->forward().y, std::sin(c.pitch * kDegToRad), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Player, LookInput,
    ::testing::Values(
        LookCase{"Mouse", true, false, false, false, 1, {10, 5}, {}, 4, 2},
        LookCase{"MouseLeftAndDown", true, false, false, false, 1, {-20, -10}, {}, -8, -4},
        LookCase{"InvertedY", true, false, false, true, 1, {0, 5}, {}, 0, -2},
        LookCase{"TouchPadInsteadOfMouse", true, true, false, false, 1, {50, 50}, {2, -1}, 8, -4},
        LookCase{"SlowMotionSlowsTheTurn", true, false, false, false, 0.5f, {10, 0}, {}, 2, 0},
        LookCase{"NoAim", false, false, false, false, 1, {10, 5}, {}, 0, 0},
        LookCase{"NoAimOnTouchPad", false, true, false, false, 1, {}, {2, 2}, 0, 0},
        LookCase{"Paused", true, false, false, false, 0, {10, 5}, {}, 0, 0},
        LookCase{"DeadPlayer", true, false, true, false, 1, {10, 5}, {}, 0, 0}),
    CaseName());

// Calls the operations by name with JSON arguments. setPointer applies the factor of 0.1 that raw
// touch vectors lack, so {20, -10} is stored as {2, -1}.
TEST_F(PlayerFixture, LookOperationsScaleThePointerAndSetBothSensitivities) {
    settle();
    const Json pointer[] = {Json::array({20, -10})};
    ASSERT_TRUE(world->call(*look, "setPointer", pointer));
    EXPECT_EQ(look->UIVector, (Vec2{2, -1}));
    const Json sens[] = {7.5f};
    ASSERT_TRUE(world->call(*look, "setSens", sens));
    EXPECT_FLOAT_EQ(look->sensitivity, 7.5f);
    EXPECT_FLOAT_EQ(look->sensitivityAmt, 7.5f);
    const Json no[] = {false};
    ASSERT_TRUE(world->call(*look, "allowAiming", no));
    EXPECT_FALSE(look->canAim);
}

// The mouse movement is repeated for five frames. 100 pixels ask for 40 degrees a frame, 200 in
// all, and stop at 80; 10 pixels add up to 20 degrees and stay inside the limits.
struct ClampCase {
    float mouseY;
    float pitch;
};

class PitchClamp : public PlayerFixture, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(PitchClamp, StopsAtTheLimits) {
    settle();
    for (int i = 0; i < 5; ++i) {
        mouse().moveMouse(mouse().mousePosition() + Vec2{0, GetParam().mouseY});
        frames(1);
    }
    EXPECT_FLOAT_EQ(look->pitch, GetParam().pitch);
    EXPECT_NEAR(eye->forward().y, std::sin(GetParam().pitch * kDegToRad), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Player, PitchClamp,
                         ::testing::Values(ClampCase{100, 80}, ClampCase{-100, -80},
                                           ClampCase{10, 20}));

TEST_F(PlayerFixture, LookStartsFromTheSceneAndKeepsYawWithinLimits) {
    // Heading, tilt and limits are set before settle(), so that the look starts from them. The
    // eye's own angle is negative when tipped up, whereas the look's pitch is positive.
    player->setEulerAngles({0, 30, 0});
    eye->setLocalEulerAngles({-10, 0, 0});  // tipped up 10 degrees
    look->minimumYaw = -15;
    look->maximumYaw = 15;
    settle();
    EXPECT_NEAR(look->yaw, 30.0f, 1e-3f);
    EXPECT_NEAR(look->pitch, 10.0f, 1e-3f);
    EXPECT_NEAR(player->eulerAngles().y, 30.0f, 1e-3f);

    mouse().moveMouse(mouse().mousePosition() + Vec2{100, 0});
    frames(1);
    // The limits count from the starting heading: 30 plus or minus 15 allows 15 to 45. This move
    // asks for 40 degrees, to 70, and is held at 45; the next asks for 120 the other way and stops
    // at 15.
    EXPECT_NEAR(look->yaw, 45.0f, 1e-3f);
    mouse().moveMouse(mouse().mousePosition() + Vec2{-300, 0});
    frames(1);
    EXPECT_NEAR(look->yaw, 15.0f, 1e-3f);
}

// The mouse moves once, yet the yaw goes on turning over the following frames until the full 20
// degrees are reached. The first frame must show some of the turn, but less than half.
TEST_F(PlayerFixture, SmoothingEasesTowardTheTurn) {
    look->smoothing = 0.1f;
    settle();
    mouse().moveMouse(mouse().mousePosition() + Vec2{50, 0});  // 20 degrees
    frames(1);
    EXPECT_GT(look->yaw, 0.5f);
    EXPECT_LT(look->yaw, 10.0f);
    frames(30);
    EXPECT_NEAR(look->yaw, 20.0f, 0.05f);
}

// A kick moves the eye without entering the look's pitch, which ends at 0. After one frame more
// than 4 of the 6 degrees remain, and after 120 more the view is level again, although aiming
// input is off throughout.
TEST_F(PlayerFixture, KicksSpringBackEvenWhileAimingIsOff) {
    settle();
    look->canAim = false;
    look->addKick(6.0f, 0.0f);
    frames(1);
    EXPECT_GT(eye->forward().y, std::sin(4.0f * kDegToRad));
    frames(120);
    EXPECT_NEAR(eye->forward().y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(look->pitch, 0.0f);
}

}  // namespace
}  // namespace rf::test
