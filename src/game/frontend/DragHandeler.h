#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class SmoothMouseLook;
class TouchPad;
}  // namespace rf

namespace game {

// Feeds an on-screen touch pad into the player's look: the view turns only while the pad is
// dragged, and lets go (aiming off, no pointer) the frame the finger lifts. While the pad is
// switched off nothing is sent, so the look keeps the last values it was given.
class DragHandeler : public rf::Component {
public:
    rf::Ref<rf::TouchPad> touchPad;
    rf::Ref<rf::SmoothMouseLook> MouseLook;
    rf::Vec2 PointerPosition;

    void onFrame();

    static void describe(rf::TypeBuilder<DragHandeler>& t);

private:
    bool reportedPad_ = false;
};

}  // namespace game
