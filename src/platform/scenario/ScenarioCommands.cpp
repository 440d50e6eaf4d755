/*
 * Builds the general script commands: scene loading, time, member reads and writes, calls, log
 * checks, preferences and output. Each factory returns a ScriptCommand whose optional check runs
 * while the script is parsed and turns argument text into the step's target, member, operator and
 * values. Its run acts later on those fields, mostly without testing them again, so a change to
 * one half usually needs the matching change in the other. Values are found by position in
 * s.values, which follows the order in which the check helpers appended them. Outcomes separate an
 * expectation that did not hold (failed) from a step that could not be carried out (error).
 */
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <span>

#include "platform/core/JsonText.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/scenario/WorldHash.h"

namespace rf {
namespace {

// An absolute difference, not a relative one. Some is needed because a stored 0.1f widens to about
// 0.1000000015, which is not equal to the 0.1 a script writes.
constexpr double kPrefTolerance = 1e-4;

// The constant false lets a check end with "return fail(...)". A null error only drops the
// message; the result is the same.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// --- argument checks -------------------------------------------------------------------------

bool checkTarget(const ScenarioRunner& r, ScriptStep& s, size_t i, std::string* error) {
    // Only the type registry is consulted, not the world, so a target object that does not exist
    // shows up when the step runs, not while parsing.
    return parseTarget(s.args[i].text, r.registry(), &s.target, error);
}

bool checkMember(ScriptStep& s, size_t i, std::string* error) {
    return parseMemberPath(s.args[i].text, &s.member, error);
}

// Leaves the operator in s.op, which checkOrderedValue reads, so this has to come before it.
bool checkOp(ScriptStep& s, size_t i, std::string* error) {
    if (parseCompareOp(s.args[i].text, &s.op)) return true;
    return fail(error, "unknown operator \"" + s.args[i].text + "\" (use == != < <= > >=)");
}

// Appends instead of assigning, so the order of calls fixes the index that run uses: in "until"
// the compared value is values[0] and the seconds are values[1].
bool checkValue(ScriptStep& s, size_t i, std::string* error) {
    Json value;
    if (!parseJsonToken(s.args[i], &value, error)) return false;
    s.values.push_back(std::move(value));
    return true;
}

// Looks at the last value, so it must directly follow a successful checkValue; on an empty list
// back() would be undefined. A string passes with == but is refused with <.
bool checkOrderedValue(const ScriptStep& s, std::string* error) {
    if (!isOrdering(s.op) || s.values.back().is_number()) return true;
    return fail(error, std::string(compareOpName(s.op)) + " compares numbers, not " +
                           jsonText(s.values.back()));
}

// A number of seconds (or frames, when `whole`) of at least 0, kept in s.values. Seconds stop
// at a day of game time: far beyond any test, and well inside the frame count they turn into.
bool checkAmount(ScriptStep& s, size_t i, bool whole, std::string* error) {
    // With exceptions switched off, malformed text gives a discarded value that fails each number
    // test below and ends in the ordinary error message.
    Json v = Json::parse(s.args[i].raw, nullptr, false);
    if (whole) {
        // The unsigned test comes first because reading a value above the int64 range as int64_t
        // would wrap to a negative number. 5 passes as unsigned, -1 fails the second test, and 2.0
        // is refused because it is not an integer in JSON.
        if (v.is_number_integer() && (v.is_number_unsigned() || v.get<int64_t>() >= 0)) {
            s.values.push_back(std::move(v));
            return true;
        }
        return fail(error, "expected a whole number of frames (at least 0), got " + s.args[i].raw);
    }
    // Both ends are included, so "wait 0" is accepted.
    if (v.is_number() && v.get<double>() >= 0.0 &&
        v.get<double>() <= ScenarioRunner::kMaxWaitSeconds) {
        s.values.push_back(std::move(v));
        return true;
    }
    char limit[32];
    // %g prints the limit without the six decimals std::to_string would add.
    std::snprintf(limit, sizeof limit, "%g", ScenarioRunner::kMaxWaitSeconds);
    return fail(error, std::string("expected seconds from 0 to ") + limit + " (a day), got " +
                           s.args[i].raw);
}

// TARGET MEMBER OP VALUE from argument `first` on.
bool checkComparison(const ScenarioRunner& r, ScriptStep& s, size_t first, std::string* error) {
    // The && chain stops at the first failure, so error holds that check's message, and the last
    // check runs only once both s.op and the value are filled in.
    return checkTarget(r, s, first, error) && checkMember(s, first + 1, error) &&
           checkOp(s, first + 2, error) && checkValue(s, first + 3, error) &&
           checkOrderedValue(s, error);
}

// Whether the step's comparison holds now; `got` says what the member held.
Outcome evaluate(const ScenarioRunner& r, const ScriptStep& s, bool* holds, std::string* got) {
    // A failed read returns early and leaves holds and got untouched, so callers start holds at
    // false and look at the outcome before trusting either.
    MemberValue value;
    Outcome o = r.members().read(s.target, s.member, &value);
    if (!o.ok()) return o;
    *got = jsonText(value.json);
    // The value to compare with is values[0] because checkComparison is the first to append in the
    // commands that use it.
    return compareValues(r.registry(), value, s.op, s.values[0], holds);
}

std::string operationNames(const TypeInfo& type) {
    std::string out;
    // Walks from the type itself up through its bases, so inherited operations are listed after
    // the type's own.
    for (const TypeInfo* t = &type; t; t = t->base) {
        for (const OperationInfo& op : t->operations) out += (out.empty() ? "" : ", ") + op.name;
    }
    return out.empty() ? " (it has none)" : " (it has " + out + ")";
}

// The first error logged since `mark` whose text passes `match`.
std::string errorSince(const Log& log, uint64_t mark,
                       const std::function<bool(const std::string&)>& match) {
    // Sequence numbers count lines logged, while the log may hold just the latest of them. With
    // sequence 120 and 50 lines kept, the oldest kept line is number 70: a mark of 100 starts at
    // index 30, and a mark of 40 starts at index 0 because the lines before 70 are gone.
    const auto& lines = log.lines();
    uint64_t firstKept = log.sequence() - lines.size();
    for (size_t i = mark > firstKept ? static_cast<size_t>(mark - firstKept) : 0; i < lines.size();
         ++i) {
        if (lines[i].level == LogLevel::Error && match(lines[i].text)) return lines[i].text;
    }
    // An empty string means no match, and the callers test for it.
    return {};
}

// --- commands --------------------------------------------------------------------------------

ScriptCommand loadCommand() {
    ScriptCommand c{"load", "load SCENE", 1, 1, false, nullptr, nullptr};
    c.run = [](ScenarioRunner& r, const ScriptStep& s) { return r.loadScene(s.args[0].text); };
    return c;
}

// "frames 0" succeeds without playing anything. If the frame limit cuts the count short this still
// returns success, and ScenarioRunner::run turns that into the limit error.
ScriptCommand framesCommand() {
    ScriptCommand c{"frames", "frames N", 1, 1, false, nullptr, nullptr};
    c.check = [](const ScenarioRunner&, ScriptStep& s, std::string* e) {
        return checkAmount(s, 0, true, e);
    };
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        r.runFrames(s.values[0].get<uint64_t>());
        return Outcome::success();
    };
    return c;
}

// Takes fractions of a second. How many frames they become is decided by runSeconds, which depends
// on the clock the engine uses.
ScriptCommand waitCommand() {
    ScriptCommand c{"wait", "wait SECONDS", 1, 1, false, nullptr, nullptr};
    c.check = [](const ScenarioRunner&, ScriptStep& s, std::string* e) {
        return checkAmount(s, 0, false, e);
    };
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        r.runSeconds(s.values[0].get<double>());
        return Outcome::success();
    };
    return c;
}

// Polls a comparison once before any frame and again after each one, so a condition that already
// holds costs no game time.
ScriptCommand untilCommand() {
    ScriptCommand c{"until", "until TARGET MEMBER OP VALUE within SECONDS", 6, 6, false, nullptr,
                    nullptr};
    c.check = [](const ScenarioRunner& r, ScriptStep& s, std::string* e) {
        if (!checkComparison(r, s, 0, e)) return false;
        if (s.args[4].text != "within")
            return fail(e, "expected \"within SECONDS\" after the value, got " + s.args[4].raw);
        // Appends the time limit after the compared value, which makes it values[1] in run.
        return checkAmount(s, 5, false, e);
    };
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        const double seconds = s.values[1].get<double>();
        const double start = r.world().time().unscaledTime();
        for (uint64_t frames = 0;; ++frames) {
            bool holds = false;
            std::string got;
            Outcome o = evaluate(r, s, &holds, &got);
            // An error ends the wait at once, but a read or comparison that merely failed is tried
            // again, since a later frame may change it. Its message is then what the timeout
            // reports.
            if (o.result == StepResult::Error) return o;
            if (o.ok() && holds) return Outcome::success();
            // Tested after the comparison, so the state left by the last allowed frame still gets
            // its look, and "within 0" checks exactly once.
            if (r.timeIsUp(start, frames, seconds)) {
                return Outcome::failed("still not true after " + s.args[5].text +
                                       " s: " + (o.ok() ? "got " + got : o.message));
            }
            r.runFrames(1);
            // Past the limit runFrames plays nothing, so going on would only repeat the same
            // comparison against an unchanged world.
            if (r.frameLimitReached()) return Outcome::success();  // the run reports it
        }
    };
    return c;
}

ScriptCommand setCommand() {
    ScriptCommand c{"set", "set TARGET MEMBER VALUE", 3, 3, false, nullptr, nullptr};
    c.check = [](const ScenarioRunner& r, ScriptStep& s, std::string* e) {
        // The value is only parsed as JSON here. Whether it suits the member is not known until
        // run writes it.
        return checkTarget(r, s, 0, e) && checkMember(s, 1, e) && checkValue(s, 2, e);
    };
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        return r.members().write(s.target, s.member, s.values[0]);
    };
    return c;
}

// Runs an operation on one component. The name is looked up first so that a misspelt one gives an
// error listing what the type and its bases offer.
Outcome callComponent(ScenarioRunner& r, Component& c, const std::string& operation,
                      std::span<const Json> args) {
    if (!c.type().findOperation(operation)) {
        return Outcome::error(c.type().name + " has no operation \"" + operation + "\"" +
                              operationNames(c.type()));
    }
    // World::call reports only true or false, so the reason is taken from the log. Marking the
    // position just before the call keeps older errors from being blamed on it.
    const uint64_t mark = r.engine().log().sequence();
    if (r.world().call(c, operation, args)) return Outcome::success();
    std::string why = errorSince(r.engine().log(), mark, [](const std::string&) { return true; });
    return Outcome::error(why.empty() ? "the call failed" : why);
}

// Sends the operation to the object as a message for its components. A delivered message can still
// turn into an error, when the log shows that arguments were refused.
Outcome callObject(ScenarioRunner& r, Object& o, const std::string& operation,
                   std::span<const Json> args) {
    const uint64_t mark = r.engine().log().sequence();
    if (!r.world().deliver(o, operation, args, true)) {
        return Outcome::error("no component of \"" + o.path() + "\" takes the message \"" +
                              operation + "\"");
    }
    // A component that has the operation but could not take these arguments logged why.
    const std::string prefix = o.path() + ":";
    // For the object "Root/Door" and operation "open", a line counts if it starts with
    // "Root/Door:" and contains ".open: argument ". The colon in the prefix keeps out
    // "Root/Door2". Errors with other wording leave the step successful.
    const std::string marker = "." + operation + ": argument ";
    std::string why = errorSince(r.engine().log(), mark, [&](const std::string& text) {
        return text.starts_with(prefix) && text.find(marker) != std::string::npos;
    });
    return why.empty() ? Outcome::success() : Outcome::error(why);
}

ScriptCommand callCommand() {
    ScriptCommand c{
        "call", "call TARGET OPERATION [ARG...]", 2, ScenarioRunner::kAnyCount, false, nullptr,
        nullptr};
    // The operation name is not checked here, because the object or component that would take it
    // is looked up only when the step runs.
    c.check = [](const ScenarioRunner& r, ScriptStep& s, std::string* e) {
        if (!checkTarget(r, s, 0, e)) return false;
        if (s.target.kind == TargetSpec::Kind::Time || s.target.kind == TargetSpec::Kind::Scene)
            return fail(e, "call takes an object or a component, not " + s.target.text);
        // Arguments start at index 2, after target and operation, so s.values holds just the
        // call's own arguments and can be passed on whole. With no arguments it stays empty.
        for (size_t i = 2; i < s.args.size(); ++i) {
            if (!checkValue(s, i, e)) return false;
        }
        return true;
    };
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        Object* object = nullptr;
        Component* component = nullptr;
        Outcome found = r.members().find(s.target, &object, &component);
        if (!found.ok()) return found;
        const std::string& operation = s.args[1].text;
        // A null component means the target names an object as a whole, and the call then goes out
        // as a message.
        return component ? callComponent(r, *component, operation, s.values)
                         : callObject(r, *object, operation, s.values);
    };
    return c;
}

// Compares once, with no frames played. A comparison that is false gives failed, while a target or
// member that cannot be read passes its own outcome through.
ScriptCommand expectCommand() {
    ScriptCommand c{"expect", "expect TARGET MEMBER OP VALUE", 4, 4, false, nullptr, nullptr};
    c.check = [](const ScenarioRunner& r, ScriptStep& s, std::string* e) {
        return checkComparison(r, s, 0, e);
    };
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        bool holds = false;
        std::string got;
        Outcome o = evaluate(r, s, &holds, &got);
        if (o.ok() && !holds) return Outcome::failed("got " + got);
        return o;
    };
    return c;
}

ScriptCommand expectCountCommand() {
    ScriptCommand c{"expect-count", "expect-count TYPE OP N", 3, 3, false, nullptr, nullptr};
    c.check = [](const ScenarioRunner& r, ScriptStep& s, std::string* e) {
        std::string name = s.args[0].text;
        // "Door" and "@Door" mean the same here; parseTarget gets the form with the @.
        if (!name.starts_with("@")) name = "@" + name;
        if (!parseTarget(name, r.registry(), &s.target, e)) return false;
        // run dereferences s.target.type, so any other kind of target has to be stopped here.
        if (s.target.kind != TargetSpec::Kind::FirstOfType)
            return fail(e, "expected a component type, got " + s.args[0].text);
        return checkOp(s, 1, e) && checkAmount(s, 2, true, e);
    };
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        MemberValue count;
        // The count is wrapped as a member value so that it goes through the same comparison as
        // "expect". N was checked as a whole number, so ordering operators need no further check.
        count.json = static_cast<int64_t>(r.world().findAll(*s.target.type).size());
        bool holds = false;
        Outcome o = compareValues(r.registry(), count, s.op, s.values[0], &holds);
        if (o.ok() && !holds) return Outcome::failed("got " + jsonText(count.json));
        return o;
    };
    return c;
}

// One factory for two opposite commands. The text is raw, so it skips the tokenizer and is
// searched for as a single piece, spaces included.
ScriptCommand expectLogCommand(bool present) {
    ScriptCommand c{present ? "expect-log" : "expect-no-log",
                    present ? "expect-log TEXT" : "expect-no-log TEXT",
                    1,
                    1,
                    true,
                    nullptr,
                    nullptr};
    // present is captured by value because the lambda is called long after this function has
    // returned.
    c.run = [present](ScenarioRunner& r, const ScriptStep& s) {
        const Log::Line* line = r.findLogLine(s.text);
        if (present && !line)
            return Outcome::failed("no log line " + r.markDescription() + " contains it");
        if (!present && line) {
            return Outcome::failed("a log line " + r.markDescription() + " contains it: \"" +
                                   line->text + "\"");
        }
        return Outcome::success();
    };
    return c;
}

// Moves the point from which expect-log and expect-no-log search, so lines logged earlier no
// longer count for them.
ScriptCommand markCommand() {
    ScriptCommand c{"mark", "mark", 0, 0, false, nullptr, nullptr};
    c.run = [](ScenarioRunner& r, const ScriptStep&) {
        r.setLogMark();
        return Outcome::success();
    };
    return c;
}

ScriptCommand dumpCommand() {
    ScriptCommand c{"dump", "dump TARGET [MEMBER]", 1, 2, false, nullptr, nullptr};
    c.check = [](const ScenarioRunner& r, ScriptStep& s, std::string* e) {
        // Without a MEMBER argument s.member keeps its default value, and run hands that to dump
        // as it is.
        return checkTarget(r, s, 0, e) && (s.args.size() < 2 || checkMember(s, 1, e));
    };
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        OrderedJson dump;
        Outcome o = r.members().dump(s.target, s.member, &dump);
        if (o.ok()) r.out() << jsonText(dump, 2) << "\n";
        return o;
    };
    return c;
}

// With no text it prints an empty line; the minimum of 0 arguments allows that.
ScriptCommand echoCommand() {
    ScriptCommand c{"echo", "echo TEXT", 0, 1, true, nullptr, nullptr};
    c.run = [](ScenarioRunner& r, const ScriptStep& s) {
        r.out() << s.text << "\n";
        return Outcome::success();
    };
    return c;
}

// Only prints the hash and compares it with nothing, so the step succeeds whatever the state is.
ScriptCommand hashCommand() {
    ScriptCommand c{"hash", "hash", 0, 0, false, nullptr, nullptr};
    c.run = [](ScenarioRunner& r, const ScriptStep&) {
        r.out() << "hash " << formatHash(worldStateHash(r.world())) << "\n";
        return Outcome::success();
    };
    return c;
}

// --- preferences -----------------------------------------------------------------------------

bool checkPref(const TypeRegistry& reg, ScriptStep& s, std::string* error) {
    const std::string& sub = s.args[0].text;
    // The count includes the subcommand word itself. It is needed because the command as a whole
    // accepts 1 to 4 arguments, while runPref indexes them according to the subcommand.
    auto want = [&](size_t count, const char* usage) {
        if (s.args.size() == count) return true;
        return fail(error, std::string("expected ") + usage);
    };
    if (sub == "clear") return want(1, "pref clear");
    if (sub == "expect-absent") return want(2, "pref expect-absent KEY");
    if (sub == "expect") {
        if (!want(3, "pref expect KEY VALUE") || !checkValue(s, 2, error)) return false;
        // Booleans, null, arrays and objects stop here, since no preference kind could match them.
        if (s.values[0].is_number() || s.values[0].is_string()) return true;
        return fail(error, "a preference holds a number or a string, not " + jsonText(s.values[0]));
    }
    if (sub != "set") {
        return fail(error,
                    "unknown pref command \"" + sub + "\" (use clear, set, expect, expect-absent)");
    }
    if (!want(4, "pref set KEY int|float|string VALUE") || !checkValue(s, 3, error)) return false;
    const std::string& kind = s.args[2].text;
    const Json& v = s.values[0];
    std::string why;
    if (kind == "int") {
        int32_t i = 0;
        // A trial conversion whose result is thrown away. runPref later calls get<int32_t>() with
        // no test of its own and relies on this one having passed; the float case works the same
        // way.
        if (!readValue(reg, descOf<int32_t>(), &i, v, &why)) return fail(error, why);
    } else if (kind == "float") {
        float f = 0;
        if (!readValue(reg, descOf<float>(), &f, v, &why)) return fail(error, why);
    } else if (kind == "string") {
        if (!v.is_string()) return fail(error, "expected a \"string\", got " + jsonText(v));
    } else {
        return fail(error, "a preference is int, float or string, not \"" + kind + "\"");
    }
    return true;
}

std::string describePref(const PrefValue& v) {
    switch (v.kind) {
        case PrefKind::Int:
            return std::to_string(v.i);
        case PrefKind::Float:
            // Widened to double as it stands, 0.1f would print as 0.10000000149011612.
            return jsonText(tidyFloats(v.f));
        case PrefKind::String:
            // Going through JSON puts quotes around the text, so a stored string "5" can be told
            // from the number 5 in a message.
            return jsonText(Json(v.s));
    }
    return "?";
}

// The stored kind decides which JSON values can match. A stored int 5 matches 5 but not 5.0, a
// stored float 5 matches both, and a stored string "5" matches neither.
bool prefMatches(const PrefValue& stored, const Json& expected) {
    switch (stored.kind) {
        case PrefKind::Int:
            return expected.is_number_integer() && expected.get<int64_t>() == stored.i;
        case PrefKind::Float:
            // For a stored 0.5, an expected 0.50005 matches and 0.5002 does not.
            return expected.is_number() &&
                   std::fabs(expected.get<double>() - static_cast<double>(stored.f)) <=
                       kPrefTolerance;
        case PrefKind::String:
            return expected.is_string() && expected.get_ref<const std::string&>() == stored.s;
    }
    return false;
}

Outcome runPref(ScenarioRunner& r, const ScriptStep& s) {
    PrefsStore& prefs = r.engine().prefs();
    const std::string& sub = s.args[0].text;
    if (sub == "clear") {
        prefs.deleteAll();
        return Outcome::success();
    }
    // Read only after "clear" has returned, because that form has no second argument.
    const std::string& key = s.args[1].text;
    if (sub == "set") {
        const std::string& kind = s.args[2].text;
        const Json& v = s.values[0];
        // Exactly one of these three applies, since checkPref refused any other kind.
        if (kind == "int") prefs.setInt(key, v.get<int32_t>());
        if (kind == "float") prefs.setFloat(key, v.get<float>());
        if (kind == "string") prefs.setString(key, v.get<std::string>());
        return Outcome::success();
    }
    // The optional tells an absent key from one that holds 0 or an empty string.
    std::optional<PrefValue> stored = prefs.find(key);
    if (sub == "expect-absent") {
        if (!stored) return Outcome::success();
        return Outcome::failed("got " + describePref(*stored) + " (" + prefKindName(stored->kind) +
                               ")");
    }
    // An absent key counts as a failed expectation, not as an error in the script.
    if (!stored) return Outcome::failed("\"" + key + "\" is absent");
    if (prefMatches(*stored, s.values[0])) return Outcome::success();
    return Outcome::failed("got " + describePref(*stored) + " (" + prefKindName(stored->kind) +
                           ")");
}

ScriptCommand prefCommand() {
    ScriptCommand c{"pref",
                    "pref clear | set KEY int|float|string VALUE | expect KEY VALUE | "
                    "expect-absent KEY",
                    1,
                    4,
                    false,
                    nullptr,
                    nullptr};
    c.check = [](const ScenarioRunner& r, ScriptStep& s, std::string* e) {
        return checkPref(r.registry(), s, e);
    };
    c.run = runPref;
    return c;
}

}  // namespace

// Command names must differ within this list, because addCommand replaces an entry of the same
// name instead of keeping both.
void addBuiltinCommands(ScenarioRunner& runner) {
    runner.addCommand(loadCommand());
    runner.addCommand(framesCommand());
    runner.addCommand(waitCommand());
    runner.addCommand(untilCommand());
    runner.addCommand(prefCommand());
    runner.addCommand(setCommand());
    runner.addCommand(callCommand());
    runner.addCommand(expectCommand());
    runner.addCommand(expectCountCommand());
    runner.addCommand(expectLogCommand(true));
    runner.addCommand(expectLogCommand(false));
    runner.addCommand(markCommand());
    runner.addCommand(dumpCommand());
    runner.addCommand(echoCommand());
    runner.addCommand(hashCommand());
}

}  // namespace rf
