#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// Rolls its object about its own forward axis; a positive speed decreases the angle about
// forward, a negative one turns it the other way.
class Rotate1 : public rf::Component {
public:
    float speed = 0.0f;  // degrees per second

    void onFrame();

    static void describe(rf::TypeBuilder<Rotate1>& t);
};

}  // namespace game
