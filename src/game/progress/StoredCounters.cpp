/*
 * Computes the legal range of a level counter from the catalogue size and applies it around the
 * preferences store. Reads clamp what was stored and log when that changed a present value, writes
 * clamp before storing, and add chains the two with a saturating sum between them. Nothing is kept
 * here between calls; the store holds the state.
 */
#include "game/progress/StoredCounters.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/core/Log.h"

namespace game::counters {

namespace {

int32_t atLeastOne(int32_t levelCount) {
    return std::max(levelCount, 1);
}

std::string describe(Bounds b) {
    return std::to_string(b.low) + ".." + std::to_string(b.high);
}

}  // namespace

Bounds totalLevels(int32_t levelCount) {
    return {1, atLeastOne(levelCount)};
}

Bounds unlockLevels(int32_t levelCount) {
    // One above the top of totalLevels, because this counter runs one ahead: with 10 levels the
    // range is 0..11, with 0 levels 0..2.
    return {0, atLeastOne(levelCount) + 1};
}

Bounds selectedLevel(int32_t levelCount) {
    return {0, atLeastOne(levelCount) - 1};
}

int32_t saturatingAdd(int32_t a, int32_t b) {
    int32_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum can overflow only when both operands share a sign, so the sign of b alone tells which
    // end was passed.
    return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

int32_t clampTo(int32_t value, Bounds bounds) {
    return std::clamp(value, bounds.low, bounds.high);
}

int32_t read(const rf::PrefsStore& store, rf::Log& log, keys::IntKey key, Bounds bounds) {
    const int32_t stored = keys::read(store, key);
    const int32_t legal = clampTo(stored, bounds);
    if (legal == stored) return legal;
    // An absent key is no bad data: its absent value simply starts below the range.
    const std::optional<rf::PrefValue> found = store.find(key.name);
    if (!found) return legal;
    // A value of another kind has no integer to print, so the message names its kind instead.
    const std::string held = found->kind == rf::PrefKind::Int
                                 ? std::to_string(found->i)
                                 : std::string("a ") + rf::prefKindName(found->kind);
    const std::string where = store.inMemory() ? "memory" : store.path();
    log.error("preferences (" + where + "): \"" + std::string(key.name) + "\" holds " + held +
              ", outside " + describe(bounds) + "; read as " + std::to_string(legal));
    return legal;
}

int32_t write(rf::PrefsStore& store, keys::IntKey key, int32_t value, Bounds bounds) {
    const int32_t legal = clampTo(value, bounds);
    keys::write(store, key, legal);
    return legal;
}

int32_t add(rf::PrefsStore& store, rf::Log& log, keys::IntKey key, int32_t delta, Bounds bounds) {
    return write(store, key, saturatingAdd(read(store, log, key, bounds), delta), bounds);
}

}  // namespace game::counters
