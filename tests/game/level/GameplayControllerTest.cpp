// The level scene's controller, played through a small level scene: start of a level, HUD,
// results, progression and the pause, continue, replay and home buttons.
#include "game/level/GameplayController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "game/GameTypes.h"
#include "game/enemies/TerroristAI.h"
#include "game/monetization/EventLogger.h"
#include "game/progress/GameData.h"
#include "game/progress/GameManager.h"
#include "game/weapons/GunDataManager.h"
#include "game/weapons/InputControl.h"
#include "platform/core/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/input/Device.h"
#include "platform/scenario/WorldHash.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/QuietEngine.h"
#include "support/TempDir.h"

namespace {

using namespace game;
using rf::Json;

constexpr int kLevels = 10;
// Serves twice: as the kills each catalogue level asks for and as the number of enemies placed
// under each level root. The two agree unless a test changes the catalogue.
constexpr int kTarget = 3;
constexpr int kSniperLevel = 2;
constexpr int kSniperBullets = 8;

// Each level pays a different sum, so an amount paid shows which level's record was read: level 4
// gives 200 and level 9 gives 325.
int rewardOf(int level) {
    return 100 + 25 * level;
}

Json emptyScene(const std::string& name) {
    return {{"name", name}, {"objects", Json::array()}};
}

// The additional braces round the component make a list with one entry, since an object's
// components are a list even when there is just one.
Json withComponent(const std::string& name, const std::string& type, Json fields = Json::object()) {
    return {{"name", name}, {"components", {{{"type", type}, {"fields", std::move(fields)}}}}};
}

// Takes its argument by value, so the caller's own description is left unchanged.
Json inactive(Json object) {
    object["active"] = false;
    return object;
}

// What a test changes in the level scene.
struct Layout {
    // Tests fill this struct with designated initializers, which must name the fields in the order
    // declared here; moving a field can stop those tests from compiling. The default of -1 in the
    // index fields matches no level, so nothing is left out or changed.
    int entries = kLevels;  // AllLevels entries
    int withoutRoot = -1;   // the entry whose LevelObj is left empty
    int withoutStart = -1;  // the entry whose PlayerStartPose is left empty
    bool testing = false;
    // The level written into the controller's own field. It decides what is played only when
    // testing is on; otherwise the stored selection does.
    int sceneSelected = 0;
    bool loadout = false;   // the player's input control and the weapon loadout
    int changedLevel = -1;  // the catalogue level whose keys `change` replaces
    Json change = Json::object();
    bool standIns = false;  // the levels place stand-ins rather than terrorists
};

Json catalogue(const Layout& l) {
    Json levels = Json::array();
    for (int i = 0; i < kLevels; ++i) {
        levels.push_back({{"objective", "Objective " + std::to_string(i)},
                          {"reward", rewardOf(i)},
                          {"target", kTarget},
                          {"isSniperLevel", i == kSniperLevel}});
        // Merges key by key: a change of {"target": 0} on level 4 leaves its objective and its
        // reward of 200 as they were.
        if (i == l.changedLevel) levels.back().update(l.change);
    }
    Json mission = {{"name", "Test"}, {"description", "Ten levels"}, {"Levels", levels}};
    return withComponent("GameData", "GameData", {{"Missions", {mission}}});
}

// Each level root places kTarget terrorists (or stand-ins), asleep: the controller's tests need
// them counted, never fighting.
Json levelRoots(const Layout& l) {
    const Json terrorist = l.standIns ? Json{{{"type", "BoxCollider"}},
                                             {{"type", "TerroristStandIn"}, {"enabled", false}}}
                                      : Json{{{"type", "TerroristAI"}, {"enabled", false}}};
    Json roots = Json::array();
    for (int i = 0; i < kLevels; ++i) {
        // Every start pose differs from the others and from the origin: level 0 starts at (0, 0,
        // 5), level 3 at (30, 0, 5) turned by 90 degrees. The 5 matters, because a test tells a
        // placed player from an unplaced one by the distance from the origin.
        Json children = {{{"name", "Start"},
                          {"position", {10.0 * i, 0.0, 5.0}},
                          {"rotation", {0.0, 30.0 * i, 0.0}}}};
        for (int t = 0; t < kTarget; ++t) {
            children.push_back(
                {{"name", "Terrorist" + std::to_string(t)}, {"components", terrorist}});
        }
        roots.push_back({{"name", "Level" + std::to_string(i)}, {"children", children}});
    }
    return {{"name", "Levels"}, {"children", roots}};
}

Json allLevels(const Layout& l) {
    Json entries = Json::array();
    // The number of entries is independent of the number of level roots, so a test can ask for a
    // level that has a root and a catalogue record but no entry.
    for (int i = 0; i < l.entries; ++i) {
        const std::string root = "Levels/Level" + std::to_string(i);
        // Ordinary levels also hold a bullet count, 5, so a test can show that it is not handed
        // out there.
        Json entry = {{"SniperBullets", i == kSniperLevel ? kSniperBullets : 5}};
        // The key is left out altogether, which gives an empty reference rather than a path that
        // leads nowhere.
        if (i != l.withoutRoot) entry["LevelObj"] = root;
        if (i != l.withoutStart) entry["PlayerStartPose"] = root + "/Start";
        entries.push_back(entry);
    }
    return entries;
}

// All five panels start inactive, so a panel found active in a test was opened by the code under
// test. The paths written here and in controller() start at the root object, so renaming an object
// means changing both places.
Json panels() {
    Json objective = withComponent("Objective", "LevelObjective",
                                   {{"_objectiveTxt", "Panels/Objective/Text"},
                                    {"_rewardTxt", "Panels/Objective/Reward"},
                                    {"CloseBtn", "Panels/Objective/Close"}});
    objective["children"] = {withComponent("Text", "Text"), withComponent("Reward", "Text"),
                             withComponent("Close", "Button")};
    Json complete = {{"name", "Complete"}, {"children", {withComponent("Score", "Text")}}};
    Json children = {inactive(objective), inactive(complete), inactive({{"name", "Failed"}}),
                     inactive({{"name", "Paused"}}), inactive({{"name", "Tutorial"}})};
    return {{"name", "Panels"}, {"children", children}};
}

Json hud() {
    // The two texts and the health image are visible from the start, while the blood and the kill
    // popup wait for a hit or a kill.
    Json children = {withComponent("Targets", "Text"), withComponent("KillMoney", "Text"),
                     withComponent("Health", "Image"), inactive({{"name", "Blood"}}),
                     inactive({{"name", "KillPopup"}})};
    return {{"name", "HUD"}, {"children", children}};
}

Json controller(const Layout& l) {
    // The keys must match the component's field names letter for letter, odd spellings included,
    // and the object references are paths into the scene that levelScene() puts together.
    Json fields = {{"BulletHit", "HitSound"},
                   {"BloodImg", "HUD/Blood"},
                   {"enimiDeadReward", "HUD/KillPopup"},
                   {"gamePlayReward", "HUD/KillMoney"},
                   {"TargetTxt", "HUD/Targets"},
                   {"ScoreTxt", "Panels/Complete/Score"},
                   {"PlayerHealthBar", "HUD/Health"},
                   {"Player", "Player"},
                   {"SelectedLevel", l.sceneSelected},
                   {"Testing", l.testing},
                   {"_tutorialPanel", "Panels/Tutorial"},
                   {"_levelObjectivePanel", "Panels/Objective"},
                   {"_levelComplete", "Panels/Complete"},
                   {"_levelFailed", "Panels/Failed"},
                   {"_levelPaused", "Panels/Paused"},
                   {"AllLevels", allLevels(l)}};
    return withComponent("Controller", "GameplayController", fields);
}

Json levelScene(const Layout& l) {
    Json player = {{"name", "Player"}, {"tag", "Player"}};
    // The two halves of the loadout, the input control here and the GunDataManager below, are
    // added together or not at all.
    if (l.loadout) player["components"] = {{{"type", "InputControl"}}};
    Json objects = {catalogue(l),
                    player,
                    levelRoots(l),
                    hud(),
                    panels(),
                    withComponent("HitSound", "AudioSource", {{"playOnAwake", false}}),
                    game_test::soundControllerObject("Sound"),
                    controller(l),
                    withComponent("GameManager", "GameManager")};
    if (l.loadout) objects.push_back(withComponent("Loadout", "GunDataManager"));
    return {{"name", "Level"}, {"objects", objects}};
}

// The start-up, menu and loading scenes, empty, in the build list before "Level" (written by
// each test); the engine's configuration on that folder.
rf::EngineConfig configWithScenes(const rf::test::TempDir& assets) {
    game_test::writeSilentClips(assets);
    // The order sets the build index of each scene: MainMenu is 1, the number that appears in the
    // message about a scene that cannot load.
    assets.write("scenes/build.json",
                 Json{{"scenes", {"Startup", "MainMenu", "Loading", "Level"}}}.dump(1));
    // Level is in the list but gets no file here, so start() must write it before it can load.
    for (const std::string name : {"Startup", "MainMenu", "Loading"}) {
        assets.write("scenes/" + name + ".json", emptyScene(name).dump(1));
    }
    return rf::test::quietEngineConfig(assets.str());
}

using game_test::registerAll;

// Runs the controller inside a real engine with scene files in a temporary folder. The members are
// public because some tests hand the fixture to lambdas by reference, and protected members could
// not be reached that way from a test's derived class.
class GameplayControllerTest : public ::testing::Test {
public:
    // Static state such as GameplayController::next and TerroristAI::giveReward outlives the
    // engine, so it is reset before a test and again after it. Tests that run several cases also
    // reset it between them.
    GameplayControllerTest() { resetShared(); }
    ~GameplayControllerTest() override { resetShared(); }

    static void resetShared() { game_test::resetSharedState(); }

    // Writes the scene for the layout, loads it and lets it run two frames. Stored values must be
    // set before this call, because the controller reads them as the level starts. It can be
    // called again within a test: the scene is replaced, while the engine, its log and its stored
    // values carry on. A failed assertion here leaves only this function, not the calling test.
    void start(const Layout& layout = {}) {
        assets_.write("scenes/Level.json", levelScene(layout).dump(1));
        ASSERT_TRUE(world().scenes().load("Level"));
        engine_.runFrames(2);
        ASSERT_NE(controller(), nullptr);
    }

    rf::World& world() { return engine_.world(); }
    rf::PrefsStore& prefs() { return engine_.prefs(); }
    // Looks the controller up anew at each call, because every scene load replaces it; a pointer
    // kept across a load would dangle. The result is null in scenes without a controller, such as
    // the menu.
    GameplayController* controller() { return world().findFirst<GameplayController>(); }
    GameManager* manager() { return GameManager::live(world()); }
    rf::Object& object(const std::string& path) {
        // The search has to reach inactive objects too, since the panels start that way.
        rf::Object* found = world().findByPath(path, true);
        EXPECT_NE(found, nullptr) << path;
        // A missing object fails the test but still yields a usable reference, so the remaining
        // checks run instead of crashing.
        return found ? *found : world().createObject("missing " + path);
    }
    // Reads the object's own switch and takes no account of its parents.
    bool shown(const std::string& path) { return object(path).activeSelf(); }
    std::string text(const std::string& path) {
        rf::Text* t = object(path).get<rf::Text>();
        // The marker keeps an object without a text apart from one whose text is empty.
        return t ? t->text : "<no text>";
    }
    int vibrations() { return world().service<rf::Device>().vibrationCount(); }
    // Counts over the whole log since it was last cleared, which is why loops over several cases
    // clear it at the end of each round.
    size_t logLines(const std::string& text) { return engine_.log().countContaining(text); }
    size_t plays(const char* clip) { return game_test::playsOf(world(), clip); }
    // Whether the music source of the controller's sound controller plays.
    bool musicPlaying() {
        // Each link may be unset or gone, and then the answer is that no music plays. The
        // controller itself must exist, so this cannot be called after leaving the level.
        SoundController* sound = world().get(controller()->soundController);
        rf::AudioSource* music = sound ? world().get(sound->audioLoop) : nullptr;
        return music && music->isPlaying();
    }
    size_t events(const std::string& name) {
        size_t n = 0;
        // Compares whole names, so "Level completed No1" does not also count "Level completed
        // No10".
        for (const std::string& e : rf::Analytics::shared().events()) n += e == name ? 1 : 0;
        return n;
    }
    int activeLevelRoots() {
        int active = 0;
        // A flag counts as 0 or 1. Every level root has to exist, or object() fails the test.
        for (int i = 0; i < kLevels; ++i) active += shown("Levels/Level" + std::to_string(i));
        return active;
    }

    // Must stay declared before the engine: members are built in this order, and the engine's
    // configuration writes into the folder. Destruction runs the other way, so the engine is gone
    // before the folder.
    rf::test::TempDir assets_{"rf-level"};
    rf::Engine engine_{configWithScenes(assets_), registerAll};
};

// --- start of a level ------------------------------------------------------------------------

TEST_F(GameplayControllerTest, FirstStartPlaysLevelZeroFromItsStartPoint) {
    start();
    EXPECT_EQ(prefs().getString("Tutorial"), "NotDone");
    EXPECT_EQ(controller()->SelectedLevel, 0);
    EXPECT_TRUE(shown("Levels/Level0"));
    EXPECT_EQ(activeLevelRoots(), 1);

    const rf::Object& player = object("Player");
    const rf::Object& startPose = object("Levels/Level0/Start");
    EXPECT_NEAR(rf::length(player.position() - startPose.position()), 0.0f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
    // the absolute value accepts both.
    EXPECT_NEAR(std::fabs(rf::dot(player.rotation(), startPose.rotation())), 1.0f, 1e-4f);

    EXPECT_TRUE(shown("Panels/Objective"));
    EXPECT_EQ(text("Panels/Objective/Text"), "Objective 0");
    EXPECT_EQ(text("Panels/Objective/Reward"), std::to_string(rewardOf(0)));
    EXPECT_EQ(text("HUD/Targets"), std::to_string(kTarget));
    EXPECT_EQ(plays(game_test::kClips.ingameMusic), 1u);
    EXPECT_TRUE(musicPlaying());
    // The banner may be asked for more than once during the start, whereas the ads must be loaded
    // exactly once.
    EXPECT_GE(logLines("Monotization: ShowBannerAd"), 1u);
    EXPECT_EQ(logLines("Monotization: LoadAds"), 1u);
    EXPECT_FALSE(GameplayController::next);
}

TEST_F(GameplayControllerTest, AStoredTutorialFlagIsKept) {
    // Stored before the start, because that is when the controller writes "NotDone" for a player
    // who has no flag yet.
    prefs().setString("Tutorial", "Done");
    start();
    EXPECT_EQ(prefs().getString("Tutorial"), "Done");
}

TEST_F(GameplayControllerTest, TheLevelPlayedComesFromTheStoreOrTheSceneWhenTesting) {
    struct Case {
        const char* name;
        int stored;
        bool testing;
        int sceneValue;
        int played;
        int storedAfter;
        bool reported;
    };
    // A stored level outside 0 to 9 is played as level 0 and also corrected in the store. With
    // testing on, the scene's value is checked in the same way, so 12 becomes 0, but the stored 4
    // stays untouched.
    const Case cases[] = {
        {"stored level", 4, false, 0, 4, 4, false},
        {"testing keeps the scene's", 4, true, 6, 6, 4, false},
        {"negative stored", -1, false, 0, 0, 0, true},
        {"stored past the catalogue", kLevels, false, 0, 0, 0, true},
        {"testing past the catalogue", 4, true, 12, 0, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetShared();
        prefs().setInt("SelectedLevel", c.stored);
        Layout layout;
        layout.testing = c.testing;
        layout.sceneSelected = c.sceneValue;
        // The log is not cleared between these cases, so the mark limits the search to the present
        // one.
        const uint64_t mark = engine_.log().sequence();
        start(layout);
        EXPECT_EQ(controller()->SelectedLevel, c.played);
        EXPECT_TRUE(shown("Levels/Level" + std::to_string(c.played)));
        EXPECT_EQ(activeLevelRoots(), 1);
        EXPECT_EQ(text("Panels/Objective/Text"), "Objective " + std::to_string(c.played));
        // The fallback of -99 matches no expected value, so a key that is not stored at all cannot
        // pass for a stored 0.
        EXPECT_EQ(prefs().getInt("SelectedLevel", -99), c.storedAfter);
        EXPECT_EQ(engine_.log().containsSince(mark, "is outside the catalogue"), c.reported);
    }
}

TEST_F(GameplayControllerTest, BrokenLevelEntriesAreReportedOnceAndTheLevelStillRuns) {
    struct Case {
        const char* name;
        Layout layout;
        int selected;
        std::vector<std::string> errors;
        bool playerPlaced;
    };
    // With five entries the valid indexes are 0 to 4, so selecting level 7 gives two reports: the
    // wrong count and the absent entry. Without a level root the player is still placed, since the
    // start pose is a separate reference; without a start pose the player stays put.
    const Case cases[] = {
        {"fewer entries than levels",
         {.entries = 5},
         7,
         {"AllLevels has 5 entries for 10 levels", "AllLevels has no entry 7"},
         false},
        {"entry without a level root", {.withoutRoot = 0}, 0, {"AllLevels[0].LevelObj"}, true},
        {"entry without a start pose",
         {.withoutStart = 0},
         0,
         {"AllLevels[0].PlayerStartPose"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetShared();
        prefs().setInt("SelectedLevel", c.selected);
        start(c.layout);
        controller()->ActivateLevel(c.selected);  // a second pass must not repeat the errors
        for (const std::string& error : c.errors) EXPECT_EQ(logLines(error), 1u) << error;
        // An unplaced player stays at the origin, while even level 0's start lies 5 units away, so
        // any distance above 0 means the player was placed.
        EXPECT_EQ(rf::length(object("Player").position()) > 0.0f, c.playerPlaced);
        EXPECT_EQ(text("HUD/Targets"), std::to_string(kTarget)) << "the level goes on";
        engine_.log().clear();
    }
}

// The catalogue arrives with the start-up scene; the level scene is the first to know how many
// terrorists each level places.
TEST_F(GameplayControllerTest, TheCatalogueIsCheckedAgainstTheLevelsPlaced) {
    struct Case {
        const char* name;
        // Index from 0; the messages show the number from 1 and add the index path, so level 4
        // appears as "catalogue level 5 (Missions[0].Levels[4])".
        int level;
        Json change;
        std::string error;
        bool standIns = false;
    };
    const Case cases[] = {
        {"target of 0",
         4,
         {{"target", 0}},
         "catalogue level 5 (Missions[0].Levels[4]): target 0 is below 1"},
        {"negative target",
         0,
         {{"target", -2}},
         "catalogue level 1 (Missions[0].Levels[0]): target -2 is below 1"},
        {"more than placed",
         6,
         {{"target", kTarget + 1}},
         "catalogue level 7 (Missions[0].Levels[6]): target 4 is more than the 3 terrorists "
         "placed under \"Levels/Level6\"; the level cannot be won"},
        {"negative reward",
         2,
         {{"reward", -50}},
         "catalogue level 3 (Missions[0].Levels[2]): reward -50 is negative; a win pays nothing"},
        {"as many as placed", 6, {{"target", kTarget}}, ""},
        {"stand-ins count as placed", 6, {{"target", kTarget}}, "", true},
        {"more than the stand-ins placed",
         1,
         {{"target", kTarget + 2}},
         "catalogue level 2 (Missions[0].Levels[1]): target 5 is more than the 3 terrorists",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetShared();
        const uint64_t mark = engine_.log().sequence();
        // No level is selected, so level 0 is played, yet errors in levels 4 and 6 are expected:
        // the check covers the whole catalogue, not just the level being played.
        start({.changedLevel = c.level, .change = c.change, .standIns = c.standIns});
        // Exactly one line for a bad record also shows that the nine good ones are not reported.
        EXPECT_EQ(logLines("catalogue level"), c.error.empty() ? 0u : 1u);
        if (!c.error.empty()) {
            EXPECT_TRUE(engine_.log().containsSince(mark, c.error)) << c.error;
        }
        engine_.log().clear();
    }
}

TEST_F(GameplayControllerTest, ANegativeRewardTakesNoCash) {
    prefs().setInt("SelectedLevel", 2);
    prefs().setInt("TotalCash", 40);
    // The reward counts as 0 both on the objective panel and in the payment, so the 40 already
    // stored neither grows nor shrinks.
    start({.changedLevel = 2, .change = {{"reward", -500}}});
    EXPECT_EQ(text("Panels/Objective/Reward"), "0");
    controller()->LevelCompleted();
    EXPECT_EQ(prefs().getInt("TotalCash"), 40);
}

TEST_F(GameplayControllerTest, SniperLevelsGetTheRifleWithTheEntrysBullets) {
    struct Case {
        int level;
        int weapon;
        int bullets;
    };
    // The ordinary level's entry holds 5 bullets, yet 0 are expected, so the count is passed on
    // for sniper levels only.
    for (const Case& c : {Case{kSniperLevel, 7, kSniperBullets}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.level);
        resetShared();
        prefs().setInt("SelectedLevel", c.level);
        start({.loadout = true});
        GunDataManager* loadout = world().findFirst<GunDataManager>();
        ASSERT_NE(loadout, nullptr);
        EXPECT_EQ(loadout->weaponID, c.weapon);
        EXPECT_EQ(loadout->bullets, c.bullets);
    }
}

TEST_F(GameplayControllerTest, ReplayFromThePausePanelStartsUnfrozen) {
    start();
    controller()->GamePause();
    // Ends the test if the pause did not freeze the clock, since the check for a running clock
    // afterwards would then prove nothing.
    ASSERT_EQ(world().time().timeScale(), 0.0f);
    // The id is copied now because the controller is destroyed with its scene; a different id
    // later shows that the level was really loaded again.
    const rf::ComponentId before = controller()->id();

    controller()->OnReplayPressed();
    engine_.runFrames(2);
    ASSERT_NE(controller(), nullptr);
    EXPECT_NE(controller()->id(), before) << "a fresh level scene";
    EXPECT_EQ(world().time().timeScale(), 1.0f);
    EXPECT_FALSE(controller()->gamePaused);
    EXPECT_EQ(text("HUD/Targets"), std::to_string(kTarget));
    EXPECT_GE(logLines("Monotization: HideBannerAd"), 1u);
}

// Whichever button leaves a paused level, the pause is lifted before the switch, and the next
// scene starts at full speed with the default physics step whatever the level left behind.
TEST_F(GameplayControllerTest, EveryWayOutOfAPausedLevelLeavesTheClockRunning) {
    struct Case {
        const char* name;
        // A pointer to the button's method lets one loop press a different button in each case.
        void (GameplayController::*press)();
        const char* scene;
    };
    const Case cases[] = {
        {"Home", &GameplayController::OnHomePressed, "MainMenu"},
        {"Replay", &GameplayController::OnReplayPressed, "Level"},
        {"Continue", &GameplayController::OnContinueePressed, "MainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetShared();
        // With two levels unlocked, Continue on level 0 has a next level to select.
        prefs().setInt("TotalLevels", 2);
        start();
        controller()->GamePause();
        world().time().setFixedDeltaTime(0.005f);  // as a slowdown leaves it
        ASSERT_EQ(world().time().timeScale(), 0.0f);

        (controller()->*c.press)();
        // Checked before another frame runs, so it is the button that lifts the pause and not the
        // arriving scene.
        EXPECT_EQ(world().time().timeScale(), 1.0f) << "lifted before the switch";
        EXPECT_FALSE(controller()->gamePaused);
        engine_.runFrames(1);
        EXPECT_EQ(world().scenes().activeName(), c.scene);
        EXPECT_EQ(world().time().timeScale(), 1.0f);
        EXPECT_FALSE(world().time().paused());
        // The step of 0.005 set above must not survive the switch, or the next scene would run its
        // physics at the slowed level's rate.
        EXPECT_FLOAT_EQ(world().time().fixedDeltaTime(), rf::Time::kDefaultFixedStep);
    }
}

TEST_F(GameplayControllerTest, AWayOutThatCannotLoadKeepsThePause) {
    start();
    controller()->GamePause();
    // The scene stays in the build list but its file is gone, so the request to load it fails.
    std::filesystem::remove(assets_.file("scenes/MainMenu.json"));
    controller()->OnHomePressed();
    engine_.runFrames(1);
    EXPECT_EQ(world().scenes().activeName(), "Level");
    // A failed switch must leave the pause whole: flag, panel and clock together. A clock running
    // behind an open pause panel would let the level go on unseen.
    EXPECT_TRUE(controller()->gamePaused);
    EXPECT_TRUE(shown("Panels/Paused"));
    EXPECT_EQ(world().time().timeScale(), 0.0f);
    EXPECT_EQ(logLines("cannot load scene \"1\""), 1u);
}

// --- HUD -------------------------------------------------------------------------------------

TEST_F(GameplayControllerTest, HealthBarFailsTheLevelAtNineThousandthsOrBelow) {
    struct Case {
        float health;
        bool fails;
    };
    // The bar shows health divided by 100, and the level fails at 0.009 or less. Health 1 gives
    // 0.01 and goes on, while 0.9 gives 0.009 and fails. Health of -5 gives -0.05, because the
    // bar's value is not clamped.
    for (const Case& c : {Case{100.0f, false}, Case{50.0f, false}, Case{1.0f, false},
                          Case{0.9f, true}, Case{0.0f, true}, Case{-5.0f, true}}) {
        SCOPED_TRACE(c.health);
        resetShared();
        start();
        controller()->SetPlayerHealth(c.health);
        EXPECT_FLOAT_EQ(object("HUD/Health").get<rf::Image>()->fill, c.health / 100.0f);
        EXPECT_TRUE(shown("HUD/Blood"));
        EXPECT_EQ(shown("Panels/Failed"), c.fails);
        // Counts one line per case, which works because the log is cleared at the end of each
        // round.
        EXPECT_EQ(logLines("Remaining Health"), 1u);
        EXPECT_EQ(logLines("LevelFailed"), c.fails ? 1u : 0u);
        engine_.log().clear();
    }
}

TEST_F(GameplayControllerTest, HitEffectsGoHalfASecondAfterTheFirstOfRapidHits) {
    start();
    controller()->SetPlayerHealth(90.0f);
    engine_.runSeconds(0.3);
    // The second hit comes at 0.3 seconds. If it restarted the wait, the blood would stay until
    // 0.8; the check at about 0.55 expects it gone, so the first hit's half second decides.
    controller()->SetPlayerHealth(80.0f);
    engine_.runSeconds(0.25);
    EXPECT_FALSE(shown("HUD/Blood"));
}

TEST_F(GameplayControllerTest, KillMoneyCountsFramesWithADeathNotDeaths) {
    start();
    // The flag is a plain bool, so a second death before the controller reads it leaves no trace:
    // one frame adds 100, however many died in it.
    TerroristAI::giveReward = true;
    TerroristAI::giveReward = true;  // two deaths in the same frame
    engine_.runFrames(1);
    EXPECT_EQ(controller()->gameplayRewaded, 100);
    EXPECT_EQ(text("HUD/KillMoney"), "100");
    // The controller takes the flag back after counting; left set, it would add another 100 in
    // each following frame.
    EXPECT_FALSE(TerroristAI::giveReward);

    TerroristAI::giveReward = true;
    engine_.runFrames(1);
    EXPECT_EQ(text("HUD/KillMoney"), "200");
    EXPECT_EQ(prefs().getInt("TotalCash"), 0) << "kill money is shown, never paid";
}

// --- results ---------------------------------------------------------------------------------

TEST_F(GameplayControllerTest, WinsPayAndUnlockTheNextLevelOnlyFromTheHighestUnlocked) {
    struct Case {
        const char* name;
        int level;
        int totalBefore;
        // When absent, the key is not written, so the case starts as a fresh install would.
        int unlockBefore;  // -1: absent
        int totalAfter;
        int unlockAfter;
    };
    // A win unlocks only if the level is the highest one open, which means level + 1 equals the
    // stored total. Level 4 with a total of 5 raises it to 6; level 3 with a total of 8 leaves it
    // at 8. The total stops at the catalogue's 10 levels, and the second counter stays one above
    // it.
    const Case cases[] = {
        {"level 0 on a fresh install", 0, 1, -1, 2, 3},
        {"first win of level 4", 4, 5, 6, 6, 7},
        {"first win of level 8", 8, 9, 10, 10, 11},
        {"the last level at the cap", 9, 10, 11, 10, 11},
        {"replay of a lower level", 3, 8, 9, 8, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetShared();
        // Every case shares one store, so without this the counters won in one case would leak
        // into the next.
        prefs().deleteAll();
        prefs().setInt("SelectedLevel", c.level);
        prefs().setInt("TotalLevels", c.totalBefore);
        if (c.unlockBefore >= 0) prefs().setInt("unLockLevels", c.unlockBefore);
        prefs().setInt("TotalCash", 40);
        start();
        const int vibrationsBefore = vibrations();

        // Plays and vibrations add up over the cases, so each case compares with the count taken
        // before its win.
        const size_t jingles = plays(game_test::kClips.gameComplete);
        // The music has to be playing here, or finding it silent after the win would not show that
        // the win stopped it.
        ASSERT_TRUE(musicPlaying());
        controller()->LevelCompleted();
        EXPECT_EQ(prefs().getInt("TotalLevels"), c.totalAfter);
        EXPECT_EQ(prefs().getInt("unLockLevels"), c.unlockAfter);
        // For level 4 this is 40 + 200 = 240.
        EXPECT_EQ(prefs().getInt("TotalCash"), 40 + rewardOf(c.level));
        EXPECT_EQ(text("Panels/Complete/Score"), std::to_string(rewardOf(c.level)));
        EXPECT_TRUE(shown("Panels/Complete"));
        EXPECT_TRUE(GameplayController::next);
        // The event counts levels from 1, so winning level 0 reports "No1".
        EXPECT_EQ(events("Level completed No" + std::to_string(c.level + 1)), 1u);
        EXPECT_EQ(logLines("LevelCompelte"), 1u);
        EXPECT_EQ(logLines("total levels " + std::to_string(c.totalAfter)), 1u);
        EXPECT_FALSE(musicPlaying());
        EXPECT_EQ(plays(game_test::kClips.gameComplete), jingles + 1);
        EXPECT_EQ(vibrations(), vibrationsBefore + 1);
        engine_.log().clear();
    }
}

// The catalogue replaced under a running level (a reload, a script setting the missions): the
// controller and the referee find the level by its index in the catalogue as it is now, so a win
// pays the new record's reward, and a level the catalogue no longer holds is reported and paid
// nothing. The old records' memory is gone by then; reading it is what the sanitizer would catch.
TEST_F(GameplayControllerTest, AReplacedCatalogueIsReadAsItIsNow) {
    struct Case {
        const char* name;
        int level;
        int newLevels;  // in the replacing catalogue's one mission; -1: no mission at all
        int paid;
        const char* error;  // "" for none
    };
    // Far above every old reward, so the payment shows which catalogue was read: level 4 must pay
    // 1004 and not its former 200.
    constexpr int kNewReward = 1000;
    const Case cases[] = {
        {"reloaded, longer, new rewards", 4, 12, kNewReward + 4, ""},
        {"emptied", 0, -1, 0,
         "level 0 is not in the catalogue (it has 0 levels); no reward is paid"},
        {"shorter than the level played", 4, 2, 0,
         "level 4 is not in the catalogue (it has 2 levels)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetShared();
        prefs().deleteAll();
        prefs().setInt("SelectedLevel", c.level);
        prefs().setInt("TotalLevels", c.level + 1);
        start();
        // Both objects must have found their record before the swap; otherwise nothing would be
        // left to go stale.
        ASSERT_NE(controller()->selectedLevelRecord(), nullptr);
        ASSERT_NE(manager()->currentLevel(), nullptr);

        std::vector<Mission> replacement;
        if (c.newLevels >= 0) {
            Mission mission;
            for (int i = 0; i < c.newLevels; ++i) {
                // The target of 2 differs from the former 3, so the check on getTarget() below can
                // tell the new record from the old one.
                mission.Levels.push_back({"New " + std::to_string(i), kNewReward + i, 2, false});
            }
            replacement.push_back(mission);
        }
        GameData::instance(world())->Missions = std::move(replacement);
        const uint64_t mark = engine_.log().sequence();

        (void)rf::worldStateHash(world());
        // Counting a kill makes the manager use the level's record after the swap. One kill is
        // below the new target of 2, so the win comes from the explicit call that follows.
        manager()->updateTerroristKills();
        controller()->LevelCompleted();
        (void)rf::worldStateHash(world());
        engine_.runFrames(2);

        // The store was emptied at the start of the case, so the total equals what this win paid.
        EXPECT_EQ(prefs().getInt("TotalCash"), c.paid);
        EXPECT_EQ(text("Panels/Complete/Score"), std::to_string(c.paid));
        EXPECT_TRUE(shown("Panels/Complete"));
        // The first character of an empty string is its terminator, so this is false for the case
        // without an error.
        if (*c.error) {
            EXPECT_TRUE(engine_.log().containsSince(mark, c.error));
            EXPECT_EQ(controller()->selectedLevelRecord(), nullptr);
            EXPECT_EQ(manager()->currentLevel(), nullptr);
        } else {
            EXPECT_FALSE(engine_.log().containsSince(mark, "catalogue"));
            EXPECT_EQ(controller()->selectedLevelRecord()->getReward(), kNewReward + c.level);
            EXPECT_EQ(manager()->currentLevel()->getTarget(), 2);
        }
        engine_.log().clear();
    }
}

// Stored counters at and around the ends of their ranges, as a broken device or an older build
// may have left them: a win neither wraps a sum nor stores a value outside the counter's range.
TEST_F(GameplayControllerTest, AWinSaturatesTheCashAndBoundsTheUnlockCounters) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Marks a counter that is not to be written at all, which differs from storing a bad value: an
    // absent one is not reported.
    constexpr int32_t kAbsent = -99;  // not stored
    struct Case {
        const char* name;
        int level;     // played (the scene's value, so a bad stored selection stays stored)
        int selected;  // stored "SelectedLevel"
        int cash, total, unlock;
        int cashAfter, totalAfter, unlockAfter;
        bool reported;
    };
    // Cash stops at the top: 2147483600 + 100 would pass 2147483647, so that limit is stored.
    // Negative cash counts as 0, which leaves just the reward of 100. A total below 1 is read as 1
    // and one above the catalogue as 10, so level 9 ends at 10 and 11.
    const Case cases[] = {
        {"cash just below the top", 0, 0, 2147483600, 1, kAbsent, kMax, 2, 3, false},
        {"cash at the top", 0, 0, kMax, 1, kAbsent, kMax, 2, 3, false},
        {"cash wrapped by an older build", 0, 0, -2147483596, 1, kAbsent, 100, 2, 3, true},
        {"TotalLevels the lowest int", 0, 0, 0, kMin, kAbsent, 100, 2, 3, true},
        // Read as 1, so level 1 is no first win; the bad value waits for the next write.
        {"TotalLevels the lowest int, level 1", 1, 1, 0, kMin, kAbsent, rewardOf(1), kMin, 0, true},
        {"TotalLevels negative", 0, 0, 0, -1, kAbsent, 100, 2, 3, true},
        {"TotalLevels absent", 0, 0, 0, kAbsent, kAbsent, 100, 2, 3, false},
        {"TotalLevels the highest int", 9, 9, 0, kMax, 11, rewardOf(9), 10, 11, true},
        {"TotalLevels past the catalogue", 9, 9, 0, 12, 13, rewardOf(9), 10, 11, true},
        {"TotalLevels the highest int, one above the selection", 9, kMax - 1, 0, kMax, 11,
         rewardOf(9), 10, 11, true},
        {"unLockLevels the highest int", 3, 3, 0, 8, kMax, rewardOf(3), 8, kMax, true},
        {"unLockLevels the lowest int", 3, 3, 0, 4, kMin, rewardOf(3), 5, 6, false},
        {"SelectedLevel the lowest int", 3, kMin, 0, 4, 5, rewardOf(3), 4, 5, true},
        {"SelectedLevel the highest int", 3, kMax, 0, 10, 11, rewardOf(3), 10, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetShared();
        prefs().deleteAll();
        prefs().setInt("SelectedLevel", c.selected);
        prefs().setInt("TotalCash", c.cash);
        if (c.total != kAbsent) prefs().setInt("TotalLevels", c.total);
        if (c.unlock != kAbsent) prefs().setInt("unLockLevels", c.unlock);
        // With testing on, the level comes from the scene and the stored selection is not
        // corrected at the start, so the win itself meets the bad value.
        start({.testing = true, .sceneSelected = c.level});
        // Taken after the start, so only reports made by the win count.
        const uint64_t mark = engine_.log().sequence();

        controller()->LevelCompleted();
        EXPECT_EQ(prefs().getInt("TotalCash"), c.cashAfter);
        // A bad total is replaced only when the win has a new one to write; in the level 1 case
        // the lowest int stays in the store.
        EXPECT_EQ(prefs().getInt("TotalLevels"), c.totalAfter);
        // Where the key was never written the read gives 0, which is what the level 1 case
        // expects.
        EXPECT_EQ(prefs().getInt("unLockLevels"), c.unlockAfter);
        EXPECT_EQ(engine_.log().containsSince(mark, "outside"), c.reported);
        EXPECT_TRUE(shown("Panels/Complete"));
    }
}

TEST_F(GameplayControllerTest, OnlyTheFirstResultOfALevelIsActedOn) {
    struct Case {
        // Each string is a sequence of calls within one level; the four cases cover every pair, so
        // both a repeated result and a contradicting one must be ignored.
        const char* calls;  // C = LevelCompleted, F = LevelFailed, in order
        bool complete;
        bool failed;
    };
    for (const Case& c : {Case{"CC", true, false}, Case{"FF", false, true}, Case{"CF", true, false},
                          Case{"FC", false, true}}) {
        SCOPED_TRACE(c.calls);
        resetShared();
        prefs().deleteAll();
        prefs().setInt("TotalLevels", 1);
        start();
        const int vibrationsBefore = vibrations();
        const size_t jingles = plays(game_test::kClips.gameOverMusic);
        for (const char* call = c.calls; *call; ++call) {
            if (*call == 'C') controller()->LevelCompleted();
            if (*call == 'F') controller()->LevelFailed();
        }
        EXPECT_EQ(shown("Panels/Complete"), c.complete);
        EXPECT_EQ(shown("Panels/Failed"), c.failed);
        // One vibration for two calls shows that the second call returns before it has any effect.
        EXPECT_EQ(vibrations(), vibrationsBefore + 1);
        EXPECT_EQ(prefs().getInt("TotalCash"), c.complete ? rewardOf(0) : 0);
        // The win of level 0 raises the total from 1 to 2 once; a second win acted upon would also
        // pay the reward twice.
        EXPECT_EQ(prefs().getInt("TotalLevels"), c.complete ? 2 : 1);
        EXPECT_EQ(events("Level completed No1"), c.complete ? 1u : 0u);
        EXPECT_EQ(plays(game_test::kClips.gameOverMusic), jingles + (c.failed ? 1u : 0u));
        engine_.log().clear();
    }
}

// --- buttons ---------------------------------------------------------------------------------

TEST_F(GameplayControllerTest, PauseFreezesAndEveryPauseAsksForAds) {
    start();
    const int vibrationsBefore = vibrations();
    // Two rounds, because a single one could not tell an ad request on every pause from a request
    // on the first pause only.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        controller()->GamePause();
        EXPECT_TRUE(controller()->gamePaused);
        EXPECT_TRUE(shown("Panels/Paused"));
        EXPECT_EQ(world().time().timeScale(), 0.0f);
        EXPECT_EQ(events("ZQ Game paused"), static_cast<size_t>(round));
        // The count equals the round after each pause, so resuming in between has not asked for
        // ads.
        EXPECT_EQ(logLines("Monotization: ShowAds"), static_cast<size_t>(round));
        // Set by hand here, so that the second press has a paused state to bring back to Gameplay.
        manager()->gameState = GameState::Paused;  // what the pause panel does

        controller()->GamePause();
        EXPECT_FALSE(controller()->gamePaused);
        EXPECT_FALSE(shown("Panels/Paused"));
        EXPECT_EQ(world().time().timeScale(), 1.0f);
        EXPECT_EQ(manager()->gameState, GameState::Gameplay);
        EXPECT_EQ(logLines("Monotization: HideBannerAd"), static_cast<size_t>(round));
    }
    // Two rounds of two presses: both pausing and resuming vibrate.
    EXPECT_EQ(vibrations(), vibrationsBefore + 4);
}

TEST_F(GameplayControllerTest, ADecidedLevelCannotBePaused) {
    struct Case {
        const char* name;
        // The table's functions get the fixture as an argument, so the table needs no captured
        // pointer to the test.
        std::function<void(GameplayControllerTest&)> decide;
    };
    // A level can be decided by the manager, through kills or the player's death, or by the
    // controller's health bar, where 0.5 gives 0.005 and lies below the limit of 0.009. The pause
    // has to respect all three.
    const Case cases[] = {
        {"all targets down",
         [](GameplayControllerTest& t) {
             for (int i = 0; i < kTarget; ++i) t.manager()->updateTerroristKills();
         }},
        {"player dead", [](GameplayControllerTest& t) { t.manager()->setPlayerHealth(0.0f); }},
        {"health bar emptied",
         [](GameplayControllerTest& t) { t.controller()->SetPlayerHealth(0.5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetShared();
        start();
        c.decide(*this);
        // Read after the result, which may itself have changed the clock; the check is that the
        // pause button changes nothing further.
        const float scale = world().time().timeScale();
        const int vibrationsBefore = vibrations();
        controller()->GamePause();
        EXPECT_FALSE(controller()->gamePaused);
        EXPECT_FALSE(shown("Panels/Paused"));
        EXPECT_EQ(world().time().timeScale(), scale);
        EXPECT_EQ(vibrations(), vibrationsBefore);
    }
}

TEST_F(GameplayControllerTest, ContinueSelectsTheNextUnlockedLevelOrWrapsToTheFirst) {
    struct Case {
        int selected;
        int total;
        int next;
    };
    // The next level is selected + 1 if that is below the total, otherwise 0. From 3 with 8
    // unlocked it is 4; from 7 with 8 unlocked it would be 8, which is still locked, so it wraps.
    for (const Case& c : {Case{0, 2, 1}, Case{3, 8, 4}, Case{7, 8, 0}, Case{9, 10, 0}}) {
        SCOPED_TRACE(c.selected);
        resetShared();
        prefs().setInt("SelectedLevel", c.selected);
        prefs().setInt("TotalLevels", c.total);
        start();
        controller()->OnContinueePressed();
        // Read before another frame runs: the selection is stored by the button itself, ahead of
        // the scene switch.
        EXPECT_EQ(prefs().getInt("SelectedLevel"), c.next);
        EXPECT_TRUE(GameplayController::next);
        engine_.runFrames(1);
        EXPECT_EQ(world().scenes().activeName(), "MainMenu");
        // The controller goes away with the level scene, so nothing may use it after this frame.
        EXPECT_EQ(controller(), nullptr);
    }
}

TEST_F(GameplayControllerTest, ContinueFromStoredCountersAtTheirEndsStaysInTheCatalogue) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        int selected;
        int total;
        int next;
    };
    // Both values are brought into range before the sum, so the highest int never has 1 added to
    // it. A selection of -5 counts as level 0 and leads to 1. A total of 11 counts as 10, so level
    // 9 wraps to 0, and the lowest total counts as 1, which leaves no next level.
    const Case cases[] = {
        {"SelectedLevel the highest int", kMax, 10, 0},
        {"SelectedLevel the lowest int", kMin, 3, 1},
        {"SelectedLevel negative", -5, 3, 1},
        {"TotalLevels the highest int", 9, kMax, 0},
        {"TotalLevels the lowest int", 0, kMin, 0},
        {"TotalLevels past the catalogue", 9, 11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetShared();
        prefs().setInt("SelectedLevel", c.selected);
        prefs().setInt("TotalLevels", c.total);
        // Testing keeps the stored selection as it is, however bad.
        start({.testing = true});
        controller()->OnContinueePressed();
        EXPECT_EQ(prefs().getInt("SelectedLevel"), c.next);
        // Lets the requested switch to the menu take place, so the next case does not start with
        // it still pending.
        engine_.runFrames(1);
    }
}

TEST_F(GameplayControllerTest, HomeGoesToTheMenuAndKeepsWhatTheResultSaid) {
    struct Case {
        bool won;
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.won ? "after a win" : "after a defeat");
        resetShared();
        prefs().setInt("TotalLevels", 1);
        start();
        if (c.won) {
            controller()->LevelCompleted();
        } else {
            controller()->LevelFailed();
        }
        // The result may already have hidden the banner, so only the one additional line from the
        // Home button is counted.
        const size_t hidden = logLines("Monotization: HideBannerAd");
        controller()->OnHomePressed();
        engine_.runFrames(1);
        EXPECT_EQ(world().scenes().activeName(), "MainMenu");
        // The flag is static and therefore outlives the level scene: the menu can still see
        // whether the level was won, and Home must not change it.
        EXPECT_EQ(GameplayController::next, c.won);
        EXPECT_EQ(logLines("Monotization: HideBannerAd"), hidden + 1);
    }
}

}  // namespace
