// Slow motion from the player's bullet-time flag: eased in real time, never against a pause.
#include "PlayerFixture.h"
#include "platform/shooter/BulletTime.h"

namespace rf::test {
namespace {

// Leave keeps whatever pause state the previous stretch ended with, so a paused stretch followed
// by Leave is still paused.
enum class Pause { Leave, Start, End };

// One stretch of a scenario: the flag, optionally the game pausing or resuming first, then
// `frames` frames, then the time scale expected.
struct Stretch {
    bool flag;
    Pause pause;
    int frames;
    // Zero marks a paused stretch and also selects the pitch check. Other values follow a linear
    // ease: 5 of its 15 frames cover a third of 0.7, so slowing from 1 gives about 0.767 and
    // recovering from 0.3 gives about 0.533.
    float expected;
};

struct SlowCase {
    const char* name;
    std::vector<Stretch> stretches;
};

class SlowMotion : public PlayerFixture, public ::testing::WithParamInterface<SlowCase> {};

// Plays the stretches in order on one player, so each starts from the scale and pause state the
// last one left. The ease stands still during a pause: pressed while paused, it still needs 15
// frames after resuming, and if already slowed it is back at 0.3 within one frame.
TEST_P(SlowMotion, TimeScaleFollowsTheFlagAndLeavesPausesAlone) {
    settle();
    int index = 0;
    for (const Stretch& s : GetParam().stretches) {
        input->bulletTimePress = s.flag;
        // The pause is requested under its own owner, so clearing it removes that request alone
        // and leaves slow motion's in force.
        if (s.pause == Pause::Start) world->time().requestScale(TimeOwner::Pause, 0.0f);
        if (s.pause == Pause::End) world->time().clearScale(TimeOwner::Pause);
        // Taken after the pause is requested but before any frame runs, to show that paused frames
        // leave the pitch alone.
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
    // The request on the clock must exist exactly as long as the body reports slow motion; a
    // leftover one would keep overriding the normal scale.
    EXPECT_EQ(world->time().hasRequest(TimeOwner::SlowMotion), body->slowMotion());
}

// 15 frames at 60 fps are the quarter second of the whole ease; 0.7 of scale each way.
INSTANTIATE_TEST_SUITE_P(
    Player, SlowMotion,
    ::testing::Values(SlowCase{"EasesDownInAQuarterSecondAndStays",
                               {{true, Pause::Leave, 5, 1.0f - 0.7f / 3.0f},
                                {true, Pause::Leave, 10, 0.3f},
                                {true, Pause::Leave, 60, 0.3f}}},
                      SlowCase{"EasesBackUp",
                               {{true, Pause::Leave, 20, 0.3f},
                                {false, Pause::Leave, 5, 0.3f + 0.7f / 3.0f},
                                {false, Pause::Leave, 10, 1.0f}}},
                      SlowCase{"PauseWhileSlowedIsKept",
                               {{true, Pause::Leave, 20, 0.3f}, {true, Pause::Start, 60, 0.0f}}},
                      SlowCase{"ResumeWhileHeldIsSlowAtOnce",
                               {{true, Pause::Leave, 20, 0.3f},
                                {true, Pause::Start, 30, 0.0f},
                                {true, Pause::End, 1, 0.3f}}},
                      SlowCase{"ReleasedDuringPauseEasesBackAfterResume",
                               {{true, Pause::Leave, 20, 0.3f},
                                {true, Pause::Start, 10, 0.0f},
                                {false, Pause::Leave, 60, 0.0f},
                                {false, Pause::End, 5, 0.3f + 0.7f / 3.0f},
                                {false, Pause::Leave, 10, 1.0f}}},
                      SlowCase{"PressedDuringPauseWaits",
                               {{true, Pause::Start, 30, 0.0f}, {true, Pause::End, 15, 0.3f}}}),
    CaseName());

TEST_F(PlayerFixture, SlowMotionEasesFromAndBackToTheNormalSpeedBeneathIt) {
    settle();
    world->time().requestScale(TimeOwner::Normal, 0.5f);  // a cut scene's own slow motion
    input->bulletTimePress = true;
    frames(1);
    // Easing from 1 instead of 0.5 would put the first frame near 0.95, a visible speed-up just as
    // the player asks to slow down.
    EXPECT_LT(world->time().timeScale(), 0.5f) << "no jump up to full speed first";
    frames(20);
    EXPECT_FLOAT_EQ(world->time().timeScale(), 0.3f);
    input->bulletTimePress = false;
    frames(20);
    // The way back ends at the scale underneath, 0.5, not at 1.
    EXPECT_FLOAT_EQ(world->time().timeScale(), 0.5f);
    EXPECT_FALSE(body->slowMotion());
    EXPECT_FALSE(world->time().hasRequest(TimeOwner::SlowMotion));
    // With slow motion's request gone, a new normal scale takes effect unopposed; a request left
    // behind at 0.5 would hide the 0.8.
    world->time().requestScale(TimeOwner::Normal, 0.8f);
    frames(30);
    EXPECT_FLOAT_EQ(world->time().timeScale(), 0.8f) << "once back, the scale is left to others";
}

// The flag stays pressed after the kill, so it is death that ends the effect, and 20 frames are
// more than the 15 of a full ease.
TEST_F(PlayerFixture, DeathEndsSlowMotion) {
    settle();
    input->bulletTimePress = true;
    frames(20);
    body->kill();
    frames(20);
    EXPECT_FLOAT_EQ(world->time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(audio().globalPitch(), 1.0f);
}

// With the player destroyed there is no ease back: one frame later both the clock and the pitch
// are at 1. From then on the test reads only the world and the audio.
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
