#include "game/frontend/Rotate1.h"

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace game {

void Rotate1::onFrame() {
    rf::Object& o = object();
    // Multiplying on the right turns about the object's own axis, whatever its parent does.
    o.setLocalRotation(o.localRotation() *
                       rf::Quat::angleAxis(-speed * time().deltaTime(), {0, 0, 1}));
}

void Rotate1::describe(rf::TypeBuilder<Rotate1>& t) {
    t.field("speed", &Rotate1::speed);
}

}  // namespace game
