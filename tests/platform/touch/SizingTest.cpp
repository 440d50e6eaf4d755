/*
 * Checks that sizes given in millimetres come out right in pixels whatever the screen density and
 * canvas scale. Each parameterised test runs once per screen case, whose constructor sets density
 * and scale before any control is made. Controls are then laid out by a frame and their pixel
 * rectangles compared with dpi / 25.4 per millimetre. A last test covers densities that are not
 * known.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "TouchFixture.h"
#include "platform/input/Device.h"

namespace rf::test {
namespace {

struct ScreenCase {
    const char* name;
    float dpi;
    float canvasScale;
};

// Found by GoogleTest through the argument's namespace; without it a case would be printed as raw
// bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class OnScreens : public TouchFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    OnScreens() {
        // Replaces the 254 dpi that the base fixture set in newWorld(); calling newWorld() in a
        // test would bring that value back.
        world->service<TouchScreen>().setDpiOverride(GetParam().dpi);
        canvas->scaleFactor = GetParam().canvasScale;
    }
    float pixelsPerMm() const { return GetParam().dpi / 25.4f; }
};

// The canvas scale must cancel out of a physical size: 12 mm is about 75.6 pixels at 160 dpi,
// whether the scale is 1 or 0.5.
TEST_P(OnScreens, PhysicalSizesAreMillimetresOnTheGlass) {
    TouchButton& sized = button("Sized", {-200, 0});
    sized.sizeMm = {12, 9};
    TouchButton& plain = button("Plain", {200, 0});
    TouchJoystick& stick = joystick({0, -50});
    stick.knobSizeMm = {8, 8};
    frame();
    EXPECT_NEAR(rectOf(sized).width(), 12 * pixelsPerMm(), 0.01f);
    EXPECT_NEAR(rectOf(sized).height(), 9 * pixelsPerMm(), 0.01f);
    EXPECT_NEAR(rectOf(stick.knob).width(), 8 * pixelsPerMm(), 0.01f);
    // Without a physical size the scene's size stays, in canvas units.
    EXPECT_NEAR(rectOf(plain).width(), 120 * GetParam().canvasScale, 0.01f);
    EXPECT_NEAR(rectOf(stick.base).width(), 200 * GetParam().canvasScale, 0.01f);

    // A zero size means none is given, so the scene's 120 units must have survived while the 12 mm
    // were in force.
    sized.sizeMm = {};
    frame();
    EXPECT_NEAR(rectOf(sized).width(), 120 * GetParam().canvasScale, 0.01f);
}

// As a floor the physical size only ever grows a control past its scene size (120 canvas
// units); the stick's base and knob follow the same rule.
TEST_P(OnScreens, AMinimumPhysicalSizeGrowsAControlButNeverShrinksIt) {
    struct Case {
        float mm;
    };
    // At 160 dpi and scale 1, 5 mm (31.5 pixels) and 12 mm (75.6) stay at the button's 120, while
    // 30 mm gives 189. The stick's base keeps its 200 there and outgrows its scene size only on
    // the scaled-down canvas.
    for (const Case c : {Case{5}, Case{12}, Case{30}}) {
        SCOPED_TRACE(std::to_string(c.mm) + " mm");
        TouchButton& b = button("Floor" + std::to_string(int(c.mm)), {0, 0});
        // Zero height sets no floor on that axis, so the height keeps the scene size.
        b.sizeMm = {c.mm, 0};
        b.sizeMmIsMinimum = true;
        TouchJoystick& stick = joystick({0, -50});
        stick.sizeMmIsMinimum = true;
        stick.baseSizeMm = {c.mm, c.mm};
        frame();
        const float scene = 120 * GetParam().canvasScale;
        EXPECT_NEAR(rectOf(b).width(), std::max(c.mm * pixelsPerMm(), scene), 0.01f);
        EXPECT_NEAR(rectOf(b).height(), scene, 0.01f);
        EXPECT_NEAR(rectOf(stick.base).width(),
                    std::max(c.mm * pixelsPerMm(), 200 * GetParam().canvasScale), 0.01f);
        // The player's scale applies on top of whichever size won.
        b.setLayoutScale(1.5f);
        // No frame runs in between, so the new scale has to show in the rectangle at once.
        EXPECT_NEAR(rectOf(b).width(), 1.5f * std::max(c.mm * pixelsPerMm(), scene), 0.01f);
        // The controls of each round share one spot and stay in the world, so they are switched
        // off before the next.
        b.object().setActive(false);
        stick.object().setActive(false);
    }
}

TEST_P(OnScreens, StickTravelIsMillimetresOnTheGlass) {
    TouchJoystick& stick = joystick({0, -50});
    frame();
    // Valid only after the frame above has laid the stick out.
    const Vec2 centre = rectOf(stick.base).center();
    down(1, centre);
    move(1, centre + Vec2{6 * pixelsPerMm(), 0});  // half of the 12 mm travel
    EXPECT_NEAR(stick.horizontal(), 0.5f, 1e-3f);
}

// The first and last cases differ only in canvas scale, which tells a size in pixels from one in
// canvas units. With no name generator the tests are numbered, and PrintTo supplies the readable
// name.
INSTANTIATE_TEST_SUITE_P(Screens, OnScreens,
                         ::testing::Values(ScreenCase{"SmallPhone", 160.0f, 1.0f},
                                           ScreenCase{"DensePhone", 458.0f, 3.0f},
                                           ScreenCase{"Tablet", 264.0f, 2.0f},
                                           ScreenCase{"ScaledDownCanvas", 160.0f, 0.5f}));

// Zero and negative overrides both count as no override; a positive one wins even with a device
// present.
TEST_F(TouchFixture, UnknownDensityCountsAsTheFallback) {
    TouchScreen& screen = world->service<TouchScreen>();
    screen.setDpiOverride(0.0f);
    EXPECT_EQ(screen.dpi(), TouchScreen::kFallbackDpi);  // no device at all
    world->service<Device>();                            // headless: it cannot tell
    EXPECT_EQ(screen.dpi(), TouchScreen::kFallbackDpi);
    screen.setDpiOverride(-3.0f);
    EXPECT_EQ(screen.dpi(), TouchScreen::kFallbackDpi);
    screen.setDpiOverride(300.0f);
    EXPECT_EQ(screen.dpi(), 300.0f);
}

}  // namespace
}  // namespace rf::test
