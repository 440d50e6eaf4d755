/*
 * Handles the two exits of the level-complete panel: each updates the stored level counters first
 * and then loads its scene. A failed load is logged and leaves the counters as already written.
 */
#include "game/template/Scriptlevelcomplete.h"

#include <cstdint>
#include <string>

#include "game/level/GameplayController.h"
#include "game/progress/PersistedKeys.h"
#include "game/progress/StoredCounters.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace game {

void Scriptlevelcomplete::load(const char* scene) {
    std::string error;
    if (!world().scenes().load(scene, false, &error)) {
        log().error("Scriptlevelcomplete on \"" + object().path() + "\": cannot load \"" + scene +
                    "\": " + error);
    }
}

void Scriptlevelcomplete::Continue() {
    rf::PrefsStore& store = prefs();
    const int32_t next = counters::saturatingAdd(keys::read(store, keys::SelectedLevel), 1);
    // Wraps at the unlocked count: with 5 levels unlocked, index 3 moves on to 4, and index 4 goes
    // back to 0.
    keys::write(store, keys::SelectedLevel,
                next >= keys::read(store, keys::TotalLevels) ? 0 : next);
    load(kContinueScene);
}

void Scriptlevelcomplete::OnHomePressed() {
    rf::PrefsStore& store = prefs();
    const int32_t total = keys::read(store, keys::TotalLevels);
    // Subtracted in 64 bits, so extreme stored values cannot overflow. With 5 unlocked and index 4
    // selected the difference is 1, and the counters become 6 and 7; replaying an earlier level
    // changes neither.
    const int64_t left = static_cast<int64_t>(total) - keys::read(store, keys::SelectedLevel);
    if (left == 1) {
        const int32_t more = counters::saturatingAdd(total, 1);
        keys::write(store, keys::TotalLevels, more);
        keys::write(store, keys::UnLockLevels, counters::saturatingAdd(more, 1));
    }
    GameplayController::next = true;
    load(kHomeScene);
}

void Scriptlevelcomplete::describe(rf::TypeBuilder<Scriptlevelcomplete>& t) {
    t.op("Continue", &Scriptlevelcomplete::Continue);
    t.op("OnHomePressed", &Scriptlevelcomplete::OnHomePressed);
}

}  // namespace game
