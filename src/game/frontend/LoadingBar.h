#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace rf {
class Component;
class Image;
class Text;
class World;
}  // namespace rf

namespace game {

// What both loading screens show: a bar (an image's fill, 0..1) and its percentage.
struct LoadingBar {
    rf::Ref<rf::Image> bar;
    rf::Ref<rf::Text> text;

    // The fill times 100, to the nearest whole number (a half to the even one), and "%".
    static std::string percent(float fill);

    float fill(const rf::World& world) const;
    // Sets the fill (kept to 0..1) and writes its percentage; either part may be missing.
    void show(rf::World& world, float fill) const;
};

// The real load of both screens: begins loading `sceneIndex` in the background (the scene
// replaces this one when it is built) and, every frame until it is done, shows the upper half
// of the bar, 50% to 100%, following the load. A load that cannot be made or fails on the way
// is logged on `owner`'s behalf and ends the routine, the bar where it was.
rf::Routine loadBehindBar(rf::Component& owner, LoadingBar bar, int32_t sceneIndex);

}  // namespace game
