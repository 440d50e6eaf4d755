#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace rf {
class Log;
}

namespace game {

// The game's analytics events, process-wide. The events are kept in order (the newest
// kMaxKeptEvents) for tests and scenario scripts, and echoed as "event: <name>" to the log the
// app attaches.
class EventLogger {
public:
    static constexpr size_t kMaxKeptEvents = 10'000;

    // Echoes events to a log for as long as it lives; a later attachment takes over.
    class LogAttachment {
    public:
        explicit LogAttachment(rf::Log& log);
        ~LogAttachment();
        LogAttachment(const LogAttachment&) = delete;
        LogAttachment& operator=(const LogAttachment&) = delete;

    private:
        rf::Log* log_;
    };

    static EventLogger& Instance();

    void logEvent(std::string name);

    const std::deque<std::string>& events() const { return events_; }
    bool logged(std::string_view name) const;
    void clearEvents() { events_.clear(); }

private:
    EventLogger() = default;

    std::deque<std::string> events_;
    rf::Log* log_ = nullptr;
};

}  // namespace game
