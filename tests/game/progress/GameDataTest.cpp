/*
 * Loads the startup scene in a real engine and checks the campaign catalogue it brings. The tests
 * follow the catalogue through its life, where one instance survives further loads and a later
 * copy gives way to it. They then cover lookups by mission and level index, in range and out of
 * it, and finally the content itself. The expected numbers, one mission with ten levels, are tied
 * to the shipped data and change with it.
 */
#include "game/progress/GameData.h"

#include <gtest/gtest.h>

#include "../GameTestSupport.h"
#include "game/GameTypes.h"
#include "platform/core/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformTypes.h"

namespace {

using namespace game;

using game_test::quietEngineConfig;
using game_test::registerAll;

class GameDataTest : public ::testing::Test {
protected:
    // Loads a scene and runs two frames before the caller looks at the result. A failed
    // ASSERT_TRUE leaves only this helper, so the tests still check the instance for null
    // themselves.
    void load(const char* scene) {
        ASSERT_TRUE(engine.world().scenes().load(scene));
        engine.runFrames(2);
    }
    rf::World& world() { return engine.world(); }
    rf::Engine engine{quietEngineConfig(), registerAll};
};

TEST_F(GameDataTest, StartupSceneCreatesTheCatalogueAndKeepsIt) {
    // Before any scene is loaded there is no catalogue, and instance() answers with null.
    EXPECT_EQ(GameData::instance(world()), nullptr);
    // The scene is asked for by "0" here and by its name in the other tests.
    load("0");
    GameData* data = GameData::instance(world());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->object().keptAcrossLoads());
    EXPECT_EQ(world().findAll<GameData>().size(), 1u);
    EXPECT_TRUE(engine.log().containsSince(0, "catalogue ready: 1 mission(s), 10 levels"));
}

TEST_F(GameDataTest, ASecondCatalogueRemovesItselfAndTheFirstStaysInUse) {
    load("Startup");
    GameData* first = GameData::instance(world());
    ASSERT_NE(first, nullptr);
    // Remembers the address, not the values. If the second load replaced the catalogue or rebuilt
    // its levels, the pointer would differ afterwards.
    const Level* before = first->getSelectedLevel(0, 4);

    load("Startup");  // the same scene again brings a second copy of the catalogue
    EXPECT_EQ(GameData::instance(world()), first);
    EXPECT_EQ(world().findAll<GameData>().size(), 1u);
    EXPECT_EQ(first->getSelectedLevel(0, 4), before);
}

TEST_F(GameDataTest, LastLevelOfTheCampaignIsReachable) {
    load("Startup");
    GameData* data = GameData::instance(world());
    ASSERT_NE(data, nullptr);
    const Mission* mission = data->getSelectedMission(0);
    ASSERT_NE(mission, nullptr);
    // The size is cast to a signed type before 1 is taken away. With ten levels this asks for
    // index 9, the last valid one, which an upper bound set one too low would refuse.
    const Level* last = data->getSelectedLevel(0, static_cast<int32_t>(mission->Levels.size()) - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last, &mission->Levels.back());
}

TEST_F(GameDataTest, OutOfRangeIndicesGiveNothingAndSayWhy) {
    load("Startup");
    GameData* data = GameData::instance(world());
    ASSERT_NE(data, nullptr);
    struct Case {
        int32_t mission, level;
        const char* message;
    };
    // Indices start at 0, so level 10 is the first past ten levels and mission 1 the first past a
    // single mission. Negative indices must be turned away too, before they are used on the
    // vector.
    for (const Case& c : {Case{0, 10, "mission 0 has no level 10"}, Case{0, -1, "has no level -1"},
                          Case{1, 0, "no mission 1"}, Case{-3, 0, "no mission -3"}}) {
        // A new mark for each case keeps a message from an earlier case from satisfying this one.
        uint64_t mark = engine.log().sequence();
        EXPECT_EQ(data->getSelectedLevel(c.mission, c.level), nullptr);
        EXPECT_TRUE(engine.log().containsSince(mark, c.message)) << c.message;
    }
    EXPECT_EQ(data->getSelectedMission(5), nullptr);
}

// The catalogue is content: check the promises other screens build on.
TEST_F(GameDataTest, CampaignHoldsTenPlayableLevelsThatRampUp) {
    load("Startup");
    const Mission* mission = GameData::instance(world())->getSelectedMission(0);
    ASSERT_NE(mission, nullptr);
    EXPECT_FALSE(mission->getName().empty());
    EXPECT_FALSE(mission->getDescription().empty());
    ASSERT_EQ(mission->Levels.size(), 10u);
    int snipers = 0;
    for (size_t i = 0; i < mission->Levels.size(); ++i) {
        const Level& level = mission->Levels[i];
        // A level with no targets could not be won by kills, so at least one is required.
        EXPECT_GE(level.getTarget(), 1) << "level " << i;
        EXPECT_FALSE(level.getObjective().empty()) << "level " << i;
        if (i > 0) {
            // Rewards must rise strictly from level to level; two equal neighbours fail. The first
            // level has no predecessor, hence the guard.
            EXPECT_GT(level.getReward(), mission->Levels[i - 1].getReward()) << "level " << i;
        }
        snipers += level.isSniperLevel ? 1 : 0;
    }
    EXPECT_FALSE(mission->Levels.front().isSniperLevel) << "the first level teaches the basics";
    EXPECT_GE(snipers, 2);
    // Targets are compared at the two ends only, so a level in between may ask for fewer than the
    // one before it.
    EXPECT_GT(mission->Levels.back().getTarget(), mission->Levels.front().getTarget());
}

}  // namespace
