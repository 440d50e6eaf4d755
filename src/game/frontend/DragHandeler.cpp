/*
 * Each frame passes the pad's drag state and position to the look component. Both are reached
 * through handles resolved anew every time: a missing pad is logged, a missing look is skipped
 * silently.
 */
#include "game/frontend/DragHandeler.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/shooter/SmoothMouseLook.h"
#include "platform/touch/TouchPad.h"

namespace game {

void DragHandeler::onFrame() {
    rf::TouchPad* pad = world().get(touchPad);
    if (!pad) {
        // This branch is taken every frame while the pad is missing, so the flag keeps the log to
        // one error per component.
        if (!reportedPad_) {
            reportedPad_ = true;
            log().error(object().path() +
                        ": DragHandeler.touchPad is not set; the view cannot "
                        "be turned by touch");
        }
        return;
    }
    if (!pad->isActiveAndEnabled()) return;
    const bool dragging = pad->isDragging();
    // Zero when nothing is dragged, so the last drag's values do not keep feeding the look.
    PointerPosition = dragging ? rf::Vec2{pad->horizontal(), pad->vertical()} : rf::Vec2{};
    if (rf::SmoothMouseLook* look = world().get(MouseLook)) {
        look->allowAiming(dragging);
        look->setPointer(PointerPosition);
    }
}

void DragHandeler::describe(rf::TypeBuilder<DragHandeler>& t) {
    t.field("touchPad", &DragHandeler::touchPad);
    t.field("MouseLook", &DragHandeler::MouseLook);
    t.state("PointerPosition", &DragHandeler::PointerPosition);
}

}  // namespace game
