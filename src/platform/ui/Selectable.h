#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/UiEvents.h"

namespace rf {

class Image;

// What buttons, toggles and sliders share: whether they take touches, and the tint of their
// target image (the Image on their own object unless one is named) for normal, pressed and
// disabled. A control is interactable when its own flag and every panel group above it allow.
class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    Ref<Image> targetImage;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    static void describe(TypeBuilder<Selectable>& t);

    void onLateFrame() { applyTint(); }
    void onDisable();

    bool isInteractable() const;
    bool isPressed() const { return pressed_; }

    bool acceptsPointer() const override { return isInteractable(); }
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

protected:
    Image* target() const;
    void applyTint();

private:
    bool pressed_ = false;
};

}  // namespace rf
