/*
 * Sets every lock overlay once from stored progress; a later change of the value is not followed.
 */
#include "game/frontend/LockedLevels.h"

#include "game/progress/PersistedKeys.h"
#include "platform/core/World.h"

namespace game {

void LockedLevels::onFirstFrame() {
    // With 2 stored, locks 0 to 2 hide and 3 onwards show.
    const int64_t unlocked = keys::read(prefs(), keys::UnlockNum);
    for (size_t i = 0; i < locks.size(); ++i) {
        if (rf::Object* lock = world().get(locks[i]))
            lock->setActive(static_cast<int64_t>(i) > unlocked);
    }
}

void LockedLevels::describe(rf::TypeBuilder<LockedLevels>& t) {
    t.field("locks", &LockedLevels::locks);
}

}  // namespace game
