// Panels shown with a fade: hidden at once, fading in at a given speed, taking touches only once
// they are fully there.
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelGroup.h"
#include "support/CaseName.h"

namespace rf {
namespace {

// A point both full-size buttons cover, so the one that takes the tap is decided by the panel's
// state alone.
constexpr Vec2 kCentre{640, 360};

struct FadeCase {
    const char* name;
    float start;
    float step;
    int framesToOpaque;  // fadeIn calls until the opacity is 1
};

class PanelFadeTest : public test::UiFixture, public ::testing::WithParamInterface<FadeCase> {
protected:
    // Panel is added after Back and lies over it, each with a counting button; the counter that
    // moves shows which of them received a tap.
    PanelFadeTest() {
        Image& back = fill<Image>(*canvasObject, "Back");
        back.object().add<Button>().addListener([this] { ++backClicks; });
        Image& panel = fill<Image>(*canvasObject, "Panel");
        group = &panel.object().add<PanelGroup>();
        panel.object().add<Button>().addListener([this] { ++panelClicks; });
    }

    PanelGroup* group = nullptr;
    int backClicks = 0;
    int panelClicks = 0;
};

TEST_P(PanelFadeTest, OpensToTouchesTheFrameAfterItIsOpaque) {
    const FadeCase& c = GetParam();
    group->hide();
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    // Hidden, it lets a tap through to what lies behind.
    tap(kCentre);
    EXPECT_EQ(backClicks, 1);
    EXPECT_EQ(panelClicks, 0);

    group->alpha = c.start;
    int calls = 0;
    float last = group->alpha;
    // The exact comparison works only if fadeIn lands on 1 precisely; the limit of 1000 calls ends
    // the loop if it does not.
    while (group->alpha != 1.0f && calls < 1000) {
        EXPECT_FALSE(group->fadeIn(c.step));
        ++calls;
        // Takes the absolute change because alpha may also fall: 1.5 goes to 1.25 and then 1.0 in
        // two calls.
        EXPECT_LE(std::fabs(group->alpha - last), c.step + 1e-6f) << "never more than a step";
        last = group->alpha;
    }
    EXPECT_EQ(calls, c.framesToOpaque);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "never past 1";
    EXPECT_FALSE(group->shown()) << "opaque, but not yet open";
    // Only a call that finds the group already opaque opens it, so it takes one call more than
    // framesToOpaque.
    EXPECT_TRUE(group->fadeIn(c.step));
    EXPECT_TRUE(group->shown());
    tap(kCentre);
    EXPECT_EQ(panelClicks, 1);
    EXPECT_EQ(backClicks, 1);
}

// At 5/64 per call, 12 calls reach 0.9375 and the 13th is cut off at 1.
INSTANTIATE_TEST_SUITE_P(
    Fades, PanelFadeTest,
    ::testing::Values(FadeCase{"TwoPerSecondAtSixtyFourFrames", 0.0f, 2.0f / 64.0f, 32},
                      FadeCase{"FivePerSecondAtSixtyFourFrames", 0.0f, 5.0f / 64.0f, 13},
                      FadeCase{"AStepPastOneStopsAtOne", 0.9f, 0.25f, 1},
                      FadeCase{"AlreadyOpaqueOpensAtOnce", 1.0f, 0.1f, 0},
                      FadeCase{"AnOpacityAboveOneComesDown", 1.5f, 0.25f, 2}),
    test::CaseName{});

}  // namespace
}  // namespace rf
