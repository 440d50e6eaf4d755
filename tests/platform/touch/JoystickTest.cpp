/*
 * Checks how a touch stick turns a finger's position into axes, and how it lets go. The finger's
 * offset from an origin is divided by the travel radius and cut to length 1, and the knob is drawn
 * at the matching place. The origin is the base centre for a fixed stick and the landing point for
 * a floating one. Each test creates its own stick and runs a frame before touching it. Other tests
 * cover which finger owns the stick, the knob's glide home and switching the stick off while it is
 * held.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "TouchFixture.h"

namespace rf::test {
namespace {

// The stick's zone is centred at (240, 210) on screen; its travel is 12 mm = 120 pixels.
constexpr Vec2 kStickAt{-400.0f, -150.0f};
constexpr Vec2 kStickCentre{240.0f, 210.0f};
constexpr float kRadius = 120.0f;
constexpr float kTolerance = 1e-3f;

class JoystickTest : public TouchFixture {
protected:
    Vec2 knobCentre() { return rectOf(stick->knob).center(); }
    Vec2 baseCentre() { return rectOf(stick->base).center(); }
    // Dereferences the object it looks up, so the ref has to name one that exists in the current
    // world.
    bool visible(ObjectRef part) { return world->get(part)->activeInHierarchy(); }

    TouchJoystick* stick = nullptr;
};

// The finger is in screen pixels; the axes are what the stick should read after it, from -1 to 1.
struct Step {
    Vec2 finger;
    Vec2 axes;
};

struct AxesCase {
    const char* name;
    bool floating;
    // Must not be empty: the test lifts the finger at the last step's position.
    std::vector<Step> steps;  // the first is the landing frame
    Vec2 origin;
};

void PrintTo(const AxesCase& c, std::ostream* os) {
    *os << c.name;
}

class JoystickAxes : public JoystickTest, public ::testing::WithParamInterface<AxesCase> {};

// All steps belong to one unbroken touch, so each expected value is counted from the origin, not
// from the step before. With a radius of 120, a finger 60 pixels to the right reads 0.5.
TEST_P(JoystickAxes, FollowTheFingerFromItsOriginWithinTheRadius) {
    const AxesCase& c = GetParam();
    stick = &joystick(kStickAt, c.floating);
    frame();
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        if (i == 0) {
            down(1, s.finger);
        } else {
            move(1, s.finger);
        }
        // Adds the step's index to a failure message, since all steps share the same checks.
        SCOPED_TRACE(i);
        EXPECT_TRUE(stick->isHeld());
        EXPECT_NEAR(stick->horizontal(), s.axes.x, kTolerance);
        EXPECT_NEAR(stick->vertical(), s.axes.y, kTolerance);
        // Two axes can each be within 1 while together they are too long: (1, 1) has length 1.41.
        EXPECT_LE(length(stick->axes()), 1.0f + kTolerance);
        // The knob shows the stick: at the finger, or on the rim in its direction.
        const Vec2 knobOffset = knobCentre() - c.origin;
        // This tolerance is in pixels and is tighter than the one for the axes, where 0.001 of 120
        // pixels would let 0.12 through.
        EXPECT_NEAR(knobOffset.x, s.axes.x * kRadius, 0.01f);
        EXPECT_NEAR(knobOffset.y, s.axes.y * kRadius, 0.01f);
        if (c.floating) {
            EXPECT_NEAR(baseCentre().x, c.origin.x, 0.01f);
            EXPECT_NEAR(baseCentre().y, c.origin.y, 0.01f);
        }
    }
    up(1, c.steps.back().finger);
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->horizontal(), 0.0f);
    EXPECT_EQ(stick->vertical(), 0.0f);
    // Everything goes home: the base to its scene place, the knob onto it.
    EXPECT_NEAR(distance(baseCentre(), kStickCentre), 0.0f, 0.01f);
    // The return speed is left at its default here, and the knob is expected home without any
    // further frames.
    EXPECT_NEAR(distance(knobCentre(), kStickCentre), 0.0f, 0.01f);
}

// Lies (60, 40) off the base centre, so a floating stick that wrongly counted from there would
// read 0.5 across on landing instead of 0.
const Vec2 kLanding{300.0f, 250.0f};

// The far moves tell clamping the length from clamping each axis: (-360, 480) is 600 long and
// gives (-0.6, 0.8), where a cut per axis would give (-1, 1). Likewise (90, -120) is 150 long and
// gives (0.6, -0.8). The tiny move is 3 / 120 = 0.025.
INSTANTIATE_TEST_SUITE_P(
    Origins, JoystickAxes,
    ::testing::Values(AxesCase{"FixedCountsFromTheBaseCentre",
                               false,
                               {{kStickCentre + Vec2{60, 0}, {0.5f, 0}},
                                {kStickCentre + Vec2{0, 120}, {0, 1}},
                                {kStickCentre + Vec2{-30, -60}, {-0.25f, -0.5f}}},
                               kStickCentre},
                      // Well below the UI's drag threshold: a stick must not wait for it.
                      AxesCase{"TinyMovesCountAtOnce",
                               false,
                               {{kStickCentre, {0, 0}}, {kStickCentre + Vec2{3, 0}, {0.025f, 0}}},
                               kStickCentre},
                      AxesCase{"FixedClampsTheLengthNotTheDirection",
                               false,
                               {{kStickCentre + Vec2{30, 0}, {0.25f, 0}},
                                {kStickCentre + Vec2{-360, 480}, {-0.6f, 0.8f}},
                                {kStickCentre + Vec2{1000, 0}, {1, 0}}},
                               kStickCentre},
                      AxesCase{"FloatingCountsFromWhereTheFingerLands",
                               true,
                               {{kLanding, {0, 0}},
                                {kLanding + Vec2{0, 60}, {0, 0.5f}},
                                {kLanding + Vec2{-240, 0}, {-1, 0}},
                                {kLanding + Vec2{90, -120}, {0.6f, -0.8f}}},
                               kLanding}));

TEST_F(JoystickTest, TheFingerThatPressedOwnsItUntilItLifts) {
    stick = &joystick(kStickAt);
    frame();
    down(1, kStickCentre + Vec2{60, 0});
    // Lands inside the zone while finger 1 holds the stick. Had it taken over, the vertical axis
    // would go negative.
    down(2, kStickCentre + Vec2{0, -100});
    move(2, kStickCentre + Vec2{-100, -100});
    EXPECT_NEAR(stick->horizontal(), 0.5f, kTolerance);
    EXPECT_NEAR(stick->vertical(), 0.0f, kTolerance);

    // Dragged off the zone and over the other finger, it still drives the stick.
    move(1, kStickCentre + Vec2{0, 600});
    EXPECT_NEAR(stick->vertical(), 1.0f, kTolerance);

    // Once it lifts the stick is free, and the finger still down does not take it over.
    up(1, kStickCentre + Vec2{0, 600});
    // Would read -0.5 across if the stick adopted a finger that was already down.
    move(2, kStickCentre + Vec2{-60, 0});
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->axes(), Vec2{});
}

TEST_F(JoystickTest, ACancelledFingerLetsGo) {
    stick = &joystick(kStickAt);
    frame();
    down(1, kStickCentre + Vec2{60, 0});
    input().touchCancel(1);
    frame();
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->axes(), Vec2{});
}

TEST_F(JoystickTest, KnobGlidesHomeAtTheReturnSpeed) {
    stick = &joystick(kStickAt);
    // 12 mm are 120 pixels, so 60 mm/s is 600 pixels a second.
    stick->returnSpeed = 60.0f;  // mm/s: 10 pixels a frame at 60 frames a second
    frame();
    down(1, kStickCentre + Vec2{100, 0});
    up(1, kStickCentre + Vec2{100, 0});
    EXPECT_EQ(stick->axes(), Vec2{});  // the axes do not glide
    // The frame that handles the lift already moves the knob one step, from 100 to 90.
    EXPECT_NEAR(knobCentre().x - kStickCentre.x, 90.0f, 0.1f);
    // Nine frames cover the remaining 90 pixels; the others show that the knob stops at home and
    // does not overshoot.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_NEAR(distance(knobCentre(), kStickCentre), 0.0f, 0.01f);
}

// Ways a game switches the stick off, each undone by `on`.
struct SwitchCase {
    const char* name;
    std::function<void(TouchJoystick&)> off;
    std::function<void(TouchJoystick&)> on;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class JoystickSwitchedOff : public JoystickTest,
                            public ::testing::WithParamInterface<SwitchCase> {};

// Finger 1 holds the stick before it goes off and finger 2 lands while it is off. Neither may
// drive it, then or after it comes back on.
TEST_P(JoystickSwitchedOff, ReadsZeroIgnoresFingersAndHidesItsParts) {
    stick = &joystick(kStickAt);
    frame();
    down(1, kStickCentre + Vec2{60, 0});
    ASSERT_TRUE(stick->isHeld());

    GetParam().off(*stick);
    move(1, kStickCentre + Vec2{0, 60});
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->axes(), Vec2{});
    // The public field has to be cleared along with what axes() returns.
    EXPECT_EQ(stick->horizontalValue, 0.0f);
    EXPECT_FALSE(visible(stick->knob));
    EXPECT_FALSE(visible(stick->base));

    down(2, kStickCentre + Vec2{-60, 0});
    move(2, kStickCentre + Vec2{-90, 0});
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->axes(), Vec2{});

    // Back on, only a fresh press takes it: the fingers already down stay ignored.
    GetParam().on(*stick);
    move(1, kStickCentre + Vec2{0, 90});
    EXPECT_EQ(stick->axes(), Vec2{});
    EXPECT_TRUE(visible(stick->knob));
    EXPECT_TRUE(visible(stick->base));
    // Both old fingers lift before finger 3 lands, so the -0.5 below can only come from the new
    // press.
    up(1, {});
    up(2, {});
    down(3, kStickCentre + Vec2{0, -60});
    EXPECT_NEAR(stick->vertical(), -0.5f, kTolerance);
}

// One case only writes the activated field, with no call to tell the stick, so the stick has to
// notice the change by itself when a frame runs.
INSTANTIATE_TEST_SUITE_P(
    Ways, JoystickSwitchedOff,
    ::testing::Values(SwitchCase{"Deactivated", [](TouchJoystick& j) { j.setActivated(false); },
                                 [](TouchJoystick& j) { j.setActivated(true); }},
                      SwitchCase{"ActivatedClearedByAScript",
                                 [](TouchJoystick& j) { j.activated = false; },
                                 [](TouchJoystick& j) { j.activated = true; }},
                      SwitchCase{"ComponentDisabled", [](TouchJoystick& j) { j.setEnabled(false); },
                                 [](TouchJoystick& j) { j.setEnabled(true); }},
                      SwitchCase{"ThroughTheRegisteredOperation",
                                 [](TouchJoystick& j) {
                                     const Json off[] = {Json(false)};
                                     // A call that fails shows up here rather than later as a
                                     // stick that stayed on.
                                     EXPECT_TRUE(j.world().call(j, "setActivated", off));
                                 },
                                 [](TouchJoystick& j) {
                                     const Json on[] = {Json(true)};
                                     EXPECT_TRUE(j.world().call(j, "setActivated", on));
                                 }}));

}  // namespace
}  // namespace rf::test
