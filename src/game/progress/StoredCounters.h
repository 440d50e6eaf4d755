#pragma once

#include <cstdint>
#include <limits>

#include "game/progress/PersistedKeys.h"

namespace rf {
class Log;
}

// Arithmetic on the counters the game keeps in the preferences store (cash, unlocked levels,
// the selected level). A stored value may be anything an older build or a broken device left,
// so every read is brought into the counter's legal range and every sum saturates: a counter
// never wraps around into a value the game did not mean.
namespace game::counters {

// The values a counter may hold, both ends included.
struct Bounds {
    int32_t low = 0;
    int32_t high = 0;
};

// Cash never goes below nothing; spending is only offered when the balance covers the price.
inline constexpr Bounds kCash{0, std::numeric_limits<int32_t>::max()};

// For a catalogue of `levelCount` levels (fewer than one counts as one):
// "TotalLevels": level 0 is always playable, and no more can be unlocked than there are.
Bounds totalLevels(int32_t levelCount);
// "unLockLevels": 0 before the first unlock, then "TotalLevels" + 1.
Bounds unlockLevels(int32_t levelCount);
// "SelectedLevel": an index into the catalogue.
Bounds selectedLevel(int32_t levelCount);

// a + b, held at the ends of the 32-bit range instead of wrapping.
int32_t saturatingAdd(int32_t a, int32_t b);
int32_t clampTo(int32_t value, Bounds bounds);

// The value stored under `key` (its absent value when there is none), brought into `bounds`.
// A stored value outside them is reported as an error naming the store, the key and the value,
// and reads as the nearer end; the store keeps it until the next write.
int32_t read(const rf::PrefsStore& store, rf::Log& log, keys::IntKey key, Bounds bounds);
// Stores `value` brought into `bounds`; returns what it stored.
int32_t write(rf::PrefsStore& store, keys::IntKey key, int32_t value, Bounds bounds);
// Stores read(key) + delta, saturated and brought into `bounds`; returns what it stored.
int32_t add(rf::PrefsStore& store, rf::Log& log, keys::IntKey key, int32_t delta, Bounds bounds);

}  // namespace game::counters
