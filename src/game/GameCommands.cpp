#include <memory>
#include <string>

#include "game/GameTypes.h"
#include "game/autoplay/AutoPlayBot.h"
#include "game/monetization/EventLogger.h"
#include "platform/engine/Engine.h"
#include "platform/scenario/ScenarioRunner.h"

namespace game {

namespace {

constexpr size_t kMaxNamedEvents = 12;

// The runner calls its mark listeners as a script starts and at every "mark"; only the first
// comes before any mark.
bool scriptStarting(const rf::ScenarioRunner& runner) {
    return runner.markDescription() == "since the script started";
}

// "a, b, c" (the newest kMaxNamedEvents) or "none".
std::string eventsSeen() {
    const auto& events = EventLogger::Instance().events();
    if (events.empty()) return "none";
    std::string out;
    const size_t skip = events.size() > kMaxNamedEvents ? events.size() - kMaxNamedEvents : 0;
    if (skip > 0) out = "..., ";
    for (size_t i = skip; i < events.size(); ++i) {
        out += (i > skip ? ", \"" : "\"") + events[i] + "\"";
    }
    return out;
}

rf::ScriptCommand expectEventCommand(bool present) {
    rf::ScriptCommand c{present ? "expect-event" : "expect-no-event",
                        present ? "expect-event NAME" : "expect-no-event NAME",
                        1,
                        1,
                        true,
                        nullptr,
                        nullptr};
    c.run = [present](rf::ScenarioRunner&, const rf::ScriptStep& s) {
        const bool logged = EventLogger::Instance().logged(s.text);
        if (present && !logged) {
            return rf::Outcome::failed("no event \"" + s.text +
                                       "\" since the script started (events: " + eventsSeen() +
                                       ")");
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
    // Echoes events into the engine's log for as long as the runner keeps its listeners.
    auto attachment = std::make_shared<EventLogger::LogAttachment>(runner.engine().log());
    runner.onMark([&runner, attachment] {
        if (scriptStarting(runner)) EventLogger::Instance().clearEvents();
    });
    runner.addCommand(expectEventCommand(true));
    runner.addCommand(expectEventCommand(false));
    runner.addCommand(autoplayCommand());
}

}  // namespace game
