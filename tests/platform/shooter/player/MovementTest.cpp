// Walking, sprinting, crouching and jumping the player's capsule from its input.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>

#include "PlayerFixture.h"

namespace rf::test {
namespace {

constexpr float kStandingY = 1.0f;  // the capsule's middle on the floor (height 2)

struct GaitCase {
    const char* name;
    float moveX, moveY;
    bool sprint;
    bool crouch;
    float yaw;       // the body's heading, degrees
    Vec3 direction;  // expected, in world space
    float speed;
};

class Gait : public PlayerFixture, public ::testing::WithParamInterface<GaitCase> {};

TEST_P(Gait, MovesInTheBodysYawFrameAtItsSpeed) {
    const GaitCase& c = GetParam();
    // The heading is given before settle(), since the look takes its starting yaw from the scene.
    player->setEulerAngles({0, c.yaw, 0});
    settle();
    input->moveX = c.moveX;
    input->moveY = c.moveY;
    input->sprintHold = c.sprint;
    input->crouchHold = c.crouch;
    frames(30);  // up to speed
    const Vec3 from = player->position();
    // Sixty frames are one second, so the distance moved in metres can be compared directly with
    // the speed in metres per second.
    frames(60);
    const Vec3 moved = player->position() - from;
    EXPECT_NEAR(length(moved), c.speed, 0.05f);
    // The dot product of two unit vectors is 1 only when they point the same way, so this also
    // catches drift to the side or off the floor.
    EXPECT_NEAR(dot(normalize(moved), c.direction), 1.0f, 1e-3f);
    EXPECT_NEAR(movement->speed, c.speed, 0.05f);
    EXPECT_TRUE(movement->grounded);
}

// Each component of a unit vector at 45 degrees. Full input on both axes has length 1.41 and would
// give about 5.7 m/s if it were not limited to the walking 4.
const float kDiagonal = std::sqrt(0.5f);

// Input below full deflection scales the speed, so half the stick gives 0.5 * 4 = 2. Sprinting
// raises it to 6.5 going forward but has no effect backwards, where it stays 4, or while crouched,
// where it stays 2.
INSTANTIATE_TEST_SUITE_P(
    Player, Gait,
    ::testing::Values(
        GaitCase{"Walk", 0, 1, false, false, 0, {0, 0, 1}, 4.0f},
        GaitCase{"WalkFacingRight", 0, 1, false, false, 90, {1, 0, 0}, 4.0f},
        GaitCase{"Strafe", -1, 0, false, false, 0, {-1, 0, 0}, 4.0f},
        GaitCase{"DiagonalIsNotFaster", 1, 1, false, false, 0, {kDiagonal, 0, kDiagonal}, 4.0f},
        GaitCase{"HalfStick", 0, 0.5f, false, false, 0, {0, 0, 1}, 2.0f},
        GaitCase{"Sprint", 0, 1, true, false, 0, {0, 0, 1}, 6.5f},
        GaitCase{"NoSprintBackwards", 0, -1, true, false, 0, {0, 0, -1}, 4.0f},
        GaitCase{"Crouched", 0, 1, false, true, 0, {0, 0, 1}, 2.0f},
        GaitCase{"NoSprintCrouched", 0, 1, true, true, 0, {0, 0, 1}, 2.0f}),
    CaseName());

struct StillCase {
    const char* name;
    bool locked;
    float timeScale;
};

class StandsStill : public PlayerFixture, public ::testing::WithParamInterface<StillCase> {};

TEST_P(StandsStill, NothingMoves) {
    settle();
    input->locked = GetParam().locked;
    world->time().requestScale(rf::TimeOwner::Normal, GetParam().timeScale);
    input->moveY = 1;
    input->sprintHold = true;
    input->jumpPress = true;
    const Vec3 from = player->position();
    frames(60);
    EXPECT_NEAR(distance(player->position(), from), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Player, StandsStill,
                         ::testing::Values(StillCase{"Locked", true, 1.0f},
                                           StillCase{"Paused", false, 0.0f}),
                         CaseName());

TEST_F(PlayerFixture, JumpRisesToItsHeightAndLandsBack) {
    settle();
    const float standing = player->position().y;
    // Landings are compared with this count, so one that happened while settling is not taken for
    // the jump's.
    const int landingsBefore = movement->landings;
    input->jumpPress = true;
    float top = standing;
    int airborne = 0;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        top = std::max(top, player->position().y);
        // Counts the frames spent off the ground; more than 30 of them means over half a second in
        // the air.
        airborne += movement->grounded ? 0 : 1;
    }
    EXPECT_NEAR(top - standing, movement->jumpHeight, 0.05f);
    EXPECT_GT(airborne, 30);  // sqrt(2 h / g) up and as long down: about 0.66 s
    EXPECT_TRUE(movement->grounded);
    EXPECT_NEAR(player->position().y, standing, 0.01f);
    EXPECT_EQ(movement->landings, landingsBefore + 1);
    EXPECT_GT(movement->landingSpeed, 5.0f);

    // Held down, the press jumps once; a new press is needed for the next jump.
    frames(30);
    EXPECT_TRUE(movement->grounded);
    EXPECT_NEAR(player->position().y, standing, 0.01f);
    // The press has to be seen released for a frame, otherwise setting it again would look like
    // the same held press and no jump would follow.
    input->jumpPress = false;
    frames(1);
    input->jumpPress = true;
    frames(5);
    EXPECT_GT(player->position().y, standing + 0.2f);
}

TEST_F(PlayerFixture, NoJumpInTheAir) {
    player->setPosition({0, 6, 0});
    // Without settle() the player is still dropping from 6 m after these frames, which the
    // assertion below confirms before the jump is tried.
    frames(5);
    ASSERT_FALSE(movement->grounded);
    const float falling = movement->velocity.y;
    input->jumpPress = true;
    frames(1);
    // A jump would turn the velocity upwards; falling on makes it more negative than the frame
    // before.
    EXPECT_LT(movement->velocity.y, falling);
}

TEST_F(PlayerFixture, AirControlIsReduced) {
    settle();
    input->jumpPress = true;
    frames(2);
    ASSERT_FALSE(movement->grounded);
    input->moveX = 1;  // steering starts in the air: on the ground it would be at full speed
    frames(10);
    const float inAir = movement->velocity.x;
    // Some steering must work in the air, hence the lower bound, but ten frames of it may not
    // reach half the walking speed.
    EXPECT_GT(inAir, 0.3f);
    EXPECT_LT(inAir, 0.5f * movement->walkSpeed);
}

TEST_F(PlayerFixture, CrouchLowersCapsuleAndEyeAndStaysDownUnderACeiling) {
    settle();
    const float eyeStanding = eye->localPosition().y;
    ASSERT_NEAR(eyeStanding, kEyeHeight, 1e-4f);
    input->crouchHold = true;
    frames(30);
    EXPECT_FLOAT_EQ(controller->height, movement->crouchHeight);
    // The eye comes down by the height the capsule loses, measured from the standing 2 m.
    EXPECT_NEAR(eye->localPosition().y, eyeStanding - (2.0f - movement->crouchHeight), 1e-3f);
    // The capsule's bottom is the body's position, less half the height, plus the centre offset.
    // The body itself stays about 1 m up, so shrinking needs a centre of half the height minus 1
    // to keep this sum at the floor.
    EXPECT_NEAR(player->position().y - 0.5f * controller->height + controller->center.y, 0.0f,
                0.03f);  // feet still on the floor
    EXPECT_TRUE(movement->crouched);

    // Under a ledge 1.5 m up the player cannot rise.
    Object& ledge = world->createObject("Ledge");
    // The box is 1 m thick around a middle at 2 m, so its underside is at 1.5 m: too low for the 2
    // m standing capsule.
    ledge.setPosition({0, 2.0f, 0});
    ledge.add<BoxCollider>().size = {4, 1, 4};
    input->crouchHold = false;
    frames(30);
    EXPECT_FLOAT_EQ(controller->height, movement->crouchHeight);
    EXPECT_TRUE(movement->crouched);

    // Crouch was already released, so once the ledge is gone the player gets up without any
    // further input.
    ledge.setActive(false);
    frames(30);
    EXPECT_FLOAT_EQ(controller->height, 2.0f);
    EXPECT_FALSE(movement->crouched);
    EXPECT_NEAR(eye->localPosition().y, eyeStanding, 1e-3f);
}

TEST_F(PlayerFixture, FootstepsFollowTheSpeedOnlyOnTheGround) {
    movement->footstepSounds = {"footstep_1", "footstep_2"};
    settle();
    // Runs n frames and returns only the footsteps made in them, so steps from getting up to speed
    // are left out.
    auto stepsOver = [this](int n) {
        const int before = movement->footsteps;
        frames(n);
        return movement->footsteps - before;
    };
    EXPECT_EQ(stepsOver(60), 0);  // standing

    input->moveY = 1;
    frames(30);
    const int walking = stepsOver(180);  // 12 m at 1.8 m a stride
    // Three seconds at 4 m/s are 12 m, or 6.7 strides of 1.8 m. Whole steps are counted and the
    // window may open partway through a stride, hence the tolerance of one. Sprinting covers 19.5
    // m, or 10.8 strides.
    EXPECT_NEAR(walking, 6.7, 1.0);
    input->sprintHold = true;
    frames(30);
    const int sprinting = stepsOver(180);  // 19.5 m
    EXPECT_NEAR(sprinting, 10.8, 1.0);
    EXPECT_TRUE(played("footstep_1"));
    EXPECT_TRUE(played("footstep_2"));

    // Forward and sprint are still held, so only being off the ground can silence the steps. The
    // two frames before counting let the player leave the floor.
    player->setPosition(player->position() + Vec3{0, 20, 0});
    frames(2);
    EXPECT_EQ(stepsOver(30), 0);  // falling
}

TEST_F(PlayerFixture, FollowsTheGroundDownASlopeWithoutTakingOff) {
    // A platform 2 m high ending at z = 2, and a 20-degree ramp falling away from its edge.
    constexpr float kSlope = 20.0f;
    Object& platform = world->createObject("Platform");
    // The box spans 0 to 2 in height and -8 to 2 in z, which puts its top edge at y = 2, z = 2.
    platform.setPosition({0, 1, -3});
    platform.add<BoxCollider>().size = {10, 2, 10};
    Object& ramp = world->createObject("Ramp");
    ramp.setEulerAngles({kSlope, 0, 0});
    // Half the ramp's thickness up and half its length back: the upper edge of its near end.
    // Subtracting the rotated point from {0, 2, 2} places that edge exactly on the platform's,
    // leaving no step or gap to trip over.
    const Vec3 nearTopEdge{0, 0.5f, -2.6f};  // in the ramp's own space
    ramp.setPosition(Vec3{0, 2, 2} - Quat::fromEuler({kSlope, 0, 0}) * nearTopEdge);
    ramp.add<BoxCollider>().size = {10, 1, 5.2f};
    // The top at 2 m plus half the capsule's 2 m height, with 5 cm to spare so the player starts
    // clear of the box.
    player->setPosition({0, 3.05f, -2});
    settle();
    const float onPlatform = player->position().y;

    input->moveY = 1;
    int airborne = 0;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        airborne += movement->grounded ? 0 : 1;
    }
    const float alongRamp = player->position().z - 2.0f;
    ASSERT_GT(alongRamp, 1.0f);
    // The drop is the horizontal way past the edge times the slope's tangent. Walking 90 frames
    // from z = -2 leaves the player roughly 2 m past the edge, where tan 20 = 0.364 gives about
    // 0.73 m.
    EXPECT_NEAR(onPlatform - player->position().y, alongRamp * std::tan(kSlope * kDegToRad), 0.05f);
    EXPECT_EQ(airborne, 0);
}

}  // namespace
}  // namespace rf::test

namespace rf::test {
namespace {

// Each frame's move is a speed times a frame time: at high rates it gets shorter than the
// capsule's skin, and a kilometre out (where the levels are) shorter than the step between two
// floats. Neither may change how far the player goes.
class FrameRate : public PlayerFixture,
                  public ::testing::WithParamInterface<std::tuple<int, Vec3>> {
protected:
    void SetUp() override {
        const Vec3 place = std::get<1>(GetParam());
        world->findByName("Ground")->setPosition(place + Vec3{0, -0.5f, 0});
        player->setPosition(place + Vec3{0, 1.05f, 0});
        settle();
        run(0.5);  // settled at this rate too
    }
    // Runs `seconds` at the case's rate; `each` sees every frame.
    void run(double seconds, const std::function<void()>& each = {}) {
        const double frame = 1.0 / std::get<0>(GetParam());
        const int n = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < n; ++i) {
            world->runFrame(frame);
            if (each) each();
        }
    }
};

TEST_P(FrameRate, WalksTheSameDistanceInFiveSeconds) {
    const Vec3 from = player->position();
    input->moveY = 1;
    run(5.0);
    input->moveY = 0;
    run(0.5);  // stopped again
    const Vec3 moved = player->position() - from;
    // 4 m/s for 5 s: the tenth of a second taken to reach that speed is made up in stopping.
    EXPECT_NEAR(moved.z, 20.0f, 0.02f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-3f);
    EXPECT_NEAR(moved.y, 0.0f, 0.01f);
    EXPECT_TRUE(movement->grounded);
}

TEST_P(FrameRate, JumpsToTheSameHeightAndLandsOnce) {
    const float standing = player->position().y;
    const int landingsBefore = movement->landings;
    float top = standing;
    input->jumpPress = true;
    run(1.5, [&] { top = std::max(top, player->position().y); });
    EXPECT_NEAR(top - standing, movement->jumpHeight, 0.01f);
    EXPECT_NEAR(player->position().y, standing, 0.01f);
    EXPECT_TRUE(movement->grounded);
    EXPECT_EQ(movement->landings, landingsBefore + 1);
}

TEST_P(FrameRate, AWallStopsTheRunAndTheFootsteps) {
    const Vec3 from = player->position();
    Object& wall = world->createObject("Wall");
    wall.setPosition(from + Vec3{0, 0, 3.25f});  // its face 3 m ahead
    wall.add<BoxCollider>().size = {6, 4, 0.5f};
    input->moveY = 1;
    run(1.5);
    const int footsteps = movement->footsteps;
    run(0.5);
    // The capsule's radius and skin short of the face.
    EXPECT_NEAR(player->position().z - from.z, 3.0f - controller->radius - controller->skinWidth,
                0.01f);
    EXPECT_LT(movement->speed, 0.05f);
    EXPECT_LT(movement->velocity.z, 0.05f);
    EXPECT_EQ(movement->footsteps, footsteps);
    EXPECT_TRUE(movement->grounded);
}

INSTANTIATE_TEST_SUITE_P(Player, FrameRate,
                         ::testing::Combine(::testing::Values(30, 60, 1000, 10000),
                                            ::testing::Values(Vec3{}, Vec3{-1000, 0, -294})),
                         [](const ::testing::TestParamInfo<std::tuple<int, Vec3>>& p) {
                             const bool far = std::get<1>(p.param) != Vec3{};
                             return "Fps" + std::to_string(std::get<0>(p.param)) +
                                    (far ? "AKilometreOut" : "AtTheOrigin");
                         });

}  // namespace
}  // namespace rf::test
