#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// Spins a helicopter's rotors: the main one about its own z axis, the tail one about its own x
// axis, by a fixed number of degrees every frame (not every second: the spin rate follows the
// frame rate, as the intro was tuned for).
class HelicopterWingsRotation : public rf::Component {
public:
    rf::ObjectRef HeliCopterWing1;
    rf::ObjectRef HeliCopterWing2;
    int32_t yAxisSpeed = 100;  // degrees per frame
    int32_t xAxisSpeed = 100;  // degrees per frame

    void onFrame();

    static void describe(rf::TypeBuilder<HelicopterWingsRotation>& t);
};

}  // namespace game
