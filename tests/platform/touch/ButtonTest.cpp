/*
 * Drives on-screen buttons with simulated fingers and checks that every press is matched by one
 * release, however the hold ends. The fixture puts two buttons on the canvas and watches Fire
 * along two routes: the probe's ordered list of "on" and "off" calls, and counters bumped by
 * listeners added in code. Tests feed touches in, let frames run, then compare both routes with
 * the button's own state and press count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TouchFixture.h"

namespace rf::test {
namespace {

using Calls = std::vector<std::string>;

// Fire sits at (1040, 160) on screen, Jump at (1180, 300).
constexpr Vec2 kFireAt{1040.0f, 160.0f};
constexpr Vec2 kJumpAt{1180.0f, 300.0f};

class ButtonTest : public TouchFixture {
protected:
    ButtonTest() {
        // Positions are given from the screen centre: (1040, 160) less (640, 360) puts Fire at
        // (400, -200).
        fire = &button("Fire", kFireAt - kCentre, "fire");
        jump = &button("Jump", kJumpAt - kCentre, "jump");
        fire->addPressListener([this] { ++codePresses; });
        fire->addReleaseListener([this] { ++codeReleases; });
        frame();
    }
    // The world goes first: tearing it down releases held buttons into the counters here.
    ~ButtonTest() override { world.reset(); }

    TouchButton* fire = nullptr;
    TouchButton* jump = nullptr;
    int codePresses = 0;
    int codeReleases = 0;
};

TEST_F(ButtonTest, TwoFingersHoldTwoButtonsEachReleasedByItsOwnFinger) {
    down(1, kFireAt);
    down(2, kJumpAt);
    EXPECT_TRUE(fire->isPressed());
    EXPECT_TRUE(jump->isPressed());
    EXPECT_EQ(probe->calls, (Calls{"fire on", "jump on"}));

    // Sliding off its button and across the other one changes nothing.
    move(1, kJumpAt + Vec2{10, 10});
    move(2, kFireAt);
    EXPECT_TRUE(fire->isPressed());
    EXPECT_EQ(probe->calls.size(), 2u);

    // Finger 1 lifts over Jump, yet Fire is what it releases: the finger's id decides, not where
    // it is.
    up(1, kJumpAt);
    EXPECT_FALSE(fire->isPressed());
    EXPECT_TRUE(jump->isPressed());
    up(2, kFireAt);
    EXPECT_FALSE(jump->isPressed());

    EXPECT_EQ(probe->calls, (Calls{"fire on", "jump on", "fire off", "jump off"}));
    EXPECT_EQ(fire->pressCount, 1);
    EXPECT_EQ(codePresses, 1);
    EXPECT_EQ(codeReleases, 1);
}

TEST_F(ButtonTest, ASecondFingerOnAHeldButtonNeitherPressesNorReleasesIt) {
    down(1, kFireAt);
    down(2, kFireAt + Vec2{20, 0});
    up(2, kFireAt + Vec2{20, 0});
    EXPECT_TRUE(fire->isPressed());
    EXPECT_EQ(fire->pressCount, 1);
    up(1, kFireAt);
    EXPECT_EQ(probe->calls, (Calls{"fire on", "fire off"}));
}

TEST_F(ButtonTest, QuickTapsPressAndReleaseEachTime) {
    for (int i = 0; i < 3; ++i) {
        // Both events arrive before a single frame runs, so a button that only looked at which
        // fingers are down at frame time would miss the tap.
        input().touchDown(1, kFireAt);
        input().touchUp(1, kFireAt);
        frame();
        frame();
    }
    EXPECT_EQ(fire->pressCount, 3);
    EXPECT_EQ(codePresses, 3);
    EXPECT_EQ(codeReleases, 3);
    EXPECT_FALSE(fire->isPressed());
}

TEST_F(ButtonTest, NotInteractableTakesNoPress) {
    fire->interactable = false;
    down(1, kFireAt);
    up(1, kFireAt);
    EXPECT_EQ(fire->pressCount, 0);
    EXPECT_TRUE(probe->calls.empty());
}

// Ways a held button is let go of; each must run the release listeners exactly once, and the
// finger lifting afterwards must not run them again.
struct ReleaseCase {
    const char* name;
    // Runs before a frame, so a way that only sets a field or feeds in a touch still gets noticed
    // before the checks.
    std::function<void(InputSystem&, TouchButton&)> letGo;
};

// GoogleTest finds this by argument-dependent lookup. The suite has no name generator, so its
// tests are numbered and this is what puts the case's name in the output.
void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << c.name;
}

class ButtonReleases : public ButtonTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ButtonReleases, RunTheReleaseListenersOnce) {
    down(1, kFireAt);
    ASSERT_TRUE(fire->isPressed());
    GetParam().letGo(input(), *fire);
    frame();
    EXPECT_FALSE(fire->isPressed());
    // In the FingerLifts case this is a second lift of the same finger, which must do nothing.
    input().touchUp(1, kFireAt);
    frame();
    frame();
    EXPECT_EQ(probe->calls, (Calls{"fire on", "fire off"}));
    EXPECT_EQ(codeReleases, 1);
    EXPECT_EQ(fire->pressCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ButtonReleases,
    ::testing::Values(
        ReleaseCase{"FingerLifts", [](InputSystem& in, TouchButton&) { in.touchUp(1, kFireAt); }},
        ReleaseCase{"FingerCancelled", [](InputSystem& in, TouchButton&) { in.touchCancel(1); }},
        ReleaseCase{"ComponentDisabled", [](InputSystem&, TouchButton& b) { b.setEnabled(false); }},
        ReleaseCase{"ObjectDeactivated",
                    [](InputSystem&, TouchButton& b) { b.object().setActive(false); }},
        ReleaseCase{"MadeNotInteractable",
                    [](InputSystem&, TouchButton& b) { b.interactable = false; }},
        ReleaseCase{"ReleaseListenerDisablesIt", [](InputSystem& in, TouchButton& b) {
                        // Runs inside the release itself; disabling the button there must not
                        // start another release.
                        b.addReleaseListener([&b] { b.setEnabled(false); });
                        in.touchUp(1, kFireAt);
                    }}));

TEST_F(ButtonTest, DestroyedWhileHeldReleasesOnce) {
    down(1, kFireAt);
    world->destroy(fire->object());
    // The pointer must not be used once its object is destroyed. The counters belong to the
    // fixture and can still be read.
    fire = nullptr;
    frame();
    up(1, kFireAt);
    EXPECT_EQ(probe->calls, (Calls{"fire on", "fire off"}));
    EXPECT_EQ(codeReleases, 1);
}

TEST_F(ButtonTest, APressListenerThatDisablesItReleasesOnce) {
    // Added after the fixture's counting listener. The button goes off in the middle of its own
    // press, and that press still needs its one release.
    fire->addPressListener([this] { fire->setEnabled(false); });
    down(1, kFireAt);
    up(1, kFireAt);
    EXPECT_EQ(probe->calls, (Calls{"fire on", "fire off"}));
    EXPECT_EQ(codePresses, 1);
    EXPECT_EQ(codeReleases, 1);
}

}  // namespace
}  // namespace rf::test
