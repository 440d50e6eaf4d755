#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/touch/TouchControl.h"
#include "platform/ui/UiListener.h"

namespace rf {

// A hold button (fire, jump, aim): pressed while the finger that went down on it stays down,
// so several can be held at once by different fingers. A press runs `onPress`, then the
// press listeners added by code; the release runs `onRelease`, then the release listeners.
// A press is released exactly once: when its finger lifts or is cancelled, or when the button
// stops taking touches while held (disabled, deactivated, made not interactable, its layout
// put into editing). While pressed, the Image on its object is tinted `pressedColor`.
class TouchButton : public TouchControl {
public:
    std::vector<UiListener> onPress;
    std::vector<UiListener> onRelease;
    bool interactable = true;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};

    bool pressed = false;    // state
    int32_t pressCount = 0;  // state: presses so far

    static void describe(TypeBuilder<TouchButton>& t);

    bool isPressed() const { return pressed; }
    int32_t addPressListener(std::function<void()> listener) {
        return pressListeners_.add(std::move(listener));
    }
    int32_t addReleaseListener(std::function<void()> listener) {
        return releaseListeners_.add(std::move(listener));
    }
    bool removePressListener(int32_t id) { return pressListeners_.remove(id); }
    bool removeReleaseListener(int32_t id) { return releaseListeners_.remove(id); }

protected:
    bool takesTouches() const override { return interactable; }
    void press(const PointerEvent& event) override;
    void lift(const PointerEvent& event) override;
    void release() override;
    void follow() override;
    void present() override;

private:
    void notify(const char* event, const std::vector<UiListener>& scene, ListenerList<>& code);
    void tint();

    ListenerList<> pressListeners_;
    ListenerList<> releaseListeners_;
    int32_t finger_ = 0;
};

}  // namespace rf
