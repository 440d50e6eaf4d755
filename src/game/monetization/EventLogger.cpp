/*
 * Echoes each event to the attached log, if there is one, then stores it in a bounded queue that
 * logged() searches.
 */
#include "game/monetization/EventLogger.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"

namespace game {

EventLogger::LogAttachment::LogAttachment(rf::Log& log) : log_(&log) {
    Instance().log_ = log_;
}

EventLogger::LogAttachment::~LogAttachment() {
    EventLogger& logger = Instance();
    // If a later attachment has put another log in place, that one stays.
    if (logger.log_ == log_) logger.log_ = nullptr;
}

EventLogger& EventLogger::Instance() {
    static EventLogger logger;
    return logger;
}

void EventLogger::logEvent(std::string name) {
    // Echoed first, because the move below gives the name away.
    if (log_) log_->info("event: " + name);
    events_.push_back(std::move(name));
    if (events_.size() > kMaxKeptEvents) events_.pop_front();
}

bool EventLogger::logged(std::string_view name) const {
    return std::find(events_.begin(), events_.end(), name) != events_.end();
}

}  // namespace game
