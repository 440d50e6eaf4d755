#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

// Goes to another scene by build index: when `Load` is called (bind it to a button's click),
// and by itself `delay` seconds after its first frame when `loadOnStart` is set. The delay is
// real time, so a screen reached with the clock stopped still moves on. The load happens once:
// a second click while the first is under way is ignored.
class SceneLink : public Component {
public:
    int32_t buildIndex = 0;
    bool loadOnStart = false;
    float delay = 0.0f;  // real seconds, for loadOnStart

    bool loading = false;  // state: the load has been asked for

    void onFirstFrame();
    void Load();

    static void describe(TypeBuilder<SceneLink>& t);

private:
    Routine loadLater();
};

}  // namespace rf
