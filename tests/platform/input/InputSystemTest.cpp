/*
 * Checks what frame code sees of the input service when events arrive between frames or during
 * one. The tables run through InputFixture::play, which feeds one gap, runs one frame and collects
 * the line that Watcher wrote in it. Events that would hide one another, such as a down and an up
 * of the same finger, are spread over successive frames, and later events queue behind the waiting
 * one. The remaining tests ask the service directly, often before a frame has run.
 */
#include <gmock/gmock.h>

#include "InputFixture.h"
#include "support/CaseName.h"

namespace rf::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// What is fed before each frame, and what each of those frames must see.
struct FrameCase {
    // gaps[i] is fed before frame i and seen[i] is what that frame must report, so both lists need
    // the same length: ElementsAreArray also fails on a missing or an extra frame. An empty gap
    // still runs a frame.
    const char* name;
    std::vector<std::string> gaps;
    std::vector<std::string> seen;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FrameCase& c) {
    return out << c.name;
}

class FrameSequenceTest : public InputFixture, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameSequenceTest, EachFrameSeesWhatWasFedBeforeIt) {
    EXPECT_THAT(play(GetParam().gaps), ElementsAreArray(GetParam().seen));
}

// Moves between frames fold into one: 0,0 to 1,0 to 3,2 shows as 3,2 with delta 3,2. A move before
// the first sight only shifts where the touch begins, with no delta. Downs and ups do not fold:
// two taps in one gap take four frames. In the "WaitsWithIt" case the up of finger 1 waits for
// frame two, so the down of finger 2 behind it waits as well and the order of events is kept.
const FrameCase kTouchCases[] = {
    {"TapAcrossFrames",
     {"down 1 10 20", "", "up 1 10 20", "", ""},
     {"1 Began 10,20", "1 Stationary 10,20", "1 Ended 10,20", "", ""}},
    {"MovesShowTheirDeltaOnce",
     {"down 1 0 0", "move 1 5 0", "", "up 1 7 0", ""},
     {"1 Began 0,0", "1 Moved 5,0 d5,0", "1 Stationary 5,0", "1 Ended 7,0 d2,0", ""}},
    {"MovesBetweenTwoFramesAddUp",
     {"down 1 0 0", "move 1 1 0; move 1 3 2", ""},
     {"1 Began 0,0", "1 Moved 3,2 d3,2", "1 Stationary 3,2"}},
    {"AMoveToTheSamePlaceIsNoMove",
     {"down 1 4 4", "move 1 4 4"},
     {"1 Began 4,4", "1 Stationary 4,4"}},
    {"ATouchMovedBeforeAnyFrameSawItStillBegins",
     {"down 1 0 0; move 1 4 4", ""},
     {"1 Began 4,4", "1 Stationary 4,4"}},
    {"DownAndUpBetweenTwoFramesIsNeverLost",
     {"down 1 3 4; up 1 3 4", "", ""},
     {"1 Began 3,4", "1 Ended 3,4", ""}},
    {"TwoTapsOfOneFingerBetweenTwoFramesShowInTurn",
     {"down 1 0 0; up 1 0 0; down 1 5 5; up 1 5 5", "", "", "", ""},
     {"1 Began 0,0", "1 Ended 0,0", "1 Began 5,5", "1 Ended 5,5", ""}},
    {"ADownAfterAnUnseenUpWaitsForTheNextFrame",
     {"down 1 0 0", "up 1 0 0; down 1 9 9", ""},
     {"1 Began 0,0", "1 Ended 0,0", "1 Began 9,9"}},
    {"WhatIsFedAfterAWaitingEventWaitsWithIt",
     {"down 1 0 0; up 1 0 0; down 2 5 5", ""},
     {"1 Began 0,0", "1 Ended 0,0 | 2 Began 5,5"}},
    {"CancelledTouchesShowOnceThenGo",
     {"down 2 1 1", "cancel 2", ""},
     {"2 Began 1,1", "2 Cancelled 1,1", ""}},
    {"TouchesAreIndependent",
     {"down 1 0 0; down 2 9 9", "up 1 0 0", ""},
     {"1 Began 0,0 | 2 Began 9,9", "1 Ended 0,0 | 2 Stationary 9,9", "2 Stationary 9,9"}},
    {"UnknownTouchesAndSecondUpsAreIgnored",
     {"move 7 1 1; up 7 1 1; cancel 7", "down 1 0 0", "up 1 2 2; up 1 8 8; move 1 9 9", ""},
     {"", "1 Began 0,0", "1 Ended 2,2 d2,2", ""}},
};
INSTANTIATE_TEST_SUITE_P(Touches, FrameSequenceTest, ::testing::ValuesIn(kTouchCases),
                         test::CaseName{});

// Keys follow the same rule: "release w; press w" in one gap gives R in one frame and HP in the
// next. The left button also drives a touch with id 1000. Switching that emulation off cancels the
// touch but not the button, which stays H.
const FrameCase kKeyAndMouseCases[] = {
    {"KeyPressedHeldReleased", {"press w", "", "release w", ""}, {"w:HP", "w:H", "w:R", ""}},
    {"KeyPressAndReleaseBetweenTwoFrames", {"press w; release w", "", ""}, {"w:HP", "w:R", ""}},
    {"KeyReleaseAndPressAgainBetweenTwoFrames",
     {"press w", "release w; press w", "", ""},
     {"w:HP", "w:R", "w:HP", "w:H"}},
    {"KeyRepeatIsNoNewPress", {"press w", "press w", ""}, {"w:HP", "w:H", "w:H"}},
    {"UpperCaseNamesAreFolded", {"press W", "release w"}, {"w:HP", "w:R"}},
    {"ReleaseOfAKeyNeverPressed", {"release w"}, {""}},
    {"LeftButtonIsTheMouseTouch",
     {"mouse 10 20; button 0 down", "mouse 15 20", "button 0 up", ""},
     {"1000 Began 10,20 | mouse:HP", "1000 Moved 15,20 d5,0 | mouse:H",
      "1000 Ended 15,20 | mouse:R", ""}},
    {"AQuickClickIsNeverLost",
     {"mouse 1 1; button 0 down; button 0 up", "", ""},
     {"1000 Began 1,1 | mouse:HP", "1000 Ended 1,1 | mouse:R", ""}},
    {"MouseMovesWithoutTheButtonMakeNoTouch", {"mouse 5 5; mouse 6 6"}, {""}},
    {"OtherButtonsMakeNoTouch", {"button 1 down"}, {""}},
    {"EmulationOff",
     {"emulate off; mouse 3 3; button 0 down", "button 0 up"},
     {"mouse:HP", "mouse:R"}},
    {"SwitchingEmulationOffCancelsTheMouseTouch",
     {"button 0 down", "emulate off", ""},
     {"1000 Began 0,0 | mouse:HP", "1000 Cancelled 0,0 | mouse:H", "mouse:H"}},
    {"WheelAddsUpThenClears", {"wheel 1; wheel 2.5", ""}, {"wheel:3.5", ""}},
};
INSTANTIATE_TEST_SUITE_P(KeysAndMouse, FrameSequenceTest, ::testing::ValuesIn(kKeyAndMouseCases),
                         test::CaseName{});

using InputSystemTest = InputFixture;

TEST_F(InputSystemTest, WhatAFrameFeedsShowsFromTheNextFrame) {
    int fed = 0;
    watcher->duringFrame = [&](InputSystem& in) {
        // Only the first frame feeds anything. Watcher notes its view before it calls this, so
        // that frame reads "". The up has to wait until a frame has seen the down, and "w" stays
        // held because nothing releases it.
        if (fed++ > 0) return;
        in.touchDown(4, {1, 2});
        in.pressKey("w");
        in.touchUp(4, {1, 2});
    };
    // The frame that fed them does not see them, and nothing clears them unseen.
    EXPECT_THAT(play({"", "", "", ""}),
                ElementsAre("", "4 Began 1,2 | w:HP", "4 Ended 1,2 | w:H", "w:H"));
}

TEST_F(InputSystemTest, MouseDeltaAddsUpBetweenFramesAndClearsAfter) {
    // This frame uses up the jump to 10,10. The two moves after it then add up from there: 15 - 10
    // = 5 and 6 - 10 = -4.
    feed("mouse 10 10");
    frame();
    feed("mouse 12 10; mouse 15 6");
    EXPECT_EQ(input->mousePosition(), (Vec2{15, 6}));
    EXPECT_EQ(input->mouseDelta(), (Vec2{5, -4}));
    frame();
    EXPECT_EQ(input->mouseDelta(), Vec2{});
    EXPECT_EQ(input->mousePosition(), (Vec2{15, 6}));
}

TEST_F(InputSystemTest, KeysAreFoundByNameWhateverOrderTheyCameIn) {
    const char* names[] = {"z", "space", "a", "left shift", "escape", "m", "1", "return"};
    for (const char* n : names) input->pressKey(n);
    for (const char* n : names) EXPECT_TRUE(input->isKeyHeld(n)) << n;
    EXPECT_TRUE(input->isKeyHeld("Left Shift"));
    EXPECT_FALSE(input->isKeyHeld("b"));
    EXPECT_FALSE(input->isKeyHeld(""));
    // Lets a frame see the presses. A release fed before that would wait its turn, and "space"
    // would still count as held below.
    frame();
    input->releaseKey("space");
    EXPECT_FALSE(input->isKeyHeld("space"));
    EXPECT_TRUE(input->isKeyHeld("a"));
    EXPECT_TRUE(input->isKeyHeld("z"));
}

TEST_F(InputSystemTest, BadKeyNamesAreRefusedWithAWarning) {
    input->pressKey("");
    input->pressKey(std::string(InputSystem::kMaxKeyNameLength + 1, 'k'));
    EXPECT_EQ(log.countContaining("ignored the key name"), 2u);
    // A name of exactly the limit is accepted, and asking with 'K' finds it because queries are
    // folded to lower case too.
    input->pressKey(std::string(InputSystem::kMaxKeyNameLength, 'k'));
    EXPECT_TRUE(input->isKeyHeld(std::string(InputSystem::kMaxKeyNameLength, 'K')));
}

TEST_F(InputSystemTest, TouchesBeyondTheLimitAreDroppedNotStored) {
    for (int i = 0; i < static_cast<int>(InputSystem::kMaxTouches) + 3; ++i)
        input->touchDown(i, {0, 0});
    EXPECT_EQ(input->touchCount(), static_cast<int32_t>(InputSystem::kMaxTouches));
    EXPECT_EQ(log.countContaining("touches are down already"), 3u);
}

TEST_F(InputSystemTest, ScreenSizeRefusesNonsense) {
    input->setScreenSize(800, 600);
    // One bad side refuses the whole call, so the 800 x 600 set first stays.
    input->setScreenSize(0, 600);
    input->setScreenSize(800, -1);
    EXPECT_EQ(input->screenWidth(), 800);
    EXPECT_EQ(input->screenHeight(), 600);
}

TEST_F(InputSystemTest, PlatformFingersGetTheLowestFreeId) {
    EXPECT_EQ(input->beginPlatformFinger(7, 900000), 0);
    EXPECT_EQ(input->beginPlatformFinger(7, 900001), 1);
    EXPECT_EQ(input->beginPlatformFinger(7, 900000), 0);  // still down: the same id
    EXPECT_EQ(input->beginPlatformFinger(8, 900000), 2);  // another device's finger
    // Shows a touch under id 0 that outlasts its finger: ending the finger below frees the id but
    // does not lift the touch.
    input->touchDown(0, {0, 0});
    input->endPlatformFinger(7, 900000);
    EXPECT_EQ(input->platformFinger(7, 900000), -1);
    // Id 0 is free but its touch still shows: a new finger avoids it while it can.
    EXPECT_EQ(input->beginPlatformFinger(7, 5), 3);
    // Ids 1, 2 and 3 are still taken, so this many further fingers use up whatever is left, and
    // the next one gets -1.
    for (int64_t f = 100; f < 100 + static_cast<int64_t>(InputSystem::kMaxTouches); ++f)
        input->beginPlatformFinger(9, f);
    EXPECT_EQ(input->beginPlatformFinger(9, 1), -1);
}

}  // namespace
}  // namespace rf::testing
