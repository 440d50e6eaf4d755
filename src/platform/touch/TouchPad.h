#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/touch/TouchControl.h"

namespace rf {

// A look area. While the finger that went down on it drags, the axes are that frame's finger
// movement in millimetres times `sensitivity` (x right, y up), so one physical swipe turns the
// view alike on any screen; 0 in frames where the finger did not move.
//
// Disabled, it lets go of its finger and keeps its last values frozen: a reader checks that
// the pad is enabled before using them.
class TouchPad : public TouchControl {
public:
    float sensitivity = 1.0f;  // look units per millimetre

    float horizontalValue = 0.0f;  // state
    float verticalValue = 0.0f;    // state
    bool dragging = false;         // state: from the press to the release

    static void describe(TypeBuilder<TouchPad>& t);

    // These bring the pad up to this frame's finger first.
    float horizontal() {
        sync();
        return horizontalValue;
    }
    float vertical() {
        sync();
        return verticalValue;
    }
    Vec2 delta() {
        sync();
        return {horizontalValue, verticalValue};
    }
    bool isDragging() {
        sync();
        return dragging;
    }

protected:
    void press(const PointerEvent& event) override;
    void lift(const PointerEvent& event) override;
    void release() override;
    void follow() override;
    void switchedOff() override { dragging = false; }

private:
    int32_t finger_ = 0;
};

class UiSystem;

// Whether a mouse press at `point` lands on an on-screen control. A look pad is open screen, not
// a control, so desktop players fire with the mouse over it as anywhere else in the view.
bool isControlAt(UiSystem& ui, Vec2 point, const TouchPad* lookPad);

}  // namespace rf
