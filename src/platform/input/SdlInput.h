#pragma once

#include <SDL.h>

#include "platform/input/InputSystem.h"

namespace rf {

// Hands one SDL event to the input: keys (by lower-case key name, repeats dropped), mouse
// motion, buttons and wheel, fingers and window size changes; others are ignored. SDL puts
// the origin at the top left with y down, ours is at the bottom left with y up. Mouse
// positions are whole pixels, so SDL's row 0 becomes height - 1; finger positions are
// SDL's normalised ones times the screen size. The mouse events SDL makes up from touches,
// and the touches it makes up from the mouse, are dropped: the input does its own emulation.
void feedSdlEvent(InputSystem& input, const SDL_Event& event);

}  // namespace rf
