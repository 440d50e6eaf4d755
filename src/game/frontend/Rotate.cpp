/*
 * Turns a stored angle rather than one read back each frame, so rotation set by other code gets
 * overwritten.
 */
#include "game/frontend/Rotate.h"

#include "platform/core/World.h"

namespace game {

void Rotate::onFirstFrame() {
    angle = object().eulerAngles();
}

void Rotate::onFrame() {
    angle.y += kDegreesPerSecond * time().deltaTime();
    object().setEulerAngles(angle);
}

void Rotate::describe(rf::TypeBuilder<Rotate>& t) {
    t.state("angle", &Rotate::angle);
}

}  // namespace game
