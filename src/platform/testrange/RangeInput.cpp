/*
 * Turns keys, mouse and touch controls into one set of input fields, rewritten every frame. Touch
 * buttons call operations that store their state in holds; onFrame then reads movement, buttons
 * and look in turn, merging those holds with the keys. The sights are the exception: a latch that
 * both the Zoom operation and a key flip, copied to the output each frame. The pick-up prompt runs
 * the other way, from the player body's hook to the screen.
 */
#include "platform/testrange/RangeInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/shooter/PlayerBody.h"
#include "platform/shooter/SmoothMouseLook.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchPad.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace rf {

namespace {

constexpr int kLeftMouse = 0;
constexpr int kRightMouse = 1;

// Opposite keys cancel to 0, and two keys for the same direction count once: "a" with "left" gives
// -1, not -2.
float axis(const InputSystem& in, const char* negative, const char* negativeAlt,
           const char* positive, const char* positiveAlt) {
    float value = 0.0f;
    if (in.isKeyHeld(negative) || in.isKeyHeld(negativeAlt)) value -= 1.0f;
    if (in.isKeyHeld(positive) || in.isKeyHeld(positiveAlt)) value += 1.0f;
    return value;
}

}  // namespace

// The release arrives with down false and is ignored; acting on it too would undo the toggle as
// the finger lifts.
void RangeInput::Zoom(bool down) {
    // One tap toggles the sights: a finger cannot hold zoom and fire and look at once.
    if (down) zoomToggled_ = !zoomToggled_;
}

void RangeInput::onFirstFrame() {
    if (PlayerBody* body = object().get<PlayerBody>()) {
        // The hook outlives nothing it names: it looks this input up again at every call.
        body->hooks.pickUpPrompt = [w = &world(), self = world().refTo(*this)](
                                       bool canShow, const std::string& item) {
            if (RangeInput* input = w->get(self)) input->showPrompt(canShow, item);
        };
    }
    // Starts with the prompt hidden, whatever state the scene left the text and button in.
    showPrompt(false, {});
}

void RangeInput::showPrompt(bool canShow, const std::string& item) {
    if (Text* text = world().get(promptText)) text->text = canShow ? "Pick up " + item : "";
    // The button is touched only when its state differs, so repeated calls with the same canShow
    // do not set it again.
    if (Object* button = world().get(pickUpButton); button && button->activeSelf() != canShow)
        button->setActive(canShow);
}

void RangeInput::onFrame() {
    readMovement();
    readButtons();
    readLook();
}

void RangeInput::readMovement() {
    const InputSystem& in = world().service<InputSystem>();
    Vec2 keys{axis(in, "a", "left", "d", "right"), axis(in, "s", "down", "w", "up")};
    Vec2 stick;
    // The joystick's getters sync it first, so this is the current frame's finger even if the
    // joystick's own onFrame has not run yet. With the default dead zone of 0.15, a raw length of
    // 0.575 becomes (0.575 - 0.15) / 0.85 = 0.5.
    if (TouchJoystick* j = world().get(joystick)) stick = {j->horizontal(), j->vertical()};
    // A radial dead zone, rescaled so that movement starts from nothing at its edge.
    const float len = length(stick);
    // At rest with no dead zone the length is 0 too: nothing to rescale.
    stick = len <= std::max(deadzone, 0.0f) ? Vec2{}
                                            : stick * ((len - deadzone) / (1.0f - deadzone) / len);
    Vec2 move = keys + stick;
    // Only vectors longer than 1 are shortened: W with D gives (1, 1), length about 1.41, and
    // becomes about (0.71, 0.71). Shorter ones keep their length, so a half-pushed stick still
    // gives half movement.
    if (const float l = length(move); l > 1.0f) move = move * (1.0f / l);
    moveX = move.x;
    moveY = move.y;
    // This tests the rescaled stick, not the raw one: with the defaults, a straight push must
    // reach 0.15 + 0.8 * 0.85 = 0.83. The forward keys do not count towards it.
    sprintHold = in.isKeyHeld("left shift") || stick.y >= sprintPush;
}

void RangeInput::readButtons() {
    InputSystem& in = world().service<InputSystem>();
    const bool mouseOnUi =
        isControlAt(world().service<UiSystem>(), in.mousePosition(), world().get(lookPad));
    // take() stands first in these conditions so that it runs every frame; behind a held key,
    // short-circuiting would skip it.
    fireHold = touchFire_.take() || (in.isMouseHeld(kLeftMouse) && !mouseOnUi);
    // The press fields filled from held keys stay true for as long as the key is down, not just
    // for the first frame.
    firePress = fireHold;
    jumpPress = touchJump_.take() || in.isKeyHeld(jumpKey);
    crouchHold = touchCrouch_.take() || in.isKeyHeld("c");
    reloadPress = touchReload_.take() || in.isKeyHeld("r");
    usePress = touchUse_.take() || in.isKeyHeld("e");
    useHold = usePress;
    grenadeHold = touchGrenade_.take() || in.isKeyHeld("g");
    selectNextPress = touchNext_.take() || in.isKeyHeld("q") || in.mouseWheel() < 0.0f;
    selectPrevPress = in.mouseWheel() > 0.0f;
    dropPress = touchDrop_.take() || in.isKeyHeld("x");
    bulletTimePress = touchBulletTime_.take() || in.isKeyHeld(bulletTimeKey);
    // This needs the frame of the press, not the held state, which would flip the sights every
    // frame while the key is down.
    if (in.wasKeyPressed("z")) zoomToggled_ = !zoomToggled_;
    zoomHold = zoomToggled_;
    // The number row from the left picks the slots in order: 1 the first (slot 0), 0 the tenth.
    static constexpr const char* kSlotKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    // Entry i here is driven by entry i of kSlotKeys, so both arrays must keep the same order and
    // the length the loop assumes.
    bool* slots[] = {&selectWeap0Press, &selectWeap1Press, &selectWeap2Press, &selectWeap3Press,
                     &selectWeap4Press, &selectWeap5Press, &selectWeap6Press, &selectWeap7Press,
                     &selectWeap8Press, &selectWeap9Press};
    for (int i = 0; i < 10; ++i) *slots[i] = in.isKeyHeld(kSlotKeys[i]);
}

void RangeInput::readLook() {
    SmoothMouseLook* l = world().get(look);
    if (!l) return;
    const InputSystem& in = world().service<InputSystem>();
    TouchPad* pad = world().get(lookPad);
    // A drag on the pad wins over the mouse: while it lasts, the right button is not consulted.
    if (pad && pad->isActiveAndEnabled() && pad->isDragging()) {
        l->OnUI = true;
        l->allowAiming(true);
        l->setPointer({pad->horizontal(), pad->vertical()});
    } else {
        l->OnUI = false;
        l->allowAiming(in.isMouseHeld(kRightMouse));
        // Replaces the pad's last offset with zero once the drag is over.
        l->setPointer({});
    }
}

void RangeInput::describe(TypeBuilder<RangeInput>& t) {
    t.base<InputState>()
        .field("joystick", &RangeInput::joystick)
        .field("lookPad", &RangeInput::lookPad)
        .field("look", &RangeInput::look)
        .field("promptText", &RangeInput::promptText)
        .field("pickUpButton", &RangeInput::pickUpButton)
        .field("deadzone", &RangeInput::deadzone)
        .field("sprintPush", &RangeInput::sprintPush)
        .field("jumpKey", &RangeInput::jumpKey)
        .field("bulletTimeKey", &RangeInput::bulletTimeKey)
        .op("Fire", &RangeInput::Fire)
        .op("Jump", &RangeInput::Jump)
        .op("Zoom", &RangeInput::Zoom)
        .op("Grenade", &RangeInput::Grenade)
        .op("NextWeapon", &RangeInput::NextWeapon)
        .op("Use", &RangeInput::Use)
        .op("Reload", &RangeInput::Reload)
        .op("Crouch", &RangeInput::Crouch)
        .op("Drop", &RangeInput::Drop)
        .op("BulletTime", &RangeInput::BulletTime);
}

}  // namespace rf
