#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/UiListener.h"

namespace rf {

// Calls its listeners when tapped while interactable: first the scene-bound ones, in order,
// then those added by code.
class Button : public Selectable {
public:
    std::vector<UiListener> onClick;

    static void describe(TypeBuilder<Button>& t);

    int32_t addListener(std::function<void()> listener) {
        return listeners_.add(std::move(listener));
    }
    bool removeListener(int32_t id) { return listeners_.remove(id); }
    // Removes every listener added by code; those bound in the scene stay. Returns how many
    // went.
    size_t removeAllListeners() { return listeners_.clear(); }
    // Runs the click as a tap would (and does nothing when not interactable).
    void press();

    void onPointerClick(const PointerEvent& event) override;

private:
    ListenerList<> listeners_;
};

}  // namespace rf
