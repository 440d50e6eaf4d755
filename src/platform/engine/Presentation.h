#pragma once

namespace rf {

class World;

// What the engine does for the screen before a frame is drawn: the UI lays itself out for the
// screen the renderer shows (its window's, when it has one) and fills the renderer's overlay.
// Nothing happens in a world without a UI. The renderer and the UI know nothing of each other;
// this is where they meet.
void presentUi(World& world);

// Runs presentUi in every frame's before-render phase. The engine does this for its world; a
// world driven without an engine calls it once to be drawn the same way.
void addUiPresentation(World& world);

}  // namespace rf
