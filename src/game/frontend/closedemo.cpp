/*
 * Passes a button press on to the device service as a request to quit.
 */
#include "game/frontend/closedemo.h"

#include "platform/core/World.h"
#include "platform/input/Device.h"

namespace game {

void closedemo::CloseDemo() {
    world().service<rf::Device>().quit();
}

void closedemo::describe(rf::TypeBuilder<closedemo>& t) {
    t.op("CloseDemo", &closedemo::CloseDemo);
}

}  // namespace game
