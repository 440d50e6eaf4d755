/*
 * Checks that the static ad calls are logged and passed on as named messages to the object called
 * "AdsController". A table pairs each call with the message it should send, and both tests walk
 * that table. A probe component records what arrives, once on the rightly named object and once on
 * another, where nothing may arrive and no error may be logged.
 */
#include "game/monetization/Monotization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace {

using game::Monotization;

// Stands where the ads controller will be and notes the messages it takes.
struct AdsProbe : rf::Component {
    // Kept as a list, so a message sent twice or a wrong extra one makes the comparison fail.
    std::vector<std::string> calls;
    void LoadAd() { calls.push_back("LoadAd"); }
    void ShowAd() { calls.push_back("ShowAd"); }
    void ShowBannerAd() { calls.push_back("ShowBannerAd"); }
    void HideBannerAd() { calls.push_back("HideBannerAd"); }

    static void describe(rf::TypeBuilder<AdsProbe>& t) {
        t.op("LoadAd", &AdsProbe::LoadAd);
        t.op("ShowAd", &AdsProbe::ShowAd);
        t.op("ShowBannerAd", &AdsProbe::ShowBannerAd);
        t.op("HideBannerAd", &AdsProbe::HideBannerAd);
    }
};

// The controller's messages are not all named like the facade's operations.
struct Case {
    // The facade's own name for the call, which is also what it writes to the log.
    const char* name;
    // What the controller must receive; calling LoadAds, for instance, sends "LoadAd".
    const char* message;
    void (*call)(rf::World&);
};

const Case kCases[] = {{"LoadAds", "LoadAd", Monotization::LoadAds},
                       {"ShowAds", "ShowAd", Monotization::ShowAds},
                       {"ShowBannerAd", "ShowBannerAd", Monotization::ShowBannerAd},
                       {"HideBannerAd", "HideBannerAd", Monotization::HideBannerAd}};

class MonotizationTest : public rf::test::WorldFixture {
protected:
    MonotizationTest()
        : WorldFixture([](rf::TypeRegistry& r) { r.addComponent<AdsProbe>("AdsProbe"); }) {}
};

TEST_F(MonotizationTest, EveryCallReachesTheAdsControllerByName) {
    AdsProbe& ads = world->createObject("AdsController").add<AdsProbe>();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Emptied for every case, so the comparison below demands exactly one message from this
        // call.
        ads.calls.clear();
        c.call(*world);
        EXPECT_EQ(ads.calls, std::vector<std::string>{c.message});
        // The log is not cleared between cases. Counting 1 still works because none of the four
        // names is the beginning of another.
        EXPECT_EQ(log.countContaining(std::string("Monotization: ") + c.name), 1u);
    }
}

TEST_F(MonotizationTest, WithoutAnAdsControllerCallsAreOnlyLogged) {
    // The probe could take the messages, so its empty list at the end shows that the receiver is
    // chosen by object name and not by component.
    world->createObject("Banner").add<AdsProbe>();  // not the controller: named otherwise
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        c.call(*world);
        EXPECT_EQ(log.countContaining(std::string("Monotization: ") + c.name), 1u);
    }
    EXPECT_TRUE(world->findFirst<AdsProbe>()->calls.empty());
    EXPECT_EQ(errors(), 0u);
}

}  // namespace
