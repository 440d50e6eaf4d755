#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// Spins its object about the world's vertical axis at 100 degrees a second, keeping whatever
// tilt it started with (pickups and menu props).
class Rotate : public rf::Component {
public:
    static constexpr float kDegreesPerSecond = 100.0f;

    rf::Vec3 angle;  // world Euler angles in degrees, taken from the object on its first frame

    void onFirstFrame();
    void onFrame();

    static void describe(rf::TypeBuilder<Rotate>& t);
};

}  // namespace game
