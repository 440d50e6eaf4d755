/*
 * Exercises the bridge through which a game calls classes on the phone's side. A test looks up a
 * class, constructs an object, calls methods on the handle and releases it, as a game would. The
 * bridge turns started intents into shares or opened addresses and logs successful calls with
 * their arguments as text, which the tests compare. Failed lookups and calls show up as error
 * lines and empty results instead.
 */
#include "platform/sdk/Bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Device.h"
#include "support/TestWorld.h"

namespace rf {
namespace {

class BridgeTest : public test::WorldFixture {
protected:
    Bridge& bridge() { return world->service<Bridge>(); }

    // The calls a game makes to share a text, as the phone expects them; the chooser's title
    // is "Share".
    void share(const std::string& text) {
        Bridge& b = bridge();
        const BridgeClass intentClass = b.findClass(Bridge::kIntentClass);
        const BridgeObject intent = b.newObject(intentClass);
        b.call(intent, "setAction",
               std::vector<BridgeValue>{b.staticField(intentClass, "ACTION_SEND")});
        b.call(intent, "putExtra",
               std::vector<BridgeValue>{b.staticField(intentClass, "EXTRA_TEXT"), text});
        b.call(intent, "setType", std::vector<BridgeValue>{std::string("text/plain")});
        const BridgeValue chooser = b.callStatic(
            intentClass, "createChooser", std::vector<BridgeValue>{intent, std::string("Share")});
        // The intent can go before the chooser is started: the share test still finds its text
        // afterwards.
        b.release(intent);
        b.call(b.currentActivity(), "startActivity", std::vector<BridgeValue>{chooser});
        b.release(chooser);
    }
};

TEST_F(BridgeTest, ShareSheetGetsTheTextAndEveryCallIsRecordedWithItsArguments) {
    share("Check out X? \nhttps://a.example/?id=b.c");

    // Asserted rather than expected, because the next lines index the first element.
    ASSERT_EQ(bridge().shares().size(), 1u);
    EXPECT_EQ(bridge().shares()[0].text, "Check out X? \nhttps://a.example/?id=b.c");
    EXPECT_EQ(bridge().shares()[0].title, "Share");

    // One expected log entry. A construction is logged as a static call named "new", and an object
    // argument as "@" followed by its class name, so the chooser appears as another Intent.
    struct Want {
        const char* cls;
        const char* method;
        std::vector<std::string> args;
        bool isStatic;
    };
    const std::vector<Want> wanted = {
        {Bridge::kIntentClass, "new", {}, true},
        {Bridge::kIntentClass, "setAction", {Bridge::kActionSend}, false},
        {Bridge::kIntentClass,
         "putExtra",
         {Bridge::kExtraText, "Check out X? \nhttps://a.example/?id=b.c"},
         false},
        {Bridge::kIntentClass, "setType", {"text/plain"}, false},
        {Bridge::kIntentClass, "createChooser", {"@android.content.Intent", "Share"}, true},
        {Bridge::kActivityClass, "startActivity", {"@android.content.Intent"}, false},
    };
    // Six entries for the whole share: reading static fields and releasing objects leave no trace
    // in the log. The assert also keeps the loop below within both lists.
    ASSERT_EQ(bridge().calls().size(), wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) {
        const BridgeCall& got = bridge().calls()[i];
        EXPECT_EQ(got.className, wanted[i].cls) << i;
        EXPECT_EQ(got.method, wanted[i].method) << i;
        EXPECT_EQ(got.args, wanted[i].args) << i;
        EXPECT_EQ(got.isStatic, wanted[i].isStatic) << i;
    }
    // Released temporaries are gone; the activity stays.
    EXPECT_EQ(bridge().liveObjects(), 1u);
    // The one object still alive is the activity, which share() never releases.
    EXPECT_EQ(bridge().className(bridge().currentActivity()), Bridge::kActivityClass);
}

// The intent's action decides what startActivity does: ACTION_VIEW with a parsed address reaches
// the device and adds no share. The value returned by parse is passed on to setData as it is,
// without being unpacked.
TEST_F(BridgeTest, AViewIntentOpensItsAddressOnTheDevice) {
    Bridge& b = bridge();
    const BridgeClass intentClass = b.findClass(Bridge::kIntentClass);
    const BridgeObject intent = b.newObject(
        intentClass, std::vector<BridgeValue>{b.staticField(intentClass, "ACTION_VIEW")});
    b.call(intent, "setAction",
           std::vector<BridgeValue>{b.staticField(intentClass, "ACTION_VIEW")});
    const BridgeValue uri =
        b.callStatic(b.findClass(Bridge::kUriClass), "parse",
                     std::vector<BridgeValue>{std::string("https://x.example/p")});
    b.call(intent, "setData", std::vector<BridgeValue>{uri});
    b.call(b.currentActivity(), "startActivity", std::vector<BridgeValue>{intent});

    EXPECT_EQ(world->service<Device>().openedUrls(),
              std::vector<std::string>{"https://x.example/p"});
    EXPECT_TRUE(b.shares().empty());
}

// What is not there on the phone's side is an error in the log and nothing else: no call is
// recorded, nothing comes back, and the caller carries on.
TEST_F(BridgeTest, MissingClassesMethodsFieldsAndObjectsAreLoggedAndGiveNothing) {
    Bridge& b = bridge();
    const BridgeClass missing = b.findClass("com.example.Missing");
    // A failed lookup returns an empty class that can still be passed on. The two calls made with
    // it return nothing, and neither adds a second error line with the class's name, which is why
    // one is expected below.
    EXPECT_TRUE(missing.empty());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(b.callStatic(missing, "LoadAds")));
    EXPECT_TRUE(b.newObject(missing).empty());

    const BridgeClass intent = b.findClass(Bridge::kIntentClass);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(b.callStatic(intent, "noSuchMethod")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(b.staticField(intent, "NO_FIELD")));
    EXPECT_TRUE(b.newObject(b.findClass(Bridge::kUriClass)).empty());  // no constructor

    // The handle outlives the object it named. Using it after release is an error line and an
    // empty result, not a crash.
    const BridgeObject gone = b.newObject(intent);
    b.release(gone);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(b.call(gone, "setType")));

    EXPECT_EQ(b.calls().size(), 1u);  // the one construction that worked
    EXPECT_EQ(errorsContaining("com.example.Missing"), 1u);
    EXPECT_EQ(errorsContaining("noSuchMethod"), 1u);
    EXPECT_EQ(errorsContaining("NO_FIELD"), 1u);
    EXPECT_EQ(errorsContaining("no constructor"), 1u);
    EXPECT_EQ(errorsContaining("called on no object"), 1u);
}

TEST_F(BridgeTest, AnAddedClassRecordsItsCallsUntilItIsRemoved) {
    Bridge& b = bridge();
    // LoadAds and LogEvent become callable because the class description lists them.
    b.addClass({"com.example.Native", {}, {"LoadAds", "LogEvent"}, {}, false, {}});
    const BridgeObject activity = b.currentActivity();
    // Passes several kinds of argument to pin down their text form in the log: the activity
    // becomes "@rf.engine.GameActivity", the integer "3", the fraction "0.5" and the boolean
    // "true".
    b.callStatic(b.findClass("com.example.Native"), "LogEvent",
                 std::vector<BridgeValue>{activity, std::string(), int32_t{3}, 0.5, true});
    ASSERT_EQ(b.calls().size(), 1u);
    EXPECT_EQ(b.calls()[0].args,
              (std::vector<std::string>{"@rf.engine.GameActivity", "", "3", "0.5", "true"}));

    // Removal stops later lookups but keeps the calls already logged.
    b.removeClass("com.example.Native");
    EXPECT_TRUE(b.findClass("com.example.Native").empty());
    EXPECT_EQ(b.calls().size(), 1u);
}

TEST_F(BridgeTest, ObjectsThatAreNeverReleasedStopAtTheCap) {
    Bridge& b = bridge();
    const BridgeClass intent = b.findClass(Bridge::kIntentClass);
    // The returned handles are dropped, so nothing can release these objects. Five constructions
    // beyond the limit must not raise the live count above it.
    for (size_t i = 0; i < Bridge::kMaxLiveObjects + 5; ++i) b.newObject(intent);
    EXPECT_EQ(b.liveObjects(), Bridge::kMaxLiveObjects);
    // At least one line is required; how often the warning repeats is left open.
    EXPECT_GE(errorsContaining("none released"), 1u);
}

}  // namespace
}  // namespace rf
