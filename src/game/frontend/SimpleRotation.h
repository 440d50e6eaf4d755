#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// Turns its object about its own up axis; a positive speed decreases the angle about up.
class SimpleRotation : public rf::Component {
public:
    float speed = 0.0f;  // degrees per second

    void onFrame();

    static void describe(rf::TypeBuilder<SimpleRotation>& t);
};

}  // namespace game
