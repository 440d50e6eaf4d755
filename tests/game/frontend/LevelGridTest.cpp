// The alternative level grid: the unlocked level marked half a second after it opens (for any
// stored "unlockNum", absent, negative or past the grid), the opening runs started every frame
// until then and the late ones marking again, a choice's marker, sound and log lines, the choice
// looked up only within the catalogue and never stored, the play button's hand-over to the start
// panel, and the lock overlays.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../template/TemplateFixture.h"
#include "game/frontend/LevelSlectionManager.h"
#include "game/frontend/LockedLevels.h"
#include "game/progress/GameData.h"
#include "game/template/StartPanel.h"
#include "platform/audio/AudioSource.h"

namespace {

using namespace game;
using game_test::CaseName;

constexpr int kMarkers = 6;
constexpr const char* kSound = "ui_confirm";

class LevelGridTest : public game_test::TemplateTest {
protected:
    void catalogue(int levels = kMarkers) {
        rf::Object& o = asleep("GameData");
        GameData& data = o.add<GameData>();
        Mission mission;
        for (int i = 0; i < levels; ++i) {
            Level level;
            level.objective = "Objective " + std::to_string(i);
            level.target = 1;
            mission.Levels.push_back(level);
        }
        data.Missions.push_back(mission);
        o.setActive(true);
    }
    LevelSlectionManager& grid(std::optional<int32_t> unlockNum = std::nullopt) {
        if (unlockNum) prefs().setInt("unlockNum", *unlockNum);
        rf::Object& host = asleep("Grid");
        host.add<rf::AudioSource>().playOnAwake = false;
        LevelSlectionManager& g = host.add<LevelSlectionManager>();
        g.selectSound = kSound;
        for (int i = 0; i < kMarkers; ++i)
            g.imageButton.push_back(make("Marker" + std::to_string(i), &host, false).ref());
        host.setActive(true);
        return g;
    }
    std::vector<int> marked(LevelSlectionManager& g) {
        std::vector<int> out;
        for (size_t i = 0; i < g.imageButton.size(); ++i)
            if (world().get(g.imageButton[i])->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    size_t lineOf(std::string_view text) {
        const auto& lines = engine.log().lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == text) return i;
        return lines.size();
    }
};

struct OpeningCase {
    const char* name;
    std::optional<int32_t> unlockNum;
    std::vector<int> marked;
    int32_t indexLevel;
};

class GridOpeningTest : public LevelGridTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(GridOpeningTest, MarksTheUnlockedLevelHalfASecondAfterItOpens) {
    const OpeningCase& c = GetParam();
    LevelSlectionManager::indexLevel = 77;
    LevelSlectionManager& g = grid(c.unlockNum);
    frames(1);
    EXPECT_EQ(logged("Load selection"), 1u);
    seconds(0.45);
    EXPECT_TRUE(marked(g).empty()) << "nothing before half a second";
    EXPECT_TRUE(g.once);
    seconds(0.1);
    EXPECT_EQ(marked(g), c.marked);
    EXPECT_FALSE(g.once);
    EXPECT_EQ(LevelSlectionManager::indexLevel, c.indexLevel);
    EXPECT_EQ(g.firstUnlock, c.indexLevel);
    seconds(1.0);  // every late run done
    EXPECT_EQ(marked(g), c.marked);
    EXPECT_EQ(g.openingRuns(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, GridOpeningTest,
    ::testing::Values(OpeningCase{"Absent", std::nullopt, {0}, 0}, OpeningCase{"Three", 3, {3}, 3},
                      OpeningCase{"TheLast", kMarkers - 1, {kMarkers - 1}, kMarkers - 1},
                      // Outside the grid: no marker, and the stored value is what opened it.
                      OpeningCase{"Negative", -1, {}, -1},
                      OpeningCase{"PastTheEnd", kMarkers, {}, kMarkers}),
    CaseName());

TEST_F(LevelGridTest, AStoredLevelOutsideTheGridIsReportedOnceForAllTheRuns) {
    grid(-4);
    seconds(1.2);
    EXPECT_EQ(errors("\"unlockNum\" holds -4"), 1u);
}

// A run is started on every frame of the first half second, each finishing half a second
// after its own start: a choice made in between gets the unlocked marker back beside it.
TEST_F(LevelGridTest, LateOpeningRunsMarkTheUnlockedLevelAgainBesideAChoice) {
    catalogue();
    LevelSlectionManager& g = grid(1);
    frames(1);
    seconds(0.55);
    EXPECT_FALSE(g.once);
    EXPECT_GT(g.openingRuns(), 20u) << "about one run a frame until the first had finished";
    g.LevelSelectionButtons(4);
    EXPECT_EQ(marked(g), (std::vector<int>{4}));
    frames(1);
    EXPECT_EQ(marked(g), (std::vector<int>{1, 4}));
    seconds(1.0);
    EXPECT_EQ(g.openingRuns(), 0u);
    g.LevelSelectionButtons(4);  // no run left to mark it again
    seconds(0.5);
    EXPECT_EQ(marked(g), (std::vector<int>{4}));
}

TEST_F(LevelGridTest, AChoiceMarksItsLevelPlaysOnceAndLogsTheOpeningLevel) {
    catalogue();
    LevelSlectionManager& g = grid(3);
    seconds(1.2);
    const size_t sounds = plays(kSound);
    g.LevelSelectionButtons(2);
    EXPECT_EQ(marked(g), (std::vector<int>{2}));
    EXPECT_EQ(plays(kSound), sounds + 1);
    const size_t any = lineOf("2any value");
    const size_t selected = lineOf("Level 2 selected level");
    const size_t index = lineOf("Indexlevel is :3");
    EXPECT_LT(any, selected);
    EXPECT_LT(selected, index);
    EXPECT_LT(index, engine.log().lines().size());
    ASSERT_NE(g.selectedLevel(), nullptr);
    EXPECT_EQ(g.selectedLevel()->objective, "Objective 2");
    EXPECT_FALSE(prefs().hasKey("SelectedLevel")) << "the choice is only shown";
    EXPECT_EQ(LevelSlectionManager::indexLevel, 3);
}

TEST_F(LevelGridTest, TheSoundIgnoresTheSoundSwitch) {
    prefs().setInt("IsSoundOn", 1);  // off
    catalogue();
    LevelSlectionManager& g = grid();
    seconds(1.2);
    g.LevelSelectionButtons(0);
    EXPECT_EQ(plays(kSound), 1u);
}

struct ChoiceCase {
    const char* name;
    int catalogueLevels;  // 0: no catalogue
    int32_t choice;
    std::vector<int> marked;
    bool sound;
    bool recorded;  // the catalogue's record taken
};

class GridChoiceTest : public LevelGridTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The level is looked up only within the catalogue; a marker without a catalogue level still
// marks and plays, and an index outside the markers marks nothing and stays silent.
TEST_P(GridChoiceTest, LooksTheLevelUpOnlyWithinTheCatalogue) {
    const ChoiceCase& c = GetParam();
    if (c.catalogueLevels > 0) catalogue(c.catalogueLevels);
    LevelSlectionManager& g = grid();
    seconds(1.2);
    g.LevelSelectionButtons(c.choice);
    EXPECT_EQ(marked(g), c.marked);
    EXPECT_EQ(plays(kSound), c.sound ? 1u : 0u);
    EXPECT_EQ(g.selectedLevel() != nullptr, c.recorded);
    EXPECT_EQ(logged("selected level"), c.recorded ? 1u : 0u);
    EXPECT_EQ(logged("Indexlevel is :"), c.sound ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, GridChoiceTest,
    ::testing::Values(ChoiceCase{"InBoth", kMarkers, 5, {5}, true, true},
                      ChoiceCase{"PastTheCatalogue", 3, 4, {4}, true, false},
                      ChoiceCase{"NoCatalogue", 0, 1, {1}, true, false},
                      ChoiceCase{"Negative", kMarkers, -1, {}, false, false},
                      ChoiceCase{"PastTheMarkers", kMarkers, kMarkers, {}, false, false}),
    CaseName());

TEST_F(LevelGridTest, PlayHandsOverToTheStartPanelForGood) {
    LevelSlectionManager& g = grid();
    frames(1);
    g.PlayButton();
    frames(1);
    EXPECT_EQ(world().scenes().activeIndex(), 1);
    EXPECT_FALSE(StartPanel::first);
    world().scenes().load("Kestrelwood");
    frames(2);
    EXPECT_FALSE(StartPanel::first);
}

TEST_F(LevelGridTest, LocksCoverEveryLevelPastTheUnlockedOne) {
    struct Row {
        std::optional<int32_t> unlockNum;
        std::vector<bool> locked;
    };
    const Row rows[] = {{std::nullopt, {false, true, true, true, true}},
                        {3, {false, false, false, false, true}},
                        {-2, {true, true, true, true, true}},
                        {9, {false, false, false, false, false}}};
    for (const Row& row : rows) {
        world().clear();
        prefs().deleteAll();
        if (row.unlockNum) prefs().setInt("unlockNum", *row.unlockNum);
        rf::Object& host = asleep("Locks");
        LockedLevels& l = host.add<LockedLevels>();
        for (int i = 0; i < 5; ++i)
            l.locks.push_back(make("Lock" + std::to_string(i), &host, i % 2 == 0).ref());
        host.setActive(true);
        frames(2);
        std::vector<bool> locked;
        for (rf::ObjectRef r : l.locks) locked.push_back(world().get(r)->activeSelf());
        EXPECT_EQ(locked, row.locked);
    }
}

}  // namespace
