#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayBot.h"
#include "platform/engine/Engine.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/sdk/Analytics.h"

namespace game {

namespace {

constexpr size_t kMaxNamedEvents = 12;

// The runner calls its mark listeners as a script starts and at every "mark"; only the first
// comes before any mark.
bool scriptStarting(const rf::ScenarioRunner& runner) {
    return runner.markDescription() == "since the script started";
}

// "a, b, c" (the newest kMaxNamedEvents since `since`) or "none".
std::string eventsSeen(uint64_t since) {
    const std::vector<std::string_view> events = rf::Analytics::shared().eventsSince(since);
    if (events.empty()) return "none";
    std::string out;
    const size_t skip = events.size() > kMaxNamedEvents ? events.size() - kMaxNamedEvents : 0;
    if (skip > 0) out = "..., ";
    for (size_t i = skip; i < events.size(); ++i) {
        out += (i > skip ? ", \"" : "\"") + std::string(events[i]) + "\"";
    }
    return out;
}

// The analytics service's events from the script's start on (marks do not move it).
rf::ScriptCommand expectEventCommand(bool present, std::shared_ptr<uint64_t> start) {
    rf::ScriptCommand c{present ? "expect-event" : "expect-no-event",
                        present ? "expect-event NAME" : "expect-no-event NAME",
                        1,
                        1,
                        true,
                        nullptr,
                        nullptr};
    c.run = [present, start](rf::ScenarioRunner&, const rf::ScriptStep& s) {
        const bool logged = rf::Analytics::shared().loggedSince(*start, s.text);
        if (present && !logged) {
            return rf::Outcome::failed(
                "no event \"" + s.text +
                "\" since the script started (events: " + eventsSeen(*start) + ")");
        }
        if (!present && logged) {
            return rf::Outcome::failed("event \"" + s.text +
                                       "\" was logged since the script started");
        }
        return rf::Outcome::success();
    };
    return c;
}

// "autoplay on|off": the bot takes over the player in this and every later level scene.
rf::ScriptCommand autoplayCommand() {
    rf::ScriptCommand c{"autoplay", "autoplay on|off", 1, 1, false, nullptr, nullptr};
    c.check = [](const rf::ScenarioRunner&, rf::ScriptStep& s, std::string* error) {
        const std::string& word = s.args[0].text;
        if (word == "on" || word == "off") return true;
        *error = "autoplay takes on or off, not \"" + word + "\"";
        return false;
    };
    c.run = [](rf::ScenarioRunner&, const rf::ScriptStep& s) {
        AutoPlayBot::engaged = s.args[0].text == "on";
        return rf::Outcome::success();
    };
    return c;
}

}  // namespace

void addGameCommands(rf::ScenarioRunner& runner) {
    auto start = std::make_shared<uint64_t>(rf::Analytics::shared().eventSequence());
    runner.onMark([&runner, start] {
        if (scriptStarting(runner)) *start = rf::Analytics::shared().eventSequence();
    });
    runner.addCommand(expectEventCommand(true, start));
    runner.addCommand(expectEventCommand(false, start));
    runner.addCommand(autoplayCommand());
}

}  // namespace game
