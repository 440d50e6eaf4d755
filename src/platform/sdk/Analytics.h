#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

class Log;

// A stand-in for a social/analytics SDK, one per process like the real thing: is-initialised,
// initialisation with a completion callback that comes after a latency on the main loop
// (advance), app activations and app events by name, kept in order. Initialised means
// initialisation was asked for: from then on events are recorded; before it they are dropped.
class Analytics {
public:
    static constexpr size_t kMaxKeptEvents = 10'000;
    static constexpr double kDefaultLatency = 0.5;  // real seconds

    static Analytics& shared();

    // The log events are echoed to ("event: NAME"); null for none. Only the log attached last
    // can detach itself.
    void attach(Log* log) { log_ = log; }
    void detach(Log& log) {
        if (log_ == &log) log_ = nullptr;
    }
    // Back to a fresh process (nothing initialised, no events); tests only.
    void reset();
    void setLatency(double realSeconds) { latency_ = realSeconds > 0.0 ? realSeconds : 0.0; }

    // --- the SDK's operations --------------------------------------------------------------
    bool isInitialised() const { return initialised_; }
    void initialise(std::function<void()> onComplete);
    void activateApp(std::string_view appId);
    void logAppEvent(std::string_view name);

    // --- the main loop ---------------------------------------------------------------------
    void advance(double realSeconds);

    // --- what happened ---------------------------------------------------------------------
    const std::deque<std::string>& events() const { return events_; }
    // Every event ever recorded, so a caller can look only at those after a mark.
    uint64_t eventSequence() const { return sequence_; }
    bool loggedSince(uint64_t sequence, std::string_view name) const;
    bool logged(std::string_view name) const { return loggedSince(0, name); }
    // The events after the first `sequence` ever recorded.
    std::vector<std::string_view> eventsSince(uint64_t sequence) const;
    void clearEvents() { events_.clear(); }
    uint64_t activations() const { return activations_; }
    uint64_t initialisations() const { return initialisations_; }
    uint64_t droppedEvents() const { return dropped_; }

private:
    Analytics() = default;

    Log* log_ = nullptr;
    double latency_ = kDefaultLatency;
    double now_ = 0.0;
    bool initialised_ = false;
    struct Pending {
        double due;
        std::function<void()> callback;
    };
    std::vector<Pending> pending_;
    std::deque<std::string> events_;
    uint64_t sequence_ = 0;
    uint64_t activations_ = 0;
    uint64_t initialisations_ = 0;
    uint64_t dropped_ = 0;
};

}  // namespace rf
