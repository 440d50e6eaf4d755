/*
 * Turns one finger's touch into a press and a release, each announced to the scene's listeners
 * first and to those added by code second. press records the finger's id, and from then on lift,
 * follow and the base class all end the hold through release. That acts only while pressed is
 * true, so these paths may overlap without a second announcement.
 */
#include "platform/touch/TouchButton.h"

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace rf {

void TouchButton::describe(TypeBuilder<TouchButton>& t) {
    t.base<TouchControl>()
        .field("onPress", &TouchButton::onPress)
        .field("onRelease", &TouchButton::onRelease)
        .field("interactable", &TouchButton::interactable)
        .field("pressedColor", &TouchButton::pressedColor)
        .state("pressed", &TouchButton::pressed)
        .state("pressCount", &TouchButton::pressCount);
}

void TouchButton::press(const PointerEvent& event) {
    if (pressed || !interactable) return;
    finger_ = event.pointerId;
    pressed = true;
    ++pressCount;
    tint();
    notify("onPress", onPress, pressListeners_);
}

void TouchButton::lift(const PointerEvent& event) {
    // Other fingers leave the hold alone: with finger_ at 3, an up event for 5 does nothing.
    if (pressed && event.pointerId == finger_) release();
}

void TouchButton::release() {
    if (!pressed) return;
    // Cleared before the listeners run: one that disables this button must not release it
    // a second time.
    pressed = false;
    tint();
    notify("onRelease", onRelease, releaseListeners_);
}

void TouchButton::follow() {
    if (!pressed) return;
    const UiSystem* u = ui();
    // Without a UI system no group can block the button, so interactable alone decides.
    const bool usable = interactable && (!u || u->groupsAllowInteraction(object()));
    const Touch* touch = touchOf(finger_);
    if (!usable || !touch || isOver(*touch)) release();
}

void TouchButton::present() {
    // Setting the tint again each late frame picks up a pressedColor changed during a hold.
    tint();
}

void TouchButton::tint() {
    if (destroying() || object().destroying()) return;
    if (Image* image = object().get<Image>())
        image->setTransitionTint(pressed ? pressedColor : Color{});
}

void TouchButton::notify(const char* event, const std::vector<UiListener>& scene,
                         ListenerList<>& code) {
    if (!destroying() && !object().destroying()) {
        callSceneListeners(*this, event, scene);
    } else {
        // Torn down with its scene: targets that went first are no fault of the scene.
        std::vector<UiListener> live;
        for (const UiListener& l : scene) {
            const Object* target = world().get(l.target);
            if (target && !target->destroying()) live.push_back(l);
        }
        callSceneListeners(*this, event, live);
    }
    // Code listeners run during teardown too, and are not filtered by target.
    code.call();
}

}  // namespace rf
