#pragma once

namespace rf {

class World;

// Where the process-wide SDK stand-ins meet the world the main loop runs: the engine attaches
// its world (log, input, UI) and, before each frame, moves the SDKs' clocks on.
void attachSdks(World& world);
void detachSdks(World& world);

// Delivers what the SDKs have due. While an interstitial is open the game is suspended as an
// app in the background is: no frame of the world runs and its time stands; the screen is
// still drawn (the card over the last picture) and the input still read, by the card. True
// when the frame was taken so.
bool runSdkFrame(World& world, double unscaledSeconds);

}  // namespace rf
