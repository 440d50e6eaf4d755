// The shipped store's prices against the shipped campaign's rewards: the first win buys a gun,
// every item can be had within the campaign, and unlocking every gun costs nearly all it pays.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "../GameTestSupport.h"
#include "game/progress/GameData.h"
#include "game/weapons/StoreUIManager.h"
#include "platform/core/SceneManager.h"

namespace {

using namespace game;

// Loads the main menu scene, runs one frame and compares two sets of authored data: the price rows
// of the store and the level rewards of the first mission. The rewards are summed onto the opening
// balance to give the whole income. One pass over the rows then holds the prices between those two
// amounts and picks out the cheapest gun and the unlock-all price.
TEST(StorePricesTest, TheShippedPricesFollowTheCampaignsIncome) {
    game_test::resetSharedState();
    rf::Engine engine{game_test::quietEngineConfig(), game_test::registerAll};
    rf::World& world = engine.world();
    std::string error;
    ASSERT_TRUE(world.scenes().load("MainMenu", false, &error)) << error;
    world.runFrame(1.0 / 60.0);
    const StoreUIManager* store = world.findFirst<StoreUIManager>();
    const GameData* data = GameData::instance(world);
    ASSERT_NE(store, nullptr);
    ASSERT_NE(data, nullptr);
    ASSERT_FALSE(data->Missions.empty());
    const auto& levels = data->Missions[0].Levels;
    ASSERT_FALSE(levels.empty());
    int64_t income = StoreUIManager::kFirstBalance;
    for (const Level& level : levels) income += level.getReward();
    const int64_t afterFirstWin = StoreUIManager::kFirstBalance + levels[0].getReward();

    int64_t cheapestGun = INT64_MAX;
    // Stays -1 when no row sells unlock_guns, so the ASSERT_GT below stops the test. In the same
    // way INT64_MAX fails the first-win check when no gun is listed.
    int64_t unlockAll = -1;
    for (const Purchaseables& row : store->totalPurchaseables) {
        SCOPED_TRACE(row.ProductID);
        EXPECT_GT(row.LocalValue, StoreUIManager::kFirstBalance) << "nothing is free on day one";
        EXPECT_LE(row.LocalValue, income) << "every item can be had within the campaign";
        if (row.ProductID == "unlock_guns") {
            unlockAll = row.LocalValue;
        } else if (row.ProductID != "grenades") {
            cheapestGun = std::min<int64_t>(cheapestGun, row.LocalValue);
        }
    }
    EXPECT_LE(cheapestGun, afterFirstWin) << "the first win buys a gun";
    ASSERT_GT(unlockAll, 0);
    // At least 80 percent, in whole numbers: an income of 3750 asks for a price of 3000 or more.
    EXPECT_GE(unlockAll * 10, income * 8) << "unlocking every gun takes nearly the whole income";
    game_test::resetSharedState();
}

}  // namespace
