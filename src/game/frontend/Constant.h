#pragma once

#include <cstdint>

namespace rf {
class PrefsStore;
}

namespace game {

// The player's sound settings and two counters, read straight from the preferences store at
// every call, so a change takes effect on the next sound. Both switches are stored inverted:
// 0 (or nothing stored) means on.
class Constant {
public:
    static constexpr int32_t kMaxLevelsUnlock = 20;

    Constant() = delete;

    static bool IsSoundOn(const rf::PrefsStore& prefs);
    static bool IsMusicOn(const rf::PrefsStore& prefs);

    // Stores 1 under "TotalLevelsUnlock" when nothing is stored yet.
    static void Initialize(rf::PrefsStore& prefs);
    static int32_t GetTotalLevelsUnlock(rf::PrefsStore& prefs);
    // One more, up to kMaxLevelsUnlock.
    static void SetTotalLevelsUnlock(rf::PrefsStore& prefs);
    static int32_t GetTotalStars(const rf::PrefsStore& prefs);
    // Adds `newCount` (held at the ends of the integer range) and writes the store to disk.
    static void SetTotalStars(rf::PrefsStore& prefs, int32_t newCount);
};

}  // namespace game
