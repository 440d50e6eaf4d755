/*
 * Checks how a touch pad turns one finger's movement into look axes. The fixture builds the pad
 * and runs a frame, then each test sends touches frame by frame and reads the result. While the
 * pad is enabled, its axes hold the latest frame's movement in millimetres times the sensitivity,
 * so a still frame reads zero. At the fixture's 10 pixels a millimetre, 2 pixels read as 0.2.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "TouchFixture.h"

namespace rf::test {
namespace {

constexpr Vec2 kPadCentre{940.0f, 510.0f};
constexpr float kTolerance = 1e-3f;

class PadTest : public TouchFixture {
protected:
    PadTest() {
        // The helper wants an offset from the canvas centre, so the screen point becomes (300,
        // 150).
        look = &pad(kPadCentre - kCentre);
        frame();
    }

    TouchPad* look = nullptr;
};

struct DpiCase {
    float dpi;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in DpiCase's namespace;
// without it a failure prints the raw bytes.
void PrintTo(const DpiCase& c, std::ostream* os) {
    *os << c.dpi << " dpi";
}

class PadAtDpi : public PadTest, public ::testing::WithParamInterface<DpiCase> {};

// 4 mm right and 2 mm down, then still, then 1 mm up as the finger lifts: the same look input
// whatever the screen's density.
TEST_P(PadAtDpi, AxesAreThisFramesMovementInMillimetres) {
    world->service<TouchScreen>().setDpiOverride(GetParam().dpi);
    look->sensitivity = 0.5f;
    const float perMm = GetParam().dpi / 25.4f;
    down(1, kPadCentre);
    EXPECT_TRUE(look->isDragging());
    EXPECT_EQ(look->delta(), Vec2{});

    move(1, kPadCentre + Vec2{4, -2} * perMm);
    EXPECT_NEAR(look->horizontal(), 2.0f, kTolerance);
    EXPECT_NEAR(look->vertical(), -1.0f, kTolerance);

    frame();
    EXPECT_TRUE(look->isDragging());
    EXPECT_EQ(look->delta(), Vec2{});

    // Lifting can carry movement too: from -2 mm to -1 mm is 1 mm up, halved by the sensitivity,
    // and it stays readable in the frame that ends the drag.
    up(1, kPadCentre + Vec2{4, -1} * perMm);
    EXPECT_FALSE(look->isDragging());
    EXPECT_NEAR(look->vertical(), 0.5f, kTolerance);
    frame();
    EXPECT_EQ(look->delta(), Vec2{});
}

INSTANTIATE_TEST_SUITE_P(Screens, PadAtDpi,
                         ::testing::Values(DpiCase{120.0f}, DpiCase{160.0f}, DpiCase{326.0f},
                                           DpiCase{458.0f}));

TEST_F(PadTest, MovementBelowTheDragThresholdCountsFromTheFirstFrame) {
    down(1, kPadCentre);
    move(1, kPadCentre + Vec2{2, 0});
    EXPECT_NEAR(look->horizontal(), 0.2f, kTolerance);
}

TEST_F(PadTest, OnlyTheFirstFingerDrivesIt) {
    down(1, kPadCentre);
    down(2, kPadCentre + Vec2{100, 0});
    // Both moves fall in one frame, yet only finger 1's 10 pixels count. Finger 2 does not take
    // over later, although it is still down.
    input().touchMove(1, kPadCentre + Vec2{10, 0});
    input().touchMove(2, kPadCentre + Vec2{100, 50});
    frame();
    EXPECT_NEAR(look->horizontal(), 1.0f, kTolerance);
    EXPECT_NEAR(look->vertical(), 0.0f, kTolerance);
    up(1, kPadCentre + Vec2{10, 0});
    move(2, kPadCentre + Vec2{100, 100});
    EXPECT_FALSE(look->isDragging());
    EXPECT_EQ(look->delta(), Vec2{});
}

TEST_F(PadTest, DisabledKeepsItsLastValuesFrozen) {
    down(1, kPadCentre);
    move(1, kPadCentre + Vec2{30, 10});
    look->setEnabled(false);
    move(1, kPadCentre + Vec2{90, 90});
    frame();
    EXPECT_FALSE(look->isDragging());
    EXPECT_NEAR(look->horizontal(), 3.0f, kTolerance);
    EXPECT_NEAR(look->vertical(), 1.0f, kTolerance);

    // Enabled again it starts from nothing: the old finger needs to press again.
    look->setEnabled(true);
    move(1, kPadCentre + Vec2{100, 90});
    EXPECT_FALSE(look->isDragging());
    EXPECT_EQ(look->delta(), Vec2{});
}

}  // namespace
}  // namespace rf::test
