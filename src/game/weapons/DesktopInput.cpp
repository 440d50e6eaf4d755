/*
 * Feeds the keyboard and mouse into the same flags and operations that the touch controls use.
 * Each frame finds the InputControl, works out which actions are wanted and sends only what
 * differs from held_, so a press and its release each go out once. Zoom and pause bypass that
 * table and act on single events. The late frame drives the look with the right button, giving way
 * to the look pad while it is dragged. Disabling the component releases whatever is still held.
 */
#include "game/weapons/DesktopInput.h"

#include "game/level/GameplayController.h"
#include "game/weapons/InputControl.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/shooter/SmoothMouseLook.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchPad.h"
#include "platform/ui/UiSystem.h"

namespace game {

namespace {

constexpr int kLeftMouse = 0;
constexpr int kRightMouse = 1;

using Action = DesktopInput::Action;

// A key and, where there is one, a second key for the same action.
struct KeyBinding {
    Action action;
    const char* key;
    const char* alternate;
};

// One row per action: readActions assigns each row's result, so a second row for the same action
// would overwrite the first. Fire has no row because it comes from the mouse.
constexpr KeyBinding kKeys[] = {
    {Action::Left, "a", "left"},      {Action::Right, "d", "right"},
    {Action::Forward, "w", "up"},     {Action::Back, "s", "down"},
    {Action::Jump, "space", nullptr}, {Action::Grenade, "g", nullptr},
    {Action::Switch, "q", nullptr},   {Action::PickUp, "e", nullptr},
};

bool keyHeld(const rf::InputSystem& in, const KeyBinding& binding) {
    return in.isKeyHeld(binding.key) || (binding.alternate && in.isKeyHeld(binding.alternate));
}

size_t indexOf(Action action) {
    // The value doubles as an index into held_ and is cast back to an Action when sent, so the
    // enum must run from 0 without gaps, below kActionCount.
    return static_cast<size_t>(action);
}

// The touch controls' path for each action: the direction buttons' flags, or the operation
// the on-screen button calls with true on press and false on release.
void send(InputControl& control, Action action, bool down) {
    switch (action) {
        case Action::Left:
            control.leftHold = down;
            break;
        case Action::Right:
            control.rightHold = down;
            break;
        case Action::Forward:
            control.forwardHold = down;
            break;
        case Action::Back:
            control.backHold = down;
            break;
        case Action::Fire:
            control.Fire_UI(down);
            break;
        case Action::Jump:
            control.Jump_UI(down);
            break;
        case Action::Grenade:
            control.ThrowGrenades(down);
            break;
        case Action::Switch:
            control.SwitchWeapon(down);
            break;
        case Action::PickUp:
            control.PickWeapon(down);
            break;
    }
}

}  // namespace

InputControl* DesktopInput::target() {
    // Once the fallback below has stored the object's own control, later frames end here. If that
    // control goes away, the search runs again.
    if (InputControl* found = world().get(input)) return found;
    if (InputControl* own = object().get<InputControl>()) {
        input = world().refTo(*own);
        return own;
    }
    if (!reportedInput_) {
        reportedInput_ = true;
        log().error("DesktopInput on \"" + object().path() +
                    "\": input is not set and its object has no InputControl; the keyboard "
                    "and mouse do nothing");
    }
    return nullptr;
}

void DesktopInput::onFirstFrame() {
    // The result is dropped; the call is made to store the handle or log that there is no control.
    target();
}

void DesktopInput::onFrame() {
    InputControl* control = target();
    if (!control) return;
    rf::InputSystem& in = world().service<rf::InputSystem>();
    readActions(in, *control);
    readZoom(in, *control);
    readPause(in);
}

void DesktopInput::readActions(rf::InputSystem& in, InputControl& control) {
    std::array<bool, kActionCount> wanted{};
    for (const KeyBinding& binding : kKeys) wanted[indexOf(binding.action)] = keyHeld(in, binding);
    if (!movementAllowed(control)) {
        // Cleared, not skipped: a direction held when walking is switched off then differs from
        // held_ and goes out as a release, so the player does not walk on.
        for (Action a : {Action::Left, Action::Right, Action::Forward, Action::Back})
            wanted[indexOf(a)] = false;
    }

    // Decided at the press and kept until the button is up: a drag from open screen onto a control
    // keeps firing, and a press that began on a control does not fire when dragged off it.
    if (in.wasMousePressed(kLeftMouse)) mouseFire_ = fireAllowedAt(in);
    if (!in.isMouseHeld(kLeftMouse)) mouseFire_ = false;
    wanted[indexOf(Action::Fire)] = mouseFire_;

    // One notch is one switch: a press flag needs a frame let go before it can act again.
    const bool notch = in.mouseWheel() != 0.0f && !wheelLastFrame_;
    // Stores the notch, not the raw wheel, so a wheel turning on every frame gives true, false,
    // true: press, release, press.
    wheelLastFrame_ = notch;
    wanted[indexOf(Action::Switch)] = wanted[indexOf(Action::Switch)] || notch;

    for (size_t i = 0; i < kActionCount; ++i) {
        if (wanted[i] == held_[i]) continue;
        held_[i] = wanted[i];
        send(control, static_cast<Action>(i), wanted[i]);
    }
}

// Where the level switches the joystick off (a sniper's perch), the keys do not walk either.
bool DesktopInput::movementAllowed(InputControl& control) {
    const rf::TouchJoystick* stick = world().get(control.Joystick);
    // A control with no joystick set leaves walking allowed.
    return !stick || (stick->isActiveAndEnabled() && stick->isActivated());
}

// A press on a control is the control's; the look pad is only an area of open screen.
bool DesktopInput::fireAllowedAt(rf::InputSystem& in) {
    return !rf::isControlAt(world().service<rf::UiSystem>(), in.mousePosition(),
                            world().get(lookPad));
}

// The sights toggle once per tap, like the on-screen zoom button.
void DesktopInput::readZoom(rf::InputSystem& in, InputControl& control) {
    if (in.wasKeyPressed("z")) control.Zoom_UI(true);
    if (in.wasMousePressed(kRightMouse)) {
        // Unscaled time keeps the tap limit in real seconds: at a time scale of 0.25, a
        // half-second hold would otherwise measure 0.125.
        rightDownAt_ = time().unscaledTime();
        rightTravel_ = 0.0f;
    }
    // Adds up the path, not the distance from the start: 10 pixels out and 10 back count as 20, so
    // looking around and returning is not taken for a tap. The release frame's movement counts
    // too.
    if (in.isMouseHeld(kRightMouse) || in.wasMouseReleased(kRightMouse))
        rightTravel_ += rf::length(in.mouseDelta());
    if (!in.wasMouseReleased(kRightMouse)) return;
    const double heldFor = time().unscaledTime() - rightDownAt_;
    if (heldFor <= static_cast<double>(zoomTapSeconds) && rightTravel_ <= zoomTapPixels)
        control.Zoom_UI(true);
}

void DesktopInput::readPause(const rf::InputSystem& in) {
    if (!in.wasKeyPressed("escape")) return;
    GameplayController* pauser = world().get(controller);
    // The scene is searched only while the handle is empty or its controller is gone; a find is
    // kept for the next press.
    if (!pauser) {
        pauser = world().findFirst<GameplayController>();
        if (pauser) controller = world().refTo(*pauser);
    }
    if (pauser) {
        pauser->GamePause();
        return;
    }
    if (reportedController_) return;
    reportedController_ = true;
    log().error("DesktopInput on \"" + object().path() +
                "\": no GameplayController in the scene; Escape cannot pause");
}

void DesktopInput::onLateFrame() {
    rf::SmoothMouseLook* view = world().get(look);
    if (!view) return;
    if (rf::TouchPad* pad = world().get(lookPad);
        pad && pad->isActiveAndEnabled() && pad->isDragging()) {
        // Cleared without releaseLook, which would turn aiming off and zero the pointer while the
        // pad is using them.
        mouseLooking = false;  // the pad's bridge has the look
        return;
    }
    const rf::InputSystem& in = world().service<rf::InputSystem>();
    if (!in.isMouseHeld(kRightMouse)) {
        // Runs once, when the button comes up after a mouse look; on other idle frames the view is
        // left alone.
        if (mouseLooking) releaseLook(*view);
        return;
    }
    mouseLooking = true;
    view->allowAiming(true);
    view->setPointer(in.mouseDelta() * mouseSensitivity);
}

void DesktopInput::releaseLook(rf::SmoothMouseLook& view) {
    mouseLooking = false;
    view.allowAiming(false);
    view.setPointer({});
}

// Nothing stays held down behind a switched-off input: a key let go meanwhile is never seen.
void DesktopInput::onDisable() {
    // Reads the handle directly, as target() could search again or log an error during shutdown.
    if (InputControl* control = world().get(input)) {
        for (size_t i = 0; i < kActionCount; ++i) {
            if (held_[i]) send(*control, static_cast<Action>(i), false);
        }
    }
    // With the table empty, a key still down when the component is enabled again counts as a new
    // press. Fire needs a fresh click, since mouseFire_ is set only at a press.
    held_.fill(false);
    mouseFire_ = false;
    wheelLastFrame_ = false;
    if (rf::SmoothMouseLook* view = world().get(look); view && mouseLooking) releaseLook(*view);
    mouseLooking = false;
}

void DesktopInput::describe(rf::TypeBuilder<DesktopInput>& t) {
    using D = DesktopInput;
    t.field("input", &D::input)
        .field("look", &D::look)
        .field("lookPad", &D::lookPad)
        .field("controller", &D::controller)
        .field("mouseSensitivity", &D::mouseSensitivity)
        .field("zoomTapSeconds", &D::zoomTapSeconds)
        .field("zoomTapPixels", &D::zoomTapPixels)
        .state("mouseLooking", &D::mouseLooking);
}

}  // namespace game
