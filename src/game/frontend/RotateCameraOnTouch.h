#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// Turns a showcase camera by dragging a finger sideways: a drag across the whole screen width
// is half a turn, and successive drags add up. Between drags the camera faces lookAtTarget.
class RotateCameraOnTouch : public rf::Component {
public:
    static constexpr float kDegreesPerScreenWidth = 180.0f;

    rf::Vec3 FirstPoint;      // screen position where the drag began (z = 0)
    rf::Vec3 SecondPoint;     // where the drag is now
    float xAngle = 0.0f;      // yaw, degrees
    float xAngleTemp = 0.0f;  // yaw when the drag began
    rf::ObjectRef lookAtTarget;

    void onFirstFrame();
    void onFrame();

    static void describe(rf::TypeBuilder<RotateCameraOnTouch>& t);
};

}  // namespace game
