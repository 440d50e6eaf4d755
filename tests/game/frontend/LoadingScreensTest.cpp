// The loading screens: their timed steps and percentages, the drop to 50% as the real load
// begins, the pre-level screen's two ad requests, a bar that starts part-filled, a load that
// fails, an early LoadLevel; and the small behaviours beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "game/frontend/LoadingBar.h"
#include "game/frontend/closedemo.h"
#include "game/frontend/destroyedTimer.h"
#include "game/frontend/loding.h"
#include "game/frontend/loding1.h"
#include "game/frontend/loding2.h"
#include "game/monetization/EventLogger.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

namespace {

using namespace game;
using game_test::CaseName;
using game_test::quietEngineConfig;

constexpr double kFrame = 1.0 / 60.0;

struct RecordingAds : rf::Component {
    std::vector<std::string> asked;
    void load() { asked.push_back("load"); }
    void show() { asked.push_back("show"); }
    static void describe(rf::TypeBuilder<RecordingAds>& t) {
        t.op("LoadAd", &RecordingAds::load);
        t.op("ShowAd", &RecordingAds::show);
    }
};

void registerAll(rf::TypeRegistry& r) {
    game_test::registerAll(r);
    r.addComponent<RecordingAds>("RecordingAds");
}

// A scene of `objects` plain objects under one root: big enough to take a few frames.
std::string sceneOf(int objects) {
    rf::Json children = rf::Json::array();
    for (int i = 1; i < objects; ++i) children.push_back({{"name", "C" + std::to_string(i)}});
    return rf::Json{{"objects", {{{"name", "Root"}, {"children", children}}}}}.dump();
}

class LoadingScreenTest : public ::testing::Test {
protected:
    LoadingScreenTest() {
        game_test::resetSharedState();
        assets.write("scenes/build.json", R"({"scenes": ["boot", "menu", "pre", "level"]})");
        for (const char* name : {"boot", "pre"})
            assets.write(std::string("scenes/") + name + ".json", sceneOf(1));
        assets.write("scenes/menu.json", sceneOf(4000));
        assets.write("scenes/level.json", sceneOf(4000));
        engine.world().scenes().setAssetsDir(assets.str());
        engine.world().scenes().loadBuildList();
        // The screen's objects stay across the loads they start, to be looked at after them.
        rf::Object& adsObject = world().createObject("AdsController");
        world().keepAcrossLoads(adsObject);
        ads = &adsObject.add<RecordingAds>();
        rf::Object& screen = world().createObject("Screen");
        world().keepAcrossLoads(screen);
        bar = &world().createObject("Bar", &screen).add<rf::Image>();
        bar->fillMethod = rf::FillMethod::Horizontal;
        bar->fill = 0.0f;
        text = &world().createObject("Percent", &screen).add<rf::Text>();
        text->text = "scene text";
    }
    ~LoadingScreenTest() override { game_test::resetSharedState(); }

    rf::World& world() { return engine.world(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world().runFrame(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    template <class Screen>
    Screen& screen() {
        rf::Object& o = world().createObject("Loading");
        world().keepAcrossLoads(o);
        o.setActive(false);
        Screen& s = o.add<Screen>();
        s.slider = world().refTo(*bar);
        s.progressText = world().refTo(*text);
        o.setActive(true);
        return s;
    }

    // The percentage shown at the end of each frame until the scene switches (or `limit` s).
    std::vector<std::string> shownUntilSwitch(double limit) {
        std::vector<std::string> out;
        const std::string before = world().scenes().activeName();
        for (int i = 0; i < static_cast<int>(limit * 60) && world().scenes().activeName() == before;
             ++i) {
            frames(1);
            if (out.empty() || out.back() != text->text) out.push_back(text->text);
        }
        return out;
    }

    rf::test::TempDir assets{"rf-loading"};
    rf::Engine engine{quietEngineConfig(), registerAll};
    RecordingAds* ads = nullptr;
    rf::Image* bar = nullptr;
    rf::Text* text = nullptr;
};

struct StepCase {
    const char* name;
    bool preLevel;  // loding1, else loding
    float startFill;
    std::vector<std::string> shown;  // each change of the text, to the switch
    const char* scene;               // switched to
};

class LoadingStepsTest : public LoadingScreenTest,
                         public ::testing::WithParamInterface<StepCase> {};

// The real load's figures depend on how the engine splits the load, so only their rise is held
// to; the steps, the drop and the scene reached are exact.
TEST_P(LoadingStepsTest, ThreeTimedStepsThenTheLoadOnTheUpperHalf) {
    const StepCase& c = GetParam();
    bar->fill = c.startFill;
    if (c.preLevel) {
        screen<loding1>();
    } else {
        screen<loding>();
    }
    std::vector<std::string> shown = shownUntilSwitch(30.0);
    EXPECT_EQ(world().scenes().activeName(), c.scene);
    ASSERT_GT(shown.size(), c.shown.size());
    const std::vector<std::string> steps(shown.begin(), shown.begin() + c.shown.size());
    EXPECT_EQ(steps, c.shown);
    int last = 50;
    for (size_t i = c.shown.size(); i < shown.size(); ++i) {
        const int value = std::stoi(shown[i]);
        EXPECT_GT(value, last) << shown[i];
        EXPECT_LE(value, 100) << shown[i];
        last = value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LoadingStepsTest,
    ::testing::Values(
        StepCase{"StartUp", false, 0.0f, {"0%", "17%", "34%", "50%"}, "menu"},
        StepCase{"PreLevel", true, 0.0f, {"0%", "17%", "34%", "50%"}, "level"},
        StepCase{"ABarThatStartsPartFilled", false, 0.2f, {"0%", "37%", "54%", "50%"}, "menu"},
        StepCase{
            "ABarFullerThanHalfDropsToHalf", true, 0.45f, {"0%", "62%", "79%", "50%"}, "level"}),
    CaseName{});

TEST_F(LoadingScreenTest, TheStepsComeAtTwoFourAndSixSecondsAndReachFiftyOne) {
    // Without a scene to load, the third step's 51% stays on screen.
    assets.write("scenes/build.json", R"({"scenes": ["boot"]})");
    world().scenes().loadBuildList();
    screen<loding>();
    frames(1);
    EXPECT_EQ(text->text, "0%");
    const struct {
        double at;
        const char* shown;
    } times[] = {{1.9, "0%"}, {2.1, "17%"}, {3.9, "17%"}, {4.1, "34%"}, {6.1, "51%"}};
    double now = kFrame;
    for (const auto& t : times) {
        seconds(t.at - now);
        now = t.at;
        EXPECT_EQ(text->text, t.shown) << "at " << t.at << " s";
    }
    EXPECT_FLOAT_EQ(bar->fill, 0.51f);
}

TEST_F(LoadingScreenTest, ThePreLevelScreenAsksForTwoAdsTwelveSecondsApart) {
    screen<loding1>();
    frames(1);
    EXPECT_EQ(ads->asked, std::vector<std::string>{"load"});
    EXPECT_FALSE(rf::Analytics::shared().logged("ZQ loading"));
    seconds(11.9);
    EXPECT_EQ(text->text, "34%");
    EXPECT_EQ(ads->asked.size(), 1u);
    seconds(0.2);
    EXPECT_EQ(ads->asked, (std::vector<std::string>{"load", "show"}));
    EXPECT_TRUE(rf::Analytics::shared().logged("ZQ loading"));
    seconds(5.0);
    EXPECT_EQ(world().scenes().activeName(), "level");
    EXPECT_EQ(ads->asked.size(), 2u);
}

// A load that cannot be made, at once or part-way, is logged and ends: the screen does not sit
// waiting for a load that will never finish, and does not try again.
TEST_F(LoadingScreenTest, AFailingLoadIsLoggedAndEndsTheRoutine) {
    struct Case {
        const char* name;
        const char* menuScene;
    };
    std::string deep = sceneOf(4000);
    deep.replace(deep.rfind("\"name\""), 6, "\"nmae\"");
    const Case cases[] = {{"malformed", "{\"objects\": ["}, {"bad deep inside", deep.c_str()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.write("scenes/menu.json", c.menuScene);
        bar->fill = 0.0f;
        loding& s = screen<loding>();
        const size_t errors = engine.log().countContaining("the load of scene 1 failed");
        seconds(10.0);
        EXPECT_NE(world().scenes().activeName(), "menu");
        EXPECT_FALSE(world().scenes().loading());
        EXPECT_EQ(engine.log().countContaining("the load of scene 1 failed"), errors + 1);
        EXPECT_TRUE(s.loadStarted);
        EXPECT_EQ(world().routines().count(), 0u) << "nothing left waiting";
        EXPECT_GE(bar->fill, 0.5f);
        world().destroy(s.object());
        frames(1);
    }
}

TEST_F(LoadingScreenTest, LoadLevelBeginsTheLoadAtOnceAndOnlyOnce) {
    loding1& s = screen<loding1>();
    seconds(1.0);
    s.LoadLevel(3);
    EXPECT_TRUE(s.loadStarted);
    EXPECT_EQ(text->text, "50%");
    s.LoadLevel(1);  // ignored: a load has begun
    frames(1);
    EXPECT_EQ(ads->asked, (std::vector<std::string>{"load", "show"}));
    const std::vector<std::string> shown = shownUntilSwitch(10.0);
    EXPECT_EQ(world().scenes().activeName(), "level");
    // The steps were stopped: no 17% came between.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "17%"), 0);
    seconds(13.0);
    EXPECT_EQ(world().scenes().activeName(), "level");
    EXPECT_EQ(ads->asked.size(), 2u);
    const auto& events = rf::Analytics::shared().events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "ZQ loading"), 1);
}

struct PercentCase {
    float fill;
    const char* text;
};

TEST(LoadingBarTest, PercentagesRoundToTheNearestAndHalvesToTheEvenOne) {
    const PercentCase cases[] = {
        {0.0f, "0%"},
        {0.17f, "17%"},
        {0.34f, "34%"},
        {0.51f, "51%"},
        {0.5f, "50%"},
        {0.125f, "12%"},
        {0.375f, "38%"},
        {0.625f, "62%"},
        {0.875f, "88%"},
        {0.994f, "99%"},
        {0.996f, "100%"},
        {1.0f, "100%"},
        {0.004f, "0%"},
        {0.006f, "1%"},
        // Halves as written, whichever side of them the nearest float lies.
        {0.005f, "0%"},
        {0.015f, "2%"},
        {0.025f, "2%"},
        {0.145f, "14%"},
        {0.155f, "16%"},
        {0.165f, "16%"},
        {0.335f, "34%"},
        {0.345f, "34%"},
        {0.995f, "100%"},
        {0.985f, "98%"}};
    for (const PercentCase& c : cases) EXPECT_EQ(LoadingBar::percent(c.fill), c.text) << c.fill;
}

// --- the small behaviours -------------------------------------------------------------------

TEST_F(LoadingScreenTest, ALogoGoesAfterItsTime) {
    struct Case {
        float seconds;
    };
    for (const Case& c : {Case{2.0f}, Case{0.5f}}) {
        rf::Object& logo = world().createObject("Logo");
        logo.setActive(false);
        logo.add<destroyedTimer>()._timeToDestroy = c.seconds;
        const rf::ObjectId id = logo.id();
        logo.setActive(true);
        seconds(c.seconds - 0.1);
        EXPECT_NE(world().get(id), nullptr) << c.seconds;
        seconds(0.2);
        EXPECT_EQ(world().get(id), nullptr) << c.seconds;
    }
    // Scaled time: a paused game keeps the logo.
    rf::Object& logo = world().createObject("Logo");
    logo.add<destroyedTimer>();
    world().time().requestScale(rf::TimeOwner::Pause, 0.0f);
    seconds(3.0);
    EXPECT_NE(world().get(logo.id()), nullptr);
}

TEST_F(LoadingScreenTest, SkipGoesStraightToSceneTwoAndCloseDemoQuits) {
    world().createObject("Skip").add<loding2>().skip();
    frames(1);
    EXPECT_EQ(world().scenes().activeIndex(), 2);
    EXPECT_FALSE(world().quitRequested());
    world().createObject("Close").add<closedemo>().CloseDemo();
    EXPECT_TRUE(world().quitRequested());
}

}  // namespace
