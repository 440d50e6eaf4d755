// The main menu: what its first frame does and in which order, the level buttons and their
// locks, a chosen level's typed objective and the way out to the loading screen, the way back
// from a won level, the panels and Back, the popups and the outside links.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "../GameTestSupport.h"
#include "game/frontend/SoundController.h"
#include "game/frontend/UIManager.h"
#include "game/level/GameplayController.h"
#include "game/monetization/EventLogger.h"
#include "game/progress/GameData.h"
#include "game/progress/PersistedKeys.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

namespace {

using namespace game;
using game_test::CaseName;
using game_test::quietEngineConfig;

// Simulated time moves in fixed steps of 1/60 s, so the waits below are counted in frames and
// don't depend on how fast the machine runs them.
constexpr double kFrame = 1.0 / 60.0;
// Size of the catalogue and of the row of level buttons by default. The first level has no lock
// overlay, so ten levels come with kLevels - 1 = 9 overlays.
constexpr int32_t kLevels = 10;

// Stands in for the scene's ads controller and counts what the menu asks of it.
struct RecordingAds : rf::Component {
    int32_t loads = 0;
    int32_t shows = 0;
    void load() { ++loads; }
    void show() { ++shows; }
    // The menu cannot name a type from this unnamed namespace, so its calls arrive through the
    // operation names published here. Renaming "LoadAd" or "ShowAd" would leave both counters at
    // zero.
    static void describe(rf::TypeBuilder<RecordingAds>& t) {
        t.op("LoadAd", &RecordingAds::load);
        t.op("ShowAd", &RecordingAds::show);
    }
};

// What the store looks like to the menu: its current sub-panel, and the one operation Back uses.
struct FakeStore : rf::Component {
    // Back treats this value specially: on "GunStore" it leaves for the main menu, on another
    // sub-panel such as "CoinStore" it asks the store to open "GunStore" first. The name is
    // published as state below so that it can be read by name.
    std::string currentSubmenu = "GunStore";
    std::vector<std::string> opened;
    // Besides noting the request it moves currentSubmenu, as a store would, so a test that goes
    // back more than once has to put the starting sub-panel back.
    void OpenSubmenu(std::string name) {
        opened.push_back(name);
        currentSubmenu = name;
    }
    static void describe(rf::TypeBuilder<FakeStore>& t) {
        t.state("currentSubmenu", &FakeStore::currentSubmenu);
        t.op("OpenSubmenu", &FakeStore::OpenSubmenu);
    }
};

// Notes, as its object is switched on, what the menu had done by then.
struct Witness : rf::Component {
    // Guards the first reading: a later switch-on must not overwrite what was noted at the first
    // one.
    bool seen = false;
    // This default and the two after it are values the tests do not expect, so a witness that was
    // never switched on cannot pass for one that read the right state.
    float timeScale = -1.0f;
    bool totalLevelsStored = true;
    std::string missionTitle = "unread";
    rf::Ref<rf::Text> title;
    // Runs in the middle of the menu's first frame, at the moment the menu shows the panel holding
    // this component. That makes the order of steps inside one frame visible, which looking after
    // the frame could not do.
    void onEnable() {
        if (seen) return;
        seen = true;
        timeScale = time().timeScale();
        totalLevelsStored = keys::has(prefs(), keys::TotalLevels);
        if (const rf::Text* t = world().get(title)) missionTitle = t->text;
    }
};

// Adds the test components to the game's own set. The engine takes this function in its
// constructor, before a test creates an object.
void registerAll(rf::TypeRegistry& r) {
    game_test::registerAll(r);
    r.addComponent<RecordingAds>("RecordingAds");
    r.addComponent<FakeStore>("FakeStore");
    r.addComponent<Witness>("Witness");
}

// Counts events whose whole name matches, not a part of it: "Level Start No1" does not count
// "Level Start No10".
size_t eventCount(std::string_view name) {
    const auto& events = rf::Analytics::shared().events();
    return static_cast<size_t>(std::count(events.begin(), events.end(), name));
}

// Fixture that builds the menu's scene by hand. A test calls catalogue(), sets its stored values,
// calls menu() and then runs frames(1), which is when the menu does its opening work; anything
// that work reads must be in place before that frame.
class MainMenuTest : public ::testing::Test {
protected:
    MainMenuTest() {
        // Statics such as GameplayController::next and the shared event list outlive an engine, so
        // the state is reset both here and in the destructor to keep one test from leaking into
        // the next.
        game_test::resetSharedState();
        ads = &world().createObject("AdsController").add<RecordingAds>();
    }
    ~MainMenuTest() override { game_test::resetSharedState(); }

    rf::World& world() { return engine.world(); }
    rf::PrefsStore& prefs() { return engine.prefs(); }
    const rf::Log& log() { return engine.log(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world().runFrame(kFrame);
    }
    // Adding 0.5 before the cut to int rounds to the nearest frame: 0.45 s gives 27 frames and 0.1
    // s gives 6, even when the product falls just under the whole number.
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    void catalogue(int32_t levels = kLevels) {
        rf::Object& o = world().createObject("GameData");
        // Held inactive while it is filled, so the component first comes alive with its mission
        // already there.
        o.setActive(false);
        GameData& data = o.add<GameData>();
        Mission mission;
        mission.name = "Operation Ridgefire";
        mission.description = "Take the valley back";
        for (int32_t i = 0; i < levels; ++i) {
            Level level;
            level.objective = "Objective of level " + std::to_string(i + 1);
            // Rewards differ per level, which lets a test tell from the text whose reward is
            // shown: index 2 pays 300, index 3 pays 400.
            level.reward = 100 * (i + 1);
            level.target = 1;
            mission.Levels.push_back(level);
        }
        data.Missions.push_back(mission);
        o.setActive(true);
    }

    // Needs canvas to be set, so menu() has to come first; the same holds for hidden(). The
    // starting words show whether the menu wrote to a text, cleared it or left it alone.
    rf::Text& text(const char* name) {
        rf::Text& t = world().createObject(name, canvas).add<rf::Text>();
        t.text = "scene text";
        return t;
    }

    rf::Object& hidden(const char* name) {
        rf::Object& o = world().createObject(name, canvas);
        o.setActive(false);
        return o;
    }

    // The menu as a scene holds it, levelButtons buttons under LevelParent plus the last child.
    UIManager& menu(size_t levelButtons = kLevels) {
        canvas = &world().createObject("Canvas");
        rf::Object& host = world().createObject("UIManager");
        // The host stays off until all its references are set, because the menu starts from them.
        // Switching it on earlier could let it start with empty ones.
        host.setActive(false);
        UIManager& m = host.add<UIManager>();
        m.typingSpeed = 0.05f;
        // The order matters to this fixture: index 3, the store's group, becomes the parent of the
        // StoreScreen object further down.
        for (const char* name : {"MainMenu", "LevelSelection", "Settings", "Store", "ExitMenu"}) {
            rf::PanelGroup& group = world().createObject(name, canvas).add<rf::PanelGroup>();
            // Panels begin hidden, so one found visible later was opened by the menu.
            group.hide();
            m.Menues.push_back(world().refTo(group));
            panels.push_back(&group);
        }
        m.DescriptionTxt = world().refTo(text("Description"));
        m.LevelTxt = world().refTo(text("Level"));
        m.RewardTxt = world().refTo(text("Reward"));
        m.MissionTitleTxt = world().refTo(text("MissionTitle"));
        m.MissionDescriptionTxt = world().refTo(text("MissionDescription"));
        m.GameStartPanel = hidden("GameStartPanel").ref();
        m.settingsPanel = hidden("Settings popup").ref();
        m.exitPanel = hidden("Exit popup").ref();
        // The panel shown while waiting after a won level. It carries the witness and is inactive
        // before the component is added, so onEnable waits until the menu switches the panel on.
        rf::Object& waiting = hidden("Waiting");
        witness = &waiting.add<Witness>();
        witness->title = m.MissionTitleTxt;
        m.loadingPanel2 = waiting.ref();
        store = &world().createObject("StoreScreen", panels[3] ? &panels[3]->object() : canvas);
        m.StorePanel = store->ref();
        rf::Object& levels = world().createObject("Levels", canvas);
        m.LevelParent = levels.ref();
        // One child more than there are levels: the menu leaves the last child out of its level
        // buttons, so 4 children give 3 entries in LevelButtons.
        for (size_t i = 0; i < levelButtons + 1; ++i) {
            rf::Object& card = world().createObject("Level" + std::to_string(i + 1), &levels);
            card.add<rf::Image>();
            if (i < levelButtons) card.add<rf::Button>();
            // Overlays start at the second button, so lockButtons[0] covers level 2 and
            // lockButtons[i] covers the level with index i + 1.
            if (i > 0 && i < levelButtons) {
                rf::Object& lock = world().createObject("Lock", &card);
                m.lockButtons.push_back(lock.ref());
                locks.push_back(&lock);
            }
        }
        host.setActive(true);
        return m;
    }

    const std::string& shown(rf::Ref<rf::Text> ref) { return world().get(ref)->text; }
    // Finds a panel by its object's name and throws when there is none, so a mistyped name fails
    // the test at once instead of handing back a null.
    rf::PanelGroup& panel(const char* name) {
        for (rf::PanelGroup* g : panels) {
            if (g->object().name() == name) return *g;
        }
        throw std::runtime_error(name);
    }
    // Reads each overlay's own switch, first to last, so true means still locked; the state of its
    // parents plays no part.
    std::vector<bool> locksShown() const {
        std::vector<bool> out;
        for (const rf::Object* lock : locks) out.push_back(lock->activeSelf());
        return out;
    }
    // One value per entry in LevelButtons, taken from the red channel: 1.0 for a playable level,
    // 0.5 for a locked one. An entry without a button gives -1, so the positions still match the
    // level indices.
    std::vector<float> buttonShades(UIManager& m) {
        std::vector<float> out;
        for (rf::Ref<rf::Button> b : m.LevelButtons) {
            const rf::Button* button = world().get(b);
            out.push_back(button ? button->object().get<rf::Image>()->color.r : -1.0f);
        }
        return out;
    }
    // Index of the first log line holding `text` (lines past the end when none does).
    size_t lineOf(std::string_view text) {
        const auto& lines = engine.log().lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].text.find(text) != std::string::npos) return i;
        }
        return lines.size();
    }

    // Declared before the pointers below, which refer to objects in its world. The world owns
    // those objects, and a pointer is of no use once its object has been destroyed.
    rf::Engine engine{quietEngineConfig(), registerAll};
    RecordingAds* ads = nullptr;
    rf::Object* canvas = nullptr;
    rf::Object* store = nullptr;
    Witness* witness = nullptr;
    std::vector<rf::PanelGroup*> panels;
    std::vector<rf::Object*> locks;
};

// --- the first frame -------------------------------------------------------------------------

TEST_F(MainMenuTest, AFreshInstallStoresTheFirstLevelAndShowsOnlyItsButtonPlayable) {
    catalogue();
    game_test::addSoundController(world(), "SoundController");
    UIManager& m = menu();
    frames(1);

    EXPECT_EQ(prefs().getInt("TotalLevels", -1), 1);
    EXPECT_EQ(prefs().getInt("SelectedLevel", -1), 0);
    // The key stays unwritten. Read as 0 it gives 0 - 2 = -2 for unlockLevels, which is also the
    // number in the "lock btns-2" log line, and a negative count hides no overlay.
    EXPECT_FALSE(prefs().hasKey("unLockLevels"));
    EXPECT_EQ(m.unlockLevels, -2);
    EXPECT_EQ(locksShown(), std::vector<bool>(kLevels - 1, true));
    // With TotalLevels at 1 just index 0 is playable, so the expected row is one 1.0 followed by
    // nine 0.5.
    std::vector<float> shades(kLevels, 0.5f);
    shades[0] = 1.0f;
    EXPECT_EQ(buttonShades(m), shades);
    EXPECT_EQ(shown(m.MissionTitleTxt), "Operation Ridgefire");
    EXPECT_EQ(shown(m.MissionDescriptionTxt), "Take the valley back");
    EXPECT_EQ(ads->loads, 1);
    EXPECT_EQ(ads->shows, 0);
    EXPECT_NE(world().get(m.soundController), nullptr);

    // In order: the ad, the locks, then the main panel (its click) before the music.
    EXPECT_LT(lineOf("Monotization: LoadAds"), lineOf("lock btns-2"));
    const rf::AudioSystem& audio = world().service<rf::AudioSystem>();
    const rf::SoundPlay* click = audio.findPlay(game_test::kClips.btnClickSound);
    const rf::SoundPlay* music = audio.findPlay(game_test::kClips.menuMusic);
    ASSERT_NE(click, nullptr);
    ASSERT_NE(music, nullptr);
    // The sequence number gives the order in which sounds were started, which can be compared even
    // when both start in the same frame.
    EXPECT_LT(click->sequence, music->sequence);
}

TEST_F(MainMenuTest, TheMainPanelFadesInOverHalfASecondThenTakesTouches) {
    catalogue();
    UIManager& m = menu();
    frames(1);
    EXPECT_EQ(m.currentMenu, "MainMenu");
    EXPECT_EQ(world().get(m.CurrentMenuCG), &panel("MainMenu"));
    // canChange is true while a panel is still fading in and turns false when the fade is over.
    EXPECT_TRUE(m.canChange);
    seconds(0.25);
    // Half of the half-second fade has passed. One frame moves alpha by about 0.033, so the
    // tolerance of 0.05 allows for being one frame early or late.
    EXPECT_NEAR(panel("MainMenu").alpha, 0.5f, 0.05f);
    EXPECT_FALSE(panel("MainMenu").interactable);
    // Brings the total to 0.55 s, just past the end of the fade; touches are accepted from there
    // on, not while the panel is still partly transparent.
    seconds(0.3);
    EXPECT_TRUE(panel("MainMenu").shown());
    EXPECT_FALSE(m.canChange);
    for (const char* other : {"LevelSelection", "Settings", "Store", "ExitMenu"}) {
        EXPECT_EQ(panel(other).alpha, 0.0f) << other;
        EXPECT_FALSE(panel(other).blocksTouches) << other;
    }
}

// Back from a won level: the clock is put right before anything else starts, and the wait for
// level selection starts before the first-use keys, the buttons and the texts are done.
TEST_F(MainMenuTest, AfterAWinTheTimeScaleIsOneBeforeTheWaitingPanelShows) {
    catalogue();
    // Has to be set before the first frame, when the menu looks at it to choose between opening
    // the main panel and starting the wait.
    GameplayController::next = true;
    // Two owners hold the clock down, a pause at 0 and slow motion at 0.3. Lifting just one of
    // them would leave the scale below 1, so the check covers both.
    world().time().requestScale(rf::TimeOwner::Pause, 0.0f);
    world().time().requestScale(rf::TimeOwner::SlowMotion, 0.3f);
    UIManager& m = menu();
    frames(1);
    ASSERT_TRUE(witness->seen);
    EXPECT_FLOAT_EQ(witness->timeScale, 1.0f);
    EXPECT_FALSE(witness->totalLevelsStored);
    EXPECT_EQ(witness->missionTitle, "scene text");
    // By the end of the same frame the title and the first-use keys are in place, so the wait puts
    // them later in the frame but does not hold them up.
    EXPECT_EQ(shown(m.MissionTitleTxt), "Operation Ridgefire");
    EXPECT_EQ(prefs().getInt("TotalLevels", -1), 1);
    EXPECT_EQ(m.currentMenu, "MainMenu") << "not opened yet: the wait comes first";
    EXPECT_FALSE(m.canChange);
}

struct LockCase {
    const char* name;
    int32_t unLockLevels;  // -1: absent
    int32_t hidden;        // overlays taken away, from the first
    const char* logLine;
};

class MainMenuLockTest : public MainMenuTest, public ::testing::WithParamInterface<LockCase> {};

// The overlays hidden are unLockLevels - 2, held between 0 and the 9 that exist: 5 hides 3 and
// opens levels 2 to 4, while 40 logs 38 and hides 9. The log line carries the number before it is
// limited.
TEST_P(MainMenuLockTest, HidesTheFirstUnLockLevelsMinusTwoOverlays) {
    const LockCase& c = GetParam();
    // A negative value leaves the key unwritten, which keeps "absent" apart from a stored 0; both
    // end at -2.
    if (c.unLockLevels >= 0) prefs().setInt("unLockLevels", c.unLockLevels);
    catalogue();
    menu();
    frames(1);
    std::vector<bool> want(kLevels - 1, true);
    for (int32_t i = 0; i < c.hidden; ++i) want[static_cast<size_t>(i)] = false;
    EXPECT_EQ(locksShown(), want);
    EXPECT_EQ(log().countContaining(c.logLine), 1u);
}

INSTANTIATE_TEST_SUITE_P(Values, MainMenuLockTest,
                         ::testing::Values(LockCase{"Absent", -1, 0, "lock btns-2"},
                                           LockCase{"Zero", 0, 0, "lock btns-2"},
                                           LockCase{"Two", 2, 0, "lock btns0"},
                                           LockCase{"Five", 5, 3, "lock btns3"},
                                           LockCase{"ElevenAfterTheLastLevel", 11, 9, "lock btns9"},
                                           LockCase{"PastTheOverlays", 40, 9, "lock btns38"}),
                         CaseName{});

// --- choosing a level -----------------------------------------------------------------------

TEST_F(MainMenuTest, APlayableLevelIsStoredTypedAndLeftForTheLoadingScreen) {
    catalogue();
    // Three levels are open, so indices 0 to 2 are playable and index 1 is safely inside that
    // range.
    prefs().setInt("TotalLevels", 3);
    UIManager& m = menu();
    frames(1);
    m.SelectLevel(1);
    EXPECT_EQ(prefs().getInt("SelectedLevel"), 1);
    // Event names count levels from 1, so index 1 is logged as No2.
    EXPECT_EQ(eventCount("Level Start No2"), 1u);
    EXPECT_EQ(m.levelDescription, "Objective of level 2");
    EXPECT_EQ(shown(m.LevelTxt), "");
    EXPECT_EQ(shown(m.RewardTxt), "");
    seconds(0.45);
    // No scene from the build list has been loaded yet, which the index shows as -1; the fixture
    // made its objects by hand.
    EXPECT_EQ(world().scenes().activeIndex(), -1);
    // A few characters are out when the menu leaves, 0.5 s after the choice.
    const std::string typed = shown(m.DescriptionTxt);
    // At 0.05 s per character about 9 are out after 0.45 s. The range leaves room for how the
    // waits fall on frames, and the check after it holds the text to an exact beginning of the
    // objective.
    EXPECT_GE(typed.size(), 8u);
    EXPECT_LE(typed.size(), 11u);
    EXPECT_EQ(std::string("Objective of level 2").substr(0, typed.size()), typed);
    // Takes the time since the choice to 0.55 s, past the 0.5 s at which the menu leaves.
    seconds(0.1);
    EXPECT_EQ(world().scenes().activeIndex(), UIManager::kLoadingScene);
}

TEST_F(MainMenuTest, ALockedLevelTypesTheMessageThenItsNumberAndReward) {
    catalogue();
    UIManager& m = menu();
    frames(1);
    // Switched on by hand because it starts hidden; otherwise the check that SelectLevel hides it
    // would pass without anything having happened.
    world().get(m.GameStartPanel)->setActive(true);
    m.SelectLevel(2);
    EXPECT_FALSE(world().get(m.GameStartPanel)->activeSelf());
    EXPECT_EQ(eventCount("Level Start No3"), 1u) << "logged for locked levels too";
    const std::string message = UIManager::kLockedMessage;
    // Stops about four characters before the end of the message (0.2 s at 0.05 s each). The 0.3 s
    // that follow go 0.1 s past the end, so the level and reward texts are seen to appear only
    // once typing has finished.
    seconds(0.05 * static_cast<double>(message.size()) - 0.2);
    EXPECT_LT(shown(m.DescriptionTxt).size(), message.size());
    EXPECT_EQ(shown(m.LevelTxt), "");
    seconds(0.3);
    EXPECT_EQ(shown(m.DescriptionTxt), message);
    EXPECT_EQ(shown(m.LevelTxt), "Level: 3");
    EXPECT_EQ(shown(m.RewardTxt), "300");
    EXPECT_FALSE(world().get(m.GameStartPanel)->activeSelf());
    // Still the value stored in the first frame: choosing a locked level must not change which
    // level would be played.
    EXPECT_EQ(prefs().getInt("SelectedLevel"), 0);
    EXPECT_EQ(m.typingCount(), 0u);
    seconds(1.0);
    EXPECT_EQ(world().scenes().activeIndex(), -1) << "a locked level stays in the menu";
}

struct OutsideCase {
    const char* name;
    int32_t level;
    int32_t totalLevels;
    const char* event;
};

class MainMenuOutsideTest : public MainMenuTest,
                            public ::testing::WithParamInterface<OutsideCase> {};

// Unlocked beyond the catalogue, or no level at all: locked, with no reward and no bad read.
TEST_P(MainMenuOutsideTest, IndicesOutsideTheCatalogueAreLockedWithoutAReward) {
    const OutsideCase& c = GetParam();
    catalogue();
    prefs().setInt("TotalLevels", c.totalLevels);
    UIManager& m = menu();
    frames(1);
    m.SelectLevel(c.level);
    // In the listed cases above the catalogue TotalLevels alone would allow the index, so being
    // playable also depends on the catalogue having such a level.
    EXPECT_FALSE(m.playable(c.level));
    // Long enough for the whole locked message to be typed, after which the level text is filled
    // in.
    seconds(2.5);
    EXPECT_EQ(shown(m.DescriptionTxt), UIManager::kLockedMessage);
    EXPECT_EQ(shown(m.RewardTxt), "");
    // Widened to 64 bits before adding 1, as the largest 32-bit index would overflow: 2147483647
    // has to read "Level: 2147483648". Index -1 reads "Level: 0".
    EXPECT_EQ(shown(m.LevelTxt), "Level: " + std::to_string(int64_t{c.level} + 1));
    EXPECT_EQ(prefs().getInt("SelectedLevel"), 0);
    EXPECT_EQ(eventCount(c.event), 1u);
    EXPECT_EQ(world().scenes().activeIndex(), -1);
}

// The cases take both edges of the ten levels, -1 and 10, then an index far beyond them and the
// largest one an int32_t can hold. The event keeps to index + 1 in all four, so 10 is logged as
// No11.
INSTANTIATE_TEST_SUITE_P(
    Levels, MainMenuOutsideTest,
    ::testing::Values(OutsideCase{"OneBeforeTheFirst", -1, 20, "Level Start No0"},
                      OutsideCase{"OnePastTheLast", kLevels, 20, "Level Start No11"},
                      OutsideCase{"FarPast", 99, 200, "Level Start No100"},
                      OutsideCase{"TheLargestIndex", 2147483647, 2147483647,
                                  "Level Start No2147483648"}),
    CaseName{});

// Two choices in a row type over each other; whichever ends first stops the other typing, and
// the number and reward are those of the last choice. The wait after a win goes on.
TEST_F(MainMenuTest, FinishingATypingStopsTheOtherTypingsButNotTheWaitAfterAWin) {
    catalogue();
    // Starts the wait after a win, giving a third routine beside the two typings that must outlive
    // them.
    GameplayController::next = true;
    UIManager& m = menu();
    frames(1);
    m.SelectLevel(5);
    seconds(0.5);
    m.SelectLevel(3);
    // The count covers typings and leaves out the wait, which is running at this point too.
    EXPECT_EQ(m.typingCount(), 2u);
    seconds(2.0);
    EXPECT_EQ(m.typingCount(), 0u);
    EXPECT_EQ(shown(m.LevelTxt), "Level: 4");
    EXPECT_EQ(shown(m.RewardTxt), "400");
    EXPECT_TRUE(world().get(m.loadingPanel2)->activeSelf());
    // About 7.5 s have now passed and the wait ends at about 7 s. Had the end of a typing stopped
    // all of the menu's routines, the waiting panel would still be up and level selection would
    // never have opened.
    seconds(5.0);
    EXPECT_FALSE(world().get(m.loadingPanel2)->activeSelf());
    EXPECT_EQ(m.currentMenu, "LevelSelection");
    EXPECT_FALSE(GameplayController::next);
}

TEST_F(MainMenuTest, ARewardedVideoUnlocksOneMoreLevel) {
    catalogue();
    prefs().setInt("TotalLevels", 3);
    UIManager& m = menu();
    frames(1);
    m.rewardedVideo();
    EXPECT_EQ(prefs().getInt("TotalLevels"), 4);
    // The two keys move together: TotalLevels goes from 3 to 4 and unLockLevels becomes 5, so
    // unlockLevels is 5 - 2 = 3. That hides the overlays of levels 2 to 4, and the button at index
    // 3 turns bright to match.
    EXPECT_EQ(prefs().getInt("unLockLevels"), 5);
    EXPECT_EQ(m.unlockLevels, 3);
    EXPECT_EQ(locksShown(),
              (std::vector<bool>{false, false, false, true, true, true, true, true, true}));
    const std::vector<float> shades = buttonShades(m);
    EXPECT_EQ(shades[3], 1.0f);
    EXPECT_EQ(shades[4], 0.5f);
    EXPECT_EQ(log().countContaining("LevelCompelte"), 1u);
    EXPECT_EQ(log().countContaining("lock btns3"), 1u);
    EXPECT_EQ(prefs().getInt("TotalCash"), 0) << "no cash paid";
    // No cap here: a tenth video unlocks past the campaign, and nothing breaks.
    for (int i = 0; i < 10; ++i) m.rewardedVideo();
    // 4 after the first video plus 10 more. The count passes the ten levels, yet the overlays
    // simply run out, all nine being hidden.
    EXPECT_EQ(prefs().getInt("TotalLevels"), 14);
    EXPECT_EQ(locksShown(), std::vector<bool>(kLevels - 1, false));
}

// The menu's own background load, which none of its operations starts: its panel at once, the
// load 2.5 s later, the slider at twice the load's progress.
TEST_F(MainMenuTest, TheBackgroundLoadShowsItsPanelAndFollowsTheLoadOnTheSlider) {
    catalogue();
    UIManager& m = menu();
    rf::Object& panel = hidden("LoadingPanel");
    // Set after menu() but before the first frame; the panel and slider belong to this test alone,
    // since the shared scene does not need them.
    m.loadingPanel = panel.ref();
    rf::Slider& bar = world().createObject("Slider", &panel).add<rf::Slider>();
    m.slider = world().refTo(bar);
    frames(1);
    // The slider sits under the canvas and is read after the new scene has replaced the old one.
    // Without this the load would take the canvas away and leave bar referring to a destroyed
    // object.
    world().keepAcrossLoads(*canvas);
    m.startRoutine(m.loadAsynchronously(2));
    EXPECT_TRUE(panel.activeSelf());
    // The load is due 2.5 s after the start: at 2.4 s it must not have begun, at 2.6 s it must
    // have.
    seconds(2.4);
    EXPECT_FALSE(world().scenes().loading());
    seconds(0.2);
    // A small scene may already be in place by now, so either a load under way or scene 2 being
    // active is accepted.
    EXPECT_TRUE(world().scenes().loading() || world().scenes().activeIndex() == 2);
    std::vector<float> values;
    // The frame limit makes a load that never ends fail the check on the scene index rather than
    // hang the test.
    for (int i = 0; i < 100 && world().scenes().activeIndex() != 2; ++i) {
        frames(1);
        values.push_back(bar.value);
    }
    EXPECT_EQ(world().scenes().activeIndex(), 2);
    for (float v : values) {
        EXPECT_GE(v, 0.0f);
        // At twice the load's progress the figure would pass 1 from the halfway point on, so the
        // upper bound matters as much as the lower.
        EXPECT_LE(v, 1.0f);
    }
}

// --- the way back from a won level -----------------------------------------------------------

TEST_F(MainMenuTest, AfterAWinTheMenuWaitsShowsOneAdAndOpensLevelSelection) {
    catalogue();
    GameplayController::next = true;
    UIManager& m = menu();
    frames(1);
    rf::Object* waiting = world().get(m.loadingPanel2);
    EXPECT_TRUE(waiting->activeSelf());
    // The ad comes about 6 s into the wait and the panel goes about 1 s later. The steps look at
    // 5.9, 6.1 and 7.1 s, just either side of the ad and just after the end.
    seconds(5.9);
    EXPECT_EQ(ads->shows, 0);
    seconds(0.2);
    EXPECT_EQ(ads->shows, 1);
    EXPECT_EQ(eventCount("ZQ loading after Gameplay Next Btn"), 1u);
    EXPECT_TRUE(waiting->activeSelf());
    seconds(1.0);
    EXPECT_FALSE(waiting->activeSelf());
    EXPECT_EQ(m.currentMenu, "LevelSelection");
    // The flag is used up here, so the next visit to the menu opens the main panel as usual.
    EXPECT_FALSE(GameplayController::next);
    seconds(1.0);
    EXPECT_TRUE(panel("LevelSelection").shown());
    EXPECT_EQ(ads->shows, 1) << "one ad on this path";
    // Opening level selection by name through OpenMenu logs this event and shows an ad of its own.
    // The way back from a win must skip both, or the player would get a second ad.
    EXPECT_EQ(eventCount("ZQ Lets play"), 0u);
}

// The waiting panel takes every tap, and Escape, the desktop's Back button, waits with them: no
// exit panel opens behind it, and level selection comes as it would.
TEST_F(MainMenuTest, EscapeDoesNothingWhileTheWaitingPanelIsUp) {
    catalogue();
    GameplayController::next = true;
    UIManager& m = menu();
    frames(1);
    rf::InputSystem& input = world().service<rf::InputSystem>();
    // One press early in the wait and one after the ad but before the panel goes, at about 7 s, so
    // both stretches are covered.
    for (double at : {1.0, 6.5}) {
        SCOPED_TRACE(at);
        // The second pass takes off what the first used, 1.0 s and the two frames of press and
        // release: 328 frames on top of 62 make 390, which is 6.5 s.
        seconds(at - (at > 1.0 ? 1.0 + 2.0 * kFrame : 0.0));
        input.pressKey("escape");
        frames(1);
        input.releaseKey("escape");
        // The release gets a frame of its own, so the next press counts as a new one and not as
        // the key still being held.
        frames(1);
        EXPECT_EQ(m.currentMenu, "MainMenu");
        // Still the load from the first frame. Going back from level selection asks for another,
        // so an unchanged count also shows that Escape took no hidden step.
        EXPECT_EQ(ads->loads, 1);
    }
    seconds(1.0);
    EXPECT_EQ(m.currentMenu, "LevelSelection");
    input.pressKey("escape");
    frames(1);
    input.releaseKey("escape");
    frames(1);
    EXPECT_EQ(m.currentMenu, "MainMenu") << "and once it is gone, Escape goes back again";
}

// --- panels and Back --------------------------------------------------------------------------

TEST_F(MainMenuTest, LevelSelectionOpenedByAButtonLogsAndShowsAnAd) {
    catalogue();
    UIManager& m = menu();
    frames(1);
    m.OpenMenu("LevelSelection");
    EXPECT_EQ(eventCount("ZQ Lets play"), 1u);
    EXPECT_EQ(ads->shows, 1);
    // The panel being left does not fade: its alpha drops within the call, while the new one fades
    // in over the following frames.
    EXPECT_EQ(panel("MainMenu").alpha, 0.0f) << "hidden at once";
}

TEST_F(MainMenuTest, ANameOfNoPanelHidesThemAllAndKeepsTheCurrentOne) {
    catalogue();
    UIManager& m = menu();
    // 40 frames are about 0.67 s, so the main panel is fully shown before the unknown name is
    // given and its alpha of 0 afterwards is a real change.
    frames(40);
    m.OpenMenu("Options");
    EXPECT_EQ(m.currentMenu, "MainMenu");
    for (const rf::PanelGroup* g : panels) EXPECT_EQ(g->alpha, 0.0f) << g->object().name();
}

struct BackCase {
    const char* name;
    const char* from;
    const char* storeSubmenu;  // null: no store in the scene
    const char* to;
    int32_t adLoads;          // after the first frame's
    const char* storeOpened;  // what Back asked the store to open, or ""
};

class MainMenuBackTest : public MainMenuTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(MainMenuBackTest, BackGoesOneStepAndSoDoesEscape) {
    const BackCase& c = GetParam();
    catalogue();
    UIManager& m = menu();
    // The StoreScreen object is there either way; without this component the menu finds no store
    // to ask, and Back from the store goes straight to the main menu.
    FakeStore* fake = c.storeSubmenu ? &store->add<FakeStore>() : nullptr;
    if (fake) fake->currentSubmenu = c.storeSubmenu;
    frames(1);
    // The same step is taken twice, by direct call and by key, to hold both to one result.
    // OpenMenu puts the starting panel back before each.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Back");
        m.OpenMenu(c.from);
        if (fake) {
            // In the "StoreElsewhere" case the first pass has moved the fake store to "GunStore",
            // so the sub-panel and the list of requests are set again before the second.
            fake->currentSubmenu = c.storeSubmenu;
            fake->opened.clear();
        }
        // Taken after OpenMenu, so the difference counts what going back asked for and nothing
        // earlier.
        const int32_t loads = ads->loads;
        if (escape) {
            world().service<rf::InputSystem>().pressKey("escape");
            // A key press takes effect when a frame is run, unlike Back(), which has finished by
            // the time it returns.
            frames(1);
            world().service<rf::InputSystem>().releaseKey("escape");
            frames(1);
        } else {
            m.Back();
        }
        EXPECT_EQ(m.currentMenu, c.to);
        EXPECT_EQ(ads->loads - loads, c.adLoads);
        if (fake) {
            // The first character tells an empty string from a name, so "" stands for an empty
            // list of requests and not for a list holding one empty name.
            EXPECT_EQ(fake->opened, *c.storeOpened ? std::vector<std::string>{c.storeOpened}
                                                   : std::vector<std::string>{});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Panels, MainMenuBackTest,
    ::testing::Values(BackCase{"ExitMenu", "ExitMenu", nullptr, "MainMenu", 0, ""},
                      BackCase{"MainMenu", "MainMenu", nullptr, "ExitMenu", 0, ""},
                      BackCase{"LevelSelection", "LevelSelection", nullptr, "MainMenu", 1, ""},
                      BackCase{"Settings", "Settings", nullptr, "MainMenu", 0, ""},
                      BackCase{"StoreOnItsGunStore", "Store", "GunStore", "MainMenu", 0, ""},
                      BackCase{"StoreElsewhere", "Store", "CoinStore", "Store", 0, "GunStore"},
                      BackCase{"StoreNotInTheScene", "Store", nullptr, "MainMenu", 0, ""}),
    CaseName{});

TEST_F(MainMenuTest, AStoreThatIsSwitchedOffIsNotAsked) {
    catalogue();
    UIManager& m = menu();
    FakeStore& fake = store->add<FakeStore>();
    // A store that is on would be asked to go back to "GunStore" from here and the menu would stay
    // on "Store"; reaching the main menu therefore shows that the disabled one was passed over.
    fake.currentSubmenu = "CoinStore";
    frames(1);
    m.OpenMenu("Store");
    fake.setEnabled(false);
    m.Back();
    EXPECT_EQ(m.currentMenu, "MainMenu");
    EXPECT_TRUE(fake.opened.empty());
}

// --- popups, links and quitting -----------------------------------------------------------------

TEST_F(MainMenuTest, PopupsShowAndHideWithTheClickAndTheStoreWithout) {
    catalogue();
    game_test::addSoundController(world(), "SoundController");
    UIManager& m = menu();
    frames(1);
    struct Case {
        void (UIManager::*call)();
        rf::ObjectRef target;
        bool shown;
        bool click;
    };
    // The order of the rows matters: each "on" call comes before its "off", and the store panel,
    // which starts visible, is hidden before it is shown. That way each call has a state to
    // change.
    const Case cases[] = {
        {&UIManager::settingsPanel_On, m.settingsPanel, true, true},
        {&UIManager::settingsPanel_Off, m.settingsPanel, false, true},
        {&UIManager::exitPanel_On, m.exitPanel, true, true},
        {&UIManager::exitPanel_Off, m.exitPanel, false, true},
        {&UIManager::DisableGuns, m.StorePanel, false, false},
        {&UIManager::EnableGuns, m.StorePanel, true, false},
    };
    for (const Case& c : cases) {
        // Plays add up over the test, so the count is taken before each call and compared as a
        // difference.
        const size_t clicks = game_test::playsOf(world(), game_test::kClips.playButtonClick);
        (m.*c.call)();
        EXPECT_EQ(world().get(c.target)->activeSelf(), c.shown);
        EXPECT_EQ(game_test::playsOf(world(), game_test::kClips.playButtonClick) - clicks,
                  c.click ? 1u : 0u);
    }
}

TEST_F(MainMenuTest, WithoutASoundControllerTheMenuWorksSilently) {
    catalogue();
    UIManager& m = menu();
    frames(1);
    m.settingsPanel_On();
    m.OpenMenu("Settings");
    EXPECT_EQ(world().get(m.soundController), nullptr);
    // Having no sound controller is an accepted setup, so the menu must not report it as a fault
    // in the log.
    EXPECT_EQ(log().countContaining("SoundController"), 0u);
    EXPECT_EQ(m.currentMenu, "Settings");
}

TEST_F(MainMenuTest, QuittingEndsTheGame) {
    catalogue();
    UIManager& m = menu();
    frames(1);
    m.quitApplication();
    EXPECT_TRUE(world().quitRequested());
}

// --- scene faults ---------------------------------------------------------------------------

TEST_F(MainMenuTest, WithoutACatalogueTheTextsStayEmptyAndNoLevelIsPlayable) {
    UIManager& m = menu();
    frames(1);
    // The texts are cleared, not left at "scene text", so words left over from the scene never
    // pass for a mission.
    EXPECT_EQ(shown(m.MissionTitleTxt), "");
    EXPECT_EQ(shown(m.MissionDescriptionTxt), "");
    EXPECT_EQ(log().countContaining("no catalogue (GameData)"), 1u);
    // On a fresh install the first level is playable when there is a catalogue. Here it falls back
    // to the locked message, and the menu neither reads a missing level nor leaves for the loading
    // screen.
    m.SelectLevel(0);
    seconds(2.5);
    EXPECT_EQ(shown(m.DescriptionTxt), UIManager::kLockedMessage);
    EXPECT_EQ(shown(m.RewardTxt), "");
    EXPECT_EQ(world().scenes().activeIndex(), -1);
}

TEST_F(MainMenuTest, LevelParentWithoutChildrenIsReported) {
    catalogue();
    // Zero buttons still leave the extra last child, so that one is destroyed below to make the
    // parent truly empty.
    UIManager& m = menu(0);
    // The menu is switched off before its first frame, and a frame is run while it is off, so that
    // it starts only after the child is gone.
    m.object().setActive(false);
    world().destroy(*world().get(m.LevelParent)->child(0));
    frames(1);
    m.object().setActive(true);
    frames(1);
    EXPECT_TRUE(m.LevelButtons.empty());
    EXPECT_EQ(log().countContaining("has no children; no level buttons"), 1u);
    // Runs with an empty button list and has nothing to check but that it returns.
    m.UpdateLevelsUI();
}

TEST_F(MainMenuTest, AChildOfLevelParentWithoutAButtonKeepsItsPlaceAndIsReported) {
    catalogue();
    UIManager& m = menu(3);
    m.object().setActive(false);
    // Takes away the Button component and leaves the child object itself, so the parent still has
    // four children and the gap falls in the middle of the row.
    world().destroy(*world().get(m.LevelParent)->child(1)->get<rf::Button>());
    frames(1);
    m.object().setActive(true);
    frames(1);
    ASSERT_EQ(m.LevelButtons.size(), 3u);
    EXPECT_TRUE(m.LevelButtons[1].empty()) << "its place is kept, so indices stay levels";
    EXPECT_EQ(log().countContaining("has no Button; level 2 has no button"), 1u);
    m.UpdateLevelsUI();
    // Index 1 has no button and reads -1, while its neighbours keep the shades of levels 1 and 3.
    // Had the gap been closed up, level 3 would have been drawn and chosen as level 2.
    EXPECT_EQ(buttonShades(m), (std::vector<float>{1.0f, -1.0f, 0.5f}));
}

// --- outside links -----------------------------------------------------------------------------

struct LinkCase {
    const char* name;
    const char* appFile;
    const char* button;
    const char* opened;  // "" for nothing
};

// Gives the world a temporary assets folder, into which each case writes its own app.json before
// the menu is created.
class MainMenuLinkTest : public MainMenuTest, public ::testing::WithParamInterface<LinkCase> {
protected:
    MainMenuLinkTest() { world().scenes().setAssetsDir(assets.str()); }
    rf::test::TempDir assets{"rf-menu-links"};
};

// A complete set of settings. The rating link is made by putting packageId directly after
// appDetailsPageUrl, which is why that address has to end in the query key.
constexpr const char* kGoodApp = R"({"packageId": "com.example.game", "productName": "Game",
    "appDetailsPageUrl": "https://store.example/store/apps/details?id=",
    "developerPageUrl": "https://store.example/dev?id=Studio",
    "privacyPolicyUrl": "https://example.com/privacy"})";

TEST_P(MainMenuLinkTest, OpensOnlyValidSecureAddresses) {
    const LinkCase& c = GetParam();
    assets.write("app.json", c.appFile);
    catalogue();
    UIManager& m = menu();
    frames(1);
    m.OnButtonClick(c.button);
    const auto& opened = world().service<rf::Device>().openedUrls();
    if (*c.opened) {
        // ASSERT and not EXPECT, because the next line reads the first entry and must not run on
        // an empty list.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], c.opened);
    } else {
        EXPECT_TRUE(opened.empty());
    }
}

// The refused cases each show one rule: a button name must match in case, a package id may not
// hold a path, the details address must end with its query key, the address must use https, and a
// setting that is absent opens nothing.
INSTANTIATE_TEST_SUITE_P(
    Links, MainMenuLinkTest,
    ::testing::Values(
        LinkCase{"RateUs", kGoodApp, "Rateus",
                 "https://store.example/store/apps/details?id=com.example.game"},
        LinkCase{"MoreGames", kGoodApp, "MoreGames", "https://store.example/dev?id=Studio"},
        LinkCase{"Privacy", kGoodApp, "Privacy", "https://example.com/privacy"},
        LinkCase{"Share", kGoodApp, "Share", ""}, LinkCase{"AnythingElse", kGoodApp, "rateus", ""},
        LinkCase{"RateUsWithABadPackageId",
                 R"({"packageId": "com.example/../x",
                     "appDetailsPageUrl": "https://store.example/store/apps/details?id="})",
                 "Rateus", ""},
        LinkCase{"RateUsWithoutTheQueryKey",
                 R"({"packageId": "com.example.game",
                     "appDetailsPageUrl": "https://store.example/store/apps/details"})",
                 "Rateus", ""},
        LinkCase{"PrivacyOverPlainHttp",
                 R"({"packageId": "com.example.game", "privacyPolicyUrl": "http://example.com/p"})",
                 "Privacy", ""},
        LinkCase{"MoreGamesNotConfigured", R"({"packageId": "com.example.game"})", "MoreGames",
                 ""}),
    CaseName{});

}  // namespace
