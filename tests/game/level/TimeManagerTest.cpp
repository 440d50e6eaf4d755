// Slow motion on the space key, the ease back to normal speed and the physics step with it.
#include "game/level/TimeManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "../GameTestSupport.h"
#include "game/GameTypes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/input/InputSystem.h"

namespace {

using game_test::CaseName;
using game_test::quietEngineConfig;
using game_test::registerAll;

class TimeManagerTest : public ::testing::Test {
protected:
    // Runs after the member initialisers, so the engine is already up and the null default on the
    // pointer cannot overwrite it. The world owns the component; the fixture only points at it.
    TimeManagerTest() { manager = &world().createObject("TimeManager").add<game::TimeManager>(); }

    rf::World& world() { return engine.world(); }
    rf::Time& clock() { return world().time(); }
    rf::InputSystem& input() { return world().service<rf::InputSystem>(); }

    // The key goes up after the last of the given frames, so on return the clock is still at the
    // slow scale. The climb starts with the next frame the caller runs.
    void holdSpace(uint64_t frames) {
        input().pressKey("space");
        engine.runFrames(frames);
        input().releaseKey("space");
    }

    rf::Engine engine{quietEngineConfig(), registerAll};
    game::TimeManager* manager = nullptr;
};

TEST_F(TimeManagerTest, HoldingSpaceSlowsTheClockAndThePhysicsStep) {
    input().pressKey("space");
    for (int frame = 0; frame < 20; ++frame) {
        engine.frame();
        ASSERT_FLOAT_EQ(clock().timeScale(), 0.25f) << "frame " << frame;
        // The physics step shrinks with the scale: 0.005 is a quarter of 0.02.
        ASSERT_FLOAT_EQ(clock().fixedDeltaTime(), 0.005f) << "frame " << frame;
    }
}

struct ClimbCase {
    const char* name;
    float slowdownFactor;
    float slowdownLength;
    // Equals (1 - factor) * length * 60, for example 0.75 * 2 * 60 = 90.
    int framesBackToNormal;  // at 60 frames a second, once space is let go
};

void PrintTo(const ClimbCase& c, std::ostream* out) {
    *out << c.name;
}

class TimeManagerClimbTest : public TimeManagerTest,
                             public ::testing::WithParamInterface<ClimbCase> {};

TEST_P(TimeManagerClimbTest, ClimbsBackToNormalSpeedOnRealTime) {
    const ClimbCase& c = GetParam();
    manager->slowdownFactor = c.slowdownFactor;
    manager->slowdownLength = c.slowdownLength;
    holdSpace(5);
    ASSERT_FLOAT_EQ(clock().timeScale(), c.slowdownFactor);

    // Halfway there after half the frames: the climb is even, on unscaled time.
    engine.runFrames(static_cast<uint64_t>(c.framesBackToNormal / 2));
    EXPECT_NEAR(clock().timeScale(), (c.slowdownFactor + 1.0f) / 2.0f, 1e-4f);

    engine.runFrames(static_cast<uint64_t>(c.framesBackToNormal - c.framesBackToNormal / 2 - 1));
    EXPECT_LT(clock().timeScale(), 0.999f);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime(), c.slowdownFactor * 0.02f);
    engine.frame();
    EXPECT_NEAR(clock().timeScale(), 1.0f, 1e-4f);
    // Back at normal speed, physics steps as often as it normally does.
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime(), rf::Time::kDefaultFixedStep);

    engine.runFrames(30);
    EXPECT_EQ(clock().timeScale(), 1.0f) << "never past normal speed";
    EXPECT_FALSE(clock().hasRequest(rf::TimeOwner::SlowMotion));
}

const ClimbCase kClimbCases[] = {
    // A quarter speed back to normal in 1.5 s.
    {"SceneDefaults", 0.25f, 2.0f, 90},
    {"HalfSpeedOverOneSecond", 0.5f, 1.0f, 30},
};
INSTANTIATE_TEST_SUITE_P(Climb, TimeManagerClimbTest, ::testing::ValuesIn(kClimbCases), CaseName{});

TEST_F(TimeManagerTest, WithNoLengthTheClockSnapsBackToNormal) {
    manager->slowdownLength = 0.0f;
    holdSpace(3);
    engine.frame();
    EXPECT_EQ(clock().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime(), rf::Time::kDefaultFixedStep);
}

// The slowdown is one request among others: it neither lifts a pause nor survives a pause
// lifted meanwhile, and it leaves the other owners' requests alone.
TEST_F(TimeManagerTest, APauseWinsOverTheSlowdown) {
    clock().requestScale(rf::TimeOwner::Pause, 0.0f);
    engine.runFrames(60);
    EXPECT_EQ(clock().timeScale(), 0.0f) << "an idle manager does not climb out of a pause";
    holdSpace(5);
    EXPECT_EQ(clock().timeScale(), 0.0f);
    clock().clearScale(rf::TimeOwner::Pause);
    EXPECT_FLOAT_EQ(clock().timeScale(), 0.25f) << "the slowdown held on behind the pause";
    engine.runFrames(90);
    EXPECT_EQ(clock().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime(), rf::Time::kDefaultFixedStep);
}

TEST_F(TimeManagerTest, LeavingWhileSlowedGivesTheClockBack) {
    holdSpace(5);
    ASSERT_FLOAT_EQ(clock().timeScale(), 0.25f);
    manager->object().setActive(false);
    EXPECT_EQ(clock().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime(), rf::Time::kDefaultFixedStep);
}

}  // namespace
