// The clock's time scale as requests by owner: the precedence that decides it, and what a new
// scene starts with.
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace rf {
namespace {

// One step of a case: an owner sets (scale >= 0) or clears (scale < 0) its request, then the
// effective scale is checked.
struct Step {
    // Steps share one clock, so a request stays in force until a later step replaces or clears it.
    TimeOwner owner;
    float scale;
    // The scale the whole clock runs at, not what this owner asked for: SlowMotion requesting 0.6
    // under a Pause of 0 expects 0.
    float expected;
};

struct ScaleCase {
    const char* name;
    std::vector<Step> steps;
};

// Must stay negative: the test body tells a clear from a request by the sign, and 0 is a real
// request that stops the clock.
constexpr float kClear = -1.0f;

class TimeScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// One clock lives through all steps of a case, so each expected value rests on the requests left
// by the steps before it. Inserting or reordering steps means working out the later values again.
TEST_P(TimeScaleTest, TheFirstOwnerWithARequestDecides) {
    Time time;
    EXPECT_EQ(time.timeScale(), 1.0f) << "no request: normal speed";
    int index = 0;
    for (const Step& s : GetParam().steps) {
        if (s.scale >= 0.0f) {
            // A refused request ends the case here, because the later steps would be checked
            // against a state that was never set up.
            ASSERT_TRUE(time.requestScale(s.owner, s.scale)) << "step " << index;
        } else {
            time.clearScale(s.owner);
        }
        EXPECT_FLOAT_EQ(time.timeScale(), s.expected) << "step " << index;
        ++index;
    }
}

// NormalSpeedUnderTheOthers walks the whole precedence: 0.5, 0.3 and 0 as Normal, SlowMotion and
// Pause are added, then 0.3, 0.5 and 1 as they are cleared from the top. Pause wins over
// SlowMotion, SlowMotion over Normal, and 1 applies when nobody asks.
INSTANTIATE_TEST_SUITE_P(
    Time, TimeScaleTest,
    ::testing::Values(
        // The pause of a slowed world, and the resume that finds it still slowed.
        ScaleCase{"PauseOverSlowMotion",
                  {{TimeOwner::SlowMotion, 0.3f, 0.3f},
                   {TimeOwner::Pause, 0.0f, 0.0f},
                   {TimeOwner::SlowMotion, 0.6f, 0.0f},
                   {TimeOwner::Pause, kClear, 0.6f},
                   {TimeOwner::SlowMotion, kClear, 1.0f}}},
        // Slow motion ending during a pause does not end the pause.
        ScaleCase{"SlowMotionClearedWhilePaused",
                  {{TimeOwner::Pause, 0.0f, 0.0f},
                   {TimeOwner::SlowMotion, 0.25f, 0.0f},
                   {TimeOwner::SlowMotion, kClear, 0.0f},
                   {TimeOwner::Pause, kClear, 1.0f}}},
        ScaleCase{"NormalSpeedUnderTheOthers",
                  {{TimeOwner::Normal, 0.5f, 0.5f},
                   {TimeOwner::SlowMotion, 0.3f, 0.3f},
                   {TimeOwner::Pause, 0.0f, 0.0f},
                   {TimeOwner::Pause, kClear, 0.3f},
                   {TimeOwner::SlowMotion, kClear, 0.5f},
                   {TimeOwner::Normal, kClear, 1.0f}}},
        // A normal speed of 0 stops the clock, and slow motion still runs over it.
        ScaleCase{"StoppedAtNormalSpeed",
                  {{TimeOwner::Normal, 0.0f, 0.0f},
                   {TimeOwner::SlowMotion, 0.3f, 0.3f},
                   {TimeOwner::SlowMotion, kClear, 0.0f}}},
        ScaleCase{"ClearingWithoutARequest",
                  {{TimeOwner::Pause, kClear, 1.0f}, {TimeOwner::Normal, kClear, 1.0f}}},
        ScaleCase{"FasterThanNormal", {{TimeOwner::Normal, 4.0f, 4.0f}}}),
    [](const ::testing::TestParamInfo<ScaleCase>& c) { return std::string(c.param.name); });

// Two owners get the bad values for different reasons: SlowMotion holds 0.4, which must survive,
// while Pause holds nothing and must not gain a request by being refused.
TEST(TimeTest, BadScalesAreRefusedAndTheRequestKept) {
    Time time;
    ASSERT_TRUE(time.requestScale(TimeOwner::SlowMotion, 0.4f));
    // NaN and infinity need cases of their own: NaN compares false with everything, so a test for
    // scale < 0 lets it through, and infinity passes scale >= 0.
    for (float bad :
         {-0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(time.requestScale(TimeOwner::SlowMotion, bad));
        EXPECT_FALSE(time.requestScale(TimeOwner::Pause, bad));
        EXPECT_FLOAT_EQ(time.timeScale(), 0.4f);
        EXPECT_FALSE(time.paused());
    }
}

// requestedScale gives the owner's own request, or the speed beneath when it has none. scaleBelow
// leaves out the owner's own request and looks only at those it overrides.
TEST(TimeTest, AnOwnersRequestAndWhatLiesBeneathIt) {
    Time time;
    EXPECT_FLOAT_EQ(time.requestedScale(TimeOwner::SlowMotion), 1.0f);
    time.requestScale(TimeOwner::Normal, 0.5f);
    EXPECT_FLOAT_EQ(time.requestedScale(TimeOwner::SlowMotion), 0.5f) << "none: the speed beneath";
    // SlowMotion has no request yet, so the look below Pause passes it by and finds Normal's 0.5.
    EXPECT_FLOAT_EQ(time.scaleBelow(TimeOwner::Pause), 0.5f);
    time.requestScale(TimeOwner::SlowMotion, 0.3f);
    time.requestScale(TimeOwner::Pause, 0.0f);
    EXPECT_TRUE(time.paused());
    EXPECT_FLOAT_EQ(time.requestedScale(TimeOwner::SlowMotion), 0.3f);
    EXPECT_FLOAT_EQ(time.scaleBelow(TimeOwner::Pause), 0.3f);
    EXPECT_FLOAT_EQ(time.scaleBelow(TimeOwner::SlowMotion), 0.5f);
    // Nothing lies under Normal, so the answer is 1 and not its own 0.5.
    EXPECT_FLOAT_EQ(time.scaleBelow(TimeOwner::Normal), 1.0f);
}

// All three owners and the fixed step are moved off their defaults first, so a reset that forgot
// one of them would show.
TEST(TimeTest, ANewSceneStartsAtNormalSpeedWithTheDefaultStep) {
    Time time;
    time.requestScale(TimeOwner::Pause, 0.0f);
    time.requestScale(TimeOwner::SlowMotion, 0.25f);
    time.requestScale(TimeOwner::Normal, 0.5f);
    ASSERT_TRUE(time.setFixedDeltaTime(0.005f));
    time.startScene();
    EXPECT_EQ(time.timeScale(), 1.0f);
    EXPECT_FALSE(time.paused());
    EXPECT_FALSE(time.hasRequest(TimeOwner::SlowMotion));
    EXPECT_FALSE(time.hasRequest(TimeOwner::Normal));
    EXPECT_EQ(time.fixedDeltaTime(), Time::kDefaultFixedStep);
}

// Each 0.1 s frame is scaled by what is in force when it begins: 0.1 * 0.25 = 0.025, then 0 while
// paused, then 0.1 at normal speed.
TEST(TimeTest, ScaledTimeFollowsTheDecidedScale) {
    Time time;
    time.requestScale(TimeOwner::SlowMotion, 0.25f);
    time.beginFrame(0.1);
    time.requestScale(TimeOwner::Pause, 0.0f);
    time.beginFrame(0.1);
    time.clearScale(TimeOwner::Pause);
    time.clearScale(TimeOwner::SlowMotion);
    time.beginFrame(0.1);
    EXPECT_NEAR(time.time(), 0.025 + 0.0 + 0.1, 1e-6);
    EXPECT_NEAR(time.unscaledTime(), 0.3, 1e-9);
    // That is 6.25 steps, so six whole ones are due. The last frame alone would give five, so time
    // from earlier frames must still be waiting.
    EXPECT_EQ(time.takeFixedSteps(), 6);  // 0.125 s of scaled time in 0.02 s steps
}

}  // namespace
}  // namespace rf
