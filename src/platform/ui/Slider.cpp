/*
 * Turns touches and direct writes into a constrained value, and places the fill and handle to
 * match. Touches go through follow to setValue, and onLateFrame sends direct writes the same way.
 * setValue compares the result with notified_, the last value announced or silently restored, and
 * calls listeners only if they differ.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

namespace rf {

void Slider::describe(TypeBuilder<Slider>& t) {
    t.base<Selectable>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("setValue", &Slider::setValue);
}

void Slider::onCreate() {
    // The authored value is where the slider starts, not a change.
    value = constrain(value);
    notified_ = value;
    placeParts();
}

void Slider::onLateFrame() {
    // Direct writes to value, minValue or maxValue land here.
    if (value != notified_ || constrain(value) != value) setValue(value);
    // Runs even when the value is unchanged, since a new minValue or maxValue alone can shift
    // where it lies in the range.
    placeParts();
    applyTint();
}

float Slider::constrain(float v) const {
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    // NaN would pass through the clamp; infinities of either sign also become the low end.
    if (!std::isfinite(v)) v = low;
    v = std::clamp(v, low, high);
    if (wholeNumbers) {
        // In a range of 0.5 to 3.5 the whole numbers are 1 to 3, so 3.5 rounds to 4 and is brought
        // back to 3.
        const float first = std::ceil(low);
        const float last = std::floor(high);
        // A range holding no whole number keeps its low end.
        v = first <= last ? std::clamp(std::round(v), first, last) : low;
    }
    return v;
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 down to 0, the value 7.5
    // gives 0.25.
    if (maxValue == minValue) return 0.0f;
    return clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::setValue(float v) {
    value = constrain(v);
    if (value == notified_) return;
    // Recorded before the listeners run, so one that sets the same value again returns early
    // instead of looping.
    notified_ = value;
    placeParts();
    const Json argument = value;
    callSceneListeners(*this, "onValueChanged", onValueChanged, &argument);
    listeners_.call(value);
}

void Slider::restore(float v) {
    value = constrain(v);
    // Matching notified_ to the value keeps onLateFrame from announcing it later.
    notified_ = value;
    placeParts();
}

void Slider::onPointerDown(const PointerEvent& event) {
    Selectable::onPointerDown(event);
    follow(event);
}

void Slider::onDrag(const PointerEvent& event) {
    follow(event);
}

void Slider::follow(const PointerEvent& event) {
    if (!isInteractable()) return;
    UiRect rect;
    UiSystem* ui = world().findService<UiSystem>();
    if (!ui || !ui->rectOf(object(), &rect) || rect.width() <= 0.0f) return;
    // On a rect from 100 to 300, a touch at 150 gives 0.25; touches beyond either end count as
    // that end.
    const float t = clamp01((event.position.x - rect.min.x) / rect.width());
    setValue(lerp(minValue, maxValue, t));
}

// Writes only the horizontal anchors, as fractions of the parent's width, and skips a part that is
// unset or has no widget.
void Slider::placeParts() {
    const float t = normalizedValue();
    if (Object* o = world().get(fillRect)) {
        if (Widget* w = o->get<Widget>()) {
            w->anchorMin.x = 0.0f;
            w->anchorMax.x = t;
        }
    }
    if (Object* o = world().get(handleRect)) {
        if (Widget* w = o->get<Widget>()) {
            w->anchorMin.x = t;
            w->anchorMax.x = t;
        }
    }
}

}  // namespace rf
