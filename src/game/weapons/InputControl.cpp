#include "game/weapons/InputControl.h"

#include <cmath>
#include <string>

#include "game/progress/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/shooter/PlayerBody.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

constexpr float kSprintPush = 0.75f;  // the raw stick value, before the dead zone

float buttonAxis(bool negative, bool positive) {
    if (negative && !positive) return -1.0f;
    if (positive && !negative) return 1.0f;
    return 0.0f;
}

// The radial dead zone: nothing inside it, then the rest of the travel rescaled to 0..1 so the
// player can still creep. A stick at rest, or a dead zone of the whole travel, gives nothing
// rather than a division by zero.
rf::Vec2 outsideDeadZone(rf::Vec2 raw, float deadzone) {
    const float len = rf::length(raw);
    if (len <= 0.0f || len < deadzone || !(deadzone < 1.0f)) return {};
    return raw * ((len - deadzone) / (1.0f - deadzone) / len);
}

}  // namespace

void InputControl::Fire_UI(bool fire) {
    canFire = fire;
    fireButton_.set(fire);
}

void InputControl::Jump_UI(bool jump) {
    canJump = jump;
    jumpButton_.set(jump);
}

// Every call toggles, whatever the argument: a button that calls it on press and on release
// ends where it started, one that calls it once per tap toggles the sights per tap.
void InputControl::Zoom_UI(bool zoom) {
    canZoom = zoom;
    zoomHold = !zoomHold;
}

void InputControl::ThrowGrenades(bool value) {
    grenadeHold = value;
    grenadeButton_.set(value);
}

void InputControl::SwitchWeapon(bool value) {
    selectNextPress = value;
    switchButton_.set(value);
}

void InputControl::PickWeapon(bool value) {
    usePress = value;
    useHold = value;
    pickUpButton_.set(value);
}

void InputControl::ShowPickUpControls(bool canShow, const std::string& itemInfo) {
    if (rf::Text* text = world().get(ItemInfoTxt)) text->text = itemInfo;
    if (rf::Object* button = world().get(ItemPickUpObj); button && button->activeSelf() != canShow)
        button->setActive(canShow);
}

void InputControl::enableJoystick(bool enable) {
    rf::TouchJoystick* stick = world().get(Joystick);
    if (!stick) {
        log().error("InputControl on \"" + object().path() + "\": Joystick is not set");
        return;
    }
    stick->setActivated(enable);
    stick->setEnabled(enable);
}

// The game manager runs the period and checks the result when it ends.
void InputControl::allowSlomoEffetct(bool allow, float forTime) {
    GameManager* manager = GameManager::live(world());
    if (!manager) {
        log().error("InputControl on \"" + object().path() +
                    "\": allowSlomoEffetct needs a GameManager, which runs the slow motion");
        return;
    }
    manager->startSlowMotion(forTime, allow);
}

void InputControl::slowMotionStarted(bool endsByItself, float endsAt) {
    canSlowMotion = endsByItself;
    slowMotionTime = endsAt;
    bulletTimePress = true;
}

void InputControl::slowMotionEnded() {
    canSlowMotion = false;
    bulletTimePress = false;
}

float InputControl::AccelerateInput(float input) {
    return input * 0.25f * (std::fabs(input) * 4.0f) * time().smoothDeltaTime() * 60.0f;
}

void InputControl::onFirstFrame() {
    if (!(deadzone >= 0.0f && deadzone < 1.0f)) {
        log().error("InputControl on \"" + object().path() + "\": deadzone " +
                    std::to_string(deadzone) + " is outside 0 (inclusive) to 1 (exclusive)");
    }
    rf::PlayerBody* body = object().get<rf::PlayerBody>();
    if (!body) {
        log().error("InputControl on \"" + object().path() +
                    "\": no PlayerBody on this object; the player cannot fire");
        return;
    }
    FPSPlayerComponent = world().refTo(*body);
    // The hooks look this component up at every call, so they never outlive what they name.
    body->hooks.healthReported = [w = &world()](float remaining) {
        if (GameManager* manager = GameManager::live(*w)) manager->setPlayerHealth(remaining);
    };
    body->hooks.pickUpPrompt = [w = &world(), self = world().refTo(*this)](
                                   bool canShow, const std::string& item) {
        if (InputControl* input = w->get(self)) input->ShowPickUpControls(canShow, item);
    };
}

void InputControl::onFrame() {
    // A button tapped since the last step reads as down in this one, even if already let go.
    const bool fire = fireButton_.take();
    const bool jump = jumpButton_.take();
    grenadeHold = grenadeButton_.take();
    selectNextPress = switchButton_.take();
    usePress = useHold = pickUpButton_.take();
    rf::PlayerBody* body = world().get(FPSPlayerComponent);
    if (!body || body->restarting) {
        fireHold = false;
        return;
    }
    moveXButton = buttonAxis(leftHold, rightHold);
    moveYButton = buttonAxis(backHold, forwardHold);

    rf::Vec2 raw;
    if (rf::TouchJoystick* stick = world().get(Joystick))
        raw = {stick->horizontal(), stick->vertical()};
    moveInput = outsideDeadZone(raw, deadzone);
    sprintHold = raw.y >= kSprintPush || raw.y <= -kSprintPush;

    fireHold = fire;
    moveX = moveXButton + moveInput.x;
    moveY = moveYButton + moveInput.y;
    jumpPress = jump;
}

void InputControl::describe(rf::TypeBuilder<InputControl>& t) {
    using I = InputControl;
    t.base<rf::InputState>()
        .state("FPSPlayerComponent", &I::FPSPlayerComponent)
        .field("leftHold", &I::leftHold)
        .field("rightHold", &I::rightHold)
        .field("forwardHold", &I::forwardHold)
        .field("backHold", &I::backHold)
        .state("moveXButton", &I::moveXButton)
        .state("moveYButton", &I::moveYButton)
        .field("deadzone", &I::deadzone)
        .state("moveInput", &I::moveInput)
        .state("lookInput", &I::lookInput)
        .field("padDpadLeftHold", &I::padDpadLeftHold)
        .field("padDpadRightHold", &I::padDpadRightHold)
        .field("padDpadUpHold", &I::padDpadUpHold)
        .field("padDpadDownHold", &I::padDpadDownHold)
        .field("padDpadLeftPress", &I::padDpadLeftPress)
        .field("padDpadRightPress", &I::padDpadRightPress)
        .field("padDpadUpPress", &I::padDpadUpPress)
        .field("padDpadDownPress", &I::padDpadDownPress)
        .field("pdpLstate", &I::pdpLstate)
        .field("pdpRstate", &I::pdpRstate)
        .field("pdpUstate", &I::pdpUstate)
        .field("pdpDstate", &I::pdpDstate)
        .field("Joystick", &I::Joystick)
        .state("canSlowMotion", &I::canSlowMotion)
        .state("slowMotionTime", &I::slowMotionTime)
        .state("canFire", &I::canFire)
        .state("canJump", &I::canJump)
        .state("canZoom", &I::canZoom)
        .field("ItemPickUpObj", &I::ItemPickUpObj)
        .field("ItemInfoTxt", &I::ItemInfoTxt)
        .op("Fire_UI", &I::Fire_UI)
        .op("Jump_UI", &I::Jump_UI)
        .op("Zoom_UI", &I::Zoom_UI)
        .op("ThrowGrenades", &I::ThrowGrenades)
        .op("SwitchWeapon", &I::SwitchWeapon)
        .op("PickWeapon", &I::PickWeapon)
        .op("ShowPickUpControls", &I::ShowPickUpControls)
        .op("enableJoystick", &I::enableJoystick)
        .op("allowSlomoEffetct", &I::allowSlomoEffetct)
        .op("AccelerateInput", &I::AccelerateInput);
}

}  // namespace game
