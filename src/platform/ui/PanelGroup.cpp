/*
 * Binds the group's four public settings to their names in the type description; no other logic is
 * here.
 */
#include "platform/ui/PanelGroup.h"

namespace rf {

void PanelGroup::describe(TypeBuilder<PanelGroup>& t) {
    t.field("alpha", &PanelGroup::alpha)
        .field("interactable", &PanelGroup::interactable)
        .field("blocksTouches", &PanelGroup::blocksTouches)
        .field("ignoreParentGroups", &PanelGroup::ignoreParentGroups);
}

}  // namespace rf
