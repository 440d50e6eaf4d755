// The props that spin by themselves: each turns about the right axis, at the right rate, and
// in the direction its speed's sign says.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "../GameTestSupport.h"
#include "game/GameTypes.h"
#include "game/frontend/HelicopterWingsRotation.h"
#include "game/frontend/Rotate.h"
#include "game/frontend/Rotate1.h"
#include "game/frontend/SimpleRotation.h"
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"

namespace {

using rf::Quat;
using rf::Vec3;

using game_test::CaseName;
using game_test::quietEngineConfig;
using game_test::registerAll;

::testing::AssertionResult sameRotation(Quat actual, Quat expected) {
    if (rf::approxEqual(actual, expected, 1e-3f)) return ::testing::AssertionSuccess();
    const Vec3 a = actual.toEuler();
    const Vec3 e = expected.toEuler();
    return ::testing::AssertionFailure()
           << "euler (" << a.x << ", " << a.y << ", " << a.z << "), expected (" << e.x << ", "
           << e.y << ", " << e.z << ")";
}

class SpinningPropsTest : public ::testing::Test {
protected:
    rf::Object& prop(Vec3 startEuler) {
        rf::Object& o = engine.world().createObject("Prop");
        o.setEulerAngles(startEuler);
        return o;
    }
    rf::Engine engine{quietEngineConfig(), registerAll};
};

TEST_F(SpinningPropsTest, RotateSpinsAboutTheVerticalAndKeepsItsTilt) {
    const Vec3 tilt{20.0f, 30.0f, 10.0f};
    rf::Object& o = prop(tilt);
    o.add<game::Rotate>();

    struct Step {
        int frames;  // since the start, at 60 frames a second
        float turned;
    };
    int run = 0;
    for (const Step& s : {Step{6, 10.0f}, Step{108, 180.0f}, Step{216, 360.0f}}) {
        engine.runFrames(static_cast<uint64_t>(s.frames - run));
        run = s.frames;
        const Quat expected = Quat::fromEuler({tilt.x, tilt.y + s.turned, tilt.z});
        EXPECT_TRUE(sameRotation(o.rotation(), expected)) << "after " << s.frames << " frames";
    }
    // A full turn in 3.6 s brings it back where it started.
    EXPECT_TRUE(sameRotation(o.rotation(), Quat::fromEuler(tilt)));
}

struct SpinCase {
    const char* name;
    bool roll;  // Rotate1 (own forward axis) or SimpleRotation (own up axis)
    float speed;
    float turnedAfterOneSecond;  // about the own axis, degrees
};

void PrintTo(const SpinCase& c, std::ostream* out) {
    *out << c.name;
}

class OwnAxisSpinTest : public SpinningPropsTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(OwnAxisSpinTest, TurnsAboutItsOwnAxisAgainstTheSpeed) {
    const SpinCase& c = GetParam();
    // Tilted, so a turn about a world axis would not pass for one about the object's own.
    const Vec3 start{35.0f, 50.0f, 0.0f};
    rf::Object& o = prop(start);
    if (c.roll) {
        o.add<game::Rotate1>().speed = c.speed;
    } else {
        o.add<game::SimpleRotation>().speed = c.speed;
    }
    const Vec3 axis = c.roll ? Vec3{0, 0, 1} : Vec3{0, 1, 0};

    engine.runFrames(60);

    const Quat expected = Quat::fromEuler(start) * Quat::angleAxis(c.turnedAfterOneSecond, axis);
    EXPECT_TRUE(sameRotation(o.rotation(), expected));
}

const SpinCase kSpinCases[] = {
    {"Rotate1StillAtZero", true, 0.0f, 0.0f},
    {"Rotate1PositiveSpeed", true, 90.0f, -90.0f},
    {"Rotate1NegativeSpeedTurnsBack", true, -45.0f, 45.0f},
    {"SimpleRotationStillAtZero", false, 0.0f, 0.0f},
    {"SimpleRotationPositiveSpeed", false, 90.0f, -90.0f},
    {"SimpleRotationNegativeSpeedTurnsBack", false, -45.0f, 45.0f},
};
INSTANTIATE_TEST_SUITE_P(Props, OwnAxisSpinTest, ::testing::ValuesIn(kSpinCases), CaseName{});

TEST_F(SpinningPropsTest, OwnAxisSpinFollowsTheParentAlong) {
    // Under a turned parent the spin is still about the prop's own axis in the world.
    rf::Object& parent = prop({0.0f, 0.0f, 70.0f});
    rf::Object& o = engine.world().createObject("Child", &parent);
    o.setLocalEulerAngles({10.0f, 0.0f, 0.0f});
    const Vec3 upBefore = o.up();
    o.add<game::SimpleRotation>().speed = 120.0f;

    engine.runFrames(30);

    EXPECT_LT(rf::length(o.up() - upBefore), 1e-3f);
    EXPECT_TRUE(sameRotation(o.localRotation(), Quat::fromEuler({10.0f, 0.0f, 0.0f}) *
                                                    Quat::angleAxis(-60.0f, {0, 1, 0})));
}

// The rotors turn a fixed angle a frame, whatever the frame's length: the main one about its
// own z axis, the tail one about its own x axis, both under a turned airframe.
TEST_F(SpinningPropsTest, RotorsTurnByFramesNotBySeconds) {
    rf::Object& body = prop({0.0f, 40.0f, 8.0f});
    rf::Object& main = engine.world().createObject("MainRotor", &body);
    main.setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    rf::Object& tail = engine.world().createObject("TailRotor", &body);
    tail.setLocalEulerAngles({0.0f, 0.0f, 15.0f});
    auto& rotors = body.add<game::HelicopterWingsRotation>();
    rotors.HeliCopterWing1 = main.ref();
    rotors.HeliCopterWing2 = tail.ref();
    rotors.yAxisSpeed = 23;
    rotors.xAxisSpeed = -54;

    for (double seconds : {0.1, 0.01, 1.0}) engine.world().runFrame(seconds);

    EXPECT_TRUE(sameRotation(main.localRotation(), Quat::fromEuler({-90.0f, 0.0f, 0.0f}) *
                                                       Quat::angleAxis(69.0f, {0, 0, 1})));
    EXPECT_TRUE(sameRotation(tail.localRotation(), Quat::fromEuler({0.0f, 0.0f, 15.0f}) *
                                                       Quat::angleAxis(-162.0f, {1, 0, 0})));
}

}  // namespace
