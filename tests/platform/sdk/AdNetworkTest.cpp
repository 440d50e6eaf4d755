// The ad network and analytics stand-ins on their own, without the game's adapters.
#include "platform/sdk/AdNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "platform/sdk/Analytics.h"

namespace rf {
namespace {

// Subscribes to every interstitial event and keeps what arrives, in order, as text such as "show
// failed 520": the event's name, then the error code if there is one.
class AdNetworkTest : public ::testing::Test {
protected:
    AdNetworkTest() {
        ads.reset(11);
        for (int e = 0; e < static_cast<int>(InterstitialEvent::Count); ++e) {
            const auto event = static_cast<InterstitialEvent>(e);
            ads.subscribe(event, [this, event](const AdError* error) {
                heard.push_back(std::string(interstitialEventName(event)) +
                                (error ? " " + std::to_string(error->code) : ""));
            });
        }
    }
    // The network is shared by the whole process and the handlers capture this fixture, so they
    // must not be left to fire after it is gone.
    ~AdNetworkTest() override { ads.reset(); }

    AdNetwork& ads = AdNetwork::shared();
    std::vector<std::string> heard;
};

TEST_F(AdNetworkTest, AnswersComeOnTheMainLoopAfterTheirLatencyNeverInTheCall) {
    // Equal bounds take the chance out of the delay: a load is answered after exactly one second.
    ads.settings().minLatency = ads.settings().maxLatency = 1.0;
    ads.showInterstitial();  // nothing loaded
    ads.loadInterstitial();  // not initialised
    EXPECT_TRUE(heard.empty());
    // Advancing by zero delivers the refused show, which has no latency to wait for, while the
    // refused load stays queued for its full second.
    ads.advance(0.0);
    EXPECT_EQ(heard, std::vector<std::string>{"show failed 520"});
    ads.advance(1.0);
    EXPECT_EQ(heard.back(), "load failed 501");

    ads.initialise("0123abcd");
    ads.initialise("ffffffff");  // a no-op
    ads.loadInterstitial();
    ads.advance(0.5);
    EXPECT_FALSE(ads.interstitialLoaded());
    ads.advance(0.5);
    EXPECT_TRUE(ads.interstitialLoaded());
    ads.showInterstitial();
    // The open state changes inside the call, although the "opened" event is not heard until the
    // next advance.
    EXPECT_TRUE(ads.interstitialOpen());
    ads.showInterstitial();  // one at a time
    ads.advance(0.0);
    ads.closeInterstitial();
    ads.advance(0.0);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"show failed 520", "load failed 501", "ready", "opened",
                                        "show succeeded", "show failed 521", "closed"}));
}

// The same seed gives the same fills and delays: runs that use the network repeat.
TEST_F(AdNetworkTest, ASeedDecidesEveryAnswer) {
    // Each run restarts from seed 5 and logs "R" for ready, "F" for failed and "." for each step,
    // so equal logs mean equal timing as well as equal outcomes. The handlers write to this run's
    // local vector, so nothing may fire them once the run has returned.
    auto run = [&] {
        ads.reset(5);
        heard.clear();
        ads.initialise("0123abcd");
        ads.settings().fillRate = 0.5f;
        ads.settings().minLatency = 0.0;
        ads.settings().maxLatency = 2.0;
        ads.settings().duplicateEvents = true;
        std::vector<std::string> got;
        ads.subscribe(InterstitialEvent::Ready, [&](const AdError*) { got.push_back("R"); });
        ads.subscribe(InterstitialEvent::LoadFailed, [&](const AdError*) { got.push_back("F"); });
        for (int i = 0; i < 40; ++i) {
            ads.loadInterstitial();
            ads.advance(0.1);
            got.push_back(".");
        }
        // Delays reach 2 seconds, so the last loads can still be pending after the loop; five more
        // seconds let them answer.
        ads.advance(5.0);
        return got;
    };
    const std::vector<std::string> first = run();
    EXPECT_EQ(run(), first);
    // Both outcomes have to occur, or two equal logs would say little about the seed.
    EXPECT_NE(std::count(first.begin(), first.end(), "R"), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), "F"), 0);
}

// Calling initialise() is what opens the log: both "ZQ loading" events are kept although the
// callback has not run yet, and repeats are not merged. "early" came before it and shows up in the
// dropped count.
TEST(AnalyticsTest, EventsBeforeInitialisationAreDroppedAndTheCallbackComesLater) {
    Analytics& a = Analytics::shared();
    a.reset();
    a.logAppEvent("early");
    bool done = false;
    a.initialise([&] { done = true; });
    a.logAppEvent("ZQ loading");
    a.logAppEvent("ZQ loading");
    EXPECT_FALSE(done);
    a.advance(Analytics::kDefaultLatency);
    EXPECT_TRUE(done);
    EXPECT_EQ(a.events(), (std::deque<std::string>{"ZQ loading", "ZQ loading"}));
    EXPECT_EQ(a.droppedEvents(), 1u);
    // The mark is taken after two events, so eventsSince() returns just the one logged afterwards.
    const uint64_t mark = a.eventSequence();
    a.logAppEvent("later");
    EXPECT_EQ(a.eventsSince(mark), std::vector<std::string_view>{"later"});
    a.reset();
}

}  // namespace
}  // namespace rf
