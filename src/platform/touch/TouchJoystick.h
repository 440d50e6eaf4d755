#pragma once

#include <cstdint>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/touch/TouchControl.h"

namespace rf {

// An on-screen stick. Its widget is the touch zone; `knob` (a child image, centred on the
// origin at rest) follows the finger within `radiusMm` of the origin, and the axes are the
// knob's offset over that radius: -1..1 each, x right, y up (forward), the length at most 1.
//
// Fixed, the origin is the centre of `base` (of the zone without one). Floating, the origin
// is where the finger lands and the base jumps there, going home on release. On release the
// axes drop to 0 at once; the knob snaps home, or glides at `returnSpeed` mm/s when above 0.
//
// Switched off (activated false, or the component disabled) it ignores touches, hides the
// knob and the base and reads 0, 0.
class TouchJoystick : public TouchControl {
public:
    float radiusMm = 12.0f;
    bool floating = false;
    bool activated = true;
    float returnSpeed = 0.0f;
    ObjectRef knob;
    ObjectRef base;
    Vec2 knobSizeMm;  // 0 keeps the scene size
    Vec2 baseSizeMm;

    float horizontalValue = 0.0f;  // state
    float verticalValue = 0.0f;    // state
    bool held = false;             // state

    static void describe(TypeBuilder<TouchJoystick>& t);

    // These bring the stick up to this frame's finger first.
    float horizontal() {
        sync();
        return horizontalValue;
    }
    float vertical() {
        sync();
        return verticalValue;
    }
    Vec2 axes() {
        sync();
        return {horizontalValue, verticalValue};
    }
    bool isHeld() {
        sync();
        return held;
    }

    void setActivated(bool on);
    bool isActivated() const { return activated; }
    // The knob's travel in screen pixels (the layout scale included).
    float radiusPixels() const;

protected:
    bool takesTouches() const override { return activated; }
    void press(const PointerEvent& event) override;
    void lift(const PointerEvent& event) override;
    void release() override;
    void follow() override;
    void present() override;
    void fitParts() override;
    void start() override;
    void switchedOn() override;
    void switchedOff() override;

private:
    void aimAt(Vec2 position);
    bool restOrigin(Vec2* out) const;
    void show(bool visible);

    int32_t finger_ = 0;
    Vec2 origin_;  // screen pixels, while held
    Vec2 knobAt_;  // where the knob is drawn, pixels from the rest origin
    Vec2 baseRest_;
    TouchPart knobPart_;
    TouchPart basePart_;
    bool started_ = false;
    bool shown_ = true;
};

}  // namespace rf
