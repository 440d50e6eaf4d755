// The whole game loop with the bot against a hostile ad network: menu, level, pause, resume,
// fail, replay, win, continue, ten times over, with half the loads and a third of the shows
// failing, random latencies and every event twice. After every turn of the main loop the
// invariants hold: never two interstitials without a frame of play between them, at most one
// banner and one fallback panel, no card left open past its time, no interstitial during play
// but at the moments the game asks for one (pause, result panels, menu, loading screen), every
// "ZQ" event recorded in order; and the preferences end as a run without any ad failure ends.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "game/enemies/TerroristAI.h"
#include "game/level/GameplayController.h"
#include "game/progress/GameManager.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/UiSystem.h"

namespace {

using game::GameManager;
using game::GameState;
using rf::AdNetwork;

constexpr int kRounds = 10;
constexpr double kMaxOpenSeconds = 6.0;
constexpr double kFps = 60.0;

struct Hostility {
    float fill;
    float showFail;
    bool duplicates;
};

class AdsModel {
public:
    explicit AdsModel(const Hostility& h) {
        game_test::resetSharedState();
        game_test::resetAds(/*seed=*/20'270'103);
        rf::Analytics::shared().reset();  // the game's own ads controller starts it
        AdNetwork& ads = AdNetwork::shared();
        rf::AdNetworkSettings& s = ads.settings();
        s.fillRate = h.fill;
        s.showFailRate = h.showFail;
        s.minLatency = 0.1;
        s.maxLatency = 3.0;
        s.duplicateEvents = h.duplicates;
        s.duplicateDelay = 1.0;
        s.countdown = 1.0;
        s.autoClose = 2.0;
        s.maxOpen = kMaxOpenSeconds;
        game::AutoPlayBot::engaged = true;
        engine =
            std::make_unique<rf::Engine>(game_test::quietEngineConfig(), game_test::registerAll);
    }
    ~AdsModel() {
        engine.reset();
        game_test::resetSharedState();
    }

    rf::World& world() { return engine->world(); }

    // --- driving ------------------------------------------------------------------------------

    // One turn of the main loop, then the invariants.
    void turn() {
        engine->frame();
        check();
    }
    // Turns until `seconds` of the game's own unscaled time have passed (the time a card stops).
    void play(double seconds) {
        const double until = world().time().unscaledTime() + seconds;
        for (int guard = 0; world().time().unscaledTime() + 1e-9 < until; ++guard) {
            ASSERT_LT(guard, static_cast<int>((seconds + 60.0) * kFps)) << "the game stands";
            turn();
        }
    }
    // Turns until `done` holds; false when `seconds` of game time pass first.
    bool until(const std::function<bool()>& done, double seconds) {
        const double limit = world().time().unscaledTime() + seconds;
        int guard = 0;
        while (!done()) {
            if (world().time().unscaledTime() > limit || ++guard > (seconds + 60.0) * kFps)
                return false;
            turn();
        }
        return true;
    }
    rf::Object* at(const std::string& path) { return world().findByPath(path); }
    bool shown(const std::string& path) {
        rf::Object* o = at(path);
        return o && o->activeInHierarchy();
    }
    bool inScene(const char* name) { return world().scenes().activeName() == name; }
    // A tap on a widget as soon as it takes one (a panel fading in takes none yet).
    void tap(const std::string& path) {
        ASSERT_TRUE(until(
            [&] { return shown(path) && world().service<rf::UiSystem>().click(*at(path)); }, 15.0))
            << path;
        turn();
    }
    GameManager* manager() { return GameManager::live(world()); }
    bool panelOpen(const std::string& path) {
        rf::Object* o = at(path);
        const rf::PanelGroup* g = o ? o->get<rf::PanelGroup>() : nullptr;
        return g && g->interactable && g->alpha >= 1.0f;
    }

    void killEveryone() {
        for (game::TerroristAI* t : world().findAll<game::TerroristAI>()) {
            if (t->isActiveAndEnabled()) t->ApplyDamage(1000.0f, {0, 0, 1}, "Body");
        }
    }

    // The level from its objective panel to a result: play, pause and resume, fail and replay,
    // play again and win.
    void level() {
        ASSERT_TRUE(until([&] { return inScene("Level"); }, 30.0));
        startLevel();
        play(3.0);
        tap("Canvas/Pause");
        expectZq("ZQ Game paused");
        play(1.0);
        tap("Canvas/LevelPause/Card/Resume");
        // Paused again soon: a failed load may still have its fallback up from the first.
        play(1.0);
        tap("Canvas/Pause");
        expectZq("ZQ Game paused");
        play(0.5);
        tap("Canvas/LevelPause/Card/Resume");
        play(2.0);
        manager()->setPlayerHealth(0.0f);  // the road of a hit: the referee fails the level
        expectZq("ZQ lvl faild");
        tap("Canvas/LevelFailed/Card/Retry");
        ASSERT_TRUE(until(
            [&] {
                return manager() && manager()->gameState == GameState::Gameplay &&
                       !shown("Canvas/LevelFailed");
            },
            10.0));
        startLevel();
        play(3.0);
        killEveryone();
        ASSERT_TRUE(until([&] { return shown("Canvas/LevelComplete"); }, 15.0));
        expectZq("ZQ lvl complete");
        tap("Canvas/LevelComplete/Card/Continue");
    }
    void startLevel() {
        ASSERT_TRUE(until(
            [&] {
                return shown("Canvas/LevelObjective/Card/Start") ||
                       shown("Canvas/Tutorial/Card/Close");
            },
            10.0));
        if (shown("Canvas/Tutorial/Card/Close")) tap("Canvas/Tutorial/Card/Close");
        tap("Canvas/LevelObjective/Card/Start");
    }

    void run() {
        std::string error;
        ASSERT_TRUE(world().scenes().load("MainMenu", false, &error)) << error;
        turn();
        for (int round = 0; round < kRounds && !::testing::Test::HasFatalFailure(); ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            if (round == 0) {
                tap("Canvas/Menus/MainMenu/Play");
                expectZq("ZQ Lets play");
            } else {
                ASSERT_TRUE(until([&] { return inScene("MainMenu"); }, 10.0));
                expectZq("ZQ loading after Gameplay Next Btn");
            }
            ASSERT_TRUE(until([&] { return panelOpen("Canvas/Menus/LevelSelection"); }, 15.0));
            play(0.7);
            tap("Canvas/Menus/LevelSelection/Levels/Level1");
            ASSERT_TRUE(until([&] { return inScene("Loading 1"); }, 10.0));
            expectZq("ZQ loading");
            level();
        }
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(until([&] { return inScene("MainMenu"); }, 10.0));
        play(8.0);
        expectZq("ZQ loading after Gameplay Next Btn");
    }

    // --- what must hold ---------------------------------------------------------------------

    void expectZq(const char* name) { expected.emplace_back(name); }

    std::vector<std::string> zqEvents() const {
        std::vector<std::string> out;
        for (const std::string& e : rf::Analytics::shared().events()) {
            if (e.starts_with("ZQ")) out.push_back(e);
        }
        return out;
    }

    // Where a show may be asked for: the menu, the loading screen, and in the level its pause and
    // result panels (a delayed show asked for during a pause counts as the pause's).
    bool showAllowedNow() {
        if (!inScene("Level")) return true;
        const GameManager* m = manager();
        const auto* controller = world().findFirst<game::GameplayController>();
        return (controller && controller->gamePaused) || (m && m->decided());
    }

    void check() {
        AdNetwork& ads = AdNetwork::shared();
        const uint64_t frame = world().time().frameCount();
        // A show asked for now: where was the game?
        const size_t asked = engine->log().countContaining("Monotization: ShowAds");
        if (asked != showsAsked) {
            showsAsked = asked;
            lastAskAllowed = showAllowedNow();
            const GameManager* m = manager();
            lastAskWhere = world().scenes().activeName() + " state " +
                           std::to_string(m ? int(m->gameState) : -1) +
                           " t=" + std::to_string(world().time().time());
        }
        const uint64_t opened = ads.interstitialsShown();
        if (opened != interstitials) {
            interstitials = opened;
            EXPECT_TRUE(lastAskAllowed)
                << "an interstitial during play, frame " << frame << " " << lastAskWhere;
            EXPECT_GT(frame, frameAtClose) << "two interstitials without play between them";
        }
        if (ads.interstitialOpen()) {
            ++openTurns;
            EXPECT_LE(openTurns, static_cast<int>(kMaxOpenSeconds * kFps) + 2)
                << "stuck behind a card";
        } else if (openTurns > 0) {
            openTurns = 0;
            frameAtClose = frame;
        }
        size_t fallbacks = 0;
        world().forEachObject(
            [&](rf::Object& o) {
                fallbacks += o.name() == "CrossPromo" && o.parent() &&
                             o.parent()->name() == "Canvas" && !o.destroying();
            },
            false);
        EXPECT_LE(fallbacks, 1u) << "fallback panels, frame " << frame;
        maxFallbacks = std::max(maxFallbacks, fallbacks);
        const rf::UiSystem* ui = world().findService<rf::UiSystem>();
        EXPECT_EQ(ads.bannerShown(), ui && ui->screenLayer(AdNetwork::kBannerLayer) != nullptr);
        // Once analytics is up, nothing the game logs is lost.
        if (rf::Analytics::shared().isInitialised()) {
            EXPECT_EQ(rf::Analytics::shared().droppedEvents(), droppedBeforeStart);
        } else {
            droppedBeforeStart = rf::Analytics::shared().droppedEvents();
        }
    }

    std::string prefsAtEnd() { return rf::formatPrefsDump(engine->prefs()); }

    std::unique_ptr<rf::Engine> engine;
    std::vector<std::string> expected;
    size_t showsAsked = 0;
    bool lastAskAllowed = true;
    std::string lastAskWhere;
    uint64_t interstitials = 0;
    uint64_t frameAtClose = 0;
    int openTurns = 0;
    size_t maxFallbacks = 0;
    uint64_t droppedBeforeStart = 0;
};

TEST(AdsModelTest, TheGameLoopKeepsItsInvariantsAgainstAHostileAdNetwork) {
    std::string hostilePrefs;
    {
        AdsModel model({0.5f, 0.3f, true});
        model.run();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        EXPECT_EQ(model.zqEvents(), model.expected);
        // The run met the network's faults and the fallback, and still showed ads.
        EXPECT_GT(model.engine->log().countContaining("InterstitialAdLoadFailedEvent"), 0u);
        EXPECT_GT(model.engine->log().countContaining("InterstitialAdShowFailedEvent"), 0u);
        EXPECT_GT(AdNetwork::shared().interstitialsShown(), 0u);
        EXPECT_EQ(model.maxFallbacks, 1u);
        hostilePrefs = model.prefsAtEnd();
    }
    AdsModel clean({1.0f, 0.0f, false});
    clean.run();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(clean.zqEvents(), clean.expected);
    EXPECT_EQ(clean.prefsAtEnd(), hostilePrefs) << "ad failures changed the preferences";
}

}  // namespace
