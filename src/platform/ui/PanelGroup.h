#pragma once

#include "platform/core/Component.h"

namespace rf {

// Fades and gates a whole subtree: alpha multiplies down the hierarchy; interactable false
// makes every control below refuse touches (they still block what lies behind them);
// blocksTouches false lets touches through the subtree's widgets to whatever is behind.
// ignoreParentGroups starts afresh from this group. A disabled group has no effect.
class PanelGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksTouches = true;
    bool ignoreParentGroups = false;

    static void describe(TypeBuilder<PanelGroup>& t);

    // Gone at once: invisible, and neither its controls nor its widgets take touches.
    void hide();
    // One frame of a fade in: the opacity moves `step` towards 1 and stops there; in the frame
    // after it arrives the group opens to touches and its controls. True from that frame on.
    bool fadeIn(float step);
    // Fully shown and open to touches.
    bool shown() const { return alpha == 1.0f && interactable && blocksTouches; }
};

}  // namespace rf
