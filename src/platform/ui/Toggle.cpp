/*
 * Keeps a switch's state, its graphic and its listeners in step: taps and direct writes to isOn
 * both go through setIsOn, which compares with the last announced state.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/World.h"

namespace rf {

void Toggle::describe(TypeBuilder<Toggle>& t) {
    t.base<Selectable>()
        .field("isOn", &Toggle::isOn)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("setIsOn", &Toggle::setIsOn);
}

void Toggle::onCreate() {
    // The starting state counts as already announced, so creation calls no listener.
    notified_ = isOn;
    showGraphic();
}

void Toggle::onLateFrame() {
    // A script may have written isOn directly: it still counts as a change.
    if (isOn != notified_) setIsOn(isOn);
    showGraphic();
    applyTint();
}

void Toggle::setIsOn(bool on) {
    isOn = on;
    if (on == notified_) return;
    // Recorded before the listeners run, so one that sets the same state again stops at the check
    // above.
    notified_ = on;
    showGraphic();
    const Json value = on;
    callSceneListeners(*this, "onValueChanged", onValueChanged, &value);
    listeners_.call(on);
}

void Toggle::onPointerClick(const PointerEvent& event) {
    (void)event;
    if (isInteractable()) setIsOn(!isOn);
}

void Toggle::showGraphic() {
    Object* g = world().get(graphic);
    if (g && g->activeSelf() != isOn) world().setActive(*g, isOn);
}

}  // namespace rf
