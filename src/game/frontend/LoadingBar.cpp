/*
 * Shows a fraction as an image fill with a matching label, and drives both from a background scene
 * load. loadBehindBar polls the operation once a frame and passes its progress through show, which
 * writes the two parts.
 */
#include "game/frontend/LoadingBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// For example, 0.125 gives 12.5 and so "12%", while 0.375 gives 37.5 and so "38%".
std::string LoadingBar::percent(float fill) {
    // nearbyint rounds in the current mode, which the game never leaves: to nearest, ties even.
    const double whole = std::nearbyint(static_cast<double>(fill) * 100.0);
    return std::to_string(static_cast<int64_t>(whole)) + "%";
}

float LoadingBar::fill(const rf::World& world) const {
    const rf::Image* image = world.get(bar);
    return image ? image->fill : 0.0f;
}

void LoadingBar::show(rf::World& world, float value) const {
    const float kept = std::clamp(value, 0.0f, 1.0f);
    if (rf::Image* image = world.get(bar)) image->fill = kept;
    if (rf::Text* label = world.get(text)) label->text = percent(kept);
}

// The bar is taken by value, so the routine keeps its own copy across waits; `owner` is a
// reference and must outlive the routine.
rf::Routine loadBehindBar(rf::Component& owner, LoadingBar bar, int32_t sceneIndex) {
    rf::World& world = owner.world();
    rf::AsyncOperation op = world.scenes().loadAsync(std::to_string(sceneIndex));
    while (!op.done()) {
        // Progress 0.5 gives a fill of 0.75, shown as "75%".
        bar.show(world, 0.5f + 0.5f * op.progress());
        co_await rf::nextFrame();
    }
    if (op.failed()) {
        owner.log().error(world.componentPath(owner) + ": the load of scene " +
                          std::to_string(sceneIndex) + " failed: " + world.scenes().lastError());
    }
}

}  // namespace game
