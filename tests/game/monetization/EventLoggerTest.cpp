// The analytics logger and its outward links, on the analytics stand-in and the bridge.
#include "game/monetization/EventLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "game/monetization/AdsConfig.h"
#include "platform/input/Device.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Bridge.h"

namespace {

using game::AdsConfig;
using game::EventLogger;
using rf::Analytics;

// Logger and analytics are shared by the whole process, so both the constructor body and the
// destructor body reset them, and a test neither inherits events nor leaves them behind. The tests
// that log without calling ini() first rely on analytics being ready once the fixture is built.
class EventLoggerTest : public ::testing::Test {
protected:
    EventLoggerTest() { game_test::resetAds(); }
    ~EventLoggerTest() override { game_test::resetAds(); }

    static Analytics& analytics() { return Analytics::shared(); }

    // A fresh process: nothing initialised yet.
    static void uninitialised() {
        // Two separate shared states have to go: the analytics service and the logger held in
        // EventLogger::local. If one were left, the next ini() would not start from nothing.
        analytics().reset();
        EventLogger::local.reset();
    }

    // Moves the analytics clock by hand. No engine frames are run, so a pending completion arrives
    // at a moment the test chooses.
    void advance(double seconds) { analytics().advance(seconds); }

    // Must be declared before the engine, whose configuration takes this directory's path. Members
    // are destroyed in reverse, so the directory also outlives the engine.
    rf::test::TempDir assets;
    rf::Engine engine{game_test::quietEngineConfig(assets.str()), game_test::registerAll};
    // Bound from the engine, so it has to stay declared after it.
    rf::World& world = engine.world();
};

TEST_F(EventLoggerTest, EventsAreKeptInOrderAndEchoedToTheEnginesLog) {
    // One name comes twice on purpose. Three kept events and two matching log lines show that
    // duplicates are neither merged nor skipped.
    for (const char* name : {"ZQ Game paused", "Level completed No1", "ZQ Game paused"}) {
        EventLogger::Instance().logEvent(name);
    }
    ASSERT_EQ(analytics().events().size(), 3u);
    EXPECT_EQ(analytics().events()[1], "Level completed No1");
    EXPECT_TRUE(analytics().logged("ZQ Game paused"));
    // This is a prefix of the logged "Level completed No1", so it would be found if logged()
    // matched less than the whole name.
    EXPECT_FALSE(analytics().logged("Level completed No"));
    EXPECT_EQ(engine.log().countContaining("event: ZQ Game paused"), 2u);
}

TEST_F(EventLoggerTest, OnlyTheNewestEventsAreKept) {
    // The bound is inclusive, which logs one event more than is kept, numbered 0 to
    // kMaxKeptEvents. Just "event 0" has to give way, and the last number must be at the back.
    for (size_t i = 0; i <= Analytics::kMaxKeptEvents; ++i) {
        EventLogger::Instance().logEvent("event " + std::to_string(i));
    }
    EXPECT_EQ(analytics().events().size(), Analytics::kMaxKeptEvents);
    EXPECT_FALSE(analytics().logged("event 0"));
    EXPECT_EQ(analytics().events().back(), "event " + std::to_string(Analytics::kMaxKeptEvents));
}

TEST_F(EventLoggerTest, EventsBeforeInitialisationAreDroppedAndAfterItKept) {
    uninitialised();
    EventLogger& logger = EventLogger::Instance();
    EXPECT_EQ(&logger, &EventLogger::Instance()) << "one logger";
    logger.logEvent("loadAd");
    EXPECT_TRUE(analytics().events().empty());
    // The early event is counted as dropped, not queued for later.
    EXPECT_EQ(analytics().droppedEvents(), 1u);

    logger.ini();
    logger.logEvent("displayad");
    // Comparing the whole list shows that ini() does not replay "loadAd". The clock has not been
    // advanced since ini(), so events are already kept before the completion callback arrives.
    EXPECT_EQ(analytics().events(), std::deque<std::string>{"displayad"});
}

// The activation comes with the service's completion callback, after its latency, on the main
// loop; once it is initialised, another ini() activates at once and initialises nothing.
TEST_F(EventLoggerTest, IniInitialisesOnceAndActivatesTheAppEachTime) {
    uninitialised();
    EventLogger& logger = EventLogger::Instance();
    logger.ini();
    EXPECT_EQ(analytics().initialisations(), 1u);
    EXPECT_EQ(analytics().activations(), 0u);
    // Half the latency is too early for the callback. The next step brings the total to one and a
    // half latencies, safely past it whatever the rounding.
    advance(Analytics::kDefaultLatency / 2);
    EXPECT_EQ(analytics().activations(), 0u);
    advance(Analytics::kDefaultLatency);
    EXPECT_EQ(analytics().activations(), 1u);

    // The clock stands still from here on, so the second activation has to happen inside ini()
    // itself. The count of initialisations stays at 1.
    logger.ini();
    EXPECT_EQ(analytics().initialisations(), 1u);
    EXPECT_EQ(analytics().activations(), 2u);
}

// --- links ------------------------------------------------------------------------------------

struct LinkCase {
    // Describes one link operation run against one app.json.
    const char* name;
    // The text written to app.json before the operation runs.
    const char* appFile;
    // A pointer to member, so that one test body can drive MoreApps, RateUS and PrivacyPolicy
    // alike.
    void (EventLogger::*link)(rf::World&);
    const char* opened;  // "" when nothing may open
};

const char* const kGoodApp = R"({"packageId": "com.example.game", "productName": "Valley",
    "appDetailsPageUrl": "https://store.example/store/apps/details?id=",
    "privacyLink": "https://example.com/privacy"})";

// Adds the parameter to the ordinary fixture, so each case gets its own engine and its own asset
// directory.
class EventLoggerLinkTest : public EventLoggerTest,
                            public ::testing::WithParamInterface<LinkCase> {};

TEST_P(EventLoggerLinkTest, OpensOnlyValidatedAddressesThroughTheBridge) {
    const LinkCase& c = GetParam();
    // The engine already exists at this point, so the file must be in place before the load and
    // the link call that depend on it.
    assets.write("app.json", c.appFile);
    AdsConfig::load(world);
    (EventLogger::Instance().*c.link)(world);
    const auto& opened = world.service<rf::Device>().openedUrls();
    // An empty expected address marks a case that must be refused.
    if (*c.opened) {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], c.opened);
        bool viaIntent = false;
        // Opening a link may take several bridge calls, so the loop looks through them all for a
        // setAction whose sole argument is the view action.
        for (const rf::BridgeCall& call : world.service<rf::Bridge>().calls()) {
            viaIntent |= call.method == "setAction" &&
                         call.args == std::vector<std::string>{rf::Bridge::kActionView};
        }
        EXPECT_TRUE(viaIntent) << "a view intent through the bridge";
    } else {
        EXPECT_TRUE(opened.empty());
        // A refused address must not leave even a half-built intent, so validation has to come
        // before the first bridge call.
        EXPECT_TRUE(world.service<rf::Bridge>().calls().empty());
    }
}

// Each refused case spoils one thing and keeps the values around it good, so the refusal can be
// put down to that one fault. The bad package id comes with a usable page address, for example,
// and the address without "id=" comes with a good package id.
INSTANTIATE_TEST_SUITE_P(
    Links, EventLoggerLinkTest,
    ::testing::Values(
        // More apps and rate us both open the game's own page.
        LinkCase{"MoreApps", kGoodApp, &EventLogger::MoreApps,
                 "https://store.example/store/apps/details?id=com.example.game"},
        LinkCase{"RateUS", kGoodApp, &EventLogger::RateUS,
                 "https://store.example/store/apps/details?id=com.example.game"},
        LinkCase{"PrivacyPolicy", kGoodApp, &EventLogger::PrivacyPolicy,
                 "https://example.com/privacy"},
        LinkCase{"PrivacyPolicyEmpty", R"({"packageId": "com.example.game", "privacyLink": ""})",
                 &EventLogger::PrivacyPolicy, ""},
        LinkCase{"PrivacyPolicyAbsent", R"({"packageId": "com.example.game"})",
                 &EventLogger::PrivacyPolicy, ""},
        LinkCase{"PrivacyPolicyOverHttp",
                 R"({"packageId": "com.example.game", "privacyLink": "http://example.com/p"})",
                 &EventLogger::PrivacyPolicy, ""},
        LinkCase{"PrivacyPolicyJavascript",
                 R"({"packageId": "com.example.game", "privacyLink": "javascript:void"})",
                 &EventLogger::PrivacyPolicy, ""},
        LinkCase{
            "RateUSWithABadPackageId",
            R"({"packageId": "com.example/../x", "appDetailsPageUrl": "https://s.example/d?id="})",
            &EventLogger::RateUS, ""},
        LinkCase{"MoreAppsWithoutTheQueryKey",
                 R"({"packageId": "com.example.game", "appDetailsPageUrl": "https://s.example/d"})",
                 &EventLogger::MoreApps, ""}),
    game_test::CaseName());

TEST_F(EventLoggerTest, ShareOpensTheShareSheetWithTheRecommendation) {
    assets.write("app.json", kGoodApp);
    EventLogger::Instance().ShareAapp(world);
    const rf::Bridge& bridge = world.service<rf::Bridge>();
    // Made of the product name, the fixed wording, and the page address with the package id
    // appended. The space before the line break is part of the expected text.
    const std::string text =
        "Check out Valley? \nhttps://store.example/store/apps/details?id=com.example.game";
    ASSERT_EQ(bridge.shares().size(), 1u);
    EXPECT_EQ(bridge.shares()[0].text, text);
    EXPECT_EQ(bridge.shares()[0].title, "Share");

    // The intent is built in the order the phone's side expects.
    std::vector<std::string> steps;
    // Collects the method names alone. The order is compared first, because the argument checks
    // below pick their calls by position: 2 is putExtra and 3 is setType.
    for (const rf::BridgeCall& call : bridge.calls()) steps.push_back(call.method);
    EXPECT_EQ(steps, (std::vector<std::string>{"new", "setAction", "putExtra", "setType",
                                               "createChooser", "startActivity"}));
    EXPECT_EQ(bridge.calls()[2].args, (std::vector<std::string>{rf::Bridge::kExtraText, text}));
    EXPECT_EQ(bridge.calls()[3].args, std::vector<std::string>{"text/plain"});
    // The other bridge objects made on the way, such as the intent, have to be released before
    // ShareAapp returns.
    EXPECT_EQ(bridge.liveObjects(), 1u) << "only the activity is held afterwards";
}

TEST_F(EventLoggerTest, ShareWithABadPackageIdSharesNothing) {
    // The package id has an empty part between its two dots. Name and page address are good, so
    // nothing else can stop the share.
    assets.write("app.json", R"({"packageId": "com..game", "productName": "Valley",
        "appDetailsPageUrl": "https://store.example/store/apps/details?id="})");
    EventLogger::Instance().ShareAapp(world);
    EXPECT_TRUE(world.service<rf::Bridge>().shares().empty());
    // The package id must be checked before the intent is begun, or a "new" call would show up
    // here.
    EXPECT_TRUE(world.service<rf::Bridge>().calls().empty());
    EXPECT_EQ(engine.log().countContaining("ShareAapp: app.json has no valid packageId"), 1u);
}

}  // namespace
