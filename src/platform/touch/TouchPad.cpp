/*
 * Turns the drag of one finger into look axes. A press claims the finger, follow() rewrites both
 * axes from its travel, and lift, cancellation or release gives it up.
 */
#include "platform/touch/TouchPad.h"

#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"

namespace rf {

void TouchPad::describe(TypeBuilder<TouchPad>& t) {
    t.base<TouchControl>()
        .field("sensitivity", &TouchPad::sensitivity)
        .state("horizontalValue", &TouchPad::horizontalValue)
        .state("verticalValue", &TouchPad::verticalValue)
        .state("dragging", &TouchPad::dragging);
}

void TouchPad::press(const PointerEvent& event) {
    // A second finger is ignored while one is held, so the axes follow a single finger.
    if (dragging) return;
    finger_ = event.pointerId;
    dragging = true;
}

void TouchPad::lift(const PointerEvent& event) {
    if (dragging && event.pointerId == finger_) dragging = false;
}

void TouchPad::release() {
    dragging = false;
    horizontalValue = 0.0f;
    verticalValue = 0.0f;
}

void TouchPad::follow() {
    // Cleared first, so that each early return below leaves both axes at zero.
    horizontalValue = 0.0f;
    verticalValue = 0.0f;
    if (!dragging) return;
    const Touch* touch = touchOf(finger_);
    if (!touch || touch->phase == TouchPhase::Cancelled) {
        dragging = false;
        return;
    }
    // The last stretch before the finger lifts still counts.
    const Vec2 look = touch->delta * (sensitivity / pixelsPerMillimetre());
    // With sensitivity 2 and 10 pixels per millimetre, a 30 pixel move gives 6.
    horizontalValue = look.x;
    verticalValue = look.y;
    if (touch->phase == TouchPhase::Ended) dragging = false;
}

bool isControlAt(UiSystem& ui, Vec2 point, const TouchPad* lookPad) {
    const Object* hit = ui.hitTest(point);
    return hit && !(lookPad && hit == &lookPad->object());
}

}  // namespace rf
