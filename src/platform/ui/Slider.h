#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiListener.h"

namespace rf {

// A value from minValue to maxValue (rounded when wholeNumbers), set by touching or dragging
// along its rect from left to right. `fillRect` (a widget stretched from the left) and
// `handleRect` (a widget placed at the value) follow it. Listeners hear each actual change
// once, with the new value as the argument; a value written directly (by a script) is
// clamped and heard at the end of the frame.
class Slider : public Selectable, public DragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    ObjectRef fillRect;
    ObjectRef handleRect;
    std::vector<UiListener> onValueChanged;

    static void describe(TypeBuilder<Slider>& t);

    void onCreate();
    void onLateFrame();

    void setValue(float v);
    // Places the slider at a value it did not choose itself (a saved setting): constrained like
    // any value, heard by no listener.
    void restore(float v);
    float normalizedValue() const;
    // The value a given number would become: clamped to the range, rounded for whole numbers.
    float constrain(float v) const;
    int32_t addListener(std::function<void(float)> listener) {
        return listeners_.add(std::move(listener));
    }
    bool removeListener(int32_t id) { return listeners_.remove(id); }

    void onPointerDown(const PointerEvent& event) override;
    bool acceptsDrag() const override { return isInteractable(); }
    void onDrag(const PointerEvent& event) override;

private:
    void follow(const PointerEvent& event);
    void placeParts();

    float notified_ = 0.0f;
    ListenerList<float> listeners_;
};

}  // namespace rf
