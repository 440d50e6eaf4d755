// Playing a level with keyboard and mouse: keys and buttons press the touch controls' paths on
// InputControl, the mouse looks through the look controller's hooks without fighting the touch
// look pad, and Escape pauses.
#include "game/weapons/DesktopInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "../GameTestSupport.h"
#include "game/GameTypes.h"
#include "game/frontend/DragHandeler.h"
#include "game/level/GameplayController.h"
#include "game/weapons/InputControl.h"
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/input/InputSystem.h"
#include "platform/shooter/PlayerBody.h"
#include "platform/shooter/SmoothMouseLook.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchPad.h"
#include "platform/touch/TouchScreen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"

namespace {

using rf::Vec2;

// Button numbers as setMouseButton takes them. In these tests the left one fires, and the right
// one looks around or, on a short click, toggles the sights.
constexpr int kLeft = 0;
constexpr int kRight = 1;
// Screen points (1280 x 720, y up) over each part of the test's screen.
constexpr Vec2 kOpenScreen{400.0f, 200.0f};
// The control's anchors cover x 0 to 640 and y 360 to 720, so this is its middle, just as kOverPad
// is the middle of the right half. kOpenScreen lies below the control and outside the joystick's
// corner of 128 x 72. Changing an anchor in the constructor means checking these points again.
constexpr Vec2 kOverControl{320.0f, 540.0f};
constexpr Vec2 kOverPad{960.0f, 360.0f};

using game_test::CaseName;
using game_test::quietEngineConfig;
using game_test::registerAll;

// The level's player as far as input goes: the body with InputControl and DesktopInput, the
// camera's look below it, and a canvas holding a control (top left), a small joystick (bottom
// left corner) and the look pad (right half) with its bridge. The player is built before the
// bridge, so its onFrame runs first: the mouse must still win when the pad is idle.
class DesktopInputTest : public ::testing::Test {
protected:
    // Leaves every test with a wired player that has run one frame, no key or button held, and the
    // pointer over open screen.
    DesktopInputTest() {
        rf::Object& canvas = world().createObject("Canvas");
        canvas.add<rf::Canvas>();
        area(canvas, "Control", {0.0f, 0.5f}, {0.5f, 1.0f});
        rf::Object& stickObject = area(canvas, "Joystick", {0.0f, 0.0f}, {0.1f, 0.1f});
        stick = &stickObject.add<rf::TouchJoystick>();
        rf::Object& padObject = area(canvas, "LookPad", {0.5f, 0.0f}, {1.0f, 1.0f});
        pad = &padObject.add<rf::TouchPad>();
        // Brings the pad to the mouse's scale: a drag of 10 pixels is expected as 1.0 in UIVector,
        // as 20 pixels of mouse travel are expected as 2.0.
        pad->sensitivity = world().service<rf::TouchScreen>().pixelsPerMillimetre();

        player = &world().createObject("FPS Player");
        // Kept inactive until the references below are filled in, so no component wakes half
        // wired.
        player->setActive(false);
        player->add<rf::PlayerBody>();
        // Before InputControl, as in the level: the keys reach its step in the same frame.
        desktop = &player->add<game::DesktopInput>();
        control = &player->add<game::InputControl>();
        control->Joystick = world().refTo(*stick);
        rf::Object& camera = world().createObject("FPS Camera", player);
        look = &camera.add<rf::SmoothMouseLook>();
        look->body = player->ref();
        look->OnUI = true;
        // Starts off, so a test that finds it on knows that the mouse or the pad switched it on.
        look->canAim = false;
        // Smoothing could keep the view turning for some frames after the button is let go, and
        // the check that yaw stands still would then fail.
        look->smoothing = 0.0f;
        desktop->look = world().refTo(*look);
        desktop->lookPad = world().refTo(*pad);
        player->setActive(true);

        game::DragHandeler& bridge = world().createObject("LookBridge").add<game::DragHandeler>();
        bridge.touchPad = world().refTo(*pad);
        bridge.MouseLook = world().refTo(*look);

        // The frame uses up the travel to this point, so a test's first move is measured from
        // kOpenScreen.
        input().moveMouse(kOpenScreen);
        engine.frame();
    }

    // The anchors are fractions of the canvas, and a size delta of zero makes the widget fill
    // exactly the area between them. As a raycast target it can be hit by the pointer, which the
    // firing tests depend on.
    rf::Object& area(rf::Object& canvas, const char* name, Vec2 from, Vec2 to) {
        rf::Object& o = world().createObject(name, &canvas);
        rf::Widget& w = o.add<rf::Widget>();
        w.anchorMin = from;
        w.anchorMax = to;
        w.sizeDelta = {0, 0};
        w.raycastTarget = true;
        return o;
    }

    // Like the two helpers below, this changes the input and runs one frame, so the caller sees
    // the result straight away. The key stays down until release().
    void press(const char* key) {
        input().pressKey(key);
        engine.frame();
    }
    void release(const char* key) {
        input().releaseKey(key);
        engine.frame();
    }
    void mouse(int button, bool down) {
        input().setMouseButton(button, down);
        engine.frame();
    }

    rf::World& world() { return engine.world(); }
    rf::InputSystem& input() { return world().service<rf::InputSystem>(); }

    // Declared before the pointers because it owns what they point to. It is also ready before the
    // constructor body builds the scene.
    rf::Engine engine{quietEngineConfig(), registerAll};
    rf::Object* player = nullptr;
    rf::TouchJoystick* stick = nullptr;
    rf::TouchPad* pad = nullptr;
    rf::SmoothMouseLook* look = nullptr;
    game::InputControl* control = nullptr;
    game::DesktopInput* desktop = nullptr;
};

// --- keys ------------------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    const char* key;
    // A predicate rather than a single field, because one key may stand for several flags: "e"
    // must set usePress and useHold together.
    std::function<bool(const game::InputControl&)> held;
};

// Found by GoogleTest when it prints a parameter, so a failure shows the case's name instead of
// the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyPathTest : public DesktopInputTest, public ::testing::WithParamInterface<KeyCase> {};

// The five extra frames tell a path that is held from one that only pulses for the frame of the
// press.
TEST_P(KeyPathTest, HoldsItsTouchPathWhileTheKeyIsDown) {
    const KeyCase& c = GetParam();
    EXPECT_FALSE(c.held(*control));
    press(c.key);
    EXPECT_TRUE(c.held(*control));
    engine.runFrames(5);
    EXPECT_TRUE(c.held(*control)) << "held keys stay held";
    release(c.key);
    EXPECT_FALSE(c.held(*control));
}

const KeyCase kKeyCases[] = {
    {"W", "w", [](const game::InputControl& i) { return i.forwardHold; }},
    {"UpArrow", "up", [](const game::InputControl& i) { return i.forwardHold; }},
    {"S", "s", [](const game::InputControl& i) { return i.backHold; }},
    {"DownArrow", "down", [](const game::InputControl& i) { return i.backHold; }},
    {"A", "a", [](const game::InputControl& i) { return i.leftHold; }},
    {"LeftArrow", "left", [](const game::InputControl& i) { return i.leftHold; }},
    {"D", "d", [](const game::InputControl& i) { return i.rightHold; }},
    {"RightArrow", "right", [](const game::InputControl& i) { return i.rightHold; }},
    {"SpaceJumps", "space", [](const game::InputControl& i) { return i.canJump; }},
    {"GThrowsAGrenade", "g", [](const game::InputControl& i) { return i.grenadeHold; }},
    {"QSwitchesWeapon", "q", [](const game::InputControl& i) { return i.selectNextPress; }},
    {"EPicksUp", "e", [](const game::InputControl& i) { return i.usePress && i.useHold; }},
};
INSTANTIATE_TEST_SUITE_P(Keys, KeyPathTest, ::testing::ValuesIn(kKeyCases), CaseName{});

TEST_F(DesktopInputTest, DirectionKeysBecomeTheFrameworksMovement) {
    press("w");
    press("d");
    EXPECT_FLOAT_EQ(control->moveY, 1.0f);
    EXPECT_FLOAT_EQ(control->moveX, 1.0f);
    // By now w, d and a are all down, since press() does not let go of earlier keys. On the x axis
    // +1 and -1 add up to 0.
    press("a");  // both sideways keys cancel out
    EXPECT_FLOAT_EQ(control->moveX, 0.0f);
    release("w");
    EXPECT_FLOAT_EQ(control->moveY, 0.0f);
}

// Only w changes, so only its path may be written. Copying the state of every key on each frame
// would clear the jump and the grenade that the fingers are holding.
TEST_F(DesktopInputTest, KeysDoNotUndoATouchButtonHeldMeanwhile) {
    control->Jump_UI(true);  // a finger on the jump button
    control->ThrowGrenades(true);
    press("w");
    release("w");
    engine.runFrames(3);
    EXPECT_TRUE(control->canJump);
    EXPECT_TRUE(control->grenadeHold);
}

// The joystick switch is followed while a key is down, in both directions: no new press is needed
// to start walking and no release to stop.
TEST_F(DesktopInputTest, TheKeysDoNotWalkWhileTheLevelHasTheJoystickOff) {
    control->enableJoystick(false);  // a sniper's perch
    press("w");
    EXPECT_FALSE(control->forwardHold);
    control->enableJoystick(true);
    engine.frame();
    EXPECT_TRUE(control->forwardHold) << "a key still held walks once the joystick is back";
    control->enableJoystick(false);
    engine.frame();
    EXPECT_FALSE(control->forwardHold);
}

// No frame runs after the switch, so letting go has to be part of disabling itself; a disabled
// component gets no later step to do it in.
TEST_F(DesktopInputTest, SwitchingItOffLetsGoOfEverythingHeld) {
    press("w");
    press("space");
    desktop->setEnabled(false);
    EXPECT_FALSE(control->forwardHold);
    EXPECT_FALSE(control->canJump);
}

TEST_F(DesktopInputTest, EscapePausesAndResumesTheLevel) {
    game::GameplayController& controller =
        world().createObject("GameplayController").add<game::GameplayController>();
    // Gives the controller a frame to start before the key arrives.
    engine.frame();
    press("escape");
    EXPECT_TRUE(controller.gamePaused);
    EXPECT_EQ(world().time().timeScale(), 0.0f);
    release("escape");
    // The release in between makes this a new press. It also has to work while the time scale is
    // 0, so reading the keys must not depend on game time moving.
    press("escape");
    EXPECT_FALSE(controller.gamePaused);
    EXPECT_EQ(world().time().timeScale(), 1.0f);
}

TEST_F(DesktopInputTest, WithoutAControllerEscapeSaysSoOnce) {
    press("escape");
    release("escape");
    // A second real press, so one log line means that the complaint is remembered and not just
    // that Escape was held.
    press("escape");
    EXPECT_EQ(engine.log().countContaining("Escape cannot pause"), 1u);
}

// --- mouse buttons and the wheel -------------------------------------------------------------

struct FireCase {
    const char* name;
    // Where the pointer is as the button goes down; the tests do not move it again before the
    // release.
    Vec2 at;
    bool fires;
};

void PrintTo(const FireCase& c, std::ostream* out) {
    *out << c.name;
}

class MouseFireTest : public DesktopInputTest, public ::testing::WithParamInterface<FireCase> {};

// The pointer moves before the button in the same frame, so the press is already judged at the new
// place. The later frames show that a press on a control does not start firing while it is held.
TEST_P(MouseFireTest, TheLeftButtonFiresUnlessItWentDownOnAControl) {
    input().moveMouse(GetParam().at);
    mouse(kLeft, true);
    EXPECT_EQ(control->canFire, GetParam().fires);
    engine.runFrames(3);
    EXPECT_EQ(control->canFire, GetParam().fires);
    mouse(kLeft, false);
    EXPECT_FALSE(control->canFire);
}

const FireCase kFireCases[] = {
    {"OpenScreen", kOpenScreen, true},
    {"TheLookPadIsOpenScreen", kOverPad, true},
    {"AControl", kOverControl, false},
};
INSTANTIATE_TEST_SUITE_P(Places, MouseFireTest, ::testing::ValuesIn(kFireCases), CaseName{});

// The sights keep their state after the release and need a second press to go off, unlike the key
// paths above, which end with the key.
TEST_F(DesktopInputTest, ZTogglesTheSightsOncePerPress) {
    press("z");
    EXPECT_TRUE(control->zoomHold);
    engine.runFrames(5);
    EXPECT_TRUE(control->zoomHold) << "holding the key toggles nothing more";
    release("z");
    press("z");
    EXPECT_FALSE(control->zoomHold);
}

// The button is down for a single frame and the pointer does not move, so the click is both short
// and still, as the toggle requires.
TEST_F(DesktopInputTest, AShortStillRightClickTogglesTheSights) {
    mouse(kRight, true);
    mouse(kRight, false);
    EXPECT_TRUE(control->zoomHold);
}

TEST_F(DesktopInputTest, ARightClickHeldLongOrDraggedOnlyLooks) {
    mouse(kRight, true);
    engine.runFrames(30);  // half a second
    mouse(kRight, false);
    EXPECT_FALSE(control->zoomHold);

    // This click is as short as one that toggles but moves 40 pixels, so travel alone is enough to
    // rule the toggle out, just as time alone was above.
    mouse(kRight, true);
    input().moveMouse(kOpenScreen + Vec2{40.0f, 0.0f});
    engine.frame();
    mouse(kRight, false);
    EXPECT_FALSE(control->zoomHold);
}

// Both directions of the wheel lead to the same path, next weapon. The press lasts one frame; if
// it stayed held, the following notch would not count as a new one.
TEST_F(DesktopInputTest, EachWheelNotchSwitchesOnce) {
    input().addMouseWheel(-1.0f);
    engine.frame();
    EXPECT_TRUE(control->selectNextPress);
    engine.frame();
    EXPECT_FALSE(control->selectNextPress) << "let go, so the next notch is a new press";
    input().addMouseWheel(1.0f);
    engine.frame();
    EXPECT_TRUE(control->selectNextPress);
}

// --- looking ---------------------------------------------------------------------------------

TEST_F(DesktopInputTest, TheRightButtonHeldTurnsTheViewThroughTheHooks) {
    const float startYaw = look->yaw;
    mouse(kRight, true);
    input().moveMouse(kOpenScreen + Vec2{20.0f, 0.0f});
    engine.frame();
    EXPECT_TRUE(look->canAim) << "the idle pad's bridge wrote aiming off earlier this frame";
    EXPECT_NEAR(look->UIVector.x, 2.0f, 1e-4f);  // the hook takes a tenth
    EXPECT_GT(look->yaw, startYaw);
    EXPECT_TRUE(desktop->mouseLooking);

    mouse(kRight, false);
    EXPECT_FALSE(look->canAim);
    EXPECT_EQ(look->UIVector, Vec2{});
    // Compared exactly afterwards: the pointer travels 20 pixels back with no button down, and the
    // view must not turn at all.
    const float stopped = look->yaw;
    input().moveMouse(kOpenScreen);
    engine.runFrames(3);
    EXPECT_EQ(look->yaw, stopped) << "the mouse alone does not turn the view";
}

TEST_F(DesktopInputTest, WhileThePadIsDraggedTheMouseLeavesTheLookAlone) {
    input().touchDown(1, kOverPad);
    engine.frame();
    mouse(kRight, true);
    input().touchMove(1, kOverPad + Vec2{10.0f, 0.0f});
    input().moveMouse(kOpenScreen + Vec2{-50.0f, 30.0f});
    engine.frame();
    EXPECT_TRUE(look->canAim);
    EXPECT_NEAR(look->UIVector.x, 1.0f, 1e-4f) << "the pad's travel, not the mouse's";
    EXPECT_NEAR(look->UIVector.y, 0.0f, 1e-4f);
    EXPECT_FALSE(desktop->mouseLooking);
}

// The stray object has no InputControl beside it, and the player's must not be taken instead.
// Three frames with one log line show that the report is not repeated on each frame.
TEST_F(DesktopInputTest, WithoutAnInputControlItSaysSoOnce) {
    rf::Object& stray = world().createObject("Stray");
    stray.add<game::DesktopInput>();
    engine.runFrames(3);
    EXPECT_EQ(engine.log().countContaining("\"Stray\": input is not set"), 1u);
}

}  // namespace
