#include "game/frontend/SimpleRotation.h"

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace game {

void SimpleRotation::onFrame() {
    rf::Object& o = object();
    // Multiplying on the right turns about the object's own axis, whatever its parent does.
    o.setLocalRotation(o.localRotation() *
                       rf::Quat::angleAxis(-speed * time().deltaTime(), {0, 1, 0}));
}

void SimpleRotation::describe(rf::TypeBuilder<SimpleRotation>& t) {
    t.field("speed", &SimpleRotation::speed);
}

}  // namespace game
