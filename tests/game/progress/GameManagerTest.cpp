// The level's referee with the real gameplay controller and stand-in terrorists: kills, hits
// on the player, the slow motion after the last kill and the one result of a level.
#include "game/progress/GameManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "game/GameTypes.h"
#include "game/enemies/TerroristAI.h"
#include "game/enemies/TerroristStandIn.h"
#include "game/frontend/SoundController.h"
#include "game/level/GameplayController.h"
#include "game/monetization/EventLogger.h"
#include "game/progress/GameData.h"
#include "game/weapons/InputControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/input/Device.h"
#include "platform/physics/BoxCollider.h"
#include "platform/shooter/ShooterLayers.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

using namespace game;

// Paid into "TotalCash" when the level is completed. A total of 300 means one payment, while a
// second one would make it 600.
constexpr int32_t kReward = 300;

using game_test::quietEngineConfig;
using game_test::registerAll;

// Builds a one-level game by hand in place of the level scene. Tests drive the manager directly
// through kills, hits and status checks, and read the outcome from panels, texts, preferences and
// the log.
class GameManagerTest : public ::testing::Test {
public:
    // State shared beyond one engine is reset before and after each test, so counts such as
    // completions() start from zero.
    GameManagerTest() { resetShared(); }
    ~GameManagerTest() override { resetShared(); }

    static void resetShared() { game_test::resetSharedState(); }

    // One level with `target` terrorists to eliminate, built the way the level scene holds it,
    // and its first frame run.
    void startLevel(int32_t target) {
        Level level;
        level.objective = "Clear the yard";
        level.reward = kReward;
        level.target = target;
        Mission mission;
        mission.Levels = {level};
        world().createObject("GameData").add<GameData>().Missions = {mission};
        prefs().setInt("TotalLevels", 1);

        game_test::addSoundController(world(), "Sound");
        rf::Object& yard = world().createObject("Yard");
        rf::Object& start = world().createObject("Start", &yard);

        rf::Object& object = world().createObject("Controller");
        // The controller stays inactive while its references are filled in. Switching it on
        // afterwards lets it start with all of them in place; started earlier, it would meet empty
        // ones.
        object.setActive(false);
        GameplayController& c = object.add<GameplayController>();
        c.TargetTxt = world().refTo(world().createObject("Targets").add<rf::Text>());
        c.gamePlayReward = world().refTo(world().createObject("KillMoney").add<rf::Text>());
        c.ScoreTxt = world().refTo(world().createObject("Score").add<rf::Text>());
        c.PlayerHealthBar = world().refTo(world().createObject("Health").add<rf::Image>());
        c.BulletHit = world().refTo(hitSound());
        c.BloodImg = dormant("Blood").ref();
        c.enimiDeadReward = dormant("KillPopup").ref();
        c._levelObjectivePanel = dormant("Objective").ref();
        c._levelComplete = dormant("Complete").ref();
        c._levelFailed = dormant("Failed").ref();
        c._levelPaused = dormant("Paused").ref();
        c._tutorialPanel = dormant("Tutorial").ref();
        c.Player = world().createObject("Player").ref();
        c.AllLevels = {{start.ref(), yard.ref(), false, 5}};
        object.setActive(true);

        // Added after the controller is active, because the manager has to end up holding a
        // reference to it. The frame that follows lets both start.
        world().createObject("GameManager").add<GameManager>();
        engine_.runFrames(1);
        ASSERT_NE(manager(), nullptr);
    }

    // Makes an object that is switched off, as panels and popups are until something shows them.
    rf::Object& dormant(const std::string& name) {
        rf::Object& o = world().createObject(name);
        o.setActive(false);
        return o;
    }
    // The source is added while its object is off, so playOnAwake can be cleared before
    // activation. Otherwise the hit sound could play at once and upset the setup.
    rf::AudioSource& hitSound() {
        rf::Object& o = dormant("HitSound");
        rf::AudioSource& source = o.add<rf::AudioSource>();
        source.playOnAwake = false;
        o.setActive(true);
        return source;
    }
    TerroristStandIn& terrorist(const std::string& name) {
        rf::Object& o = world().createObject(name);
        o.add<rf::BoxCollider>();
        return o.add<TerroristStandIn>();
    }
    // Reports kills straight to the manager, with no terrorists involved.
    void killAll(int count) {
        for (int i = 0; i < count; ++i) manager()->updateTerroristKills();
    }

    rf::World& world() { return engine_.world(); }
    rf::PrefsStore& prefs() { return engine_.prefs(); }
    GameManager* manager() { return GameManager::live(world()); }
    GameplayController* controller() { return world().findFirst<GameplayController>(); }
    // The second argument lets the search find inactive objects, which a hidden panel is. The name
    // must exist, as the result is used without a null check.
    bool shown(const char* name) { return world().findByPath(name, true)->activeSelf(); }
    std::string targets() { return world().findByPath("Targets")->get<rf::Text>()->text; }
    int vibrations() { return world().service<rf::Device>().vibrationCount(); }
    size_t logLines(const std::string& text) { return engine_.log().countContaining(text); }
    size_t completions() {
        size_t n = 0;
        // Matches the start of the name, so a completion counts whatever level number follows.
        for (const std::string& e : rf::Analytics::shared().events()) {
            n += e.starts_with("Level completed No") ? 1 : 0;
        }
        return n;
    }

    rf::Engine engine_{quietEngineConfig(), registerAll};
};

TEST_F(GameManagerTest, TheNewestLevelsManagerTakesOverOnlyFromAGoneOne) {
    startLevel(3);
    GameManager* first = manager();
    EXPECT_EQ(world().get(first->gamePlayConrtroller), controller());

    world().createObject("Second manager").add<GameManager>();
    EXPECT_EQ(manager(), first) << "a second live manager leaves the first in charge";

    // The frame after destroy() lets the removal take effect. Only then is the first manager gone,
    // so that the next one may take its place.
    world().destroy(first->object());
    engine_.runFrames(1);
    GameManager& next = world().createObject("Next level's manager").add<GameManager>();
    EXPECT_EQ(manager(), &next);
    EXPECT_EQ(next.gameState, GameState::Gameplay);
}

TEST_F(GameManagerTest, KillsCountTheTargetDownPastZero) {
    startLevel(3);
    EXPECT_EQ(targets(), "3");
    EXPECT_EQ(manager()->totalTarget, 3);
    struct Step {
        const char* text;
        GameState state;
    };
    // With three targets the third kill completes the level. A fourth takes the text to -1, and
    // the state must stay Completed.
    const Step steps[] = {{"2", GameState::Gameplay},
                          {"1", GameState::Gameplay},
                          {"0", GameState::Completed},
                          {"-1", GameState::Completed}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        manager()->updateTerroristKills();
        EXPECT_EQ(targets(), s.text);
        EXPECT_EQ(manager()->gameState, s.state);
    }
    EXPECT_FALSE(shown("Complete")) << "the completion waits for the status check";
}

TEST_F(GameManagerTest, TheStatusCheckCompletesTheLevelOnce) {
    startLevel(3);
    killAll(3);
    manager()->CheckGameStatus();
    EXPECT_TRUE(shown("Complete"));
    EXPECT_EQ(prefs().getInt("TotalCash"), kReward);

    // Both later calls arrive after the reward was paid, so cash must stay at 300 and the
    // completion must be logged once.
    manager()->CheckGameStatus();  // the end of the slow motion after a hit already completed
    manager()->setPlayerHealth(40.0f);
    EXPECT_EQ(prefs().getInt("TotalCash"), kReward);
    EXPECT_EQ(completions(), 1u);
}

// The manager times the slow motion itself, so a level is completed when it ends even with no
// player input in the scene to run bullet time.
TEST_F(GameManagerTest, TheLastKillPlaysThreeRealSecondsOfSlowMotionThenCompletes) {
    for (const bool withPlayer : {true, false}) {
        SCOPED_TRACE(withPlayer ? "with the player" : "without a player");
        // Each pass starts from an empty world, fresh shared state and no saved cash, so the
        // second is not judged by the first one's results.
        world().clear();
        resetShared();
        prefs().deleteAll();
        if (withPlayer) {
            // The types come from the registry, one by C++ type and one by registered name. They
            // are added to an inactive object, so neither component starts before the other is
            // there.
            const rf::TypeInfo* input = engine_.registry().find(typeid(InputControl));
            const rf::TypeInfo* body = engine_.registry().find("PlayerBody");
            ASSERT_TRUE(input && body);
            rf::Object& player = dormant("FPS Player");
            world().addComponent(player, *body);
            world().addComponent(player, *input);
            player.setActive(true);
        }
        startLevel(3);

        killAll(3);
        // Null in the pass without a player. The checks written as input && ... then give false,
        // which is what withPlayer is in that pass.
        const InputControl* input = world().findFirst<InputControl>();
        EXPECT_TRUE(manager()->slowMotionRunning());
        EXPECT_EQ(input && input->bulletTimePress, withPlayer);
        // Stops 0.1 seconds short of the three; the later 0.2 brings the total to 3.1. With a
        // player the game's clock is slowed meanwhile, so a timer fed by scaled time would still
        // be running at that point.
        engine_.runSeconds(2.9);
        EXPECT_FALSE(shown("Complete"));
        // Time is slowed by the player's bullet time. Without a player it runs at normal speed,
        // yet the completion must come at the same real moment.
        EXPECT_EQ(world().time().timeScale() < 1.0f, withPlayer) << "bullet time, with a player";
        engine_.runSeconds(0.2);
        EXPECT_TRUE(shown("Complete"));
        EXPECT_FALSE(manager()->slowMotionRunning());
        EXPECT_FALSE(input && input->bulletTimePress);
        EXPECT_EQ(completions(), 1u);
    }
}

TEST_F(GameManagerTest, AHitAfterTheLastKillWinsTheLevelWhateverItLeaves) {
    // The values cover plenty of health, a fraction below 1, exactly zero and less than zero. With
    // both targets already down, none of them may turn the win into a failure.
    for (float health : {50.0f, 0.5f, 0.0f, -3.0f}) {
        SCOPED_TRACE(health);
        world().clear();
        resetShared();
        prefs().deleteAll();
        startLevel(2);
        killAll(2);
        // Drops the lines from the setup and the kills, so the LevelFailed count covers only what
        // the hit causes.
        engine_.log().clear();

        manager()->setPlayerHealth(health);
        EXPECT_TRUE(shown("Complete"));
        EXPECT_FALSE(shown("Failed"));
        EXPECT_EQ(manager()->gameState, GameState::Completed);
        EXPECT_EQ(logLines("LevelFailed"), 0u);

        // The hit has already completed the level, so this later check must neither pay nor log
        // again.
        manager()->CheckGameStatus();  // the slow motion ends
        EXPECT_EQ(prefs().getInt("TotalCash"), kReward);
        EXPECT_EQ(completions(), 1u);
    }
}

TEST_F(GameManagerTest, DeathWithTargetsLeftFailsTheLevelOnce) {
    // The player body is dead below 1 hit point, whatever fraction a blast left.
    for (float health : {0.95f, 0.5f, 0.0f, -1.5f}) {
        SCOPED_TRACE(health);
        world().clear();
        resetShared();
        startLevel(3);
        // One kill of three leaves two targets, so the level is still open when the player dies.
        manager()->updateTerroristKills();
        engine_.log().clear();
        // Vibrations and jingles are compared with their counts before the hit, so the checks do
        // not depend on earlier passes or on the setup.
        const int before = vibrations();
        const size_t jingles = game_test::playsOf(world(), game_test::kClips.gameOverMusic);

        manager()->setPlayerHealth(health);
        EXPECT_EQ(manager()->gameState, GameState::Failed);
        EXPECT_TRUE(shown("Failed"));
        EXPECT_FALSE(shown("Complete"));
        EXPECT_EQ(vibrations(), before + 1);
        EXPECT_EQ(game_test::playsOf(world(), game_test::kClips.gameOverMusic), jingles + 1);
        // Below 1 the bar must be quite empty: 0.95 may not leave a sliver of 0.0095, and -1.5 may
        // not give a negative fill.
        EXPECT_FLOAT_EQ(world().findByPath("Health")->get<rf::Image>()->fill, 0.0f);
    }
}

TEST_F(GameManagerTest, AFailureShownByTheHealthBarIsNotFollowedByAWin) {
    startLevel(3);
    manager()->setPlayerHealth(0.5f);  // below the bar's threshold
    EXPECT_TRUE(shown("Failed"));
    EXPECT_EQ(manager()->gameState, GameState::Failed);

    // Enough kills to win, but they come after the failure. The failed state has to hold, so there
    // is no completion panel and no cash.
    killAll(3);
    manager()->CheckGameStatus();
    EXPECT_FALSE(shown("Complete"));
    EXPECT_EQ(prefs().getInt("TotalCash"), 0);
}

TEST_F(GameManagerTest, HitsThatLeaveHealthOnlyMoveTheBar) {
    startLevel(3);
    manager()->setPlayerHealth(96.5f);
    // Exactly 1 is the lowest health that keeps the level going. The bar shows health out of 100,
    // so 1 gives a fill of 0.01.
    manager()->setPlayerHealth(1.0f);
    EXPECT_FLOAT_EQ(manager()->playerHealth, 1.0f);
    EXPECT_FLOAT_EQ(world().findByPath("Health")->get<rf::Image>()->fill, 0.01f);
    EXPECT_EQ(manager()->gameState, GameState::Gameplay);
    EXPECT_FALSE(shown("Failed"));
    EXPECT_FALSE(shown("Complete"));
}

// --- the stand-in terrorist ------------------------------------------------------------------

TEST_F(GameManagerTest, AStandInDiesOnceWhenItsHealthRunsOut) {
    startLevel(3);
    TerroristStandIn& t = terrorist("Terrorist");
    EXPECT_EQ(t.object().layer(), rf::kCharacterLayer);
    for (float damage : {60.0f, 30.0f}) t.receiveHit(damage, {});
    EXPECT_FALSE(t.isDead);
    EXPECT_FLOAT_EQ(t.health, 10.0f);
    EXPECT_EQ(manager()->totalTarget, 3);

    // Takes the last 10 exactly; reaching zero is already death.
    t.receiveHit(10.0f, {});
    EXPECT_TRUE(t.isDead);
    EXPECT_TRUE(TerroristAI::giveReward);
    t.receiveHit(50.0f, {});  // shots into the body
    EXPECT_EQ(manager()->totalTarget, 2);
    EXPECT_EQ(targets(), "2");

    // The kill money text is read after a frame, as the reward flag raised by the death is turned
    // into text during the update.
    engine_.runFrames(1);
    EXPECT_EQ(world().findByPath("KillMoney")->get<rf::Text>()->text, "100");
}

TEST_F(GameManagerTest, AStandInShowsTheRewardForASecondAndIsGoneTwoSecondsAfterDeath) {
    startLevel(3);
    TerroristStandIn& t = terrorist("Terrorist");
    // Keeps the id and not the reference, which would dangle once the object is destroyed. Looking
    // up the id then gives null.
    const rf::ObjectId body = t.object().id();
    // The hit goes in by message name with its arguments as JSON. Its damage of 100 is the full
    // health, so this single call kills.
    const rf::Json args[] = {100.0f, rf::Json::array({0, 0, 1}), "Head"};
    ASSERT_TRUE(world().call(t, "ApplyDamage", args));
    EXPECT_TRUE(shown("KillPopup"));

    // The steps add up to 0.9, 1.1, 1.9 and 2.1 seconds after death. They bracket the popup's end
    // at one second and the body's removal at two, with 0.1 seconds to spare on either side.
    engine_.runSeconds(0.9);
    EXPECT_TRUE(shown("KillPopup"));
    engine_.runSeconds(0.2);
    EXPECT_FALSE(shown("KillPopup"));
    engine_.runSeconds(0.8);
    EXPECT_NE(world().get(body), nullptr);
    engine_.runSeconds(0.2);
    EXPECT_EQ(world().get(body), nullptr);
}

TEST_F(GameManagerTest, AStandInWithoutAColliderIsReported) {
    // No frame is run here, so the missing collider has to be reported while the component is
    // being added.
    world().createObject("Bare").add<TerroristStandIn>();
    EXPECT_EQ(logLines("TerroristStandIn on \"Bare\": no collider"), 1u);
}

}  // namespace
