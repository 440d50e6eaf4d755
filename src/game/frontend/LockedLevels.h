#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// The lock overlays of the alternative level grid: on its first frame, every level past the
// unlocked one ("unlockNum") shows its lock and the others hide theirs.
class LockedLevels : public rf::Component {
public:
    std::vector<rf::ObjectRef> locks;  // index = level

    void onFirstFrame();

    static void describe(rf::TypeBuilder<LockedLevels>& t);
};

}  // namespace game
