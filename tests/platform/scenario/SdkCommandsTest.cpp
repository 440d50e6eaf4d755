/*
 * Checks that expect-bridge finds a call made from the engine to a native class, by class, method
 * and arguments, and only since the last mark. A per-frame callback makes the call while the
 * script is playing, since each run starts with a mark of its own.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/sdk/Bridge.h"
#include "support/QuietEngine.h"

namespace rf {
namespace {

class ExpectBridgeTest : public ::testing::Test {
protected:
    int run(std::string_view script) { return runner_.runText(script, "test.scn"); }

    Engine engine_{test::quietEngineConfig(), {}};
    std::ostringstream out_, err_;
    ScenarioRunner runner_{engine_, out_, err_};
};

TEST_F(ExpectBridgeTest, MatchesClassMethodAndEveryArgumentSinceTheMark) {
    Bridge& b = engine_.world().service<Bridge>();
    b.addClass({"com.example.Native", {}, {"Call"}, {}, false, {}});
    // Always passes the activity and "q", so an argument list in a script has to describe two
    // values.
    auto callNative = [&] {
        b.callStatic(b.findClass("com.example.Native"), "Call",
                     std::vector<BridgeValue>{b.currentActivity(), std::string("q")});
    };
    // The script's first frame makes the call, after the run has set its mark.
    bool pending = false;
    // Runs after every frame but calls only when pending was set, so once for each script. It
    // refers to locals of this test, so frames may be played only while the test body runs.
    engine_.world().addService(FramePhase::AfterFrame, [&] {
        if (pending) callNative();
        pending = false;
    });

    struct Case {
        const char* line;
        int result;
    };
    // Without arguments any call of the method matches. With them the count must agree: * stands
    // for one argument, so a lone * fails against two. An object is matched by its class name
    // after @, and q may be quoted or bare.
    const Case cases[] = {
        {"expect-bridge com.example.Native Call", ScenarioRunner::kPassed},
        {"expect-bridge com.example.Native Call @rf.engine.GameActivity q",
         ScenarioRunner::kPassed},
        {"expect-bridge com.example.Native Call * \"q\"", ScenarioRunner::kPassed},
        {"expect-bridge com.example.Native Call * p", ScenarioRunner::kFailed},
        {"expect-bridge com.example.Native Call *", ScenarioRunner::kFailed},
        {"expect-bridge com.example.Native LoadAds", ScenarioRunner::kFailed},
        {"expect-bridge com.example.Other Call", ScenarioRunner::kFailed},
    };
    for (const Case& c : cases) {
        pending = true;
        EXPECT_EQ(run("frames 1\n" + std::string(c.line)), c.result) << c.line << "\n"
                                                                     << out_.str();
    }

    // A mark forgets what came before it.
    pending = true;
    EXPECT_EQ(run("frames 1\nmark\nexpect-bridge com.example.Native Call"),
              ScenarioRunner::kFailed);
    EXPECT_NE(out_.str().find("no call crossed the bridge"), std::string::npos) << out_.str();
}

}  // namespace
}  // namespace rf
