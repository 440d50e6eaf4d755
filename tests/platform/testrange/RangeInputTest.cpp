// The range's input: keys, the mouse and the touch controls merged into the player's flags,
// the stick's dead zone and sprint push, the sights toggle and the pick-up prompt.
#include <ostream>
#include <string>
#include <vector>

#include "RangeFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/shooter/AmmoPickup.h"
#include "platform/shooter/PlayerBody.h"
#include "platform/shooter/PlayerCamera.h"
#include "platform/shooter/ShooterLayers.h"
#include "platform/shooter/SmoothMouseLook.h"
#include "platform/testrange/RangeInput.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchPad.h"
#include "platform/touch/TouchScreen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace rf::range_test {
namespace {

using Flag = bool InputState::*;

// A 1280x720 screen at 254 dpi (10 pixels a millimetre) with a pixel-for-pixel canvas: the
// stick's zone centred at (240, 210) with a 12 mm (120 pixel) travel, the look pad centred at
// (940, 560), a plain on-screen widget centred at (640, 660), nothing at all around (640, 200).
constexpr Vec2 kStickCentre{240.0f, 210.0f};
// Tied to two values in the fixture's constructor: 254 dpi is 10 pixels a millimetre, and radiusMm
// is 12. Change either and this has to follow, because holdStick() turns shares of the travel into
// pixels with it.
constexpr float kStickTravel = 120.0f;
// Widgets are placed by their offset from the canvas centre (640, 360), so the pad's offset (300,
// 200) gives (940, 560). The stick's (-400, -150) and the Help widget's (0, 300) give their
// centres the same way.
constexpr Vec2 kPadCentre{940.0f, 560.0f};
constexpr Vec2 kWidgetCentre{640.0f, 660.0f};
// Lies clear of the widgets: the stick's zone ends at x 440, the pad begins at x 690 and the
// prompt reaches up to y 130.
constexpr Vec2 kOpenScreen{640.0f, 200.0f};
constexpr int32_t kStickFinger = 1;
constexpr int32_t kPadFinger = 2;
constexpr int kLeftMouse = 0;
constexpr int kRightMouse = 1;

// Builds the touch controls on a canvas and a player wired to them, but leaves the player
// inactive. A test may still change fields at that point, as Movement does with the dead zone; it
// then calls start() and feeds keys, mouse and touches through keys(), running a frame before it
// reads the flags.
class RangeInputTest : public RangeWorld {
protected:
    RangeInputTest() {
        // The stick's travel is given in millimetres, so without a fixed dpi the pixel positions
        // used by the tests would depend on the screen.
        world->service<TouchScreen>().setDpiOverride(254.0f);
        Object& canvasObject = world->createObject("Canvas");
        canvasObject.add<Canvas>();
        Object& zone = widget<Image>(canvasObject, "Joystick", {-400, -150}, {400, 400}).object();
        Object& base = widget<Image>(zone, "Base", {}, {200, 200}).object();
        Object& knob = widget<Image>(zone, "Knob", {}, {80, 80}).object();
        stick = &zone.add<TouchJoystick>();
        stick->radiusMm = 12.0f;
        stick->base = base.ref();
        stick->knob = knob.ref();
        pad = &widget<Image>(canvasObject, "LookPad", {300, 200}, {500, 300})
                   .object()
                   .add<TouchPad>();
        // Nothing refers to this image again; it is there so that the mouse can be over a widget
        // that is neither stick nor pad.
        widget<Image>(canvasObject, "Help", {0, 300}, {100, 100});
        prompt = &widget<Text>(canvasObject, "Prompt", {0, -250}, {400, 40});
        // Has to come after widget(), which turns raycastTarget on for whatever it makes.
        prompt->raycastTarget = false;
        useButton = &widget<Image>(canvasObject, "Use", {0, -320}, {80, 80}).object();

        // Inactive until start(), so that the references set below are in place before the
        // player's components wake up.
        Object& player = inactiveObject("FPS Player");
        player.setLayer(kPlayerLayer);
        body = &player.add<PlayerBody>();
        input = &player.add<RangeInput>();
        Object& eye = world->createObject("FPS Camera", &player);
        eye.setLayer(kPlayerLayer);
        // The player stands at the origin, so the eye is at height 1.6; the pick-up tests put
        // their crates at that same height, straight ahead.
        eye.setLocalPosition({0, 1.6f, 0});
        eye.add<Camera>();
        look = &eye.add<SmoothMouseLook>();
        look->body = player.ref();
        eye.add<PlayerCamera>();
        input->joystick = world->refTo(*stick);
        input->lookPad = world->refTo(*pad);
        input->look = world->refTo(*look);
        input->promptText = world->refTo(*prompt);
        input->pickUpButton = useButton->ref();
        // Puts the pointer where there is no widget, since a left click over one does not fire and
        // LeftMouseFires clicks without moving the mouse first.
        world->service<InputSystem>().moveMouse(kOpenScreen);
    }

    // W has to be a component with anchoredPosition, sizeDelta and raycastTarget, such as Image or
    // Text. The position is relative to the parent, so a child at {} sits at its parent's centre.
    template <class W>
    W& widget(Object& parent, const std::string& name, Vec2 at, Vec2 size) {
        W& w = world->createObject(name, &parent).add<W>();
        w.anchoredPosition = at;
        w.sizeDelta = size;
        w.raycastTarget = true;
        return w;
    }

    void start() {
        input->object().setActive(true);
        frames();
    }

    // The one input service serves the keyboard, the mouse and the fingers alike, despite the
    // short name.
    InputSystem& keys() { return world->service<InputSystem>(); }

    // The finger on the stick at `push` (each axis a share of the travel) from its centre.
    void holdStick(Vec2 push) {
        // The touch begins at the centre and gets a frame of its own before it moves, so the push
        // is a drag from rest. The finger stays down afterwards; a test that wants it lifted calls
        // touchUp() itself.
        keys().touchDown(kStickFinger, kStickCentre);
        frames();
        keys().touchMove(kStickFinger, kStickCentre + push * kStickTravel);
        frames();
    }

    TouchJoystick* stick = nullptr;
    TouchPad* pad = nullptr;
    Text* prompt = nullptr;
    Object* useButton = nullptr;
    PlayerBody* body = nullptr;
    RangeInput* input = nullptr;
    SmoothMouseLook* look = nullptr;
};

// --- buttons -------------------------------------------------------------------------------

struct NamedFlag {
    // Serves as the label of a failed check in kButtonFlags, but as the name of the operation to
    // call in the quick-tap test, where it must match a registered name exactly.
    const char* name;
    Flag flag;
};

// Every flag the range's input writes from a button or key.
const NamedFlag kButtonFlags[] = {
    {"fireHold", &InputState::fireHold},
    {"firePress", &InputState::firePress},
    {"jumpPress", &InputState::jumpPress},
    {"crouchHold", &InputState::crouchHold},
    {"reloadPress", &InputState::reloadPress},
    {"usePress", &InputState::usePress},
    {"useHold", &InputState::useHold},
    {"grenadeHold", &InputState::grenadeHold},
    {"selectNextPress", &InputState::selectNextPress},
    {"selectPrevPress", &InputState::selectPrevPress},
    {"dropPress", &InputState::dropPress},
    {"bulletTimePress", &InputState::bulletTimePress},
    {"sprintHold", &InputState::sprintHold},
    {"zoomHold", &InputState::zoomHold},
    {"selectWeap0Press", &InputState::selectWeap0Press},
    {"selectWeap1Press", &InputState::selectWeap1Press},
    {"selectWeap2Press", &InputState::selectWeap2Press},
    {"selectWeap3Press", &InputState::selectWeap3Press},
    {"selectWeap4Press", &InputState::selectWeap4Press},
    {"selectWeap5Press", &InputState::selectWeap5Press},
    {"selectWeap6Press", &InputState::selectWeap6Press},
    {"selectWeap7Press", &InputState::selectWeap7Press},
    {"selectWeap8Press", &InputState::selectWeap8Press},
    {"selectWeap9Press", &InputState::selectWeap9Press},
};

// One row of the button table: the inputs to hold together and the flags they should raise. Inputs
// left at their empty value (no keys, -1, null, 0) are skipped, so a row can use one source or mix
// several.
struct ButtonCase {
    std::string name;
    std::vector<std::string> keys;
    int mouseButton = -1;
    const char* touch = nullptr;  // the operation a touch button calls, by its registered name
    float wheel = 0.0f;
    std::vector<Flag> raised;  // exactly these are set while held
    friend std::ostream& operator<<(std::ostream& os, const ButtonCase& c) { return os << c.name; }
};

class ButtonFlags : public RangeInputTest, public ::testing::WithParamInterface<ButtonCase> {
protected:
    // As the scene's touch buttons do it: the operation by name, true on press, false on release.
    void touchButton(const char* operation, bool down) {
        const Json argument[] = {Json(down)};
        // A fatal assertion leaves only this helper, not the test that called it, so the test goes
        // on to its flag checks even when the operation is not found.
        ASSERT_TRUE(world->call(*input, operation, argument)) << operation;
    }

    // Compares each flag in kButtonFlags both ways, so a flag raised by mistake fails just as a
    // missing one does. A flag absent from that table goes unchecked, so new button flags need an
    // entry there. An empty list demands that all of them are down.
    void expectRaised(const std::vector<Flag>& raised) {
        for (const NamedFlag& f : kButtonFlags) {
            bool wanted = false;
            for (Flag r : raised) wanted = wanted || r == f.flag;
            EXPECT_EQ(input->*f.flag, wanted) << f.name;
        }
    }
};

TEST_P(ButtonFlags, SetTheirFlagsWhileHeldAndNothingElse) {
    const ButtonCase& c = GetParam();
    start();
    for (const std::string& k : c.keys) keys().pressKey(k);
    if (c.mouseButton >= 0) keys().setMouseButton(c.mouseButton, true);
    if (c.touch) touchButton(c.touch, true);
    if (c.wheel != 0.0f) keys().addMouseWheel(c.wheel);
    // A single frame passes, so the check sees the flags on the frame the press arrives. It does
    // not tell whether a Press flag would stay up if the button were held longer.
    frames();
    {
        // The inner block ends this trace before the second check, so a failure there is labelled
        // "let go" alone.
        SCOPED_TRACE("held");
        expectRaised(c.raised);
    }
    for (const std::string& k : c.keys) keys().releaseKey(k);
    if (c.mouseButton >= 0) keys().setMouseButton(c.mouseButton, false);
    if (c.touch) touchButton(c.touch, false);
    // The wheel has no release to send: its turn must count for one frame only, or selectNextPress
    // and selectPrevPress would still be up here.
    frames();
    SCOPED_TRACE("let go");
    expectRaised({});
}

// Values follow the field order of ButtonCase: keys, mouse button, touch operation, wheel, raised
// flags. CaseName makes each name part of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    RangeInput, ButtonFlags,
    ::testing::Values(
        ButtonCase{"LeftMouseFires",
                   {},
                   kLeftMouse,
                   nullptr,
                   0.0f,
                   {&InputState::fireHold, &InputState::firePress}},
        ButtonCase{
            "FireButton", {}, -1, "Fire", 0.0f, {&InputState::fireHold, &InputState::firePress}},
        ButtonCase{"Space", {"space"}, -1, nullptr, 0.0f, {&InputState::jumpPress}},
        ButtonCase{"JumpButton", {}, -1, "Jump", 0.0f, {&InputState::jumpPress}},
        ButtonCase{"C", {"c"}, -1, nullptr, 0.0f, {&InputState::crouchHold}},
        ButtonCase{"CrouchButton", {}, -1, "Crouch", 0.0f, {&InputState::crouchHold}},
        ButtonCase{"R", {"r"}, -1, nullptr, 0.0f, {&InputState::reloadPress}},
        ButtonCase{"ReloadButton", {}, -1, "Reload", 0.0f, {&InputState::reloadPress}},
        ButtonCase{"E", {"e"}, -1, nullptr, 0.0f, {&InputState::usePress, &InputState::useHold}},
        ButtonCase{"UseButton", {}, -1, "Use", 0.0f, {&InputState::usePress, &InputState::useHold}},
        ButtonCase{"G", {"g"}, -1, nullptr, 0.0f, {&InputState::grenadeHold}},
        ButtonCase{"GrenadeButton", {}, -1, "Grenade", 0.0f, {&InputState::grenadeHold}},
        ButtonCase{"Q", {"q"}, -1, nullptr, 0.0f, {&InputState::selectNextPress}},
        ButtonCase{"SwitchButton", {}, -1, "NextWeapon", 0.0f, {&InputState::selectNextPress}},
        ButtonCase{"WheelDown", {}, -1, nullptr, -1.0f, {&InputState::selectNextPress}},
        ButtonCase{"WheelUp", {}, -1, nullptr, 1.0f, {&InputState::selectPrevPress}},
        ButtonCase{"X", {"x"}, -1, nullptr, 0.0f, {&InputState::dropPress}},
        ButtonCase{"DropButton", {}, -1, "Drop", 0.0f, {&InputState::dropPress}},
        ButtonCase{"T", {"t"}, -1, nullptr, 0.0f, {&InputState::bulletTimePress}},
        ButtonCase{"SlowButton", {}, -1, "BulletTime", 0.0f, {&InputState::bulletTimePress}},
        ButtonCase{"LeftShift", {"left shift"}, -1, nullptr, 0.0f, {&InputState::sprintHold}},
        // The number row from the left: 1 is the first slot, 0 the tenth.
        ButtonCase{"Key1", {"1"}, -1, nullptr, 0.0f, {&InputState::selectWeap0Press}},
        ButtonCase{"Key4", {"4"}, -1, nullptr, 0.0f, {&InputState::selectWeap3Press}},
        ButtonCase{"Key0", {"0"}, -1, nullptr, 0.0f, {&InputState::selectWeap9Press}},
        // Keys and touches at once add up.
        ButtonCase{"ReloadKeyWhileTheFireButtonIsDown",
                   {"r"},
                   -1,
                   "Fire",
                   0.0f,
                   {&InputState::reloadPress, &InputState::fireHold, &InputState::firePress}},
        ButtonCase{"TwoKeys",
                   {"e", "c"},
                   -1,
                   nullptr,
                   0.0f,
                   {&InputState::usePress, &InputState::useHold, &InputState::crouchHold}}),
    CaseName{});

// A quick tap lands its press and its release between two frames of the input.
TEST_F(ButtonFlags, ATapBetweenTwoFramesActsForOneFrame) {
    // One flag stands for each operation, even where it raises two, as Fire and Use do. Zoom is
    // left out because it toggles instead of following the button.
    const NamedFlag taps[] = {
        {"Fire", &InputState::fireHold},
        {"Jump", &InputState::jumpPress},
        {"Crouch", &InputState::crouchHold},
        {"Reload", &InputState::reloadPress},
        {"Use", &InputState::usePress},
        {"Grenade", &InputState::grenadeHold},
        {"NextWeapon", &InputState::selectNextPress},
        {"Drop", &InputState::dropPress},
        {"BulletTime", &InputState::bulletTimePress},
    };
    start();
    for (const NamedFlag& tap : taps) {
        SCOPED_TRACE(tap.name);
        // Press and release both come before the next frame, so reading only the button's state at
        // that frame would lose the tap. The press has to be remembered for one frame and gone by
        // the one after, which also leaves the flags down for the next operation in the loop.
        touchButton(tap.name, true);
        touchButton(tap.name, false);
        frames();
        EXPECT_TRUE(input->*tap.flag);
        frames();
        EXPECT_FALSE(input->*tap.flag);
    }
}

TEST_F(RangeInputTest, TheLeftMouseOverAnOnScreenWidgetDoesNotFire) {
    start();
    keys().moveMouse(kWidgetCentre);
    keys().setMouseButton(kLeftMouse, true);
    frames();
    EXPECT_FALSE(input->fireHold);
    // Off the widget the same button fires.
    keys().setMouseButton(kLeftMouse, false);
    // The release gets its own frame so that the next press is a new one, begun off the widget,
    // and not the old one carried across.
    frames();
    keys().moveMouse(kOpenScreen);
    keys().setMouseButton(kLeftMouse, true);
    frames();
    EXPECT_TRUE(input->fireHold);
}

// --- the sights ----------------------------------------------------------------------------

enum class ZoomAct { TapDown, TapUp, ZDown, ZUp, Wait };

// The steps form one sequence: each starts from the state the last one left, so adding or removing
// a press flips what later steps should expect. Only going down toggles; the matching release
// leaves the sights as they were. Taps and Z share one state, as the last step shows by turning
// the sights on again after Z turned them off.
TEST_F(RangeInputTest, EachZoomTapOrZPressTogglesTheSights) {
    start();
    struct Step {
        const char* what;
        ZoomAct act;
        bool zoomed;
    };
    const Step steps[] = {
        {"tap down", ZoomAct::TapDown, true},
        {"tap up", ZoomAct::TapUp, true},
        {"second tap", ZoomAct::TapDown, false},
        {"second tap up", ZoomAct::TapUp, false},
        {"z down", ZoomAct::ZDown, true},
        {"z held", ZoomAct::Wait, true},
        {"z up", ZoomAct::ZUp, true},
        {"z again", ZoomAct::ZDown, false},
        {"z up again", ZoomAct::ZUp, false},
        {"then a tap", ZoomAct::TapDown, true},
    };
    for (const Step& s : steps) {
        switch (s.act) {
            case ZoomAct::TapDown:
                input->Zoom(true);
                break;
            case ZoomAct::TapUp:
                input->Zoom(false);
                break;
            case ZoomAct::ZDown:
                keys().pressKey("z");
                break;
            case ZoomAct::ZUp:
                keys().releaseKey("z");
                break;
            case ZoomAct::Wait:
                // With the frame after the switch, Z is held for six more frames, which shows that
                // holding it does not toggle again.
                frames(5);
                break;
        }
        frames();
        EXPECT_EQ(input->zoomHold, s.zoomed) << s.what;
    }
}

// --- moving --------------------------------------------------------------------------------

struct MoveCase {
    std::string name;
    std::vector<std::string> keys;
    bool touchesStick = false;
    // A length under the dead zone gives no move: (0.1, 0.1) is 0.141 long, short of 0.15. The
    // sprint rows go by the raw push: 0.75 forward walks, 0.95 forward sprints, and a full push
    // backwards does not.
    Vec2 push;  // of the stick, as a share of its travel
    // Scaling works on the length and keeps the direction: (-0.6, 0.6) is 0.8485 long, becomes
    // 0.6985 / 0.85 = 0.8218, and so 0.5811 on each axis. Keys are added to that: D against a half
    // push left gives 1 - 0.4118 = 0.5882, while W with a half push forward would make 1.4118 and
    // is held to 1.
    Vec2 move;
    bool sprint = false;
    // The expected moves in the table are worked out for this value; the two rows that pass 0
    // check that nothing is rescaled without a dead zone.
    float deadzone = 0.15f;
    friend std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << c.name; }
};

class Movement : public RangeInputTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Movement, KeysAndTheStickMakeOneMoveOfAtMostOne) {
    const MoveCase& c = GetParam();
    // Set before start(), while the input component is still inactive.
    input->deadzone = c.deadzone;
    start();
    for (const std::string& k : c.keys) keys().pressKey(k);
    if (c.touchesStick) {
        holdStick(c.push);
    } else {
        frames();
    }
    // The tolerance covers expected values rounded to four places, such as 0.7071 for each axis of
    // a diagonal.
    EXPECT_NEAR(input->moveX, c.move.x, 1e-3f);
    EXPECT_NEAR(input->moveY, c.move.y, 1e-3f);
    EXPECT_EQ(input->sprintHold, c.sprint);
}

// Past the dead zone of 0.15 the stick's length is rescaled to (length - 0.15) / 0.85.
INSTANTIATE_TEST_SUITE_P(
    RangeInput, Movement,
    ::testing::Values(
        MoveCase{"Nothing", {}, false, {}, {0, 0}}, MoveCase{"W", {"w"}, false, {}, {0, 1}},
        MoveCase{"S", {"s"}, false, {}, {0, -1}},
        MoveCase{"ArrowsDiagonal", {"left", "up"}, false, {}, {-0.7071f, 0.7071f}},
        MoveCase{"OppositeKeysCancel", {"a", "d"}, false, {}, {0, 0}},
        MoveCase{"ShiftSprints", {"w", "left shift"}, false, {}, {0, 1}, true},
        MoveCase{"StickInsideTheDeadZone", {}, true, {0.1f, 0.1f}, {0, 0}},
        MoveCase{"StickJustPastTheDeadZone", {}, true, {0.2f, 0}, {0.0588f, 0}},
        MoveCase{"StickHalfForward", {}, true, {0, 0.5f}, {0, 0.4118f}},
        MoveCase{"StickDiagonal", {}, true, {-0.6f, 0.6f}, {-0.5811f, 0.5811f}},
        MoveCase{"StickShortOfTheSprintPushWalks", {}, true, {0, 0.75f}, {0, 0.7059f}},
        MoveCase{"StickPushedFarSprints", {}, true, {0, 0.95f}, {0, 0.9412f}, true},
        MoveCase{"StickAllTheWaySprints", {}, true, {0, 1}, {0, 1}, true},
        MoveCase{"StickBackNeverSprints", {}, true, {0, -1}, {0, -1}},
        MoveCase{"KeyAndStickAddUpToOne", {"w"}, true, {0, 0.5f}, {0, 1}},
        MoveCase{"KeyAgainstTheStick", {"d"}, true, {-0.5f, 0}, {0.5882f, 0}},
        MoveCase{"NoDeadZoneAtRest", {}, false, {}, {0, 0}, false, 0.0f},
        MoveCase{"NoDeadZoneHalfForward", {}, true, {0, 0.5f}, {0, 0.5f}, false, 0.0f}),
    CaseName{});

TEST_F(RangeInputTest, LettingGoOfTheStickStopsAtOnce) {
    start();
    holdStick({0, 1});
    // Stops the test if the stick never took hold, since the zeros below would then prove nothing.
    ASSERT_TRUE(input->sprintHold);
    keys().touchUp(kStickFinger, kStickCentre + Vec2{0, kStickTravel});
    frames();
    // Compared exactly and after a single frame, so a move that eased down to rest would fail.
    EXPECT_EQ(input->moveX, 0.0f);
    EXPECT_EQ(input->moveY, 0.0f);
    EXPECT_FALSE(input->sprintHold);
}

// --- looking -------------------------------------------------------------------------------

TEST_F(RangeInputTest, TheRightMouseAimsAndADragOnThePadTakesOver) {
    start();
    EXPECT_FALSE(look->canAim);
    keys().setMouseButton(kRightMouse, true);
    frames();
    EXPECT_TRUE(look->canAim);
    // OnUI tells the two sources apart: both let the view aim, but only the drag on the pad sets
    // it.
    EXPECT_FALSE(look->OnUI);
    keys().setMouseButton(kRightMouse, false);
    frames();
    EXPECT_FALSE(look->canAim);

    keys().touchDown(kPadFinger, kPadCentre);
    // This frame lets the pad see where the finger landed, so that the move after it counts as a
    // drag of 30 pixels to the right.
    frames();
    keys().touchMove(kPadFinger, kPadCentre + Vec2{30, 0});
    frames();
    EXPECT_TRUE(look->OnUI);
    EXPECT_TRUE(look->canAim);
    // Only the direction is checked, which leaves the pad's sensitivity free to change.
    EXPECT_GT(look->UIVector.x, 0.0f);
    keys().touchUp(kPadFinger, kPadCentre + Vec2{30, 0});
    frames();
    EXPECT_FALSE(look->OnUI);
    EXPECT_FALSE(look->canAim);
    // The vector has to be cleared along with the flags, so that no part of the finished drag is
    // left in it.
    EXPECT_EQ(look->UIVector.x, 0.0f);
}

// --- the pick-up prompt --------------------------------------------------------------------

TEST_F(RangeInputTest, ThePromptNamesThePickupInViewAndTheUseButtonShowsWithIt) {
    Object& crate = world->createObject("Crate");
    crate.setTag("Usable");
    crate.setLayer(kPickupLayer);
    // Straight ahead but 40 units off, so the crate is in line with the view and only its distance
    // keeps it from being offered.
    crate.setPosition({0, 1.6f, 40});
    crate.add<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    crate.add<AmmoPickup>().NameOfItem = "Ammunition";
    start();
    EXPECT_EQ(prompt->text, "");
    EXPECT_FALSE(useButton->activeSelf());

    // The box is 0.5 deep, so its near face is now 1.25 units from the eye. Nothing but the
    // distance has changed since the last check.
    crate.setPosition({0, 1.6f, 1.5f});
    frames(2);
    EXPECT_EQ(prompt->text, "Pick up Ammunition");
    EXPECT_TRUE(useButton->activeSelf());

    // Going back out of reach checks that the offer is withdrawn, not just that it can appear.
    crate.setPosition({0, 1.6f, 40});
    frames(2);
    EXPECT_EQ(prompt->text, "");
    EXPECT_FALSE(useButton->activeSelf());
}

TEST_F(RangeInputTest, ADeadPlayerIsOfferedNothing) {
    Object& crate = world->createObject("Crate");
    crate.setTag("Usable");
    crate.setPosition({0, 1.6f, 1.5f});
    crate.add<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    crate.add<AmmoPickup>().NameOfItem = "Ammunition";
    start();
    frames();
    // The offer has to be there first; otherwise the checks after the kill would pass even if the
    // crate had never been found.
    ASSERT_TRUE(useButton->activeSelf());
    // The crate stays within reach, so the player's death is the only thing that can take the
    // offer away.
    body->kill();
    frames(2);
    EXPECT_EQ(prompt->text, "");
    EXPECT_FALSE(useButton->activeSelf());
}

}  // namespace
}  // namespace rf::range_test
