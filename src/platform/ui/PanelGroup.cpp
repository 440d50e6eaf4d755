/*
 * Closes a panel group in one step and opens it again over several calls, working through its
 * public fields alone, so the caller keeps calling fadeIn until it returns true.
 */
#include "platform/ui/PanelGroup.h"

#include <algorithm>

namespace rf {

void PanelGroup::describe(TypeBuilder<PanelGroup>& t) {
    t.field("alpha", &PanelGroup::alpha)
        .field("interactable", &PanelGroup::interactable)
        .field("blocksTouches", &PanelGroup::blocksTouches)
        .field("ignoreParentGroups", &PanelGroup::ignoreParentGroups)
        .op("hide", &PanelGroup::hide);
}

void PanelGroup::hide() {
    alpha = 0.0f;
    interactable = false;
    blocksTouches = false;
}

bool PanelGroup::fadeIn(float step) {
    if (alpha != 1.0f) {
        // Towards 1 from either side, never past it (a scene may hold an opacity above 1).
        alpha = alpha < 1.0f ? std::min(1.0f, alpha + std::max(step, 0.0f))
                             : std::max(1.0f, alpha - std::max(step, 0.0f));
        // From 0 with a step of 0.4, three calls give 0.4, 0.8 and 1, and the fourth opens the
        // group.
        return false;
    }
    interactable = true;
    blocksTouches = true;
    return true;
}

}  // namespace rf
