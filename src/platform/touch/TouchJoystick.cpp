/*
 * Turns a finger's offset from an origin into two axis values and draws the knob and base from
 * them. press fixes the origin, follow aims again from the finger's current position, and release
 * zeroes the axes but leaves knobAt_ alone so that present can glide the knob home. Positions are
 * screen pixels, except baseRest_, which is an anchoredPosition in canvas units. start has to
 * record it before present may move the base, which started_ guards.
 */
#include "platform/touch/TouchJoystick.h"

#include <utility>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace rf {
namespace {

Vec2 stepTowards(Vec2 from, Vec2 to, float maxStep) {
    const Vec2 gap = to - from;
    const float size = length(gap);
    // Returning the target itself prevents overshoot: from 0 to 10 in steps of 4 gives 4, 8, then
    // 10. The zero test keeps the division below valid even for a negative step.
    if (size <= maxStep || size == 0.0f) return to;
    return from + gap * (maxStep / size);
}

}  // namespace

void TouchJoystick::describe(TypeBuilder<TouchJoystick>& t) {
    t.base<TouchControl>()
        .field("radiusMm", &TouchJoystick::radiusMm)
        .field("floating", &TouchJoystick::floating)
        .field("activated", &TouchJoystick::activated)
        .field("returnSpeed", &TouchJoystick::returnSpeed)
        .field("knob", &TouchJoystick::knob)
        .field("base", &TouchJoystick::base)
        .field("knobSizeMm", &TouchJoystick::knobSizeMm)
        .field("baseSizeMm", &TouchJoystick::baseSizeMm)
        .state("horizontalValue", &TouchJoystick::horizontalValue)
        .state("verticalValue", &TouchJoystick::verticalValue)
        .state("held", &TouchJoystick::held)
        .op("setActivated", &TouchJoystick::setActivated);
}

void TouchJoystick::setActivated(bool on) {
    activated = on;
    if (!on) release();
    // Activating a disabled component keeps its parts hidden; switchedOn shows them later.
    show(on && isActiveAndEnabled());
}

float TouchJoystick::radiusPixels() const {
    const float r = radiusMm * pixelsPerMillimetre() * layoutScale();
    // The floor keeps aimAt from dividing by zero when radiusMm is 0.
    return r > 1e-3f ? r : 1e-3f;
}

void TouchJoystick::start() {
    if (const Widget* b = widgetOf(base)) baseRest_ = b->anchoredPosition;
    started_ = true;
}

void TouchJoystick::press(const PointerEvent& event) {
    if (held || !activated) return;
    Vec2 rest;
    // With no rect to measure there is no origin, so the press is dropped before any state
    // changes.
    if (!restOrigin(&rest)) return;
    finger_ = event.pointerId;
    held = true;
    origin_ = floating ? event.position : rest;
    aimAt(event.position);
}

void TouchJoystick::lift(const PointerEvent& event) {
    if (held && event.pointerId == finger_) release();
}

void TouchJoystick::release() {
    held = false;
    horizontalValue = 0.0f;
    verticalValue = 0.0f;
}

void TouchJoystick::follow() {
    if (!held) return;
    const Touch* touch = touchOf(finger_);
    if (!activated || !touch || isOver(*touch)) {
        release();
        return;
    }
    aimAt(touch->position);
}

void TouchJoystick::aimAt(Vec2 position) {
    Vec2 v = (position - origin_) / radiusPixels();
    // With a radius of 100 pixels, an offset of (300, 400) gives (3, 4), whose length of 5 is cut
    // to 1 as (0.6, 0.8). The direction is kept, and shorter offsets stay proportional.
    if (lengthSquared(v) > 1.0f) v = normalize(v);
    horizontalValue = v.x;
    verticalValue = v.y;
}

bool TouchJoystick::restOrigin(Vec2* out) const {
    const UiSystem* u = ui();
    if (!u) return false;
    UiRect rect;
    if (const Widget* b = widgetOf(base); b && u->rectOf(b->object(), &rect)) {
        // Where the base's centre is when it is home, wherever a floating press moved it.
        const Vec2 home = started_ ? baseRest_ : b->anchoredPosition;
        *out = rect.center() + (home - b->anchoredPosition) * u->scaleOf(b->object());
        return true;
    }
    if (!u->rectOf(object(), &rect)) return false;
    *out = rect.center();
    return true;
}

void TouchJoystick::present() {
    show(activated);
    Widget* b = widgetOf(base);
    if (b && started_) {
        if (floating && held) {
            centreAt(*b, origin_);
        } else {
            b->anchoredPosition = baseRest_;
        }
    }
    Vec2 rest;
    if (!restOrigin(&rest)) return;
    // The offset counts from the rest origin, so a floating press adds the way from there to its
    // own origin. With rest (100, 100), origin (300, 100), radius 50 and axes (1, 0) it is (250,
    // 0), which draws the knob at (350, 100).
    const Vec2 target =
        held ? origin_ - rest + Vec2{horizontalValue, verticalValue} * radiusPixels() : Vec2{};
    if (held || returnSpeed <= 0.0f) {
        knobAt_ = target;
    } else {
        // At 100 mm/s, 10 pixels per millimetre, scale 1 and a frame of 0.02 s the knob moves 20
        // pixels. Unscaled time keeps the glide independent of the game's time scale.
        const float step =
            returnSpeed * pixelsPerMillimetre() * layoutScale() * time().unscaledDeltaTime();
        knobAt_ = stepTowards(knobAt_, target, step);
    }
    if (Widget* k = widgetOf(knob)) centreAt(*k, rest + knobAt_);
}

void TouchJoystick::fitParts() {
    // A part swapped at run time starts over from its own scene size.
    for (auto [part, ref] : {std::pair{&knobPart_, knob}, std::pair{&basePart_, base}}) {
        if (part->object == ref) continue;
        *part = TouchPart();
        part->object = ref;
    }
    fit(basePart_, baseSizeMm);
    fit(knobPart_, knobSizeMm);
}

void TouchJoystick::switchedOn() {
    show(activated);
}

void TouchJoystick::switchedOff() {
    release();
    // When the object itself goes inactive or away, its knob and base go with it.
    if (!destroying() && !object().destroying() && object().activeInHierarchy()) show(false);
}

void TouchJoystick::show(bool visible) {
    // present asks on every late frame; setActive runs only when the wanted state changes.
    if (shown_ == visible) return;
    shown_ = visible;
    for (ObjectRef part : {knob, base}) {
        if (Object* o = world().get(part); o && !o->destroying()) o->setActive(visible);
    }
}

}  // namespace rf
