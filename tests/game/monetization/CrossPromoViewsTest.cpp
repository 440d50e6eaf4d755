/*
 * Runs the cross-promotion views (icon, panel, banner and splash) and the start-up interstitial in
 * a test world, with a loopback HTTP server as the feed. A test fills the held app list or sets
 * the server's reply, adds views, runs frames by hand, then checks which children are active,
 * which app and picture are shown, and what was logged, opened or sent to the native bridge. The
 * app list, the hand-out counter, the feed address and the bridge class name are static state
 * shared by the views, so the fixture resets them around each test. Game time moves by the frame
 * length passed in, while downloads run in real time, so the helpers keep the two clocks apart.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "game/GameTypes.h"
#include "game/monetization/crossPromo_IconAd.h"
#include "game/monetization/crossPromo_pannel.h"
#include "game/monetization/crossPromo_splashAd.h"
#include "game/monetization/crosspromo.h"
#include "game/monetization/crosspromoHelper.h"
#include "game/monetization/crosspromobanner.h"
#include "game/monetization/crosspromostart.h"
#include "platform/core/Object.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/input/Device.h"
#include "platform/sdk/Bridge.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/web/WebRequests.h"
#include "support/CaseName.h"
#include "support/HostileReplies.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

using game::crosspromoHelper;
using game::inappmodel;
using rf::test::LoopbackConnection;

// Game seconds in one frame. Nothing ties it to real time, so many game seconds can pass in a
// short real moment.
constexpr double kFrame = 1.0 / 60.0;

// The feed server: the list and splash replies are whatever the test sets; pictures by name.
class FeedServer {
public:
    FeedServer()
        : server_([this](const std::string& path, LoopbackConnection& c) { serve(path, c); }) {}

    void setList(std::string body) { set(list_, std::move(body)); }
    void setSplash(std::string body) { set(splash_, std::move(body)); }
    std::string base() const { return server_.url(""); }
    std::string url(const char* path) const { return server_.url(path); }
    int hits(const std::string& path) const { return server_.hits(path); }

private:
    // Both reply bodies go through this lock, because a test may replace a body while a request is
    // being served.
    void set(std::string& slot, std::string body) {
        std::lock_guard lock(mutex_);
        slot = std::move(body);
    }
    // Returns a copy made under the lock, so the caller can send the body without holding the
    // mutex.
    std::string get(const std::string& slot) {
        std::lock_guard lock(mutex_);
        return slot;
    }
    // Picks the answer by path. A list body starting with "@" that matches one of the four markers
    // selects a failure instead of being sent; other bodies go out unchanged as JSON.
    void serve(const std::string& path, LoopbackConnection& c) {
        static const std::string red = rf::test::pngBody(6, 3, 0x20);
        static const std::string blue = rf::test::pngBody(5, 5, 0x90);
        const std::string list = get(list_);
        if (path.starts_with("/inapp/")) {
            if (list == "@hang") {
                // Sends nothing and holds the connection until pause() returns false, so the
                // client's own time limit has to end the request.
                while (c.pause(20)) {
                }
            } else if (list == "@reset") {
                // Announces 5000 bytes but sends the start of one record before resetting, so the
                // client sees a transfer broken in the middle of the body.
                c.send(LoopbackConnection::head(200, "application/json", 5000));
                c.send("[{\"Package\":");
                c.reset();
            } else if (list == "@404") {
                c.reply(404, "text/plain", "gone");
            } else if (list == "@file") {
                c.redirect("file:///etc/passwd");
            } else {
                c.reply(200, "application/json", list);
            }
        } else if (path.starts_with("/scrape/")) {
            c.reply(200, "application/json", get(splash_));
        } else if (path == "/red.png") {
            c.reply(200, "image/png", red);
        } else if (path == "/blue.png") {
            c.reply(200, "image/png", blue);
        } else if (path == "/huge.png") {
            // The picture claims 60000 pixels each way, which lets a test check that the claimed
            // size is refused.
            c.reply(200, "image/png", rf::test::pngClaiming(60000, 60000));
        } else if (path == "/cut.png") {
            // A PNG's signature and header chunk take 33 bytes, so a 40-byte cut leaves a
            // recognisable PNG whose pixel data is missing.
            c.reply(200, "image/png", red.substr(0, 40));
        } else if (path == "/page.png") {
            c.reply(200, "text/html", "<html>not a picture</html>");
        } else if (path == "/late.png") {
            // The 300 ms wait is long enough for other pictures to arrive first, yet below the
            // one-second limit the fixture sets, so this download still succeeds.
            if (c.pause(300)) c.reply(200, "image/png", red);
        } else if (path == "/slow.png") {
            while (c.pause(20)) {
            }
        } else {
            c.reply(404, "text/plain", "no");
        }
    }

    std::mutex mutex_;
    std::string list_ = "[]";
    std::string splash_ = "{}";
    // Declared last because members are built in declaration order: the handler uses the mutex and
    // both bodies, so they must exist before the server and outlive it.
    rf::test::LoopbackServer server_;
};

void registerAll(rf::TypeRegistry& r) {
    rf::registerPlatformTypes(r);
    game::registerTypes(r);
}

// The base class provides the world and the log. Tests here add views, set what the feed replies
// and step frames; views start working when the first frame runs, so settings made right after
// addView() are still in time.
class CrossPromoViews : public rf::test::WorldFixture {
protected:
    CrossPromoViews() : WorldFixture(registerAll) {
        // The static state outlives a single test, so it is cleared before the feed address is
        // set. Resetting after that assignment could lose the address.
        crosspromoHelper::reset();
        game::crosspromo::reset();
        crosspromoHelper::Api = server.base();
        rf::WebLimits limits;
        // One real second keeps the hanging replies well inside the ten-second bound of
        // runUntil().
        limits.connectTimeoutMs = 1000;
        limits.totalTimeoutMs = 1000;
        world->service<rf::WebRequests>().setLimits(limits);
        game::crosspromo::addDesktopStandIn(bridge());
    }
    ~CrossPromoViews() override {
        crosspromoHelper::reset();
        game::crosspromo::reset();
    }

    rf::Bridge& bridge() { return world->service<rf::Bridge>(); }
    rf::Device& device() { return world->service<rf::Device>(); }
    // The request path for the app list ends in the device's package id, and hit counts are looked
    // up by this full path.
    std::string listPath() const { return "/inapp/" + world->service<rf::Device>().packageId(); }

    // A view object with two children: the button (with its image) and a decoration.
    template <class V>
    V& addView(const std::string& name = "View") {
        // The view sits on the parent and shows or hides the children, so kidsShown() and
        // kidsHidden() look at the children and not at the view's own object.
        rf::Object& view = world->createObject(name);
        rf::Object& face = world->createObject("Button", &view);
        face.add<rf::Image>();
        rf::Button& button = face.add<rf::Button>();
        world->createObject("Frame", &view);
        V& v = view.add<V>();
        // The view holds a world reference to its button, and imageOf() follows that reference to
        // reach the picture. It has to be set before a frame runs.
        v.button = world->refTo(button);
        return v;
    }
    // A view without children counts as not shown, so a test cannot pass here on an empty loop.
    // kidsHidden() has no such guard and is true for a view without children.
    bool kidsShown(const rf::Component& view) const {
        bool all = true;
        for (size_t i = 0; i < view.object().childCount(); ++i)
            all = all && view.object().child(i)->activeSelf();
        return all && view.object().childCount() > 0;
    }
    bool kidsHidden(const rf::Component& view) const {
        for (size_t i = 0; i < view.object().childCount(); ++i)
            if (view.object().child(i)->activeSelf()) return false;
        return true;
    }
    // Needs a live button whose object also carries an Image, as addView() builds it; the result
    // is dereferenced without a check.
    rf::Image& imageOf(const game::CrossPromoView& view) {
        return *world->get(view.button)->object().get<rf::Image>();
    }
    // A downloaded picture's name is the address it came from, so tests compare this with
    // server.url(). An empty string means no picture is shown.
    std::string picture(const game::CrossPromoView& view) {
        const auto& shown = imageOf(view).shownPicture();
        return shown ? shown->name : std::string();
    }

    // Frames (with the network given a moment each) until `done` or a real-time bound.
    bool runUntil(const std::function<bool()>& done, double frameSeconds = kFrame) {
        // The bound is in real time because replies arrive in real time. A frame is run before the
        // first check of the condition, so game time advances by at least one frame even if the
        // condition already held.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            world->runFrame(frameSeconds);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void runSeconds(double seconds) {
        // Rounds to the nearest whole frame: 7.05 seconds at 60 frames a second gives 423 frames.
        // There is no sleep between them, so downloads get next to no real time; call settle() to
        // wait for those.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world->runFrame(kFrame);
    }
    // Until nothing is in flight and the routines waiting for the replies took them (they
    // resume in the frame after a reply comes in), in frames of next to no game time: the
    // network's pace never moves a rotation on.
    bool settle() {
        // With a sleep of at least 1 ms per frame, ten real seconds allow about 10,000 frames,
        // which add up to 0.01 game seconds. That is far below any rotation delay.
        constexpr double kStill = 1e-6;
        if (!runUntil([&] { return world->service<rf::WebRequests>().inFlight() == 0; }, kStill))
            return false;
        world->runFrame(kStill);
        // Checked again because a routine that took its reply in the last frame may have sent a
        // new request, for example for a picture after the list came in.
        return world->service<rf::WebRequests>().inFlight() == 0;
    }
    // Gives one string per matching call, in call order, with the arguments joined by commas.
    // Arguments "@rf.engine.GameActivity" and "q" become "@rf.engine.GameActivity,q", and an empty
    // last argument leaves a trailing comma.
    std::vector<std::string> bridgeCalls(const char* method) {
        std::vector<std::string> found;
        for (const rf::BridgeCall& call : bridge().calls()) {
            if (call.className != game::crosspromo::bridgeClass || call.method != method) continue;
            std::string args;
            for (const std::string& a : call.args) args += (args.empty() ? "" : ",") + a;
            found.push_back(args);
        }
        return found;
    }
    // Fills the shared list directly, so icons and panels start from it without a request. The
    // list is optional: no value means nothing is held, which differs from holding an empty list.
    void holdApps(std::vector<inappmodel> apps) { crosspromoHelper::allapps = std::move(apps); }
    // Uses one address for both picture fields, so icon and panel load the same file for a given
    // app.
    inappmodel app(const char* package, const char* picturePath) {
        const std::string address = server.url(picturePath);
        return {package, address, address};
    }

    // As a member it is built after the base class and before the constructor body, which reads
    // its address.
    FeedServer server;
};

// --- the icon and panel views ------------------------------------------------------------------

TEST_F(CrossPromoViews, IconWithAHeldListTakesTwoAppsAtOnceThenOneEverySwipeDelay) {
    // App 0's picture arrives last: it must not replace the picture of the app shown.
    holdApps({app("com.a.zero", "/late.png"), app("com.a.one", "/blue.png"),
              app("com.a.two", "/red.png")});
    auto& icon = addView<game::crossPromo_IconAd>();
    // The icon takes hand-outs 0 and 1 in this frame and ends on app 1. Its children appear at
    // once, before a picture has arrived.
    world->runFrame(kFrame);
    EXPECT_TRUE(kidsShown(icon));
    EXPECT_EQ(icon.model.Package, "com.a.one");
    EXPECT_EQ(crosspromoHelper::counter, 2);
    // Waits for app 0's slow picture too, so the check that follows really covers a reply that
    // came in after the shown app's own picture.
    ASSERT_TRUE(settle());
    EXPECT_EQ(picture(icon), server.url("/blue.png")) << "app 0's download arrived too late";
    EXPECT_FLOAT_EQ(imageOf(icon).spritePixelsPerUnit(), 200.0f);
    EXPECT_EQ(imageOf(icon).spritePivot().x, 0.0f);
    EXPECT_EQ(imageOf(icon).spritePivot().y, 0.0f);
    EXPECT_EQ(imageOf(icon).shownPicture()->width, 5);

    // Long enough for one rotation. Hand-out 2 gives the third app, and in the next run hand-out 3
    // wraps to 3 % 3 = 0, the first app.
    runSeconds(7.05);
    EXPECT_EQ(icon.model.Package, "com.a.two");
    ASSERT_TRUE(settle());
    EXPECT_EQ(picture(icon), server.url("/red.png"));
    runSeconds(7.05);
    EXPECT_EQ(icon.model.Package, "com.a.zero");
    ASSERT_TRUE(settle());
    // The same address that was ignored earlier is shown now, because its app is the current one
    // when the download ends.
    EXPECT_EQ(picture(icon), server.url("/late.png"));
    EXPECT_EQ(server.hits("/late.png"), 2) << "every hand-out downloads its picture afresh";
    EXPECT_EQ(crosspromoHelper::counter, 4);
    EXPECT_EQ(server.hits(listPath()), 0) << "a held list is not asked for again";
    EXPECT_EQ(log.countContaining("www called"), 0u);
}

TEST_F(CrossPromoViews, IconAndPanelShareOneRotation) {
    holdApps({app("com.a.zero", "/red.png"), app("com.a.one", "/red.png"),
              app("com.a.two", "/red.png")});
    auto& icon = addView<game::crossPromo_IconAd>("Icon");
    auto& panel = addView<game::crossPromo_pannel>("Panel");
    // The icon takes hand-outs 0 and 1 and the panel takes 2 and 3 from the same counter. The
    // panel therefore ends on 3 % 3 = 0, and one further rotation of both views raises the counter
    // from 4 to 6.
    world->runFrame(kFrame);
    EXPECT_EQ(icon.model.Package, "com.a.one");
    EXPECT_EQ(panel.model.Package, "com.a.zero") << "hand-outs 2 and 3 wrap round three apps";
    EXPECT_EQ(crosspromoHelper::counter, 4);
    runSeconds(7.05);
    EXPECT_EQ(crosspromoHelper::counter, 6);
    ASSERT_TRUE(settle());
    EXPECT_FLOAT_EQ(imageOf(panel).spritePixelsPerUnit(), 100.0f);
    EXPECT_EQ(picture(panel), server.url("/red.png")) << "the panel shows the header picture";
}

TEST_F(CrossPromoViews, IconFetchesTheListWhenNoneIsHeld) {
    // The records leave out "HeaderImage" on purpose: a missing field is logged but does not stop
    // the list from being used.
    server.setList("[" + std::string(R"({"Package":"com.b.one","icon":")") +
                   server.url("/red.png") + R"("},{"Package":"com.b.two","icon":")" +
                   server.url("/blue.png") + "\"}]");
    auto& icon = addView<game::crossPromo_IconAd>();
    ASSERT_TRUE(runUntil([&] { return icon.hasModel; }));
    EXPECT_EQ(log.countContaining("www called"), 1u);
    EXPECT_EQ(server.hits(listPath()), 1);
    EXPECT_TRUE(kidsShown(icon));
    // A fetched list is handed out like a held one: two apps at once, so the second record is the
    // one shown.
    EXPECT_EQ(icon.model.Package, "com.b.two");
    ASSERT_TRUE(settle());
    EXPECT_EQ(picture(icon), server.url("/blue.png"));
    EXPECT_EQ(log.countContaining("\"HeaderImage\" missing (2 records)"), 1u)
        << "one line for the reply, however many records";

    auto& second = addView<game::crossPromo_IconAd>("Second");
    world->runFrame(kFrame);
    EXPECT_TRUE(second.hasModel);
    EXPECT_EQ(server.hits(listPath()), 1) << "a later view takes the held list";
}

// One bad list reply: the case name, the body or "@" marker for the server, and a piece of the log
// line that must name the cause.
struct HostileList {
    const char* name;
    std::string reply;
    const char* logged;
};

const std::vector<HostileList>& hostileLists() {
    static const std::vector<HostileList> cases = {
        {"Malformed", R"([{"Package":"com.a)", "refused: the reply"},
        {"DeeplyNested", std::string(3000, '[') + std::string(3000, ']'), "refused: the reply"},
        {"NotAnArray", R"({"Package":"com.a.b"})", "not a JSON array"},
        {"NotObjects", R"(["com.a.b", 3])", "entry 0 is not a JSON object"},
        {"TooMany",
         "[" + std::string(200, ' ') +
             [] {
                 std::string s;
                 // Builds 101 empty objects, "{},{},...", one more than the limit of 100.
                 for (int i = 0; i < 101; ++i) s += (i ? ",{}" : "{}");
                 return s;
             }() +
             "]",
         "more than 100"},
        {"LongString", "[{\"Package\":\"" + std::string(4000, 'a') + "\"}]", "longer than 2048"},
        {"HugeBody", "[" + std::string(400u << 10, ' ') + "]", "larger than 256 KiB"},
        {"Hang", "@hang", "timed out"},
        {"ResetMidBody", "@reset", "network error"},
        {"NotFound", "@404", "HTTP status 404"},
        {"RedirectToFile", "@file", "other than http"},
    };
    return cases;
}

// GoogleTest finds this by argument lookup and prints the case name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const HostileList& c, std::ostream* os) {
    *os << c.name;
}

class CrossPromoHostileLists : public CrossPromoViews,
                               public ::testing::WithParamInterface<HostileList> {};

TEST_P(CrossPromoHostileLists, LeaveTheViewHiddenAndTheListAsItWas) {
    const HostileList& c = GetParam();
    server.setList(c.reply);
    auto& icon = addView<game::crossPromo_IconAd>();
    auto& banner = addView<game::crosspromobanner>("Banner");
    // A banner without backgrounds hides itself even when it has an app. Giving it one means that
    // staying hidden here must come from the refused list.
    banner.bgs = {"a.png"};
    world->runFrame(kFrame);
    // The icon and the banner send one request each, so two hits show that both reached the server
    // before the outcome is checked.
    ASSERT_TRUE(runUntil([&] { return server.hits(listPath()) == 2; }));
    ASSERT_TRUE(settle()) << "a hostile list ends within the limits";
    runSeconds(0.5);
    EXPECT_TRUE(kidsHidden(icon));
    EXPECT_TRUE(kidsHidden(banner));
    EXPECT_FALSE(icon.hasModel);
    EXPECT_FALSE(crosspromoHelper::allapps.has_value());
    EXPECT_EQ(crosspromoHelper::counter, 0);
    EXPECT_EQ(log.countContaining(c.logged), 2u) << "each view's request names the cause";
    // A press with no app taken must not open a store page.
    icon.BannerClick();
    EXPECT_TRUE(device().openedUrls().empty());
}

INSTANTIATE_TEST_SUITE_P(Feed, CrossPromoHostileLists, ::testing::ValuesIn(hostileLists()),
                         rf::test::CaseName());

TEST_F(CrossPromoViews, AnEmptyListKeepsTheViewsHiddenAndIsAskedForAgainAtTheNextStart) {
    server.setList("[]");
    auto& icon = addView<game::crossPromo_IconAd>();
    // An empty array is a valid reply, so the list gains a value. Waiting for that tells it apart
    // from a refused reply, which leaves the list without one.
    ASSERT_TRUE(runUntil([&] { return crosspromoHelper::allapps.has_value(); }));
    runSeconds(8.0);
    EXPECT_TRUE(kidsHidden(icon));
    EXPECT_FALSE(icon.hasModel);
    EXPECT_EQ(crosspromoHelper::counter, 0);
    // An empty held list does not count as a usable one, so the new panel sends the second
    // request.
    addView<game::crossPromo_pannel>("Panel");
    ASSERT_TRUE(runUntil([&] { return server.hits(listPath()) == 2; }));
}

TEST_F(CrossPromoViews, AViewKeepsItsAppWhenTheListEmptiesUnderIt) {
    holdApps({app("com.a.zero", "/red.png")});
    auto& icon = addView<game::crossPromo_IconAd>();
    world->runFrame(kFrame);
    ASSERT_TRUE(icon.hasModel);
    // Replaces the list with an empty one that still has a value. The run that follows covers a
    // rotation, which finds nothing to hand out and must leave the current app alone.
    crosspromoHelper::allapps.emplace();
    runSeconds(7.5);
    EXPECT_EQ(icon.model.Package, "com.a.zero");
    EXPECT_TRUE(kidsShown(icon));
}

// One bad picture: the case name, the server path that serves it and a piece of the log line
// expected for it.
struct HostilePicture {
    const char* name;
    const char* path;
    const char* logged;
};

const HostilePicture kHostilePictures[] = {
    {"HugeDimensions", "/huge.png", "60000x60000, larger than the 2048x2048"},
    {"Truncated", "/cut.png", "broken PNG"},
    {"NotAPicture", "/page.png", "not a PNG or JPEG"},
    {"Missing", "/nothing.png", "HTTP status 404"},
};

void PrintTo(const HostilePicture& c, std::ostream* os) {
    *os << c.name;
}

class CrossPromoHostilePictures : public CrossPromoViews,
                                  public ::testing::WithParamInterface<HostilePicture> {};

TEST_P(CrossPromoHostilePictures, LeaveTheShownPictureInPlace) {
    const HostilePicture& c = GetParam();
    holdApps({app("com.a.good", "/blue.png"), app("com.a.bad", c.path)});
    // With two apps, hand-out 1 gives the bad one and hand-out 2 wraps to 2 % 2 = 0, the good one.
    // The next rotation is hand-out 3, which is the bad app again.
    crosspromoHelper::counter = 1;  // takes the bad app, then the good one
    auto& icon = addView<game::crossPromo_IconAd>();
    world->runFrame(kFrame);
    EXPECT_EQ(icon.model.Package, "com.a.good");
    ASSERT_TRUE(settle());
    ASSERT_EQ(picture(icon), server.url("/blue.png"));
    runSeconds(7.05);
    EXPECT_EQ(icon.model.Package, "com.a.bad");
    ASSERT_TRUE(settle());
    // The app has moved on to the bad one, but its failed download leaves the earlier picture on
    // screen and the view visible.
    EXPECT_EQ(picture(icon), server.url("/blue.png"));
    EXPECT_TRUE(kidsShown(icon));
    EXPECT_GE(log.countContaining(c.logged), 1u);
}

INSTANTIATE_TEST_SUITE_P(Pictures, CrossPromoHostilePictures, ::testing::ValuesIn(kHostilePictures),
                         rf::test::CaseName());

TEST_F(CrossPromoViews, AnAppWithoutAnIconSendsNothingAndShowsNoPicture) {
    // An empty address is refused before a request goes out, so the sent count stays at zero while
    // the view still appears with its app.
    holdApps({{"com.a.zero", "", ""}});
    auto& icon = addView<game::crossPromo_IconAd>();
    world->runFrame(kFrame);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(kidsShown(icon));
    EXPECT_EQ(picture(icon), "");
    EXPECT_EQ(world->service<rf::WebRequests>().sent(), 0u);
    EXPECT_GE(log.countContaining("the address is empty"), 1u);
}

TEST_F(CrossPromoViews, AViewDestroyedMidDownloadTakesItsDownloadsWithIt) {
    holdApps({app("com.a.zero", "/slow.png"), app("com.a.one", "/slow.png")});
    auto& icon = addView<game::crossPromo_IconAd>();
    world->runFrame(kFrame);
    // Both starting hand-outs must have reached the server, so that closing the view interrupts
    // downloads that are truly under way.
    ASSERT_TRUE(runUntil([&] { return server.hits("/slow.png") == 2; }));
    EXPECT_EQ(world->service<rf::WebRequests>().inFlight(), 2u);
    icon.close();
    world->runFrame(kFrame);
    world->runFrame(kFrame);
    EXPECT_EQ(world->service<rf::WebRequests>().inFlight(), 0u);
    runSeconds(2.0);
    EXPECT_EQ(log.countContaining("web: GET"), 0u) << "a dropped download reports nothing";
}

// --- the views as the front end builds them ----------------------------------------------------

TEST_F(CrossPromoViews, TheTemplatesBindTheirButtonsToTheirViews) {
    // Builds the four views from their templates in a scene written to a temporary directory, so
    // the buttons are wired by the templates and not by addView().
    rf::test::TempDir dir("rf-crosspromo");
    const std::string scene = dir.write("Views.json", R"({"objects": [{"name": "Canvas",
        "components": [{"type": "Canvas"}], "children": [
        {"template": "CrossPromoIcon"}, {"template": "CrossPromoPanel"},
        {"template": "CrossPromoSplash"}, {"template": "CrossPromoBanner"}]}]})");
    rf::SceneBuilder builder(*world, world->scenes().assetsDir(), scene);
    ASSERT_TRUE(builder.parse()) << builder.error();
    // The largest possible step count lets the whole scene build in one call, before its roots are
    // taken and committed to the world.
    builder.step(SIZE_MAX);
    ASSERT_FALSE(builder.failed()) << builder.error();
    world->commitStaged(builder.takeRoots(), world->activeSceneId());
    holdApps({app("com.a.zero", "/red.png")});
    // The banner fetches a list even though one is held. Serving the same package id keeps the
    // expected store page the same whichever list a view used.
    server.setList(R"([{"Package":"com.a.zero"}])");
    server.setSplash(R"({"pakagenname":"com.s.splash"})");
    auto* panel = world->findFirst<game::crossPromo_pannel>();
    auto* banner = world->findFirst<game::crosspromobanner>();
    auto* splash = world->findFirst<game::crossPromo_splashAd>();
    ASSERT_TRUE(panel && banner && splash && world->findFirst<game::crossPromo_IconAd>());
    ASSERT_TRUE(runUntil([&] { return banner->hasModel && splash->hasModel; }));
    // The four pointers have different types, so the list names the base type for them to convert
    // to.
    for (const game::CrossPromoView* view : std::initializer_list<const game::CrossPromoView*>{
             panel, banner, splash, world->findFirst<game::crossPromo_IconAd>()}) {
        SCOPED_TRACE(view->object().name());
        ASSERT_NE(world->get(view->button), nullptr);
        EXPECT_TRUE(kidsShown(*view));
        const size_t opened = device().openedUrls().size();
        // Goes through the button instead of calling BannerClick(), so the check fails if a
        // template leaves its button unconnected.
        world->get(view->button)->press();
        EXPECT_EQ(device().openedUrls().size(), opened + 1) << "the press opens the store";
    }
    EXPECT_FALSE(banner->bgs.empty());
    panel->close();
    world->runFrame(kFrame);
    EXPECT_EQ(world->findFirst<game::crossPromo_pannel>(), nullptr) << "its close button's work";
}

// --- presses ---------------------------------------------------------------------------------

TEST_F(CrossPromoViews, PressesOpenTheValidatedStorePageAndReportThroughTheBridge) {
    holdApps({app("com.a.zero", "/red.png"), app("com/evil\"app.", "/red.png"),
              app("com.a.two", "/red.png")});
    server.setList(R"([{"Package":"com.a.zero"},{"Package":"com/evil\"app."},{"Package":"x.y"}])");
    auto& icon = addView<game::crossPromo_IconAd>("Icon");
    auto& panel = addView<game::crossPromo_pannel>("Panel");
    auto& banner = addView<game::crosspromobanner>("Banner");
    // No frame has run, so none of the three views has an app. Panel and banner still report the
    // press through the bridge, while the icon writes a log line and sends no event.
    icon.BannerClick();
    panel.BannerClick();
    banner.BannerClick();
    EXPECT_EQ(log.countContaining("clicks"), 1u) << "the icon logs its press before its test";
    EXPECT_TRUE(device().openedUrls().empty()) << "nothing shown, nothing opened";
    EXPECT_EQ(bridgeCalls("LogEvent"),
              (std::vector<std::string>{"@rf.engine.GameActivity,visit app from big banner",
                                        "@rf.engine.GameActivity,visit app from banner"}));

    world->runFrame(kFrame);  // the icon takes apps 0 and 1, the panel 2 and 0
    ASSERT_EQ(panel.model.Package, "com.a.zero");
    panel.BannerClick();
    ASSERT_EQ(device().openedUrls().size(), 1u);
    EXPECT_EQ(device().openedUrls()[0], device().appUrl("appDetailsPageUrl") + "com.a.zero");
    // The icon holds app 1, whose id contains a slash and a quote. It is refused before a store
    // address is opened, so the count stays at one.
    icon.BannerClick();
    EXPECT_EQ(device().openedUrls().size(), 1u) << "a package id with a slash opens nothing";
    EXPECT_EQ(log.countContaining("not a package id"), 1u);
    // Two events came from the presses before the frame and one from the panel's press after it;
    // the icon's presses add none.
    EXPECT_EQ(bridgeCalls("LogEvent").size(), 3u);
}

TEST_F(CrossPromoViews, AMissingBridgeClassIsSaidOnceAndThePressGoesOn) {
    bridge().removeClass(game::crosspromo::bridgeClass);
    holdApps({app("com.a.zero", "/red.png")});
    server.setList(R"([{"Package":"com.a.zero"}])");
    auto& banner = addView<game::crosspromobanner>("Banner");
    banner.bgs = {"a.png"};
    ASSERT_TRUE(runUntil([&] { return banner.hasModel; }));
    banner.BannerClick();
    banner.BannerClick();
    // Each of the two presses opens the store although the report fails both times, while the
    // missing class is logged once.
    EXPECT_EQ(device().openedUrls().size(), 2u);
    EXPECT_EQ(log.countContaining("no native bridge class"), 1u);
    EXPECT_EQ(log.countContaining("bridge: no class"), 1u);
}

TEST_F(CrossPromoViews, ABadBridgeClassNameTurnsTheCallsOff) {
    game::crosspromo::bridgeClass = "com.evil/Class;drop";
    // Two separate objects make the calls, yet the bad name is logged once, so that memory is
    // shared between objects and not kept in each.
    game::crosspromo(*world).LogEvent("x");
    game::crosspromo(*world).LogEvent("y");
    EXPECT_EQ(log.countContaining("is not a class name"), 1u);
    EXPECT_TRUE(bridge().calls().empty());
}

// --- the start-up native interstitial ---------------------------------------------------------

TEST_F(CrossPromoViews, StartLoadsAtOnceAndDisplaysThreeSecondsLater) {
    world->createObject("Start1").add<game::crosspromostart>();
    world->createObject("Start2").add<game::crosspromostart>();
    rf::Object& third = world->createObject("Start3");
    third.add<game::crosspromostart>();
    world->runFrame(kFrame);
    EXPECT_EQ(bridgeCalls("LoadAds"), (std::vector<std::string>(3, "@rf.engine.GameActivity")));
    // Destroyed after loading but before its three-second wait is over, so its pending display
    // must go with it.
    world->destroy(third);
    // Stops at 2.9 seconds to show that nothing is displayed early; the next 0.2 seconds carry the
    // two remaining objects past the three-second mark.
    runSeconds(2.9);
    EXPECT_TRUE(bridgeCalls("Call").empty());
    runSeconds(0.2);
    EXPECT_EQ(bridgeCalls("Call"), (std::vector<std::string>(2, "@rf.engine.GameActivity,q")))
        << "the destroyed one shows nothing";
    // An empty text is still sent as an argument, which shows as the trailing comma in the joined
    // string.
    game::crosspromo(*world).LogEvent("");
    EXPECT_EQ(bridgeCalls("LogEvent"), (std::vector<std::string>{"@rf.engine.GameActivity,"}));
}

// --- the banner --------------------------------------------------------------------------------

TEST_F(CrossPromoViews, BannerAlwaysFetchesAndShowsBackgroundsZeroTwoThenOnward) {
    holdApps({app("held.a.b", "/red.png")});
    server.setList(
        R"([{"Package":"com.c.one"},{"Package":"com.c.two"},{"Package":"com.c.three"}])");
    auto& banner = addView<game::crosspromobanner>("Banner");
    rf::Object& back = world->createObject("Back", &banner.object());
    back.add<rf::Image>();
    // The banner refers to the objects that carry its background by id, and it sets the sprite
    // name on their Image.
    banner.banner = {back.id()};
    banner.bgs = {"bg0.png", "bg1.png", "bg2.png"};
    ASSERT_TRUE(runUntil([&] { return banner.hasModel; }));
    EXPECT_EQ(server.hits(listPath()), 1) << "even with a list held";
    EXPECT_EQ(crosspromoHelper::allapps->size(), 3u);
    EXPECT_EQ(back.get<rf::Image>()->sprite, "bg0.png");
    // Background 0 is on screen while this already holds the index of the next one, which the
    // following run shows as "bg2.png".
    EXPECT_EQ(banner.bg, 2);
    EXPECT_TRUE(kidsShown(banner));
    runSeconds(5.05);
    EXPECT_EQ(back.get<rf::Image>()->sprite, "bg2.png");
    // Two more rotations: the index wraps from 2 to 0 and then goes on to 1.
    runSeconds(10.1);
    std::vector<std::string> updates;
    for (const rf::Log::Line& line : log.lines())
        if (line.text.starts_with("udpated")) updates.push_back(line.text);
    EXPECT_EQ(updates, (std::vector<std::string>{"udpated0", "udpated2", "udpated0", "udpated1"}));
    // Four background changes go with five hand-outs, so the last one is number 4 and gives 4 % 3
    // = 1, the second app.
    EXPECT_EQ(banner.model.Package, "com.c.two") << "five hand-outs over three apps";
    EXPECT_EQ(world->service<rf::WebRequests>().sent(), 1u) << "the banner downloads no pictures";
}

TEST_F(CrossPromoViews, BannerWithoutBackgroundsHidesAndStopsRotating) {
    server.setList(R"([{"Package":"com.c.one"}])");
    auto& banner = addView<game::crosspromobanner>("Banner");
    ASSERT_TRUE(runUntil([&] { return banner.hasModel; }));
    // Covers two of the banner's five-second delays, so a rotation that was still running would
    // have raised the counter above 1.
    runSeconds(11.0);
    EXPECT_TRUE(kidsHidden(banner));
    EXPECT_EQ(crosspromoHelper::counter, 1) << "no rotation after the first pass";
    EXPECT_EQ(log.countContaining("udpated"), 0u);
}

// --- the splash --------------------------------------------------------------------------------

TEST_F(CrossPromoViews, SplashShowsItsRecordAndPictureAndDoesNotTouchTheList) {
    // The key "pakagenname" is spelled as the feed spells it and must match exactly. The unknown
    // field "more" is there to show that extra data does no harm.
    server.setSplash(R"({"pakagenname":"com.s.splash","url":")" + server.url("/red.png") +
                     R"(","bit":7,"more":[1]})");
    auto& splash = addView<game::crossPromo_splashAd>();
    ASSERT_TRUE(runUntil([&] { return splash.hasModel; }));
    EXPECT_EQ(log.countContaining(server.base() + "/scrape/" + device().packageId()), 1u);
    EXPECT_TRUE(kidsShown(splash));
    EXPECT_EQ(splash.model.bit, 7);
    ASSERT_TRUE(settle());
    EXPECT_EQ(picture(splash), server.url("/red.png"));
    EXPECT_FLOAT_EQ(imageOf(splash).spritePixelsPerUnit(), 100.0f);
    splash.BannerClick();
    ASSERT_EQ(device().openedUrls().size(), 1u);
    EXPECT_TRUE(device().openedUrls()[0].ends_with("?id=com.s.splash"));
    EXPECT_EQ(bridgeCalls("LogEvent"),
              (std::vector<std::string>{"@rf.engine.GameActivity,visit app from big banner"}));
    // The splash has its own request and record, so the shared list and counter stay as the
    // fixture left them.
    EXPECT_FALSE(crosspromoHelper::allapps.has_value());
    EXPECT_EQ(crosspromoHelper::counter, 0);
}

TEST_F(CrossPromoViews, SplashReplyThatIsNotAnObjectLeavesItHidden) {
    // The record itself is valid but wrapped in an array, and the splash accepts a single object,
    // so it gets no app and a press opens nothing.
    server.setSplash(R"([{"pakagenname":"com.s.splash"}])");
    auto& splash = addView<game::crossPromo_splashAd>();
    ASSERT_TRUE(runUntil([&] { return log.countContaining("splash reply") > 0; }));
    EXPECT_TRUE(kidsHidden(splash));
    EXPECT_FALSE(splash.hasModel);
    splash.BannerClick();
    EXPECT_TRUE(device().openedUrls().empty());
}

TEST_F(CrossPromoViews, WithTheFeedOffNoViewSendsAnything) {
    // An empty feed address turns the feed off. The icon, the splash and the banner each log this
    // once, which gives the count of three, and no request is sent.
    crosspromoHelper::Api.clear();
    auto& icon = addView<game::crossPromo_IconAd>();
    addView<game::crossPromo_splashAd>("Splash");
    addView<game::crosspromobanner>("Banner");
    runSeconds(1.0);
    EXPECT_TRUE(kidsHidden(icon));
    EXPECT_EQ(world->service<rf::WebRequests>().sent(), 0u);
    EXPECT_EQ(log.countContaining("the feed is off"), 3u);
}

}  // namespace
