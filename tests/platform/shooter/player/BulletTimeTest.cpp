// Slow motion from the player's bullet-time flag: eased in real time, never against a pause.
#include "PlayerFixture.h"
#include "platform/shooter/BulletTime.h"

namespace rf::test {
namespace {

// One stretch of a scenario: the flag, optionally someone else setting the time scale first,
// then `frames` frames, then the time scale expected.
struct Stretch {
    bool flag;
    float setScale;  // < 0: left alone
    int frames;
    float expected;
};

struct SlowCase {
    const char* name;
    std::vector<Stretch> stretches;
};

class SlowMotion : public PlayerFixture, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowMotion, TimeScaleFollowsTheFlagAndLeavesPausesAlone) {
    settle();
    int index = 0;
    for (const Stretch& s : GetParam().stretches) {
        input->bulletTimePress = s.flag;
        if (s.setScale >= 0.0f) world->time().setTimeScale(s.setScale);
        const float pitchBefore = audio().globalPitch();
        frames(s.frames);
        const float scale = world->time().timeScale();
        EXPECT_NEAR(scale, s.expected, 0.01f) << "stretch " << index;
        // The pitch follows whatever the slow motion set; a pause touches neither.
        if (s.expected == 0.0f) {
            EXPECT_FLOAT_EQ(audio().globalPitch(), pitchBefore) << "stretch " << index;
        } else {
            EXPECT_FLOAT_EQ(audio().globalPitch(), scale) << "stretch " << index;
        }
        ++index;
    }
}

// 15 frames at 60 fps are the quarter second of the whole ease; 0.7 of scale each way.
INSTANTIATE_TEST_SUITE_P(
    Player, SlowMotion,
    ::testing::Values(
        SlowCase{"EasesDownInAQuarterSecondAndStays",
                 {{true, -1, 5, 1.0f - 0.7f / 3.0f}, {true, -1, 10, 0.3f}, {true, -1, 60, 0.3f}}},
        SlowCase{"EasesBackUp",
                 {{true, -1, 20, 0.3f}, {false, -1, 5, 0.3f + 0.7f / 3.0f}, {false, -1, 10, 1.0f}}},
        SlowCase{"PauseWhileSlowedIsKept", {{true, -1, 20, 0.3f}, {true, 0, 60, 0.0f}}},
        SlowCase{"ResumeWhileHeldLowersAgain",
                 {{true, -1, 20, 0.3f}, {true, 0, 30, 0.0f}, {true, 1, 15, 0.3f}}},
        SlowCase{"ReleasedDuringPauseIsNotRestored",
                 {{true, -1, 20, 0.3f}, {true, 0, 10, 0.0f}, {false, -1, 60, 0.0f}}},
        SlowCase{"PressedDuringPauseWaits", {{true, 0, 30, 0.0f}, {true, 1, 15, 0.3f}}}),
    CaseName());

TEST_F(PlayerFixture, OnceRestoredTheTimeScaleIsLeftToOthers) {
    settle();
    input->bulletTimePress = true;
    frames(20);
    input->bulletTimePress = false;
    frames(20);
    ASSERT_FLOAT_EQ(world->time().timeScale(), 1.0f);
    EXPECT_FALSE(body->slowMotion());
    world->time().setTimeScale(0.5f);  // a cut scene's own slow motion
    frames(30);
    EXPECT_FLOAT_EQ(world->time().timeScale(), 0.5f);
}

TEST_F(PlayerFixture, DeathEndsSlowMotion) {
    settle();
    input->bulletTimePress = true;
    frames(20);
    body->kill();
    frames(20);
    EXPECT_FLOAT_EQ(world->time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(audio().globalPitch(), 1.0f);
}

TEST_F(PlayerFixture, PlayerLeavingWhileSlowedGivesTheClockBack) {
    settle();
    input->bulletTimePress = true;
    frames(20);
    world->destroy(*player);
    frames(1);
    EXPECT_FLOAT_EQ(world->time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(audio().globalPitch(), 1.0f);
}

}  // namespace
}  // namespace rf::test
