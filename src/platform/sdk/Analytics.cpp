/*
 * Records app events by name and holds initialisation callbacks until advance finds their latency
 * over. Events count only after initialise; earlier ones are just tallied as dropped. sequence_
 * numbers what was recorded, so callers can take a mark and ask for later events even after old
 * ones were discarded.
 */
#include "platform/sdk/Analytics.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"

namespace rf {

Analytics& Analytics::shared() {
    static Analytics analytics;
    return analytics;
}

void Analytics::reset() {
    Log* log = log_;
    *this = Analytics();
    log_ = log;
}

void Analytics::initialise(std::function<void()> onComplete) {
    initialised_ = true;
    ++initialisations_;
    if (onComplete) pending_.push_back({now_ + latency_, std::move(onComplete)});
}

void Analytics::activateApp(std::string_view appId) {
    ++activations_;
    if (log_) log_->info("analytics: app activated (" + std::string(appId) + ")");
}

void Analytics::logAppEvent(std::string_view name) {
    if (!initialised_) {
        ++dropped_;
        if (log_) log_->info("analytics: not initialised, event dropped: " + std::string(name));
        return;
    }
    if (log_) log_->info("event: " + std::string(name));
    events_.emplace_back(name);
    ++sequence_;
    // The oldest name goes, but sequence_ keeps counting.
    if (events_.size() > kMaxKeptEvents) events_.pop_front();
}

void Analytics::advance(double realSeconds) {
    now_ += std::max(0.0, realSeconds);
    if (pending_.empty()) return;
    // Callbacks come in the order asked for; one asked for by a callback waits for a later pass.
    std::vector<Pending> due;
    // Moves the due entries to the back with their order kept. They leave pending_ before being
    // called, since a callback may call initialise and add to it.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [&](const Pending& p) { return p.due > now_; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    for (Pending& p : due) p.callback();
}

bool Analytics::loggedSince(uint64_t sequence, std::string_view name) const {
    for (std::string_view e : eventsSince(sequence)) {
        if (e == name) return true;
    }
    return false;
}

std::vector<std::string_view> Analytics::eventsSince(uint64_t sequence) const {
    std::vector<std::string_view> out;
    // The number of the oldest event kept: with 12 recorded and 5 kept it is 7, so a mark of 10
    // returns the last two.
    const uint64_t first = sequence_ - events_.size();
    for (size_t i = 0; i < events_.size(); ++i) {
        if (first + i >= sequence) out.emplace_back(events_[i]);
    }
    return out;
}

}  // namespace rf
