/*
 * Keeps the pressed state of a control and turns it, with the interactable state, into a tint on
 * the target image. Pointer events apply the tint at once, and onLateFrame applies it again, which
 * picks up changes to flags, colours or panel groups.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace rf {

void Selectable::describe(TypeBuilder<Selectable>& t) {
    t.field("interactable", &Selectable::interactable)
        .field("targetImage", &Selectable::targetImage)
        .field("normalColor", &Selectable::normalColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .state("pressed", &Selectable::pressed_);
}

// Resets the tint too, or the image would keep its pressed or disabled look while nothing updates
// it.
void Selectable::onDisable() {
    pressed_ = false;
    if (Image* image = target()) image->setTransitionTint({});
}

bool Selectable::isInteractable() const {
    if (!interactable) return false;
    const UiSystem* ui = world().findService<UiSystem>();
    // Without a UI system the control's own flag decides alone.
    return !ui || ui->groupsAllowInteraction(object());
}

void Selectable::onPointerDown(const PointerEvent& event) {
    (void)event;
    pressed_ = true;
    applyTint();
}

void Selectable::onPointerUp(const PointerEvent& event) {
    (void)event;
    pressed_ = false;
    applyTint();
}

Image* Selectable::target() const {
    // A named image that cannot be found does not fall back to the object's own.
    if (!targetImage.empty()) return world().get(targetImage);
    return object().get<Image>();
}

void Selectable::applyTint() {
    Image* image = target();
    if (!image) return;
    // Disabled wins over pressed.
    if (!isInteractable()) {
        image->setTransitionTint(disabledColor);
    } else {
        image->setTransitionTint(pressed_ ? pressedColor : normalColor);
    }
}

}  // namespace rf
