// The four level panels: what they show, when the interstitial and the buttons come, and how a
// pause or a repeated opening changes that.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "game/GameTypes.h"
#include "game/frontend/SoundController.h"
#include "game/level/GameplayController.h"
#include "game/level/LevelComplete.h"
#include "game/level/LevelFailed.h"
#include "game/level/LevelObjective.h"
#include "game/level/LevelPause.h"
#include "game/monetization/EventLogger.h"
#include "game/progress/GameData.h"
#include "game/progress/GameManager.h"
#include "game/progress/PersistedKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/shooter/SmoothMouseLook.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

namespace {

using namespace game;

// Stands in for the scene's ads controller and counts what the panels ask of it.
struct RecordingAds : rf::Component {
    int32_t shows = 0;
    int32_t bannersHidden = 0;

    void show() { ++shows; }
    void hideBanner() { ++bannersHidden; }

    // The counters move when an op is called by its registered name, so "ShowAd" and
    // "HideBannerAd" are the contract with the panels. Under another name a request would miss
    // this component and the counts would stay at zero.
    static void describe(rf::TypeBuilder<RecordingAds>& t) {
        t.op("ShowAd", &RecordingAds::show);
        t.op("HideBannerAd", &RecordingAds::hideBanner);
    }
};

using game_test::CaseName;
using game_test::quietEngineConfig;

// Handed to the engine's constructor by the fixture below. RecordingAds is registered next to the
// platform's and the game's own types so that tests can add it to objects in the world.
void registerAll(rf::TypeRegistry& r) {
    rf::registerPlatformTypes(r);
    game::registerTypes(r);
    r.addComponent<RecordingAds>("RecordingAds");
}

// Counts exact matches in the process-wide analytics record, which does not belong to one test's
// engine. An expected count of 1 therefore relies on no earlier event of the same name being left
// there.
size_t eventCount(std::string_view name) {
    const auto& events = rf::Analytics::shared().events();
    return static_cast<size_t>(std::count(events.begin(), events.end(), name));
}

// Base of the panel tests: one engine per test plus helpers that build a small scene in code.
// Panels are made inactive, wired through their refs, then opened with setActive(true), and engine
// time is stepped to reach their delayed steps. Objects belong to the engine's world, so the raw
// pointers kept by derived fixtures are borrowed and hold only while those objects exist.
class LevelPanelsTest : public ::testing::Test {
protected:
    // The engine is a member with an initialiser, so it already exists when this body runs, and it
    // still exists when the destructor's body runs. The statics are thus cleared on both sides of
    // a test while the world they may refer to is alive.
    LevelPanelsTest() { resetSingletons(); }
    ~LevelPanelsTest() override { resetSingletons(); }

    // These statics outlive a test's engine, so whatever one test leaves here would be seen by the
    // next. Tests that loop over several catalogues also call this between cases, so that each
    // case starts with no GameData instance.
    static void resetSingletons() {
        GameData::Instance = {};
        GameManager::instance = {};
        GameplayController::next = false;
        game_test::resetAds();
    }

    rf::World& world() { return engine.world(); }
    rf::PrefsStore& prefs() { return engine.prefs(); }
    const rf::Log& log() { return engine.log(); }

    // Mission 0 of a catalogue whose levels pay these rewards.
    void catalogue(const std::vector<int32_t>& rewards) {
        rf::Object& o = world().createObject("GameData");
        // The object stays inactive until the missions are filled in, so that GameData wakes with
        // its data complete. A reward's position in the list is its level's index: {1000, 2000,
        // 300} makes level 2 pay 300.
        o.setActive(false);
        GameData& data = o.add<GameData>();
        Mission mission;
        for (int32_t reward : rewards) {
            Level level;
            level.objective = "Eliminate the terrorists";
            level.reward = reward;
            level.target = 1;
            mission.Levels.push_back(level);
        }
        data.Missions.push_back(mission);
        o.setActive(true);
    }

    RecordingAds& adsController() {
        return world().createObject("AdsController").add<RecordingAds>();
    }

    rf::Text& text(const char* name, rf::Object& parent) {
        return world().createObject(name, &parent).add<rf::Text>();
    }

    // A panel object the way scenes hold them: inactive until someone opens it.
    template <class Panel>
    Panel& closedPanel(const char* name) {
        rf::Object& o = world().createObject(name);
        // Deactivated before the component is added, so that adding it does not count as an
        // opening. The test can then set the panel's refs first and choose the moment it opens.
        o.setActive(false);
        return o.add<Panel>();
    }

    // Two hidden buttons under the panel, bound to it.
    template <class Panel>
    void buttons(Panel& panel) {
        rf::Object& b1 = world().createObject("Continue", &panel.object());
        rf::Object& b2 = world().createObject("Home", &panel.object());
        b1.setActive(false);
        b2.setActive(false);
        panel.Button1 = b1.ref();
        panel.Button2 = b2.ref();
    }

    template <class Panel>
    bool buttonsShown(const Panel& panel) {
        // A ref that resolves to nothing makes the result false instead of being dereferenced.
        // Both buttons have to be active, so a test with one button missing must look at the other
        // directly.
        const rf::Object* b1 = world().get(panel.Button1);
        const rf::Object* b2 = world().get(panel.Button2);
        return b1 && b2 && b1->activeSelf() && b2->activeSelf();
    }

    // Adds up the Error lines in the engine's log, whichever component wrote them, so an expected
    // 0 also covers errors logged while the fixture was being set up.
    size_t errorCount() {
        size_t n = 0;
        for (const rf::Log::Line& line : engine.log().lines()) {
            n += line.level == rf::LogLevel::Error ? 1 : 0;
        }
        return n;
    }

    // Declared with its initialiser here so that it is ready before any fixture constructor body,
    // base or derived, creates objects in its world.
    rf::Engine engine{quietEngineConfig(), registerAll};
};

// --- objective ----------------------------------------------------------------------------

class LevelObjectiveTest : public LevelPanelsTest {
protected:
    LevelObjectiveTest() {
        panel = &closedPanel<LevelObjective>("LevelObjective");
        // The refs are set while the panel is still closed, since it reports a missing widget when
        // it is used without one.
        panel->_objectiveTxt = world().refTo(text("Objective", panel->object()));
        panel->_rewardTxt = world().refTo(text("Reward", panel->object()));
        close = &world().createObject("Close", &panel->object()).add<rf::Button>();
        panel->CloseBtn = world().refTo(*close);
    }

    // Dereferences without a check, so the ref must resolve; a test that clears a widget's ref
    // must not ask for its text.
    std::string shown(rf::Ref<rf::Text> ref) { return world().get(ref)->text; }

    LevelObjective* panel = nullptr;
    rf::Button* close = nullptr;
};

TEST_F(LevelObjectiveTest, ShowsTheObjectiveAndTheRewardItIsHanded) {
    panel->object().setActive(true);
    panel->setObjectivePanel("Eliminate 3 terrorists", "300", 4);
    EXPECT_EQ(shown(panel->_objectiveTxt), "Eliminate 3 terrorists");
    EXPECT_EQ(shown(panel->_rewardTxt), "300");
}

TEST_F(LevelObjectiveTest, CloseHidesThePanelAndTheBannerOnceHoweverOftenItOpened) {
    RecordingAds& ads = adsController();
    // Three open and close rounds come before the opening that matters. If each opening added
    // another click handler, the single press below would hide the banner four times instead of
    // once.
    for (int i = 0; i < 3; ++i) {
        panel->object().setActive(true);
        panel->object().setActive(false);
    }
    panel->object().setActive(true);

    close->press();

    EXPECT_FALSE(panel->object().activeSelf());
    EXPECT_EQ(ads.bannersHidden, 1);
}

// No ads controller is created here, so the request to hide the banner has no receiver. That must
// neither keep the panel open nor log an error.
TEST_F(LevelObjectiveTest, WithoutAnAdsControllerClosingStillHidesThePanel) {
    panel->object().setActive(true);
    close->press();
    EXPECT_FALSE(panel->object().activeSelf());
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(LevelObjectiveTest, MissingWidgetsAreReportedOnceByName) {
    panel->_rewardTxt = {};
    panel->CloseBtn = {};
    // Two rounds with two missing widgets would give four errors if each use reported again; the
    // expected total is two, one for each name. The objective text is still written, so one
    // missing widget does not stop the others.
    for (int i = 0; i < 2; ++i) {
        panel->object().setActive(true);
        panel->setObjectivePanel("Eliminate 3 terrorists", "300", 0);
        panel->object().setActive(false);
    }
    EXPECT_EQ(shown(panel->_objectiveTxt), "Eliminate 3 terrorists");
    EXPECT_EQ(log().countContaining("LevelObjective.CloseBtn is not set"), 1u);
    EXPECT_EQ(log().countContaining("LevelObjective._rewardTxt is not set"), 1u);
    EXPECT_EQ(errorCount(), 2u);
}

// --- pause --------------------------------------------------------------------------------

class LevelPauseTest : public LevelPanelsTest {
protected:
    LevelPauseTest() {
        manager = &world().createObject("GameManager").add<GameManager>();
        look = &world().createObject("FPS Camera").add<rf::SmoothMouseLook>();
        panel = &closedPanel<LevelPause>("LevelPaused");
        sensitivityText = &text("SenTxt", panel->object());
        panel->senTxt = world().refTo(*sensitivityText);
        slider = &world().createObject("SenSlider", &panel->object()).add<rf::Slider>();
        // The range is set before the tests move the slider, and the 5.5 they use lies inside it,
        // so the value arrives unchanged.
        slider->minValue = 1.0f;
        slider->maxValue = 10.0f;
        // Binds the slider to the panel by method name, as scene data would. Without this entry
        // setValue would move the slider but never reach updateSliderValue, and nothing would be
        // stored or applied to the aim.
        slider->onValueChanged.push_back({panel->object().ref(), "updateSliderValue", nullptr});
        panel->SenSlider = world().refTo(*slider);
    }

    GameManager* manager = nullptr;
    rf::SmoothMouseLook* look = nullptr;
    LevelPause* panel = nullptr;
    rf::Text* sensitivityText = nullptr;
    rf::Slider* slider = nullptr;
};

TEST_F(LevelPauseTest, FirstOpeningStoresThreeShowsItAndMarksTheLevelPaused) {
    // Checks the starting state first, so that the Paused found below is known to come from the
    // opening.
    ASSERT_EQ(manager->gameState, GameState::Gameplay);
    panel->object().setActive(true);

    EXPECT_TRUE(keys::has(prefs(), keys::SensAim));
    EXPECT_EQ(keys::read(prefs(), keys::SensAim), 3.0f);
    EXPECT_EQ(sensitivityText->text, "3.0");
    EXPECT_EQ(manager->gameState, GameState::Paused);
    // Opening only shows the stored value; the aim keeps what it had.
    EXPECT_EQ(look->sensitivity, 4.0f);
}

TEST_F(LevelPauseTest, AStoredSensitivityIsShownAndKept) {
    // 7.25 is exact in binary and lies halfway between 7.2 and 7.3, so the text also pins the
    // rounding of halves away from zero. Only the text is rounded: the store and currentSen keep
    // 7.25.
    keys::write(prefs(), keys::SensAim, 7.25f);
    panel->object().setActive(true);
    EXPECT_EQ(keys::read(prefs(), keys::SensAim), 7.25f);
    EXPECT_EQ(sensitivityText->text, "7.3");
    EXPECT_EQ(panel->currentSen, 7.25f);
}

TEST_F(LevelPauseTest, MovingTheSliderStoresShowsAndAppliesTheValue) {
    panel->object().setActive(true);
    // Goes through the slider's listener instead of calling the panel, so the binding is tested
    // too. 5.5 has an exact float form, which allows plain equality in the checks.
    slider->setValue(5.5f);

    EXPECT_EQ(keys::read(prefs(), keys::SensAim), 5.5f);
    EXPECT_EQ(sensitivityText->text, "5.5");
    EXPECT_EQ(look->sensitivity, 5.5f);
    EXPECT_EQ(look->sensitivityAmt, 5.5f);
}

// The store's file could not be read when the level began: the player's slider choice must
// outlive the read, the panel's first-use 3.0 must not.
TEST_F(LevelPauseTest, ASensitivityChosenBeforeTheStoreCouldBeReadIsKept) {
    namespace fs = std::filesystem;
    const rf::test::TempDir scratch{"rf-pause"};
    const std::string dir = scratch.str();
    const std::string path = dir + "/home/prefs.db";
    fs::create_directory(dir + "/home");
    // Opens a new store on the same path at each call. In the statements below the store is a
    // temporary that ends with its statement, so the value must have reached the file by then for
    // a later open to find it.
    auto lateStore = [&] { return rf::PrefsStore::openFile(path, engine.log()); };
    keys::write(*lateStore(), keys::SensAim, 7.0f);
    keys::write(*lateStore(), keys::TotalCash, 1234);
    // Moves the real directory aside and puts a plain file under its name. The path to prefs.db
    // then runs through something that is not a directory, so it cannot be opened, while the saved
    // data stays intact in "moved".
    fs::rename(dir + "/home", dir + "/moved");
    std::ofstream(dir + "/home") << "in the way";

    for (bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "the slider moved" : "only opened");
        // Opened while the path is blocked, so the panel works on a store that has not seen the
        // saved 7.0 and takes this for a first use.
        auto late = lateStore();
        world().setPrefs(late.get());
        panel->object().setActive(true);
        if (moved) slider->setValue(5.5f);
        panel->object().setActive(false);
        // The blocking file has to go before the directory can take its name back. Both steps come
        // before the commit, which is the store's chance to read the file it missed.
        fs::remove(dir + "/home");
        fs::rename(dir + "/moved", dir + "/home");
        late->commitIfDirty(rf::CommitPoint::SceneChange);
        EXPECT_TRUE(late->loaded());
        // With the slider moved, the chosen 5.5 replaces the saved 7.0. With the panel only
        // opened, 7.0 must survive, although the panel put its first-use 3.0 into the unread
        // store.
        EXPECT_EQ(keys::read(*late, keys::SensAim), moved ? 5.5f : 7.0f);
        // The panel never touches the cash, so 1234 shows that the late commit merged with the
        // file and did not overwrite it with just the keys held in memory.
        EXPECT_EQ(keys::read(*late, keys::TotalCash), 1234);
        // The world holds a plain pointer to the store, so it is pointed back at the engine's own
        // before the late one is destroyed.
        world().setPrefs(&engine.prefs());
        late.reset();
        // Sets the file back to 7.0 and blocks the path again, so that the second pass starts from
        // the same state as the first.
        keys::write(*lateStore(), keys::SensAim, 7.0f);
        fs::rename(dir + "/home", dir + "/moved");
        std::ofstream(dir + "/home") << "in the way";
    }
}

TEST_F(LevelPauseTest, EveryOpeningMarksThePauseAgain) {
    panel->object().setActive(true);
    manager->gameState = GameState::Gameplay;  // what resuming does
    panel->object().setActive(false);
    panel->object().setActive(true);
    EXPECT_EQ(manager->gameState, GameState::Paused);
}

TEST_F(LevelPauseTest, WithoutAGameManagerOrAimThePanelStillShowsTheValue) {
    world().destroy(manager->object());
    world().destroy(look->object());
    // Runs a frame so that the two destroyed objects are gone before the panel opens and looks for
    // them.
    engine.frame();
    panel->object().setActive(true);
    // Called directly, without the slider: the text must follow the value even when there is no
    // aim to apply it to.
    panel->updateSliderValue(2.0f);
    EXPECT_EQ(sensitivityText->text, "2.0");
    EXPECT_EQ(errorCount(), 0u);
}

// A level started after an earlier game saved a sensitivity: the gameplay controller hands it
// to the pause panel, whose slider (0.5 to 10, authored at 3) and aim (authored at 3) take it.
struct SavedSensitivityCase {
    // One saved setting and what must come of it: `stored` says whether the key is written at all,
    // `applied` is what the slider and the aim should end up with, and `reported` whether the log
    // should mention the key.
    const char* name;
    bool stored;
    float value;
    float applied;
    bool reported;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it
// the struct would be printed as raw bytes.
void PrintTo(const SavedSensitivityCase& c, std::ostream* os) {
    *os << c.name;
}

class SavedSensitivityTest : public LevelPanelsTest,
                             public ::testing::WithParamInterface<SavedSensitivityCase> {
protected:
    // A method and not the constructor's work, because the test must write the saved value before
    // the level starts and reads it.
    void startLevel() {
        catalogue({300});
        look = &world().createObject("FPS Camera").add<rf::SmoothMouseLook>();
        // The aim and the slider both begin at 3.0, so a case that expects 3.0 means that the
        // start of the level left them alone.
        look->setSens(3.0f);
        pause = &closedPanel<LevelPause>("LevelPaused");
        pause->senTxt = world().refTo(text("SenTxt", pause->object()));
        slider = &world().createObject("SenSlider", &pause->object()).add<rf::Slider>();
        slider->minValue = 0.5f;
        slider->maxValue = 10.0f;
        slider->value = 3.0f;
        slider->onValueChanged.push_back({pause->object().ref(), "updateSliderValue", nullptr});
        pause->SenSlider = world().refTo(*slider);

        rf::Object& o = world().createObject("GameplayController");
        // Kept inactive until the pause panel's ref is set, so that the controller has the panel
        // to hand the saved value to when it wakes.
        o.setActive(false);
        o.add<GameplayController>()._levelPaused = pause->object().ref();
        o.setActive(true);
        world().createObject("GameManager").add<GameManager>();
        // Gives the controller's start-up work frames to run in before the test looks at the
        // slider and the aim.
        engine.runFrames(2);
    }

    rf::SmoothMouseLook* look = nullptr;
    LevelPause* pause = nullptr;
    rf::Slider* slider = nullptr;
};

TEST_P(SavedSensitivityTest, TheSliderAndTheAimTakeItWhenTheLevelStarts) {
    const SavedSensitivityCase& c = GetParam();
    if (c.stored) keys::write(prefs(), keys::SensAim, c.value);
    startLevel();

    EXPECT_EQ(slider->value, c.applied);
    EXPECT_EQ(look->sensitivity, c.applied);
    EXPECT_EQ(look->sensitivityAmt, c.applied);
    // Placing the slider is no change of the setting: the store keeps what it had.
    EXPECT_EQ(keys::has(prefs(), keys::SensAim), c.stored);
    if (c.stored) {
        // The store keeps the raw value even when a limited one is applied: a saved 25 puts the
        // slider at 10 but still reads back as 25.
        EXPECT_EQ(keys::read(prefs(), keys::SensAim), c.value);
    }

    // Opened, the panel shows the value the slider and the aim use.
    pause->object().setActive(true);
    EXPECT_EQ(world().get(pause->senTxt)->text, LevelPause::formatSensitivity(c.applied));
    // Counted after the panel has been opened as well, so opening it must not report the same bad
    // value a second time.
    EXPECT_EQ(log().countContaining("\"SensAim\""), c.reported ? 1u : 0u);
}

// Both ends of the range are accepted without a report. Finite values beyond them go to the nearer
// end, so 25 becomes 10 and -1 becomes 0.5, while infinity is dropped and the authored 3 stays.
const SavedSensitivityCase kSavedSensitivityCases[] = {
    {"Nothing", false, 0.0f, 3.0f, false},
    {"FiveAndAHalf", true, 5.5f, 5.5f, false},
    {"TheLowEnd", true, 0.5f, 0.5f, false},
    {"TheHighEnd", true, 10.0f, 10.0f, false},
    {"PastTheHighEnd", true, 25.0f, 10.0f, true},
    {"Negative", true, -1.0f, 0.5f, true},
    {"Infinite", true, std::numeric_limits<float>::infinity(), 3.0f, true},
};
// The generated names become part of the test names, so each case's name must be unique and made
// of characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Stored, SavedSensitivityTest, ::testing::ValuesIn(kSavedSensitivityCases),
                         CaseName{});

TEST(SensitivityTextTest, OneDecimalWithHalvesRoundedAwayFromZero) {
    struct Case {
        float value;
        const char* shown;
    };
    // 0.25 is an exact tie and must give 0.3, where rounding to even would give 0.2. 9.96 carries
    // into a second whole digit, and 0.04 falls to 0.0.
    for (const Case& c :
         {Case{3.0f, "3.0"}, Case{5.5f, "5.5"}, Case{0.25f, "0.3"}, Case{10.0f, "10.0"},
          Case{0.04f, "0.0"}, Case{1.26f, "1.3"}, Case{0.0f, "0.0"}, Case{9.96f, "10.0"}}) {
        EXPECT_EQ(LevelPause::formatSensitivity(c.value), c.shown) << c.value;
    }
}

// --- complete -----------------------------------------------------------------------------

class LevelCompleteTest : public LevelPanelsTest {
protected:
    LevelCompleteTest() {
        ads = &adsController();
        panel = &closedPanel<LevelComplete>("LevelComplete");
        buttons(*panel);
    }

    // Left to each test instead of the constructor, because the panel must also work in a scene
    // with no sound controller.
    void withSound() { game_test::addSoundController(world()); }
    size_t rewards() { return game_test::playsOf(world(), game_test::kClips.rewardSound); }

    RecordingAds* ads = nullptr;
    LevelComplete* panel = nullptr;
};

TEST_F(LevelCompleteTest, AsksForAnAdAfterTwoSecondsAndShowsItsButtonsAfterFour) {
    withSound();
    panel->object().setActive(true);

    // Time is stepped to 1.9, 2.1, 3.9 and 4.1 seconds, just before and just after each delay
    // ends. The 0.2 second gap leaves room for steps that land on frame boundaries.
    engine.runSeconds(1.9);
    EXPECT_EQ(ads->shows, 0);
    EXPECT_EQ(eventCount("ZQ lvl complete"), 0u);

    engine.runSeconds(0.2);
    EXPECT_EQ(ads->shows, 1);
    EXPECT_EQ(eventCount("ZQ lvl complete"), 1u);
    EXPECT_FALSE(buttonsShown(*panel));

    engine.runSeconds(1.8);
    EXPECT_FALSE(buttonsShown(*panel));
    EXPECT_EQ(rewards(), 0u);

    engine.runSeconds(0.2);
    EXPECT_TRUE(buttonsShown(*panel));
    EXPECT_EQ(rewards(), 1u);
    // Still one request after the whole chain: showing the buttons asks for no second ad.
    EXPECT_EQ(ads->shows, 1);
}

TEST_F(LevelCompleteTest, APauseHoldsTheDelaysUntilResume) {
    panel->object().setActive(true);
    engine.runSeconds(1.0);

    // One second has passed when time stops. The ten paused seconds must count for nothing, so 0.9
    // more reaches 1.9 with no ad yet, and a further 0.2 reaches 2.1 with the ad shown.
    engine.world().time().requestScale(rf::TimeOwner::Pause, 0.0f);
    engine.runSeconds(10.0);
    EXPECT_EQ(ads->shows, 0);
    EXPECT_FALSE(buttonsShown(*panel));

    engine.world().time().clearScale(rf::TimeOwner::Pause);
    engine.runSeconds(0.9);
    EXPECT_EQ(ads->shows, 0);
    engine.runSeconds(0.2);
    EXPECT_EQ(ads->shows, 1);

    // Paused between the ad and the buttons.
    engine.world().time().requestScale(rf::TimeOwner::Pause, 0.0f);
    engine.runSeconds(10.0);
    EXPECT_FALSE(buttonsShown(*panel));
    engine.world().time().clearScale(rf::TimeOwner::Pause);
    // About 0.1 second of the second delay had passed before this pause, so 2.1 more seconds are
    // enough to bring the buttons.
    engine.runSeconds(2.1);
    EXPECT_TRUE(buttonsShown(*panel));
}

TEST_F(LevelCompleteTest, ItsStepsRunOnceInThePanelsLife) {
    panel->object().setActive(true);
    engine.runSeconds(5.0);
    // Closed and opened again after the chain has ended. Unlike the failed panel, whose reopening
    // starts a new chain, this one must not ask for another ad or log its event again.
    panel->object().setActive(false);
    panel->object().setActive(true);
    engine.runSeconds(5.0);
    EXPECT_EQ(ads->shows, 1);
    EXPECT_EQ(eventCount("ZQ lvl complete"), 1u);
}

TEST_F(LevelCompleteTest, WithoutASoundControllerTheButtonsStillCome) {
    panel->object().setActive(true);
    engine.runSeconds(4.1);
    EXPECT_TRUE(buttonsShown(*panel));
    EXPECT_EQ(rewards(), 0u);
    EXPECT_EQ(errorCount(), 0u);
}

TEST_F(LevelCompleteTest, AMissingButtonIsReportedAndTheOtherStillShows) {
    // Cleared after the fixture bound both buttons, so the panel meets one good ref and one empty
    // one. Button1 is then checked by itself, since buttonsShown needs both.
    panel->Button2 = {};
    panel->object().setActive(true);
    engine.runSeconds(4.1);
    EXPECT_TRUE(world().get(panel->Button1)->activeSelf());
    EXPECT_EQ(log().countContaining("LevelComplete.Button2 is not set"), 1u);
}

// --- failed -------------------------------------------------------------------------------

class LevelFailedTest : public LevelPanelsTest {
protected:
    LevelFailedTest() {
        ads = &adsController();
        panel = &closedPanel<LevelFailed>("LevelFailed");
        cash = &text("CashReward", panel->object());
        panel->CashReward = world().refTo(*cash);
        buttons(*panel);
    }

    RecordingAds* ads = nullptr;
    LevelFailed* panel = nullptr;
    rf::Text* cash = nullptr;
};

TEST_F(LevelFailedTest, ShowsHalfTheSelectedLevelsRewardRoundedDown) {
    struct Case {
        int32_t reward;
        const char* shown;
    };
    for (const Case& c : {Case{300, "150"}, Case{1, "0"}, Case{25, "12"}, Case{0, "0"}}) {
        // Drops the previous case's catalogue, so that the one built next becomes the instance the
        // panel reads.
        resetSingletons();
        catalogue({1000, 2000, c.reward});
        // Index 2 picks the third level. Its neighbours pay 1000 and 2000, so a wrong index would
        // show 500 or 1000. The half is a whole-number division: 25 gives 12 and 1 gives 0.
        keys::write(prefs(), keys::SelectedLevel, 2);
        const int32_t cashBefore = keys::read(prefs(), keys::TotalCash);
        panel->object().setActive(true);
        EXPECT_EQ(cash->text, c.shown) << "reward " << c.reward;
        EXPECT_EQ(keys::read(prefs(), keys::TotalCash), cashBefore) << "shown, never paid";
        panel->object().setActive(false);
    }
}

TEST_F(LevelFailedTest, LogsAtOnceAsksForAnAdAfterTwoSecondsAndShowsItsButtonsAfterFour) {
    catalogue({300});
    panel->object().setActive(true);
    // Checked before any time is stepped, so the line must be logged during the activation itself
    // and not by the delayed chain.
    EXPECT_EQ(log().countContaining("levelFailed"), 1u);

    engine.runSeconds(1.9);
    EXPECT_EQ(ads->shows, 0);
    engine.runSeconds(0.2);
    EXPECT_EQ(ads->shows, 1);
    EXPECT_EQ(eventCount("ZQ lvl faild"), 1u);
    EXPECT_FALSE(buttonsShown(*panel));

    engine.runSeconds(1.8);
    EXPECT_FALSE(buttonsShown(*panel));
    engine.runSeconds(0.2);
    EXPECT_TRUE(buttonsShown(*panel));
}

TEST_F(LevelFailedTest, ActivatingTheOpenPanelAgainRunsOneDelayChain) {
    catalogue({300});
    // The failure reaches the controller up to three times within one hit.
    for (int i = 0; i < 3; ++i) panel->object().setActive(true);
    // Long enough for both delays to pass, so a second chain started by the repeated activations
    // would show up as a second ad and a second event.
    engine.runSeconds(5.0);
    EXPECT_EQ(log().countContaining("levelFailed"), 1u);
    EXPECT_EQ(ads->shows, 1);
    EXPECT_EQ(eventCount("ZQ lvl faild"), 1u);
}

struct ReopenCase {
    const char* name;
    double openFor;  // seconds before the panel is closed and opened again
    // The total of ads asked for over both openings, not just the second.
    int32_t shows;
};

void PrintTo(const ReopenCase& c, std::ostream* out) {
    *out << c.name;
}

class LevelFailedReopenTest : public LevelFailedTest,
                              public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(LevelFailedReopenTest, EachOpeningRunsItsOwnSingleChain) {
    catalogue({300});
    panel->object().setActive(true);
    engine.runSeconds(GetParam().openFor);
    // Closing must stop what is left of the first chain. If it ran on, a panel closed after 1
    // second would still ask for its ad and the total would be 2 where 1 is expected.
    panel->object().setActive(false);
    panel->object().setActive(true);
    engine.runSeconds(5.0);
    EXPECT_EQ(log().countContaining("levelFailed"), 2u);
    EXPECT_EQ(ads->shows, GetParam().shows);
    EXPECT_TRUE(buttonsShown(*panel));
}

// The first chain adds an ad only if the panel stayed open past 2 seconds: after 1 second it adds
// none, after 3 or 5 seconds it adds one. The second opening adds one in each case.
const ReopenCase kReopenCases[] = {
    {"AfterTheChainEnded", 5.0, 2},
    {"BeforeTheAd", 1.0, 1},
    {"BetweenTheAdAndTheButtons", 3.0, 2},
};
INSTANTIATE_TEST_SUITE_P(Reopen, LevelFailedReopenTest, ::testing::ValuesIn(kReopenCases),
                         CaseName{});

TEST_F(LevelFailedTest, BadCatalogueDataLeavesTheRewardBlankAndTheChainRuns) {
    struct Case {
        const char* name;
        bool withCatalogue;
        int32_t selected;
        const char* message;
    };
    for (const Case& c : {Case{"NoCatalogue", false, 0, "no catalogue"},
                          Case{"SelectionPastTheEnd", true, 5, "has no level 5"}}) {
        resetSingletons();
        if (c.withCatalogue) catalogue({300});
        keys::write(prefs(), keys::SelectedLevel, c.selected);
        // The engine's log carries over from case to case, so only lines written after this mark
        // may satisfy the message check.
        const uint64_t mark = log().sequence();
        // The ads counter also runs on through the loop, so each case is measured as a rise of one
        // and not as a fixed total.
        const int32_t showsBefore = ads->shows;
        panel->object().setActive(true);
        // Just past the ad's delay and short of the buttons'. The missing reward must not keep the
        // chain from starting, and closing the panel below ends it before the next case.
        engine.runSeconds(2.1);
        EXPECT_EQ(cash->text, "") << c.name;
        EXPECT_TRUE(log().containsSince(mark, c.message)) << c.name;
        EXPECT_EQ(ads->shows, showsBefore + 1) << c.name;
        panel->object().setActive(false);
    }
}

// --- the panels as the level's controller opens them ------------------------------------------

class LevelFlowTest : public LevelPanelsTest {
protected:
    // A level scene paying 300 for its only level, with the four panels wired to the controller.
    LevelFlowTest() {
        // The catalogue comes first, since the controller takes the level's objective and reward
        // from it when it starts.
        catalogue({300});
        ads = &adsController();
        objective = &closedPanel<LevelObjective>("LevelObjective");
        objective->_objectiveTxt = world().refTo(text("Objective", objective->object()));
        objective->_rewardTxt = world().refTo(text("Reward", objective->object()));
        pause = &closedPanel<LevelPause>("LevelPaused");
        pause->senTxt = world().refTo(text("SenTxt", pause->object()));
        complete = &closedPanel<LevelComplete>("LevelComplete");
        buttons(*complete);
        failed = &closedPanel<LevelFailed>("LevelFailed");
        failed->CashReward = world().refTo(text("CashReward", failed->object()));
        buttons(*failed);

        rf::Object& o = world().createObject("GameplayController");
        // Activated after the four panel refs are set, so the controller never wakes half wired.
        o.setActive(false);
        controller = &o.add<GameplayController>();
        controller->_levelObjectivePanel = objective->object().ref();
        controller->_levelPaused = pause->object().ref();
        controller->_levelComplete = complete->object().ref();
        controller->_levelFailed = failed->object().ref();
        o.setActive(true);
        manager = &world().createObject("GameManager").add<GameManager>();
        // The controller opens the objective panel as the level starts, so this frame lets it
        // happen before a test body looks.
        engine.frame();
    }

    const std::string& shown(rf::Ref<rf::Text> ref) { return world().get(ref)->text; }

    RecordingAds* ads = nullptr;
    LevelObjective* objective = nullptr;
    LevelPause* pause = nullptr;
    LevelComplete* complete = nullptr;
    LevelFailed* failed = nullptr;
    GameplayController* controller = nullptr;
    GameManager* manager = nullptr;
};

TEST_F(LevelFlowTest, TheObjectivePanelOpensWithTheLevelsReward) {
    EXPECT_TRUE(objective->object().activeSelf());
    EXPECT_EQ(shown(objective->_objectiveTxt), "Eliminate the terrorists");
    EXPECT_EQ(shown(objective->_rewardTxt), "300");
}

TEST_F(LevelFlowTest, AWinShowsTheAdAtTwoSecondsAndTheButtonsAtFour) {
    // The panel is opened by the controller here and not by the test, and the same delays of two
    // and four seconds must hold from that moment.
    controller->LevelCompleted();
    ASSERT_TRUE(complete->object().activeSelf());

    engine.runSeconds(1.9);
    EXPECT_EQ(ads->shows, 0);
    engine.runSeconds(0.2);
    EXPECT_EQ(ads->shows, 1);
    engine.runSeconds(1.8);
    EXPECT_FALSE(buttonsShown(*complete));
    engine.runSeconds(0.2);
    EXPECT_TRUE(buttonsShown(*complete));
}

TEST_F(LevelFlowTest, ADefeatShowsHalfTheRewardAndRunsOneChainForRepeatedCalls) {
    // The three calls come with no frame between them, like several reports of one defeat. They
    // must leave a single chain: one ad and one event, with half of 300 shown as 150.
    for (int i = 0; i < 3; ++i) controller->LevelFailed();
    ASSERT_TRUE(failed->object().activeSelf());
    EXPECT_EQ(shown(failed->CashReward), "150");

    engine.runSeconds(5.0);
    EXPECT_EQ(ads->shows, 1);
    EXPECT_EQ(eventCount("ZQ lvl faild"), 1u);
    EXPECT_TRUE(buttonsShown(*failed));
}

TEST_F(LevelFlowTest, PausingOnAFreshInstallShowsThreeAndResumingPlaysOn) {
    controller->GamePause();
    ASSERT_TRUE(pause->object().activeSelf());
    EXPECT_EQ(shown(pause->senTxt), "3.0");
    EXPECT_EQ(keys::read(prefs(), keys::SensAim), 3.0f);
    EXPECT_EQ(manager->gameState, GameState::Paused);

    // The same call toggles: the first opened the panel and marked the game paused, and this one
    // closes it and returns the state to Gameplay.
    controller->GamePause();
    EXPECT_FALSE(pause->object().activeSelf());
    EXPECT_EQ(manager->gameState, GameState::Gameplay);
}

}  // namespace
