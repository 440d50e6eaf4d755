// The scenario runner's analytics checks.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../GameTestSupport.h"
#include "game/GameTypes.h"
#include "game/monetization/EventLogger.h"
#include "platform/engine/Engine.h"
#include "platform/scenario/ScenarioRunner.h"

namespace {

using game::EventLogger;

// Lets a script log an analytics event the way the game's screens do.
struct EventSource : rf::Component {
    // Scripts reach this with call @EventSource Log "name". The target is the component's type,
    // although its object is named "Analytics", and the quotes keep a name with spaces in one
    // argument.
    void Log(std::string name) { EventLogger::Instance().logEvent(std::move(name)); }
    // Registers the operation under the name that scripts use; without it the call line could not
    // find Log.
    static void describe(rf::TypeBuilder<EventSource>& t) { t.op("Log", &EventSource::Log); }
};

using game_test::quietEngineConfig;

// Runs short scripts against an engine that knows one extra component, with the runner's two
// output streams captured for the checks.
class GameCommandsTest : public ::testing::Test {
protected:
    GameCommandsTest() {
        game_test::resetAds();
        engine_.world().createObject("Analytics").add<EventSource>();
        // The expect-event and expect-no-event commands come from here, so they must be added
        // before the first run().
        game::addGameCommands(runner_);
    }
    ~GameCommandsTest() override { game_test::resetAds(); }

    // The file name is just a label for messages, as in "events.scn:2:" for the script's second
    // line.
    int run(std::string_view script) { return runner_.runText(script, "events.scn"); }
    std::string report() const { return "out:\n" + out_.str() + "err:\n" + err_.str(); }

    // The type is registered while the engine is built, because the constructor body adds an
    // EventSource straight afterwards.
    rf::Engine engine_{quietEngineConfig(),
                       [](rf::TypeRegistry& r) { r.addComponent<EventSource>("EventSource"); }};
    std::ostringstream out_;
    std::ostringstream err_;
    // Declared last because it is given the engine and both streams, which therefore have to exist
    // before it and outlive it.
    rf::ScenarioRunner runner_{engine_, out_, err_};
};

TEST_F(GameCommandsTest, EventNamesAreMatchedWholeWithTheirSpaces) {
    // The expect commands take the rest of the line as the name, without quotes. "Level completed
    // No1" is the start of the logged "Level completed No10", so the script passes only if names
    // are compared whole.
    const char* script =
        "call @EventSource Log \"Level completed No10\"\n"
        "call @EventSource Log \"ZQ Game paused\"\n"
        "expect-event Level completed No10\n"
        "expect-event ZQ Game paused\n"
        "expect-no-event Level completed No1\n"
        "expect-log event: Level completed No10\n";
    EXPECT_EQ(run(script), rf::ScenarioRunner::kPassed) << report();
}

TEST_F(GameCommandsTest, AMissingEventFailsWithTheEventsSeen) {
    const char* script =
        "call @EventSource Log \"Level completed No10\"\n"
        "expect-event Level completed No1\n";
    // A failed expectation gives kFailed, which is a different result from the kError of a
    // malformed command.
    EXPECT_EQ(run(script), rf::ScenarioRunner::kFailed) << report();
    // The message must carry the script line, the wanted name and the events that were seen, so
    // that a near miss such as No1 against No10 can be spotted in the output.
    EXPECT_NE(out_.str().find("events.scn:2: expect-event Level completed No1: no event "
                              "\"Level completed No1\" since the script started (events: "
                              "\"Level completed No10\")"),
              std::string::npos)
        << report();
}

TEST_F(GameCommandsTest, AnUnwantedEventFails) {
    const char* script =
        "call @EventSource Log \"ZQ lvl faild\"\n"
        "expect-no-event ZQ lvl faild\n";
    EXPECT_EQ(run(script), rf::ScenarioRunner::kFailed) << report();
    EXPECT_NE(out_.str().find("event \"ZQ lvl faild\" was logged"), std::string::npos) << report();
}

TEST_F(GameCommandsTest, EventsCountFromTheScriptsStartAndSurviveMarks) {
    EventLogger::Instance().logEvent("ZQ Game paused");  // before the script
    EXPECT_EQ(run("expect-no-event ZQ Game paused\n"), rf::ScenarioRunner::kPassed) << report();
    // The same event, logged before either script, satisfies expect-no-event and fails
    // expect-event: each run counts from its own start.
    EXPECT_EQ(run("expect-event ZQ Game paused\n"), rf::ScenarioRunner::kFailed) << report();
    EXPECT_NE(out_.str().find("(events: none)"), std::string::npos) << report();

    // The event comes before the mark and must still be found after it, so mark does not move the
    // point from which events are counted.
    const char* marked =
        "call @EventSource Log \"ZQ lvl complete\"\n"
        "mark\n"
        "expect-event ZQ lvl complete\n";
    EXPECT_EQ(run(marked), rf::ScenarioRunner::kPassed) << report();
}

TEST_F(GameCommandsTest, ANameIsRequired) {
    // The second script has nothing but blanks after the command, which must count as no name and
    // not as a name made of spaces.
    for (const char* script : {"expect-event\n", "expect-no-event   \n"}) {
        SCOPED_TRACE(script);
        // The runner keeps writing to the same stream. Without clearing it, the second script
        // could pass on the first one's message.
        err_.str("");
        EXPECT_EQ(run(script), rf::ScenarioRunner::kError);
        EXPECT_NE(err_.str().find("takes 1 argument"), std::string::npos) << report();
    }
}

}  // namespace
