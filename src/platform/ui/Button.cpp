/*
 * Sends pointer clicks and the "press" operation down one path, so the same active and
 * interactable checks guard both.
 */
#include "platform/ui/Button.h"

namespace rf {

void Button::describe(TypeBuilder<Button>& t) {
    t.base<Selectable>().field("onClick", &Button::onClick).op("press", &Button::press);
}

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    callSceneListeners(*this, "onClick", onClick);
    listeners_.call();
}

void Button::onPointerClick(const PointerEvent& event) {
    (void)event;
    press();
}

}  // namespace rf
