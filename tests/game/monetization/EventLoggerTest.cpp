#include "game/monetization/EventLogger.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "support/QuietLog.h"

namespace {

using game::EventLogger;

class EventLoggerTest : public ::testing::Test {
protected:
    EventLoggerTest() { events().clearEvents(); }
    ~EventLoggerTest() override { events().clearEvents(); }

    static EventLogger& events() { return EventLogger::Instance(); }

    rf::test::QuietLog log_;
};

TEST_F(EventLoggerTest, KeepsEventsInOrderUntilCleared) {
    for (const char* name : {"ZQ Game paused", "Level completed No1", "ZQ Game paused"}) {
        events().logEvent(name);
    }
    ASSERT_EQ(events().events().size(), 3u);
    EXPECT_EQ(events().events()[1], "Level completed No1");
    EXPECT_TRUE(events().logged("ZQ Game paused"));
    EXPECT_FALSE(events().logged("Level completed No"));

    events().clearEvents();
    EXPECT_TRUE(events().events().empty());
}

TEST_F(EventLoggerTest, EchoesToTheAttachedLogOnlyWhileItIsAttached) {
    events().logEvent("before");
    {
        EventLogger::LogAttachment attached(log_);
        events().logEvent("ZQ lvl complete");
    }
    events().logEvent("after");
    EXPECT_EQ(log_.countContaining("event: "), 1u);
    EXPECT_EQ(log_.countContaining("event: ZQ lvl complete"), 1u);
    EXPECT_EQ(events().events().size(), 3u) << "recorded whether or not a log listens";
}

TEST_F(EventLoggerTest, KeepsOnlyTheNewestEvents) {
    for (size_t i = 0; i <= EventLogger::kMaxKeptEvents; ++i) {
        events().logEvent("event " + std::to_string(i));
    }
    EXPECT_EQ(events().events().size(), EventLogger::kMaxKeptEvents);
    EXPECT_FALSE(events().logged("event 0"));
    EXPECT_EQ(events().events().back(), "event " + std::to_string(EventLogger::kMaxKeptEvents));
}

}  // namespace
