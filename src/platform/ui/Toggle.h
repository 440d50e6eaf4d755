#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiListener.h"

namespace rf {

// A switch flipped by taps. `graphic` (a checkmark, say) is shown while on. Listeners hear
// every change, with the new state as the argument.
class Toggle : public Selectable {
public:
    bool isOn = false;
    ObjectRef graphic;
    std::vector<UiListener> onValueChanged;

    static void describe(TypeBuilder<Toggle>& t);

    void onCreate();
    void onLateFrame();

    void setIsOn(bool on);
    int32_t addListener(std::function<void(bool)> listener) {
        return listeners_.add(std::move(listener));
    }
    bool removeListener(int32_t id) { return listeners_.remove(id); }

    void onPointerClick(const PointerEvent& event) override;

private:
    void showGraphic();

    bool notified_ = false;
    ListenerList<bool> listeners_;
};

}  // namespace rf
