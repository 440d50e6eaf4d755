/*
 * Maps stored preference keys to two switches and two counters, keeping no copy of its own.
 * Reading the unlock count seeds it first, which is why that getter needs a writable store, and
 * the setter builds on the getter. SetTotalStars is the one function here that calls save itself.
 */
#include "game/frontend/Constant.h"

#include "game/progress/PersistedKeys.h"
#include "game/progress/StoredCounters.h"

namespace game {

bool Constant::IsSoundOn(const rf::PrefsStore& prefs) {
    return keys::read(prefs, keys::IsSoundOn, 0) == 0;
}

bool Constant::IsMusicOn(const rf::PrefsStore& prefs) {
    return keys::read(prefs, keys::IsMusicOn, 0) == 0;
}

void Constant::Initialize(rf::PrefsStore& prefs) {
    keys::storeIfAbsent(prefs, keys::TotalLevelsUnlock, keys::TotalLevelsUnlock.absent);
}

int32_t Constant::GetTotalLevelsUnlock(rf::PrefsStore& prefs) {
    Initialize(prefs);
    return keys::read(prefs, keys::TotalLevelsUnlock);
}

void Constant::SetTotalLevelsUnlock(rf::PrefsStore& prefs) {
    const int32_t next = counters::saturatingAdd(GetTotalLevelsUnlock(prefs), 1);
    // From 19 the next value, 20, is written; from 20 it would be 21, so nothing is written and
    // the count stays.
    if (next <= kMaxLevelsUnlock) keys::write(prefs, keys::TotalLevelsUnlock, next);
}

int32_t Constant::GetTotalStars(const rf::PrefsStore& prefs) {
    return keys::read(prefs, keys::TotalStars);
}

void Constant::SetTotalStars(rf::PrefsStore& prefs, int32_t newCount) {
    keys::write(prefs, keys::TotalStars, counters::saturatingAdd(GetTotalStars(prefs), newCount));
    // A failure is logged by the store, and the values stay pending for its next commit.
    (void)prefs.save();
}

}  // namespace game
