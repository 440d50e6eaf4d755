/*
 * Loads one fixed scene as soon as its registered operation is called, without delay.
 */
#include "game/frontend/loding2.h"

#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace game {

void loding2::skip() {
    world().scenes().load(kScene);
}

void loding2::describe(rf::TypeBuilder<loding2>& t) {
    t.op("skip", &loding2::skip);
}

}  // namespace game
