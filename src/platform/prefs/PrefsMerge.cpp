#include "platform/prefs/PrefsStore.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/PrefsStoreInternal.h"

namespace rf {

using namespace prefs_internal;

// The rows recovered from a file that was moved aside go into the fresh one at once, unless
// the player has set the key since.
void PrefsStore::rewriteSalvaged(const Cache& salvaged, int busyTimeoutMs) {
    for (const auto& [key, value] : salvaged) {
        auto p = pending_.find(key);
        if (p != pending_.end() && p->second.active) continue;
        markPending(key, value, PrefOrigin::Derived);
        dirty_ = true;
    }
    commit(busyTimeoutMs);
}

// The file's values come in. Before it was read the game ran on defaults, so what it wrote
// meanwhile was worked out from them: a stored value wins over it. Only keys the player set
// in that time are kept over the file, each one logged; keys the file does not hold replace
// nothing and are kept as well.
void PrefsStore::mergeLoaded(Cache loaded) {
    const bool news = openFailed_;
    openFailed_ = false;
    lastProblem_.clear();
    loaded_ = true;
    if (clearAllPending_) {
        if (!loaded.empty()) {
            log_.warning("prefs: read " + path_ + " at last, but the store was cleared " +
                         "meanwhile: its " + std::to_string(loaded.size()) +
                         " stored value(s) are dropped");
        }
        return;
    }
    std::vector<std::string> yielded;
    size_t added = 0;
    for (auto& [key, change] : pending_) {
        if (!change.active) continue;
        auto stored = loaded.find(key);
        const PrefValue* inFile = stored == loaded.end() ? nullptr : &stored->second;
        const bool same =
            inFile ? change.value && sameValue(*change.value, *inFile) : !change.value;
        if (same) {
            change.active = false;
        } else if (change.byPlayer) {
            std::string what = change.value ? inQuotes(key) + " = " + shown(*change.value)
                                            : "the removal of " + inQuotes(key);
            log_.info("prefs: kept the player's setting " + what + ", made while " + path_ +
                      " could not be read (the file held " +
                      (inFile ? shown(*inFile) : std::string("no value")) + ")");
        } else if (inFile) {
            change.active = false;
            yielded.push_back(inQuotes(key));
        } else {
            ++added;
        }
        change.byPlayer = false;
    }
    for (auto& [key, value] : loaded) {
        auto p = pending_.find(key);
        if (p != pending_.end() && p->second.active) continue;
        cache_.insert_or_assign(key, std::move(value));
    }
    dirty_ = pendingCount() > 0;
    if (!news) return;
    std::string line = "prefs: read " + path_ + " at last; its stored values are in use";
    if (!yielded.empty()) {
        line += " and win over " + std::to_string(yielded.size()) +
                " value(s) the game worked out from defaults meanwhile: " + nameSome(yielded);
    }
    if (added > 0) {
        line += "; " + std::to_string(added) + " value(s) it did not hold are kept";
    }
    log_.warning(line);
}

}  // namespace rf
