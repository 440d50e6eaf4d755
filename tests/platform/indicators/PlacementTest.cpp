// The pure geometry of where an indicator goes: on its target, or on the inset edge of the
// view along the ray towards it.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "IndicatorFixture.h"
#include "platform/indicators/IndicatorGeometry.h"

namespace rf::test {
namespace {

struct PlaceCase {
    const char* name;
    Vec3 viewport;  // as the camera projects it; z < 0 behind
    float margin;
    bool onScreen;
    Vec2 point;
    float angle;  // checked off screen only
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

// 1280x720: centre (640, 360); with a 48 px margin the edge rect runs 48..1232 by 48..672.
const PlaceCase kPlaceCases[] = {
    {"in front and inside", {0.25f, 0.75f, 5.0f}, kMargin, true, {320.0f, 540.0f}, 0.0f},
    {"in front, on the view's very corner",
     {1.0f, 0.0f, 5.0f},
     kMargin,
     true,
     {1280.0f, 0.0f},
     0.0f},
    {"in front, off to the right", {1.8f, 0.5f, 5.0f}, kMargin, false, {1232.0f, 360.0f}, 0.0f},
    {"in front, off to the left", {-0.7f, 0.5f, 5.0f}, kMargin, false, {48.0f, 360.0f}, 180.0f},
    {"in front, above", {0.5f, 1.6f, 3.0f}, kMargin, false, {640.0f, 672.0f}, 90.0f},
    {"in front, below", {0.5f, -2.0f, 3.0f}, kMargin, false, {640.0f, 48.0f}, -90.0f},
    // Behind the camera the projection comes out mirrored: x > 0.5 is a target on the left.
    {"behind and to the left", {0.9f, 0.5f, -4.0f}, kMargin, false, {48.0f, 360.0f}, 180.0f},
    {"behind and to the right", {0.1f, 0.5f, -4.0f}, kMargin, false, {1232.0f, 360.0f}, 0.0f},
    {"behind, inside the mirrored view, above",
     {0.5f, 0.3f, -4.0f},
     kMargin,
     false,
     {640.0f, 672.0f},
     90.0f},
    {"straight behind", {0.5f, 0.5f, -4.0f}, kMargin, false, {640.0f, 48.0f}, -90.0f},
    {"on the camera's plane, dead centre",
     {0.5f, 0.5f, 0.0f},
     kMargin,
     false,
     {640.0f, 48.0f},
     -90.0f},
    // The view is wider than its inset rect is in proportion, so a ray along the view's
    // diagonal meets the top or bottom edge a little short of the corner.
    {"towards the top-right corner",
     {3.0f, 3.0f, 5.0f},
     kMargin,
     false,
     {1194.6667f, 672.0f},
     29.357754f},
    {"behind, past the bottom-left corner",
     {10.0f, 10.0f, -1.0f},
     kMargin,
     false,
     {85.3333f, 48.0f},
     -150.642246f},
    {"along the inset rect's own diagonal",
     {2.35f, 2.2333333f, 5.0f},
     kMargin,
     false,
     {1232.0f, 672.0f},
     27.790442f},
    {"no margin puts it on the border itself",
     {1.8f, 0.5f, 5.0f},
     0.0f,
     false,
     {1280.0f, 360.0f},
     0.0f},
    {"a margin past half the height keeps it on the centre line",
     {0.5f, 4.0f, 5.0f},
     400.0f,
     false,
     {640.0f, 360.0f},
     90.0f},
    {"a margin past both halves pins it to the centre",
     {4.0f, 0.5f, 5.0f},
     1000.0f,
     false,
     {640.0f, 360.0f},
     0.0f},
};

class PlaceIndicator : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceIndicator, LandsWhereExpected) {
    const PlaceCase& c = GetParam();
    const Placement p = placeIndicator(c.viewport, kScreen, c.margin);
    EXPECT_TRUE(p.visible);
    EXPECT_EQ(p.onScreen, c.onScreen);
    EXPECT_TRUE(near(p.screenPoint, c.point, 0.01f)) << p.screenPoint << " vs " << c.point;
    if (!c.onScreen) {
        EXPECT_NEAR(angleBetween(p.arrowAngleDegrees, c.angle), 0.0f, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceIndicator, ::testing::ValuesIn(kPlaceCases));

// Whatever the direction, an off-screen marker sits on the inset border, in the direction of
// its target, and its arrow points that way.
TEST(PlaceIndicatorSweep, EveryDirectionMeetsTheInsetBorderTowardsTheTarget) {
    const Vec2 centre = kScreen * 0.5f;
    for (float degrees = -180.0f; degrees < 180.0f; degrees += 2.5f) {
        const Vec2 way{std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)};
        // Several view widths out, in pixels, then as a viewport point.
        const Vec2 offset = way * (5.0f * kScreen.x);
        for (float depth : {5.0f, -5.0f}) {
            SCOPED_TRACE(::testing::Message() << degrees << " degrees, depth " << depth);
            const float mirror = depth > 0.0f ? 1.0f : -1.0f;
            const Vec3 viewport{0.5f + mirror * offset.x / kScreen.x,
                                0.5f + mirror * offset.y / kScreen.y, depth};
            const Placement p = placeIndicator(viewport, kScreen, kMargin);
            ASSERT_FALSE(p.onScreen);
            const Vec2 q = p.screenPoint;
            EXPECT_GE(q.x, kMargin - 1e-3f);
            EXPECT_LE(q.x, kScreen.x - kMargin + 1e-3f);
            EXPECT_GE(q.y, kMargin - 1e-3f);
            EXPECT_LE(q.y, kScreen.y - kMargin + 1e-3f);
            const bool onBorder = std::fabs(q.x - kMargin) < 0.01f ||
                                  std::fabs(q.x - (kScreen.x - kMargin)) < 0.01f ||
                                  std::fabs(q.y - kMargin) < 0.01f ||
                                  std::fabs(q.y - (kScreen.y - kMargin)) < 0.01f;
            EXPECT_TRUE(onBorder) << q;
            const Vec2 fromCentre = q - centre;
            const float seen = std::atan2(fromCentre.y, fromCentre.x) * kRadToDeg;
            EXPECT_NEAR(angleBetween(seen, degrees), 0.0f, 0.05f);
            EXPECT_NEAR(angleBetween(p.arrowAngleDegrees, degrees), 0.0f, 0.05f);
        }
    }
}

}  // namespace
}  // namespace rf::test
