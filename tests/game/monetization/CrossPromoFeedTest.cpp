/*
 * Checks how replies of the cross-promotion feed are read, how the apps are handed out in turn,
 * and which addresses the feed and the store page may use. Replies are given as text straight to
 * the readers, so no request is sent. A reader either fills its model and lists what was missing
 * or of the wrong type, or refuses the reply with a reason and leaves the model alone. The list,
 * the counter and the service address are static in the helper, so the tests that touch them reset
 * it before and after.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/monetization/crosspromoHelper.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/Device.h"
#include "support/CaseName.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

using game::crosspromoHelper;
using game::FeedStatus;
using game::inappmodel;

// Each entry has a package and nothing else, so a list from here also reports its other members as
// missing. entries(2) gives [{"Package":"a.b"},{"Package":"a.b"}].
std::string entries(size_t count) {
    std::string text = "[";
    for (size_t i = 0; i < count; ++i)
        text += (i ? "," : "") + std::string("{\"Package\":\"a.b\"}");
    return text + "]";
}

struct ListCase {
    const char* name;
    std::string reply;
    FeedStatus status;
    std::vector<inappmodel> apps;  // when read
    // Looked for in the issues when the reply is read and in the reason when it is refused. An
    // empty string on a read reply means that there must be no issues at all.
    const char* said;              // part of the reason or of the issues
};

// Built on the first call. The suite is instantiated while static objects are being set up, and a
// function's own static is sure to be ready by then.
const std::vector<ListCase>& listCases() {
    // Expected apps are given as package, header image, icon, whatever the order in the reply. The
    // limits are tested from both sides: 100 apps pass and 101 don't, 2048 characters pass and
    // 2049 don't, even in a member nobody reads. Missing members are counted over the whole list,
    // hence "(2 records)". The 300 KiB of blanks are valid JSON and are refused for their size.
    static const std::vector<ListCase> cases = {
        {"TwoApps",
         R"([{"Package":"com.a.one","HeaderImage":"h1","icon":"i1"},)"
         R"({"Package":"com.a.two","HeaderImage":"h2","icon":"i2"}])",
         FeedStatus::Ok,
         {{"com.a.one", "h1", "i1"}, {"com.a.two", "h2", "i2"}},
         ""},
        {"EmptyArray", "[]", FeedStatus::Ok, {}, ""},
        {"ExtraMembersIgnored",
         R"([{"Package":"p.q","icon":"i","HeaderImage":"h","x":{"y":[1]}}])",
         FeedStatus::Ok,
         {{"p.q", "h", "i"}},
         ""},
        {"NamesAreExactCaseIncluded",
         R"([{"package":"p.q","Icon":"i","HeaderImage":"h"}])",
         FeedStatus::Ok,
         {{"", "h", ""}},
         "\"Package\" missing (1 record)"},
        {"MissingIconKeepsItsDefault",
         R"([{"Package":"p.q","HeaderImage":"h"},{"Package":"r.s"}])",
         FeedStatus::Ok,
         {{"p.q", "h", ""}, {"r.s", "", ""}},
         "\"icon\" missing (2 records)"},
        {"WrongTypesKeepTheirDefaults",
         R"([{"Package":5,"HeaderImage":null,"icon":["x"]}])",
         FeedStatus::Ok,
         {{"", "", ""}},
         "\"Package\" not a string (1 record)"},
        {"ScriptLikeStringsAreOnlyText",
         R"js([{"Package":"<script>alert(1)</script>","icon":"javascript:alert(1)","HeaderImage":"\u0000"}])js",
         FeedStatus::Ok,
         {{"<script>alert(1)</script>", std::string(1, '\0'), "javascript:alert(1)"}},
         ""},
        {"HundredApps", entries(100), FeedStatus::Ok, std::vector<inappmodel>(100, {"a.b", "", ""}),
         "\"icon\" missing (100 records)"},
        {"HundredAndOneApps", entries(101), FeedStatus::TooManyApps, {}, "more than 100"},
        {"NotAnArray", R"({"apps":[]})", FeedStatus::NotAnArray, {}, "not a JSON array"},
        {"SplicedTextStaysOutside",
         R"([]}, "apps": [{"Package":"x.y"}], "z": {)",
         FeedStatus::NotJson,
         {},
         "the reply"},
        {"EntryNotAnObject",
         R"([{"Package":"a.b"}, 3])",
         FeedStatus::NotAnObject,
         {},
         "entry 1 is not a JSON object"},
        {"Malformed", R"([{"Package":"com.a)", FeedStatus::NotJson, {}, "the reply"},
        {"DeeplyNested",
         std::string(5000, '[') + std::string(5000, ']'),
         FeedStatus::NotJson,
         {},
         "the reply"},
        {"LongString",
         "[{\"icon\":\"" + std::string(2049, 'x') + "\"}]",
         FeedStatus::TextTooLong,
         {},
         "longer than 2048"},
        {"LongUnmappedString",
         "[{\"note\":\"" + std::string(2049, 'x') + "\"}]",
         FeedStatus::TextTooLong,
         {},
         "longer than 2048"},
        {"StringAtTheLimit",
         "[{\"icon\":\"" + std::string(2048, 'x') + "\"}]",
         FeedStatus::Ok,
         {{"", "", std::string(2048, 'x')}},
         "\"Package\" missing (1 record)"},
        {"TooLarge",
         "[" + std::string(300u << 10, ' ') + "]",
         FeedStatus::NotJson,
         {},
         "the reply"},
    };
    return cases;
}

// Without this GoogleTest would describe a case by its raw bytes; the name is enough to find it.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class AppListReplies : public ::testing::TestWithParam<ListCase> {};

// Lives in this namespace and not beside the model, so GoogleTest's own comparison would not find
// it. That is why the test below wraps the comparison in EXPECT_TRUE.
bool operator==(const inappmodel& a, const inappmodel& b) {
    return a.Package == b.Package && a.HeaderImage == b.HeaderImage && a.icon == b.icon;
}

TEST_P(AppListReplies, AreReadOnTheirOwnOrRefusedWithAReason) {
    const ListCase& c = GetParam();
    // Starts with a recognisable entry, so the test can tell a list that was replaced from one
    // that was left alone.
    std::vector<inappmodel> apps = {{"kept", "kept", "kept"}};
    std::string why;
    std::string issues;
    const FeedStatus status = crosspromoHelper::readAppList(c.reply, &apps, &why, &issues);
    ASSERT_EQ(status, c.status) << why;
    if (status == FeedStatus::Ok) {
        EXPECT_TRUE(why.empty());
        // Stops the test on a wrong size, since the loop below indexes both lists with the same
        // number.
        ASSERT_EQ(apps.size(), c.apps.size());
        for (size_t i = 0; i < apps.size(); ++i) EXPECT_TRUE(apps[i] == c.apps[i]) << "app " << i;
        EXPECT_NE(issues.find(c.said), std::string::npos) << issues;
        // Searching for an empty string succeeds in any text, so the check above proves nothing in
        // these cases and the issues are compared outright.
        if (*c.said == '\0') {
            EXPECT_EQ(issues, "");
        }
    } else {
        EXPECT_EQ(apps.size(), 1u) << "a refused reply leaves the list alone";
        EXPECT_NE(why.find(c.said), std::string::npos) << why;
    }
}

INSTANTIATE_TEST_SUITE_P(Feed, AppListReplies, ::testing::ValuesIn(listCases()),
                         rf::test::CaseName());

TEST(SplashReply, MapsItsMembersAndKeepsDefaultsForTheWrongOnes) {
    struct Case {
        const char* reply;
        FeedStatus status;
        game::AdModel read;
        const char* said;
    };
    // `bit` has to fit 32 bits: 2147483648 is one too many and leaves the default, while
    // -2147483648 is the lowest value that fits and is read. A fraction is refused like a wrong
    // type. None of these makes the whole reply fail.
    const Case cases[] = {
        {R"({"pakagenname":"com.s.app","url":"http://h/s.png","bit":3})",
         FeedStatus::Ok,
         {"com.s.app", "http://h/s.png", 3},
         ""},
        {R"({"pakagenname":"com.s.app","bit":2147483648})",
         FeedStatus::Ok,
         {"com.s.app", "", 0},
         "\"bit\" not a 32-bit integer"},
        {R"({"pakagenname":"com.s.app","bit":1.5})",
         FeedStatus::Ok,
         {"com.s.app", "", 0},
         "\"bit\" not a 32-bit integer"},
        {R"({"bit":-2147483648})", FeedStatus::Ok, {"", "", -2147483648}, "\"url\" missing"},
        {R"([{"pakagenname":"com.s.app"}])", FeedStatus::NotAnObject, {}, "not a JSON object"},
        {R"({"url":)", FeedStatus::NotJson, {}, "the reply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // The 9 is neither a value from the replies nor the default. A `bit` that could not be
        // read must end as 0, so a reply that is read replaces the whole model, old values
        // included.
        game::AdModel splash{"kept", "kept", 9};
        std::string why;
        std::string issues;
        ASSERT_EQ(crosspromoHelper::readSplash(c.reply, &splash, &why, &issues), c.status);
        const std::string& said = c.status == FeedStatus::Ok ? issues : why;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // A refused reply must not have touched the model, and there are no values to compare.
        if (c.status != FeedStatus::Ok) {
            EXPECT_EQ(splash.pakagenname, "kept");
            continue;
        }
        EXPECT_EQ(splash.pakagenname, c.read.pakagenname);
        EXPECT_EQ(splash.url, c.read.url);
        EXPECT_EQ(splash.bit, c.read.bit);
    }
}

class CrossPromoRotation : public ::testing::Test {
protected:
    void SetUp() override { crosspromoHelper::reset(); }
    void TearDown() override { crosspromoHelper::reset(); }
};

TEST_F(CrossPromoRotation, ModelHandsOutTheAppsInTurnAndIndexWrapsAroundTheList) {
    EXPECT_EQ(crosspromoHelper::Index(), 0) << "no list";
    EXPECT_FALSE(crosspromoHelper::Model());
    // An optional that holds an empty list, which is not the same as no list. Both have to give
    // index 0 and no app, since a remainder by a length of zero is undefined.
    crosspromoHelper::allapps.emplace();
    EXPECT_EQ(crosspromoHelper::Index(), 0) << "an empty list";
    EXPECT_FALSE(crosspromoHelper::Model());
    EXPECT_EQ(crosspromoHelper::counter, 0) << "nothing handed out, nothing counted";

    crosspromoHelper::allapps =
        std::vector<inappmodel>{{"a.a", "", ""}, {"b.b", "", ""}, {"c.c", "", ""}};
    std::string order;
    // Model() takes the app at the current index and then moves the counter on. With three apps
    // the counter values 0 to 4 give the places 0, 1, 2, 0, 1.
    for (int i = 0; i < 5; ++i) order += crosspromoHelper::Model()->Package.substr(0, 1);
    EXPECT_EQ(order, "abcab");
    EXPECT_EQ(crosspromoHelper::counter, 5);
    // The counter itself is not cut back to the list's length: it stands at 5, and 5 modulo 3 is
    // 2.
    EXPECT_EQ(crosspromoHelper::Index(), 2);

    // The largest 32-bit value, so the next step goes over the end. A plain remainder of a
    // negative counter would be negative and point outside the list.
    crosspromoHelper::counter = 2147483647;
    crosspromoHelper::Next();
    EXPECT_GE(crosspromoHelper::Index(), 0) << "the counter wraps without leaving the list";
    EXPECT_LT(crosspromoHelper::Index(), 3);
}

TEST(StorePage, OpensOnlyForAValidPackageId) {
    rf::test::TestWorld w;
    struct Case {
        std::string package;
        bool opens;
    };
    // An id needs at least two parts joined by dots, none empty and each starting with a letter,
    // made of letters, digits and underscores. The last two cases are 300 characters, refused, and
    // 255, accepted.
    const Case cases[] = {
        {"com.example.app", true},
        {"com.Example_2.x", true},
        {"com/example/app", false},
        {"com.\"quoted\".app", false},
        {".com.example", false},
        {"com.example.", false},
        {"com..example", false},
        {"single", false},
        {"com.1digit", false},
        {"", false},
        {"com.example.app?id=evil", false},
        {"a." + std::string(298, 'b'), false},
        {"a." + std::string(253, 'b'), true},
    };
    rf::Device& device = w.world->service<rf::Device>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package.substr(0, 40));
        // The device keeps the opened addresses from case to case, so each case is measured
        // against the count before it.
        const size_t opened = device.openedUrls().size();
        EXPECT_EQ(crosspromoHelper::openStorePage(*w.world, c.package), c.opens);
        // A failed check ends the test here, so the last address is read below only when one was
        // really added.
        ASSERT_EQ(device.openedUrls().size(), opened + (c.opens ? 1 : 0));
        if (c.opens) {
            EXPECT_EQ(device.openedUrls().back(), device.appUrl("appDetailsPageUrl") + c.package);
            EXPECT_TRUE(device.openedUrls().back().starts_with("https://"));
            EXPECT_TRUE(device.openedUrls().back().ends_with("?id=" + c.package));
        }
    }
    // One line for each of the ten refused ids in the table; the accepted ones must log nothing of
    // the kind.
    EXPECT_EQ(w.log.countContaining("not a package id"), 10u);
}

TEST(StorePage, NeedsAnAppDetailsPageEndingInTheIdKey) {
    rf::test::TempDir assets("rf-crosspromo");
    // The address is https but ends in another key, so an id put after it would not name an app to
    // the store.
    assets.write("app.json", R"({"packageId": "com.ridgefire.game",
                                 "appDetailsPageUrl": "https://store.example/details?app="})");
    rf::test::TestWorld w;
    w.world->scenes().setAssetsDir(assets.str());
    // The package id is a good one, so it can only be the page address that stops the call.
    EXPECT_FALSE(crosspromoHelper::openStorePage(*w.world, "com.example.app"));
    EXPECT_TRUE(w.world->service<rf::Device>().openedUrls().empty());
    EXPECT_EQ(w.log.countContaining("must be an https address ending in \"?id=\""), 1u);
}

TEST(FeedAddresses, AreTheApiThePathAndTheAppsOwnPackageId) {
    rf::test::TestWorld w;
    crosspromoHelper::reset();
    EXPECT_EQ(crosspromoHelper::listAddress(*w.world), "") << "the committed settings keep it off";
    EXPECT_EQ(w.log.countContaining("the feed is off"), 1u);
    // Set by hand in place of the settings, which leave the feed off. Only the address is built
    // from it.
    crosspromoHelper::Api = "http://127.0.0.1:9";
    const std::string& package = w.world->service<rf::Device>().packageId();
    // With an empty id the comparisons below would still hold and prove nothing about it.
    ASSERT_FALSE(package.empty());
    EXPECT_EQ(crosspromoHelper::listAddress(*w.world), "http://127.0.0.1:9/inapp/" + package);
    EXPECT_EQ(crosspromoHelper::splashAddress(*w.world), "http://127.0.0.1:9/scrape/" + package);
    crosspromoHelper::reset();
}

TEST(ServiceAddressSetting, TakesHttpOrHttpsBaseAddressesOnly) {
    struct Case {
        const char* address;
        bool ok;
    };
    // The base address must not end in a slash, because the paths put after it begin with one. A
    // query would swallow the path, and an address without a host or with a blank in it leads
    // nowhere.
    const Case cases[] = {{"https://promo.example", true},
                          {"http://127.0.0.1:8080", true},
                          {"https://promo.example/", false},
                          {"https://promo.example?x=1", false},
                          {"ftp://promo.example", false},
                          {"promo.example", false},
                          {"https://", false},
                          {"https://a b", false}};
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(rf::Device::isServiceAddress(c.address, &why), c.ok) << c.address << ": " << why;
    }
}

}  // namespace
