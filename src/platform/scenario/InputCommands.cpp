/*
 * Adds the script commands that feed touches, keys and the mouse to the input system, and those
 * that check what the device was asked to do. A command's `check` vets the arguments and leaves
 * parsed numbers in the step's `values` and an operator in `op`; its `run` then relies on them
 * without testing again. `values` is filled in the order of the checkNumber calls, so its indexes
 * differ from those of `args`.
 */
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "platform/core/World.h"
#include "platform/input/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/scenario/ServiceCommands.h"

namespace rf {
namespace {

// Returns false in every case, so a check can report its message and refuse the step in one return
// statement.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// The first argument names the action: one of `choices`.
bool checkAction(const ScriptStep& s, std::initializer_list<std::string_view> choices,
                 std::string* error) {
    std::string names;
    size_t left = choices.size();
    for (std::string_view c : choices) {
        if (s.args[0].text == c) return true;
        // `left` counts the choices still to come and picks the separator: for down, move and up
        // it is 2, 1 and 0, giving "down, move or up".
        --left;
        names += std::string(c) + (left > 1 ? ", " : left == 1 ? " or " : "");
    }
    return fail(error, "expected " + names + ", got \"" + s.args[0].text + "\"");
}

// A finite number kept in s.values; whole and within int32_t when `whole`.
bool checkNumber(ScriptStep& s, size_t i, bool whole, std::string* error) {
    // Parsing with exceptions off turns malformed text into a discarded value, which is not a
    // number and so fails the next test instead of throwing.
    Json v = Json::parse(s.args[i].raw, nullptr, false);
    bool good = v.is_number() && std::isfinite(v.get<double>());
    if (good && whole) {
        // A double holds each int32_t exactly, so the limits are sharp: 2147483647 passes and
        // 2147483648 does not. A number written as 5.0 is refused too, because JSON parses it as a
        // float.
        good = v.is_number_integer() && v.get<double>() >= std::numeric_limits<int32_t>::min() &&
               v.get<double>() <= std::numeric_limits<int32_t>::max();
    }
    if (!good) {
        return fail(error, std::string(whole ? "expected a whole number" : "expected a number") +
                               ", got " + s.args[i].raw);
    }
    // Appended only once accepted, so a refused argument leaves no entry behind.
    s.values.push_back(std::move(v));
    return true;
}

bool checkOp(ScriptStep& s, size_t i, std::string* error) {
    if (parseCompareOp(s.args[i].text, &s.op)) return true;
    return fail(error, "unknown operator \"" + s.args[i].text + "\" (use == != < <= > >=)");
}

// --- commands --------------------------------------------------------------------------------

ScriptCommand touchCommand() {
    ScriptCommand c{"touch", "touch down|move|up ID X Y", 4, 4, false, nullptr, nullptr};
    c.check = [](const ScenarioRunner&, ScriptStep& s, std::string* e) {
        // The chain stops at the first bad argument, so the message is about that one. For "touch
        // move 3 120.5 40" it leaves 3, 120.5 and 40 in `values`, the order `run` reads them in.
        return checkAction(s, {"down", "move", "up"}, e) && checkNumber(s, 1, true, e) &&
               checkNumber(s, 2, false, e) && checkNumber(s, 3, false, e);
    };
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        InputSystem& input = r.world().service<InputSystem>();
        const auto id = s.values[0].get<int32_t>();
        const Vec2 at{s.values[1].get<float>(), s.values[2].get<float>()};
        const std::string& sub = s.args[0].text;
        if (sub == "down")
            input.touchDown(id, at);
        else if (sub == "move")
            input.touchMove(id, at);
        else
            input.touchUp(id, at);
        return Outcome::success();
    };
    return c;
}

ScriptCommand keyCommand() {
    ScriptCommand c{"key", "key down|up NAME", 2, 2, false, nullptr, nullptr};
    c.check = [](const ScenarioRunner&, ScriptStep& s, std::string* e) {
        if (!checkAction(s, {"down", "up"}, e)) return false;
        const std::string& name = s.args[1].text;
        // The length is counted in bytes, so a name with non-ASCII letters reaches the limit
        // sooner than its letter count suggests.
        if (name.empty() || name.size() > InputSystem::kMaxKeyNameLength) {
            return fail(e, "a key name has 1 to " + std::to_string(InputSystem::kMaxKeyNameLength) +
                               " characters, got " + s.args[1].raw);
        }
        return true;
    };
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        InputSystem& input = r.world().service<InputSystem>();
        if (s.args[0].text == "down")
            input.pressKey(s.args[1].text);
        else
            input.releaseKey(s.args[1].text);
        return Outcome::success();
    };
    return c;
}

// mouse move X Y | mouse down|up left|right: the desktop's pointer, as the window feeds it (the
// left button acts as a finger on the UI).
ScriptCommand mouseCommand() {
    // The bounds of 2 and 3 arguments span both forms; the check below then holds each form to its
    // own count.
    ScriptCommand c{"mouse", "mouse move X Y | mouse down|up left|right", 2, 3, false, nullptr,
                    nullptr};
    c.check = [](const ScenarioRunner&, ScriptStep& s, std::string* e) {
        if (!checkAction(s, {"move", "down", "up"}, e)) return false;
        if (s.args[0].text == "move") {
            if (s.args.size() != 3) return fail(e, "mouse move takes X and Y");
            return checkNumber(s, 1, false, e) && checkNumber(s, 2, false, e);
        }
        if (s.args.size() != 2) return fail(e, "mouse " + s.args[0].text + " takes a button");
        const std::string& button = s.args[1].text;
        if (button == "left" || button == "right") return true;
        return fail(e, "expected the left or right button, got \"" + button + "\"");
    };
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        InputSystem& input = r.world().service<InputSystem>();
        if (s.args[0].text == "move") {
            input.moveMouse({s.values[0].get<float>(), s.values[1].get<float>()});
        } else {
            // Buttons are passed by number, left as 0 and right as 1. The check has refused other
            // names, so "not left" can stand for right.
            input.setMouseButton(s.args[1].text == "left" ? 0 : 1, s.args[0].text == "down");
        }
        return Outcome::success();
    };
    return c;
}

ScriptCommand expectVibrationsCommand() {
    ScriptCommand c{"expect-vibrations", "expect-vibrations OP N", 2, 2, false, nullptr, nullptr};
    c.check = [](const ScenarioRunner&, ScriptStep& s, std::string* e) {
        // The operator goes to `s.op` and not to `values`, so the count is values[0] although it
        // is the second argument.
        if (!checkOp(s, 0, e) || !checkNumber(s, 1, true, e)) return false;
        if (s.values[0].get<int64_t>() < 0)
            return fail(e, "expected a count of at least 0, got " + s.args[1].raw);
        return true;
    };
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        // Compared just as the device reports it; the runner's mark plays no part here.
        const int64_t count = r.world().service<Device>().vibrationCount();
        if (holds(s.op, count, s.values[0].get<int64_t>())) return Outcome::success();
        return Outcome::failed("got " + std::to_string(count) + " vibrations");
    };
    return c;
}

ScriptCommand expectOpenedUrlCommand() {
    // The flag is true here alone among these commands, and `run` takes its text from `s.text`
    // rather than from `args`.
    ScriptCommand c{"expect-opened-url", "expect-opened-url TEXT", 1, 1, true, nullptr, nullptr};
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        const auto& opened = r.world().service<Device>().openedUrls();
        for (const std::string& url : opened) {
            // Matches a part of the address, letter case included, and one matching address is
            // enough however many others were opened.
            if (url.find(s.text) != std::string::npos) return Outcome::success();
        }
        if (opened.empty()) return Outcome::failed("no address was opened");
        std::string list;
        for (const std::string& url : opened) list += (list.empty() ? "" : ", ") + url;
        return Outcome::failed("no opened address contains it (opened: " + list + ")");
    };
    return c;
}

}  // namespace

void addInputCommands(ScenarioRunner& runner) {
    runner.addCommand(touchCommand());
    runner.addCommand(keyCommand());
    runner.addCommand(mouseCommand());
    runner.addCommand(expectVibrationsCommand());
    runner.addCommand(expectOpenedUrlCommand());
}

}  // namespace rf
