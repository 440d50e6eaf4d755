/*
 * Starts a scene load either from Load directly or from a routine that onFirstFrame starts and
 * that waits before calling Load, so both paths pass the same checks. `loading` is set only once
 * the scene manager has accepted, so a failed attempt is logged and can be repeated.
 */
#include "platform/ui/SceneLink.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace rf {

void SceneLink::onFirstFrame() {
    if (loadOnStart) startRoutine(loadLater());
}

Routine SceneLink::loadLater() {
    // A negative or NaN delay fails the comparison and becomes a wait of zero seconds.
    co_await realSeconds(delay > 0.0f ? delay : 0.0f);
    Load();
}

void SceneLink::Load() {
    if (loading) return;
    SceneManager& scenes = world().scenes();
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= scenes.buildCount()) {
        log().error("SceneLink on \"" + object().path() + "\": buildIndex " +
                    std::to_string(buildIndex) + " is not in the build list (it has " +
                    std::to_string(scenes.buildCount()) + " scenes)");
        return;
    }
    std::string error;
    if (!scenes.load(buildIndex, false, &error)) {
        log().error("SceneLink on \"" + object().path() + "\": " + error);
        return;
    }
    loading = true;
}

void SceneLink::describe(TypeBuilder<SceneLink>& t) {
    t.field("buildIndex", &SceneLink::buildIndex)
        .field("loadOnStart", &SceneLink::loadOnStart)
        .field("delay", &SceneLink::delay)
        .state("loading", &SceneLink::loading)
        .op("Load", &SceneLink::Load);
}

}  // namespace rf
