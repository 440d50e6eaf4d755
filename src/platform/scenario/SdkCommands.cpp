/*
 * Lets a script steer the simulated ad network and test what the game asked of it and of the
 * bridge. A command's check validates the arguments while the script is parsed and stores numbers
 * and operators in the step; its run reads them back without parsing again. The two expect
 * commands count from a mark, a shared value that a listener on the runner refreshes and the
 * command's run reads. addSdkCommands creates those marks and ties both sides together.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/JsonText.h"
#include "platform/core/World.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/scenario/ServiceCommands.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/Bridge.h"

namespace rf {
namespace {

// Bounds the failure message when many calls have crossed the bridge.
constexpr size_t kMaxListedCalls = 8;
constexpr const char* kAnyArgument = "*";

std::string describe(const BridgeCall& call) {
    std::string out = call.className + " " + call.method;
    for (const std::string& a : call.args) out += " \"" + a + "\"";
    return out;
}

// Reads args[0] and args[1] without a size test, so it relies on the minimum of two arguments
// declared by the command.
bool matches(const BridgeCall& call, const ScriptStep& s) {
    if (call.className != s.args[0].text || call.method != s.args[1].text) return false;
    // Class and method alone accept a call with any arguments. Once one argument is given, the
    // count must agree as well, so a call with two arguments does not match a step that lists one.
    if (s.args.size() == 2) return true;
    if (call.args.size() != s.args.size() - 2) return false;
    for (size_t i = 0; i < call.args.size(); ++i) {
        const ScriptToken& want = s.args[i + 2];
        // Only a bare * is a wildcard; a quoted "*" has to equal the argument, which lets a script
        // test for a real asterisk.
        if (!want.quoted && want.text == kAnyArgument) continue;
        if (call.args[i] != want.text) return false;
    }
    return true;
}

// "expect-bridge CLASS METHOD [ARGS...]": a call across the bridge since the mark, with exactly
// these arguments when any are given (* takes any one; objects read "@" and their class).
ScriptCommand expectBridgeCommand(std::shared_ptr<uint64_t> mark) {
    ScriptCommand c{"expect-bridge",
                    "expect-bridge CLASS METHOD [ARGS...]",
                    2,
                    ScenarioRunner::kAnyCount,
                    false,
                    nullptr,
                    nullptr};
    c.run = [mark](ScenarioRunner& r, const ScriptStep& s) {
        // The mark is read through the pointer when the step runs, so it has the value the
        // listener stored last, not the one from when the command was built.
        const std::vector<const BridgeCall*> since = r.world().service<Bridge>().callsSince(*mark);
        for (const BridgeCall* call : since) {
            if (matches(*call, s)) return Outcome::success();
        }
        if (since.empty())
            return Outcome::failed("no call crossed the bridge " + r.markDescription());
        std::string list;
        // Keeps the newest calls: with 11 since the mark, `skip` is 3 and the list shows the last
        // 8 after "..., ".
        const size_t skip = since.size() > kMaxListedCalls ? since.size() - kMaxListedCalls : 0;
        if (skip > 0) list = "..., ";
        for (size_t i = skip; i < since.size(); ++i)
            list += (i > skip ? ", " : "") + describe(*since[i]);
        return Outcome::failed("no such call " + r.markDescription() + " (calls: " + list + ")");
    };
    return c;
}

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// A finite number from `low` to `high`, kept in s.values.
bool checkNumber(ScriptStep& s, size_t i, double low, double high, std::string* error) {
    // The type is tested first because get<double> throws on a value that is not a number, and a
    // failed parse is not a number either. Both limits are allowed. Parsing `raw` means a quoted
    // "0.5" is refused.
    Json v = Json::parse(s.args[i].raw, nullptr, false);
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < low ||
        v.get<double>() > high) {
        return fail(error, "expected a number from " + jsonText(Json(low)) + " to " +
                               jsonText(Json(high)) + ", got " + s.args[i].raw);
    }
    // Values are appended, so the first number checked is values[0] in the command's run.
    s.values.push_back(std::move(v));
    return true;
}

// The command itself only declares a range of 1 to 4 arguments, so each subcommand tests its exact
// count here. This has to come before checkNumber: for a plain "ads fill" there is no args[1] to
// read.
bool checkArgs(const ScriptStep& s, size_t count, const char* usage, std::string* error) {
    if (s.args.size() == count) return true;
    return fail(error, std::string("expected ") + usage);
}

// "ads fill RATE", "ads latency SECONDS", "ads fail load|show CODE TEXT",
// "ads duplicate-events on|off", "ads close", "ads autoclose SECONDS": the simulated network.
ScriptCommand adsCommand() {
    ScriptCommand c{
        "ads",  "ads fill|latency|fail|duplicate-events|close|autoclose ...", 1, 4, false, nullptr,
        nullptr};
    c.check = [](const ScenarioRunner&, ScriptStep& s, std::string* e) {
        const std::string& sub = s.args[0].text;
        if (sub == "fill")
            return checkArgs(s, 2, "ads fill RATE", e) && checkNumber(s, 1, 0.0, 1.0, e);
        if (sub == "latency")
            return checkArgs(s, 2, "ads latency SECONDS", e) &&
                   checkNumber(s, 1, 0.0, ScenarioRunner::kMaxWaitSeconds, e);
        if (sub == "autoclose")
            return checkArgs(s, 2, "ads autoclose SECONDS", e) &&
                   checkNumber(s, 1, 0.0, ScenarioRunner::kMaxWaitSeconds, e);
        if (sub == "close") return checkArgs(s, 1, "ads close", e);
        if (sub == "duplicate-events") {
            if (!checkArgs(s, 2, "ads duplicate-events on|off", e)) return false;
            const std::string& w = s.args[1].text;
            // fail returns false, so a wrong word both sets the message and makes the whole
            // expression false.
            return w == "on" || w == "off" || fail(e, "expected on or off, got \"" + w + "\"");
        }
        if (sub == "fail") {
            if (!checkArgs(s, 4, "ads fail load|show CODE \"TEXT\"", e)) return false;
            const std::string& what = s.args[1].text;
            if (what != "load" && what != "show")
                return fail(e, "expected load or show, got \"" + what + "\"");
            // 5.0 is refused because JSON reads it as a float. The range test keeps the later
            // get<int32_t> from changing the code: 2147483647 passes, 2147483648 does not. A
            // double holds every int32_t exactly, so the comparison is exact at the limits.
            Json code = Json::parse(s.args[2].raw, nullptr, false);
            if (!code.is_number_integer() ||
                code.get<double>() < std::numeric_limits<int32_t>::min() ||
                code.get<double>() > std::numeric_limits<int32_t>::max())
                return fail(e, "expected a whole number code, got " + s.args[2].raw);
            s.values.push_back(std::move(code));
            return true;
        }
        return fail(
            e, "expected fill, latency, fail, duplicate-events, close or autoclose, got \"" + sub +
                   "\"");
    };
    // The check has already limited `sub` to the known words and filled s.values where a number is
    // needed, so one of these branches applies and values[0] exists where it is read.
    c.run = [](ScenarioRunner&, const ScriptStep& s) {
        AdNetwork& ads = AdNetwork::shared();
        AdNetworkSettings& settings = ads.settings();
        const std::string& sub = s.args[0].text;
        if (sub == "fill") settings.fillRate = s.values[0].get<float>();
        // Setting both ends of the range to the same number makes the latency fixed.
        if (sub == "latency") settings.minLatency = settings.maxLatency = s.values[0].get<double>();
        if (sub == "autoclose") settings.autoClose = s.values[0].get<double>();
        if (sub == "duplicate-events") settings.duplicateEvents = s.args[1].text == "on";
        if (sub == "close") ads.closeInterstitial();
        if (sub == "fail") {
            // The step is const and may be played again, so the error gets its own copy of the
            // text, which is then moved into the network.
            AdError error{s.values[0].get<int32_t>(), s.args[3].text};
            if (s.args[1].text == "load") {
                ads.failNextLoad(std::move(error));
            } else {
                ads.failNextShow(std::move(error));
            }
        }
        return Outcome::success();
    };
    return c;
}

// What the network has done since the mark: interstitials shown and loads asked for; banners
// is the number on screen now (0 or 1).
struct AdCounts {
    uint64_t interstitials = 0;
    uint64_t loads = 0;
};

// Takes a snapshot of the network's running totals. The same function fills the mark and the
// current counts, so the two can be subtracted field by field.
AdCounts adCounts() {
    const AdNetwork& ads = AdNetwork::shared();
    return {ads.interstitialsShown(), ads.loadRequests()};
}

ScriptCommand expectAdsCommand(std::shared_ptr<AdCounts> mark) {
    ScriptCommand c{
        "expect-ads", "expect-ads interstitials|banners|loads OP N", 3, 3, false, nullptr, nullptr};
    c.check = [](const ScenarioRunner&, ScriptStep& s, std::string* e) {
        const std::string& what = s.args[0].text;
        if (what != "interstitials" && what != "banners" && what != "loads")
            return fail(e, "expected interstitials, banners or loads, got \"" + what + "\"");
        // The operator goes straight into the step, where run finds it as s.op.
        if (!parseCompareOp(s.args[1].text, &s.op))
            return fail(e, "unknown operator \"" + s.args[1].text + "\" (use == != < <= > >=)");
        // The upper limit also keeps the cast to int64_t in run within range.
        return checkNumber(s, 2, 0.0, 1e9, e);
    };
    c.run = [mark](ScenarioRunner& r, const ScriptStep& s) {
        const AdNetwork& ads = AdNetwork::shared();
        const AdCounts now = adCounts();
        const std::string& what = s.args[0].text;
        int64_t got = 0;
        std::string said;
        if (what == "interstitials") {
            // The totals are not reset at a mark, so the count is a difference: 3 at the mark and
            // 5 now gives 2.
            got = static_cast<int64_t>(now.interstitials - mark->interstitials);
            said = " interstitials shown " + r.markDescription();
        } else if (what == "loads") {
            got = static_cast<int64_t>(now.loads - mark->loads);
            said = " interstitial loads asked for " + r.markDescription();
        } else {
            // This is a state, not a count, so the mark plays no part and the message does not
            // mention it.
            got = ads.bannerShown() ? 1 : 0;
            said = " banners on screen";
        }
        // The measured count is the left operand: with 2 shown, "interstitials >= 1" tests 2 >= 1
        // and passes.
        if (holds(s.op, got, static_cast<int64_t>(s.values[0].get<double>())))
            return Outcome::success();
        return Outcome::failed("got " + std::to_string(got) + said);
    };
    return c;
}

}  // namespace

void addSdkCommands(ScenarioRunner& runner) {
    // The listener and the command each hold a copy of the shared pointer, so the counts outlive
    // this function and an update by the listener is seen by the command.
    auto adsMark = std::make_shared<AdCounts>(adCounts());
    runner.onMark([adsMark] { *adsMark = adCounts(); });
    runner.addCommand(adsCommand());
    runner.addCommand(expectAdsCommand(adsMark));
    auto bridgeMark = std::make_shared<uint64_t>(0);
    // The world and its bridge are looked up at each mark instead of being captured now. The
    // runner is captured by reference, which holds because the runner itself stores the listener.
    runner.onMark(
        [&runner, bridgeMark] { *bridgeMark = runner.world().service<Bridge>().callSequence(); });
    runner.addCommand(expectBridgeCommand(bridgeMark));
}

}  // namespace rf
