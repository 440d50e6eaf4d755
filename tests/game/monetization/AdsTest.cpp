// The interstitial and banner adapters on the ad-network simulator, and the ads controller in
// a small scene of its own: a canvas, a fallback template and the controller first.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "game/monetization/AdsConfig.h"
#include "game/monetization/AdsController.h"
#include "game/monetization/EventLogger.h"
#include "game/monetization/Monotization.h"
#include "game/monetization/N_Mediation.h"
#include "game/monetization/Reporting.h"
#include "platform/core/JsonReader.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace {

using game::AdsConfig;
using game::AdsController;
using game::Monotization;
using game::N_Mediation;
using game::N_Mediation_Banner;
using rf::AdNetwork;

// Less than the one second that most waits below run for, so `seconds(1)` after a load is enough
// for its answer to have come.
constexpr double kLatency = 0.5;

AdNetwork& network() {
    return AdNetwork::shared();
}

// The ad network and the adapters outlive an engine, so a test starts from and leaves behind a
// reset state. The engine is a member with an initialiser, so it exists before the constructor
// body resets the ads, and the destructor body resets them again while the engine is still alive.
class AdsWorld : public ::testing::Test {
public:
    AdsWorld() {
        game_test::resetAds(7);
        // With both ends of the latency range equal, an answer comes after exactly this time and
        // the tests can count on it.
        network().settings().minLatency = network().settings().maxLatency = kLatency;
    }
    ~AdsWorld() override { game_test::resetAds(); }

    rf::World& world() { return engine->world(); }
    void frames(uint64_t n) { engine->runFrames(n); }
    void seconds(double s) { engine->runSeconds(s); }
    size_t logLines(std::string_view text) const { return engine->log().countContaining(text); }

    // Held by pointer so that a test can drop the world and put another in its place while the
    // network and the adapters carry on.
    std::unique_ptr<rf::Engine> engine =
        std::make_unique<rf::Engine>(game_test::quietEngineConfig(), game_test::registerAll);
};

// --- the adapter's own cases ------------------------------------------------------------------

struct AdapterState {
    // The cases fill this struct by position. {false, -1, 1, 0, false, 0} reads: no ad held, the
    // failure mark set, one load request, nothing opened, no banner up and none ever shown.
    bool hasad = false;
    // 0 until a load fails, then -1 whatever code the network gave. A failed show leaves it alone,
    // and so does a later load that succeeds.
    int32_t errorcode = 0;
    uint64_t loads = 0;          // requests that reached the network
    uint64_t interstitials = 0;  // opened over the game
    // The state at the end of the case, where `banners` is a running count: a reload ends with
    // this true and a count of 2.
    bool banner = false;
    uint64_t banners = 0;  // banners that came up
};

// One script of calls and the state it must end in. The steps get the whole fixture rather than
// the world, because one case replaces the engine half way through.
struct AdapterCase {
    const char* name;
    std::function<void(AdsWorld&)> steps;
    AdapterState want;
    // Last and with a default, so a case without a log line just leaves it out. The line must then
    // be found exactly once, which also catches a handler that ran twice.
    const char* logged = "";  // a line the case must leave in the log
};

// Goes to the adapter directly, past the facade and the controller, so these cases need no object
// in the scene.
void load(AdsWorld&) {
    N_Mediation::Instance().LoadAds();
}
// ShowAds only asks: the interstitial opens on a later turn of the loop, so without the frames a
// case would still count zero opened.
void show(AdsWorld& w) {
    N_Mediation::Instance().ShowAds();
    w.frames(2);  // the card opens, the viewer closes it
}

class AdapterTest : public AdsWorld, public ::testing::WithParamInterface<AdapterCase> {
protected:
    // A tiny positive time closes the card on the frame after it opens, while 0 would leave it
    // open until something closes it. The base constructor has already reset the network, so this
    // setting is made on top of the reset.
    AdapterTest() { network().settings().autoClose = 1e-6; }
};

// Checks both sides of each exchange: what the adapter believes (`hasad`, `errorcode`) and what
// the network counted. They can differ, as when a duplicate event makes the adapter think it holds
// an ad.
TEST_P(AdapterTest, EndsInTheStateTheNetworksAnswersLeave) {
    const AdapterCase& c = GetParam();
    c.steps(*this);
    N_Mediation& ads = N_Mediation::Instance();
    EXPECT_EQ(ads.hasad, c.want.hasad);
    EXPECT_EQ(ads.errorcode, c.want.errorcode);
    EXPECT_EQ(network().loadRequests(), c.want.loads);
    EXPECT_EQ(network().interstitialsShown(), c.want.interstitials);
    EXPECT_EQ(network().bannerShown(), c.want.banner);
    EXPECT_EQ(network().bannersShown(), c.want.banners);
    // True when the first character is not the terminator, so an empty string means that the case
    // has no line to look for.
    if (*c.logged) {
        EXPECT_EQ(logLines(c.logged), 1u) << c.logged;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdapterTest,
    ::testing::Values(
        AdapterCase{"LoadFailureThenShowShowsNothing",
                    [](AdsWorld& w) {
                        // Arms a failure for one load only, so it has to be set before the load it
                        // is meant for.
                        network().failNextLoad({509, "No fill"});
                        load(w);
                        w.seconds(1);
                        // The failed load left nothing held, so this show stops in the adapter:
                        // the network counts one load and no interstitial.
                        show(w);
                    },
                    {false, -1, 1, 0, false, 0},
                    "plexa-script: I got InterstitialAdLoadFailedEvent, code: 509, "
                    "description : No fill"},
        AdapterCase{"ReadyThenShow",
                    [](AdsWorld& w) {
                        // The ready event at 0.5 s sets `hasad`, and the show uses the ad up, so
                        // the case ends with nothing held and one interstitial counted.
                        load(w);
                        w.seconds(1);
                        show(w);
                    },
                    {false, 0, 1, 1, false, 0},
                    "plexa-script: I got InterstitialAdClosedEvent"},
        // The copy of a ready event that comes after the show marks an ad held again: the
        // next show finds nothing at the network, which says so, and nothing opens.
        AdapterCase{"DuplicateLoadedEventAfterTheShow",
                    [](AdsWorld& w) {
                        network().settings().duplicateEvents = true;
                        // Long enough to put the copy after the show, which is the order this case
                        // is about.
                        network().settings().duplicateDelay = 3.0;
                        network().seed(3);
                        load(w);
                        // 0.55 s is just past the first ready event, so the show takes the real ad
                        // before the copy of the event can arrive.
                        w.seconds(kLatency + 0.05);
                        show(w);
                        // Outlasts the 3 s delay, so the copy has set `hasad` again by the second
                        // show. The failed show then clears it, which is why the case ends with
                        // nothing held and still one interstitial.
                        w.seconds(3.5);
                        show(w);
                    },
                    {false, 0, 1, 1, false, 0},
                    "plexa-script: I got InterstitialAdShowFailedEvent, code :  520, "
                    "description : No interstitial loaded"},
        AdapterCase{"DuplicateLoadedEventWhileHeld",
                    [](AdsWorld& w) {
                        // The copy arrives with the ad still unshown and sets a mark that is
                        // already set. One load is counted and the ad stays held.
                        network().settings().duplicateEvents = true;
                        load(w);
                        w.seconds(2);
                    },
                    {true, 0, 1, 0, false, 0}},
        // The world that asked is gone when the answer comes; the adapter, which outlives
        // scenes, holds the ad, and the next scene shows it.
        AdapterCase{"LateEventAfterTheSceneIsGone",
                    [](AdsWorld& w) {
                        load(w);
                        // One frame is far less than the latency of 0.5 s, so the load is still
                        // unanswered when the engine goes.
                        w.frames(1);
                        // Dropped before the new one is built. Assigning the new engine directly
                        // would construct it while the old one was still alive.
                        w.engine.reset();
                        w.engine = std::make_unique<rf::Engine>(game_test::quietEngineConfig(),
                                                                game_test::registerAll);
                        w.seconds(1);
                        show(w);
                    },
                    {false, 0, 1, 1, false, 0}},
        AdapterCase{"TwoLoadsBeforeReadyBothReachTheNetwork",
                    [](AdsWorld& w) {
                        // Only a held ad stops a load, and none is held until 0.5 s, so the second
                        // call goes out as well: two requests for one ad.
                        load(w);
                        load(w);
                        w.seconds(1);
                    },
                    {true, 0, 2, 0, false, 0}},
        AdapterCase{"LoadWhileHeldMakesNoCallAndKeepsTheFailureMark",
                    [](AdsWorld& w) {
                        // Hits the first of the two loads below. It leaves -1 behind, the second
                        // load brings the ad, and the third finds it held and stays in the
                        // adapter, so the network counts 2 requests and the mark is still -1.
                        network().failNextLoad({7, "first"});
                        load(w);
                        load(w);
                        w.seconds(1);
                        load(w);
                    },
                    {true, -1, 2, 0, false, 0}},
        AdapterCase{"ShowWithNothingHeldAsksNothing",
                    [](AdsWorld& w) { show(w); },
                    {false, 0, 0, 0, false, 0}},
        AdapterCase{"ShowFailureConsumesTheAdAndNothingRetries",
                    [](AdsWorld& w) {
                        // The show reaches the network and is refused there. The adapter gives up
                        // the ad all the same, and `errorcode` stays 0 because only a failed load
                        // marks it.
                        network().failNextShow({42, "broken"});
                        load(w);
                        w.seconds(1);
                        show(w);
                        // Gives a retry time to show itself; the load count of 1 proves that none
                        // was made.
                        w.seconds(2);
                    },
                    {false, 0, 1, 0, false, 0},
                    "plexa-script: I got InterstitialAdShowFailedEvent, code :  42, "
                    "description : broken"},
        // One banner at a time: a second load takes the first down and comes up itself.
        AdapterCase{"BannerReload",
                    [](AdsWorld& w) {
                        N_Mediation_Banner::Instance().ShowBanner();
                        w.seconds(1);
                        N_Mediation_Banner::Instance().ShowBanner();
                        // Checked with no frame in between: the old banner goes within the call
                        // itself, while the new one needs the latency to come up.
                        EXPECT_FALSE(network().bannerShown());
                        w.seconds(1);
                    },
                    {false, 0, 0, 0, true, 2}},
        AdapterCase{"BannerHiddenBeforeItCameUpNeverShows",
                    [](AdsWorld& w) {
                        N_Mediation_Banner::Instance().ShowBanner();
                        // Comes before the 0.5 s answer, so the hide has to cancel a load under
                        // way, not just take down a visible strip. The count of banners shown
                        // stays 0.
                        N_Mediation_Banner::Instance().HideBanner();
                        w.seconds(1);
                    },
                    {false, 0, 0, 0, false, 0}}),
    game_test::CaseName());

TEST_F(AdsWorld, TheFirstInstanceInitialisesTheNetworkAndHandlersAreSubscribedOnce) {
    // The fixture's reset leaves the network off, so what turns it on below is the first
    // Instance() call and nothing earlier.
    EXPECT_FALSE(network().initialised());
    N_Mediation& ads = N_Mediation::Instance();
    EXPECT_TRUE(network().initialised());
    ads.ini();
    N_Mediation_Banner::Instance().ShowBanner();  // initialises again, too
    EXPECT_EQ(logLines("ads: initialised with application key 5b7e19d0"), 1u);
    // A second subscription made by `ini()` would show here as two ready lines for one load.
    ads.LoadAds();
    seconds(1);
    EXPECT_EQ(logLines("plexa-script: I got InterstitialAdReadyEvent"), 1u);
    EXPECT_EQ(&ads, &N_Mediation::Instance());
    // The factory hands out the same single adapter, not another one. The cast makes both sides
    // pointers to the interface before they are compared.
    EXPECT_EQ(&game::NetworkFactory::Network(game::NetworkType::Orgy, nullptr),
              static_cast<game::IAds*>(&ads));
}

// A load the network takes before it is initialised fails, as the adapter would see it with a
// bad application key: the failure mark is set and nothing is held.
TEST_F(AdsWorld, ABadApplicationKeyKeepsTheNetworkOffAndLoadsFail) {
    // Has to come before the first Instance() call, since that call is what initialises the
    // network with the key.
    AdsConfig::MediationKey.clear();
    N_Mediation& ads = N_Mediation::Instance();
    EXPECT_FALSE(network().initialised());
    ads.LoadAds();
    // The refusal comes as an event like any other answer, so the failure mark is checked only
    // after a wait.
    seconds(1);
    EXPECT_TRUE(ads.hasError());
    EXPECT_EQ(logLines("code: 501, description : SDK not initialised"), 1u);
    // The banner adapter tries to initialise the network again, and with the same bad key it gets
    // no further.
    N_Mediation_Banner::Instance().ShowBanner();
    seconds(1);
    EXPECT_FALSE(network().bannerShown());
}

// --- the settings -----------------------------------------------------------------------------

struct SettingsCase {
    const char* name;
    const char* appFile;
    // What the setting must be after loading: the default when the file leaves it out, the file's
    // value when it is good, empty when it is refused.
    const char* key;
    const char* privacy;
    size_t errors;
};

class AdsSettingsTest : public AdsWorld, public ::testing::WithParamInterface<SettingsCase> {
protected:
    // A directory for each case, so the app.json that is read is the one the case wrote.
    rf::test::TempDir assets;
};

TEST_P(AdsSettingsTest, BadValuesAreLoggedAndTurnTheirFeatureOff) {
    const SettingsCase& c = GetParam();
    assets.write("app.json", c.appFile);
    // Replaces the fixture's engine with one that looks for its assets in the temporary directory,
    // where the case's file already lies.
    engine = std::make_unique<rf::Engine>(game_test::quietEngineConfig(assets.str()),
                                          game_test::registerAll);
    AdsConfig::load(world());
    EXPECT_EQ(AdsConfig::MediationKey, c.key);
    EXPECT_EQ(AdsConfig::privacyLink, c.privacy);
    // Only errors that name one of the two settings count, so other errors from an almost empty
    // assets directory don't disturb the result. Each comparison adds 0 or 1.
    size_t errors = 0;
    for (const rf::Log::Line& line : engine->log().lines()) {
        errors += line.level == rf::LogLevel::Error &&
                  (line.text.find("adsApplicationKey") != std::string::npos ||
                   line.text.find("privacyLink") != std::string::npos);
    }
    EXPECT_EQ(errors, c.errors);
}

// A refused key does not fall back to the default but turns the feature off. Eight lower-case hex
// digits pass; upper case, seven digits or a JSON number each cost one error. A link has to be
// https, and an empty one is accepted without an error as no link.
INSTANTIATE_TEST_SUITE_P(
    Settings, AdsSettingsTest,
    ::testing::Values(
        SettingsCase{"Absent", R"({"packageId": "a.b"})", "5b7e19d0", "", 0},
        SettingsCase{"Given",
                     R"({"adsApplicationKey": "0123abcd", "privacyLink": "https://p.example/x"})",
                     "0123abcd", "https://p.example/x", 0},
        SettingsCase{"EmptyLink", R"({"privacyLink": ""})", "5b7e19d0", "", 0},
        SettingsCase{"UpperCaseKey", R"({"adsApplicationKey": "0123ABCD"})", "", "", 1},
        SettingsCase{"ShortKey", R"({"adsApplicationKey": "0123abc"})", "", "", 1},
        SettingsCase{"NumberKey", R"({"adsApplicationKey": 12345678})", "", "", 1},
        SettingsCase{"PlainHttpLink", R"({"privacyLink": "http://p.example"})", "5b7e19d0", "", 1},
        SettingsCase{"FileLink", R"({"privacyLink": "file:///etc/passwd"})", "5b7e19d0", "", 1}),
    game_test::CaseName());

// --- the report ---------------------------------------------------------------------------------

TEST(ReportingTest, CountsAndTimesShowsAgainstTheLoadsBeforeThem) {
    // The first show has no load before it and gives the error line. The show at 5.5 comes 3.5 s
    // after the latest load, at 2.0, with two loads since the show before; the one at 9.25 comes 2
    // s after the load at 7.25, with one. "X" is no known item and adds nothing.
    game::Reporting report;
    for (auto [name, time] : {std::pair{"S", 0.5f},
                              {"I", 0.1f},
                              {"L", 1.0f},
                              {"L", 2.0f},
                              {"S", 5.5f},
                              {"X", 6.0f},
                              {"L", 7.25f},
                              {"S", 9.25f}}) {
        report.AddItem(name, time);
    }
    const std::vector<std::string> want = {
        "****************** REPORT ****************************\n\n",
        "Ini SDK Called = 1",
        "Load Ads  Called = 3",
        "Show Ads  Called = 3",
        "Error !!!!!!! No Load Called or Load time is too short please fix",
        "Load called before 3.5sec and 2  ads loaded",
        "Load called before 2sec and 1  ads loaded",
        "****************** REPORT END ****************************\n\n"};
    // Compares the whole list, so the order counts too: the totals come first, then one line for
    // each show in the order they were added.
    EXPECT_EQ(report.lines(), want);
    // The shortest text that still names the same float, so 0.1f does not come out with its binary
    // tail and a whole number has no decimal point. The times in the report lines have this form.
    EXPECT_EQ(game::shortestFloat(0.1f), "0.1");
    EXPECT_EQ(game::shortestFloat(3.0f), "3");
}

// --- the controller -----------------------------------------------------------------------------

// Asks for an ad on its first frame, as the menu and the loading screen do.
struct EarlyCaller : rf::Component {
    // Goes through the facade, so whether the controller has started by then depends on which
    // object comes first in the hierarchy.
    void onFirstFrame() { Monotization::LoadAds(world()); }
    static void describe(rf::TypeBuilder<EarlyCaller>&) {}
};

// Puts the controller between the facade and the adapter. Tests start with `build()`, which
// returns with one load already on its way, and they set up failures and network settings before
// it.
class ControllerTest : public AdsWorld {
protected:
    ControllerTest() {
        network().settings().autoClose = 1e-6;
        // The base class made its engine without EarlyCaller, and types are registered when an
        // engine is built, so another engine is needed.
        freshEngine();
    }
    void freshEngine() {
        engine.reset();
        engine =
            std::make_unique<rf::Engine>(game_test::quietEngineConfig(), [](rf::TypeRegistry& r) {
                game_test::registerAll(r);
                r.addComponent<EarlyCaller>("EarlyCaller");
            });
    }

    // The controller first, then a canvas with the fallback's template; `callerFirst` puts a
    // caller of the facade before the controller instead.
    AdsController& build(bool withCanvas = true, bool withTemplate = true,
                         bool callerFirst = false) {
        // Objects get their first frame in the order in which they are created here, so this
        // branch and its counterpart below decide who runs first.
        if (callerFirst) world().createObject("Menu").add<EarlyCaller>();
        rf::Object& root = world().createObject("AdsController");
        AdsController& c = root.add<AdsController>();
        if (withTemplate) {
            rf::Object& tmpl = world().createObject("CrossPromo", &root);
            tmpl.setLocalPosition({3.0f, 4.0f, 0.0f});
            // The template stays hidden; the copy made from it is the one that gets switched on.
            tmpl.setActive(false);
            // Kept as an id, which has to be looked up in the world when it is used, and not as a
            // pointer.
            c.crosspromo = {tmpl.id()};
        }
        if (withCanvas) world().createObject("Canvas").add<rf::Canvas>();
        if (!callerFirst) world().createObject("Menu").add<EarlyCaller>();
        // Runs the first-frame calls: the controller starts and the caller asks for an ad. So
        // after `build()` the network has one load request, whose answer is still 0.5 s away.
        frames(1);
        return c;
    }
    // Looks only at children of the canvas. The template has the same name but hangs under the
    // controller, so it is not counted, and a scene without a canvas gives 0.
    size_t copies() {
        rf::Object* canvas = world().findByName("Canvas");
        size_t n = 0;
        if (canvas) {
            for (size_t i = 0; i < canvas->childCount(); ++i)
                n += canvas->child(i)->name() == "CrossPromo";
        }
        return n;
    }
    static bool hasEvent(const char* name) { return rf::Analytics::shared().logged(name); }
    // Counts repeats, where `hasEvent` only tells whether the name came up at all.
    static size_t eventCount(const char* name) {
        size_t n = 0;
        for (const std::string& e : rf::Analytics::shared().events()) n += e == name;
        return n;
    }
};

// The controller's start readies analytics before the ad network, and it runs before a caller
// later in the hierarchy: that caller's first load is counted. A caller placed before it still
// gets its load served (the adapter initialises the network when it is first made), but its
// event comes before analytics is up and is dropped.
TEST_F(ControllerTest, StartsAnalyticsThenTheAdapterBeforeCallersAfterIt) {
    // Analytics is shared by the whole process. It has to be down here, or the test could not tell
    // that the controller's start brought it up.
    rf::Analytics::shared().reset();
    build();
    EXPECT_NE(AdsController::Reporting, nullptr);
    EXPECT_TRUE(rf::Analytics::shared().isInitialised());
    EXPECT_TRUE(network().initialised());
    // An event sent before analytics is ready is dropped, so its presence shows that the
    // controller started before the caller.
    EXPECT_TRUE(hasEvent("loadAd"));
    EXPECT_EQ(network().loadRequests(), 1u);
    seconds(1);
    EXPECT_EQ(rf::Analytics::shared().activations(), 1u);
}

TEST_F(ControllerTest, ACallerBeforeTheControllerLosesItsEventButNotItsLoad) {
    rf::Analytics::shared().reset();
    build(true, true, /*callerFirst=*/true);
    EXPECT_FALSE(hasEvent("loadAd"));
    // The one dropped event is the caller's load: it was sent, but nothing was ready to take it.
    EXPECT_EQ(rf::Analytics::shared().droppedEvents(), 1u);
    EXPECT_EQ(network().loadRequests(), 1u);
    seconds(1);
    EXPECT_TRUE(N_Mediation::Instance().hasad) << "served: the network was initialised first";
}

TEST_F(ControllerTest, AShowWhileLoadingShowsFiveSecondsAfterTheCall) {
    build();
    // The ad itself is ready after 0.5 s, but the delayed show does not come forward for it. At
    // 4.9 s nothing has opened, and at 5.1 s one interstitial has.
    Monotization::ShowAds(world());  // the load is still on its way
    // Counted when the show is asked for, not when the card opens five seconds later.
    EXPECT_TRUE(hasEvent("displayad"));
    seconds(4.9);
    EXPECT_EQ(network().interstitialsShown(), 0u);
    seconds(0.2);
    EXPECT_EQ(network().interstitialsShown(), 1u);
}

TEST_F(ControllerTest, TwoShowsWhileLoadingShowOneInterstitial) {
    build();
    Monotization::ShowAds(world());
    Monotization::ShowAds(world());
    // Past the due time of both delayed shows, so a second one would have had its chance.
    seconds(6);
    EXPECT_EQ(network().interstitialsShown(), 1u);
}

// The delayed show stands down when another show came first: never two in a row.
TEST_F(ControllerTest, TheDelayedShowIsDroppedAfterAnotherShow) {
    build();
    Monotization::ShowAds(world());  // loading: a delayed show in 5 s
    seconds(1);
    Monotization::ShowAds(world());  // ready now: shown at once
    EXPECT_EQ(network().interstitialsShown(), 0u) << "opens on the next turn of the loop";
    frames(3);
    EXPECT_EQ(network().interstitialsShown(), 1u);
    // Puts a fresh ad in the adapter before the delayed show falls due. Without it the count would
    // stay at 1 simply because there was nothing to show, and the rule would go untested.
    Monotization::LoadAds(world());
    seconds(1);
    ASSERT_TRUE(N_Mediation::Instance().hasad);
    // Brings the clock to about 6 s after the first call, past the 5 s at which its delayed show
    // is due.
    seconds(4);
    EXPECT_EQ(network().interstitialsShown(), 1u);
    EXPECT_EQ(logLines("the delayed show is dropped"), 1u);
}

TEST_F(ControllerTest, AShowWhileAnInterstitialIsOpenDoesNothing) {
    // Overrides the fixture's quick close, so the card stays open until `closeInterstitial()`
    // below.
    network().settings().autoClose = 0.0;
    build();
    seconds(1);
    Monotization::ShowAds(world());
    frames(1);
    ASSERT_TRUE(network().interstitialOpen());
    const double gameTime = world().time().time();
    frames(30);
    // An exact comparison is right here: game time must not move at all during the 30 frames, not
    // just move little.
    EXPECT_EQ(world().time().time(), gameTime) << "the game stands behind the card";
    // Nothing of the game runs now; a show reaching the controller all the same asks nothing.
    world().findFirst<AdsController>()->ShowAd();
    // Only the show that opened the card was counted; the call made while it was open stopped
    // before the event.
    EXPECT_EQ(eventCount("displayad"), 1u);
    network().closeInterstitial();
    frames(2);
    EXPECT_GT(world().time().time(), gameTime);
    EXPECT_EQ(network().interstitialsShown(), 1u);
}

TEST_F(ControllerTest, ThePauseHoldsTheDelayedShow) {
    build();
    Monotization::ShowAds(world());
    seconds(2);
    // The delay runs on game time. Two of its five seconds are over here, the ten paused ones add
    // nothing, and 3.1 more after the pause bring it to 5.1.
    world().time().requestScale(rf::TimeOwner::Pause, 0.0f);
    seconds(10);
    EXPECT_EQ(network().interstitialsShown(), 0u);
    world().time().clearScale(rf::TimeOwner::Pause);
    seconds(3.1);
    EXPECT_EQ(network().interstitialsShown(), 1u);
}

TEST_F(ControllerTest, ALoadWhileHoldingAnAdAsksNothingButIsCounted) {
    build();
    seconds(1);
    Monotization::LoadAds(world());
    // The single request is the one from `build()`. The call above stopped at the adapter, but the
    // controller had already sent its event.
    EXPECT_EQ(network().loadRequests(), 1u);
    EXPECT_EQ(eventCount("loadAd"), 2u);
}

TEST_F(ControllerTest, AFailedLoadPutsOneFallbackUnderTheCanvasAtTheTemplatesPosition) {
    // Set before `build()`, because the load that should fail goes out in the frame that `build()`
    // runs.
    network().failNextLoad({509, "No fill"});
    AdsController& c = build();
    seconds(1);
    Monotization::ShowAds(world());
    // The second failed show finds the first copy still there and adds no other.
    Monotization::ShowAds(world());
    EXPECT_EQ(copies(), 1u);
    rf::Object* copy = world().get(c.fallback);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->parent(), world().findByName("Canvas"));
    // The position relative to the parent is carried over as it is, although the parent changes
    // from the controller to the canvas.
    EXPECT_EQ(copy->localPosition(), (rf::Vec3{3.0f, 4.0f, 0.0f}));
    EXPECT_EQ(network().interstitialsShown(), 0u);

    // Once it has gone, the next failed show puts up another.
    world().destroy(*copy);
    frames(1);
    // The stored id no longer leads to an object, so the controller makes a new copy instead of
    // taking the fallback as still up.
    Monotization::ShowAds(world());
    EXPECT_EQ(copies(), 1u);
}

TEST_F(ControllerTest, WithoutATemplateOrACanvasNoFallbackIsMade) {
    // Each pass leaves out exactly one of the two things a fallback needs: first the canvas, with
    // the template there, then the other way round.
    for (bool canvas : {false, true}) {
        SCOPED_TRACE(canvas ? "no template" : "no canvas");
        // Clears what the pass before left in the shared network. That includes the settings, so
        // the failure and the quick close have to be set again after it.
        game_test::resetAds();
        network().failNextLoad({509, "No fill"});
        network().settings().autoClose = 1e-6;
        freshEngine();
        AdsController& c = build(canvas, !canvas);
        seconds(1);
        Monotization::ShowAds(world());
        EXPECT_TRUE(c.fallback.empty());
        EXPECT_EQ(copies(), 0u);
        // The new engine of each pass has a log of its own, so one line per pass is the right
        // count.
        EXPECT_EQ(logLines(canvas ? "crosspromo is not set" : "no \"Canvas\" in the scene"), 1u);
    }
}

TEST_F(ControllerTest, TheBannerComesUpAtTheTopAndGoesWithItsObject) {
    build();
    Monotization::ShowBannerAd(world());
    seconds(1);
    ASSERT_TRUE(network().bannerShown());
    EXPECT_EQ(static_cast<int>(network().bannerPosition()), 1) << "TOP";
    // The banner's layer is registered with the UI only while the banner is up, so the layer check
    // follows the strip itself.
    EXPECT_NE(world().service<rf::UiSystem>().screenLayer(AdNetwork::kBannerLayer), nullptr);
    Monotization::HideBannerAd(world());
    // No frame has run since the call: hiding takes effect at once, unlike showing.
    EXPECT_FALSE(network().bannerShown());
    EXPECT_EQ(world().service<rf::UiSystem>().screenLayer(AdNetwork::kBannerLayer), nullptr);

    rf::Object& holder = world().createObject("Banner");
    // The component needs no calls from outside: it asks for the banner when it starts and takes
    // it down when its object is destroyed.
    holder.add<game::banner>();
    seconds(1);
    EXPECT_TRUE(network().bannerShown());
    world().destroy(holder);
    frames(1);
    EXPECT_FALSE(network().bannerShown());
}

// The facade's receiver is required: an "AdsController" without the controller is an error;
// no such object at all is nothing.
TEST_F(ControllerTest, TheFacadeNeedsAReceiverOnlyWhereTheObjectIs) {
    Monotization::LoadAds(world());
    size_t errors = 0;
    for (const auto& l : engine->log().lines()) errors += l.level == rf::LogLevel::Error;
    EXPECT_EQ(errors, 0u);
    // An object with the right name but no controller on it, so the facade's message finds nobody
    // to take it.
    world().createObject("AdsController");
    Monotization::ShowAds(world());
    // Counts the whole log again from the start, so 1 means that the earlier call without any
    // object added none.
    errors = 0;
    for (const auto& l : engine->log().lines()) errors += l.level == rf::LogLevel::Error;
    EXPECT_EQ(errors, 1u);
}

TEST_F(ControllerTest, VideoTasksMakesTheCounterOnItsFirstStart) {
    game::VideoTasks& v = world().createObject("Video").add<game::VideoTasks>();
    frames(1);
    EXPECT_TRUE(world().prefs().hasKey("AdsCounter"));
    EXPECT_EQ(v.counterValue, 0);
    // A value that the first start could not have left. The second component has to read it, so a
    // start that always wrote 0 would fail here.
    world().prefs().setInt("AdsCounter", 4);
    game::VideoTasks& again = world().createObject("Video2").add<game::VideoTasks>();
    frames(1);
    EXPECT_EQ(again.counterValue, 4);
}

// --- the card ---------------------------------------------------------------------------------

TEST_F(ControllerTest, TheCardClosesOnlyByItsButtonAfterTheCountdownOrItsTimeOut) {
    // With the automatic close off, only the button and the 10 s limit can end the card.
    network().settings().autoClose = 0.0;
    network().settings().countdown = 2.0;
    network().settings().maxOpen = 10.0;
    build();
    seconds(1);
    rf::InputSystem& input = world().service<rf::InputSystem>();
    // The press and the release fall on separate frames, so the UI sees a whole tap. The button's
    // place is asked for anew with each tap.
    auto tapClose = [&] {
        const rf::UiRect close = network().closeButtonRect();
        input.touchDown(5, close.center());
        frames(1);
        input.touchUp(5, close.center());
        frames(1);
    };
    Monotization::ShowAds(world());
    frames(1);
    ASSERT_TRUE(network().interstitialOpen());
    // Only a frame or two after opening, well inside the 2 s countdown, so the tap has to be
    // ignored.
    tapClose();
    EXPECT_TRUE(network().interstitialOpen()) << "the countdown is not over";
    seconds(2);
    tapClose();
    EXPECT_FALSE(network().interstitialOpen());

    // The first card used up its ad, so the second one needs a load of its own.
    Monotization::LoadAds(world());
    seconds(1);
    Monotization::ShowAds(world());
    // Just short of the 10 s limit; the 0.2 s below carry the card over it.
    seconds(9.9);
    EXPECT_TRUE(network().interstitialOpen());
    seconds(0.2);
    EXPECT_FALSE(network().interstitialOpen()) << "closed itself";
    // One line for the tap and one for the time-out: the game hears of both ways of closing
    // through the same event.
    EXPECT_EQ(logLines("plexa-script: I got InterstitialAdClosedEvent"), 2u);
}

}  // namespace

// The banner strip sits between the HUD's top corners: on the screens the game is laid out for,
// at the densities of a desktop and of phones, it covers none of the HUD's controls.
TEST(BannerPlacementTest, TheBannerCoversNoneOfTheLevelHudsControls) {
    // This test does not use the fixture, so it resets the shared ads itself, here and at its end.
    game_test::resetAds();
    struct Screen {
        int32_t width, height;
        float dpi;
    };
    for (const Screen& s : {Screen{1280, 720, 160.0f}, Screen{1920, 1080, 160.0f},
                            Screen{2400, 1080, 420.0f}, Screen{1600, 720, 320.0f}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " at " +
                     std::to_string(s.dpi) + " dpi");
        rf::Engine engine(game_test::quietEngineConfig(), game_test::registerAll);
        rf::World& world = engine.world();
        // Set before the level loads, so the scene is laid out for this screen from its first
        // frame.
        world.service<rf::UiSystem>().setScreenSize(s.width, s.height);
        std::string error;
        ASSERT_TRUE(world.scenes().load("Level", false, &error)) << error;
        engine.runFrames(2);
        // In play: the objective panel closed.
        if (rf::Object* objective = world.findByPath("Canvas/LevelObjective"))
            objective->setActive(false);
        // Gives the layout a frame to follow the closed panel before any rectangle is read.
        engine.runFrames(1);
        const rf::Vec2 screen{static_cast<float>(s.width), static_cast<float>(s.height)};
        // Worked out from the size and density alone; no banner has to be loaded for it.
        const rf::UiRect strip = AdNetwork::bannerRect(screen, s.dpi, rf::BannerPosition::Top);
        // y grows upwards, so the strip touches the top edge when its upper side equals the
        // screen's height.
        EXPECT_EQ(strip.max.y, screen.y);
        std::vector<std::string> controls = {"Canvas/Pause", "Canvas/HealthFrame",
                                             "Canvas/TargetFrame", "Canvas/MoneyFrame",
                                             "Canvas/WeaponFrame"};
        rf::Object* touch = world.findByPath("Canvas/Touch", true);
        ASSERT_NE(touch, nullptr);
        // The look pad is the right half of the screen, a place to drag rather than a control
        // to see: the strip lies over its top edge and takes no touches, so a drag there still
        // looks.
        for (size_t i = 0; i < touch->childCount(); ++i) {
            // Takes the names from the scene, so a touch control added later is checked as well
            // without a change here.
            if (touch->child(i)->name() != "LookPad")
                controls.push_back("Canvas/Touch/" + touch->child(i)->name());
        }
        // Four pixels inside the strip's right end and half way up it, a point in the half of the
        // screen that the look pad covers.
        const rf::Vec2 onStrip{strip.max.x - 4.0f, strip.center().y};
        rf::Object* under = world.service<rf::UiSystem>().hitTest(onStrip);
        ASSERT_NE(under, nullptr);
        EXPECT_EQ(under->name(), "LookPad");
        for (const std::string& path : controls) {
            rf::Object* o = world.findByPath(path, true);
            ASSERT_NE(o, nullptr) << path;
            rf::UiRect r;
            ASSERT_TRUE(world.service<rf::UiSystem>().rectOf(*o, &r)) << path;
            // Strict comparisons on both axes: a control that only shares an edge with the strip
            // does not count as covered.
            const bool overlaps = r.min.x < strip.max.x && strip.min.x < r.max.x &&
                                  r.min.y < strip.max.y && strip.min.y < r.max.y;
            EXPECT_FALSE(overlaps) << path;
        }
    }
    game_test::resetAds();
}

// Scenes 1 to 3 carry the ads controller as their first object, so its start runs before any
// caller's, with its fallback template below it, and a "Canvas" for the fallback to go under;
// the level keeps the rewarded-video counter beside it.
TEST(AdsScenesTest, TheControllerComesFirstInEveryScreenThatAsksForAds) {
    for (const char* file : {"MainMenu.json", "Loading 1.json", "Level.json"}) {
        SCOPED_TRACE(file);
        rf::Json scene;
        // Reads the scene files as plain JSON without an engine, so it is the stored order that is
        // checked.
        ASSERT_TRUE(
            rf::readJsonFile(std::string(RIDGEFIRE_ASSETS_DIR) + "/scenes/" + file, &scene).ok());
        const rf::Json& objects = scene["objects"];
        ASSERT_FALSE(objects.empty());
        const rf::Json& first = objects[0];
        EXPECT_EQ(first.value("name", ""), "AdsController");
        EXPECT_EQ(first["components"][0]["type"], "AdsController");
        // The reference is a path from the root object, so renaming the controller or the template
        // would break it without changing the field.
        EXPECT_EQ(first["components"][0]["fields"]["crosspromo"], "AdsController/CrossPromo");
        EXPECT_EQ(first["children"][0]["name"], "CrossPromo");
        EXPECT_EQ(first["children"][0]["active"], false);
        bool canvas = false;
        for (const rf::Json& o : objects) canvas |= o.value("name", "") == "Canvas";
        EXPECT_TRUE(canvas);
        const bool level = std::string(file) == "Level.json";
        // The counter is a second component on the same object, which only the level has.
        EXPECT_EQ(first["components"].size(), level ? 2u : 1u);
        if (level) {
            EXPECT_EQ(first["components"][1]["type"], "VideoTasks");
        }
    }
}
