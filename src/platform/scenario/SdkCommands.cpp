#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/scenario/ServiceCommands.h"
#include "platform/sdk/Bridge.h"

namespace rf {
namespace {

constexpr size_t kMaxListedCalls = 8;
constexpr const char* kAnyArgument = "*";

std::string describe(const BridgeCall& call) {
    std::string out = call.className + " " + call.method;
    for (const std::string& a : call.args) out += " \"" + a + "\"";
    return out;
}

bool matches(const BridgeCall& call, const ScriptStep& s) {
    if (call.className != s.args[0].text || call.method != s.args[1].text) return false;
    if (s.args.size() == 2) return true;
    if (call.args.size() != s.args.size() - 2) return false;
    for (size_t i = 0; i < call.args.size(); ++i) {
        const ScriptToken& want = s.args[i + 2];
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
        const std::vector<const BridgeCall*> since = r.world().service<Bridge>().callsSince(*mark);
        for (const BridgeCall* call : since) {
            if (matches(*call, s)) return Outcome::success();
        }
        if (since.empty())
            return Outcome::failed("no call crossed the bridge " + r.markDescription());
        std::string list;
        const size_t skip = since.size() > kMaxListedCalls ? since.size() - kMaxListedCalls : 0;
        if (skip > 0) list = "..., ";
        for (size_t i = skip; i < since.size(); ++i)
            list += (i > skip ? ", " : "") + describe(*since[i]);
        return Outcome::failed("no such call " + r.markDescription() + " (calls: " + list + ")");
    };
    return c;
}

}  // namespace

void addSdkCommands(ScenarioRunner& runner) {
    auto bridgeMark = std::make_shared<uint64_t>(0);
    runner.onMark(
        [&runner, bridgeMark] { *bridgeMark = runner.world().service<Bridge>().callSequence(); });
    runner.addCommand(expectBridgeCommand(bridgeMark));
}

}  // namespace rf
