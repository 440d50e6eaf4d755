// The autoplay bot in a small yard (tests/data/autoplay/BotYard.json, written by
// tools/make-bot-testscene.py): it fires at a terrorist it can see only once its reaction time
// has passed, never at one behind a wall, walks toward one it cannot see, shoots one on a roof
// from where it can see him, stops firing at the dead, and leaves the player alone while it is
// not switched on.
#include "game/autoplay/AutoPlayBot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../enemies/EnemiesFixture.h"
#include "game/enemies/TerroristAI.h"
#include "game/weapons/InputControl.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/SceneManager.h"
#include "platform/shooter/SmoothMouseLook.h"
#include "platform/shooter/Weapon.h"

namespace {

using namespace enemies_test;
using game::AutoPlayBot;
using game::TerroristAI;

float flatDistance(rf::Vec3 a, rf::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class BotYard : public EnemiesWorld {
public:
    void SetUp() override {
        AutoPlayBot::engaged = true;
        rf::SceneBuilder builder(world(), world().scenes().assetsDir(),
                                 std::string(RIDGEFIRE_TEST_DATA_DIR) + "/autoplay/BotYard.json");
        ASSERT_TRUE(builder.parse()) << builder.error();
        builder.step(SIZE_MAX);
        ASSERT_FALSE(builder.failed()) << builder.error();
        world().commitStaged(builder.takeRoots(), world().activeSceneId());
        bot = world().findFirst<AutoPlayBot>();
        ASSERT_NE(bot, nullptr);
        playerBody = world().findFirst<rf::PlayerBody>();
        pistol = world().findFirst<rf::Weapon>();
        ASSERT_NE(pistol, nullptr);
    }
    void TearDown() override { AutoPlayBot::engaged = false; }

    rf::Object& named(const std::string& path) { return *world().findByPath(path, true); }
    TerroristAI& terrorist(const std::string& name) { return *named(name).get<TerroristAI>(); }
    void only(const std::string& name) {
        for (const char* other : {"Guard", "Hidden", "Lookout"})
            named(other).setActive(name == other);
    }
    // Frames until the pistol first fires (at most `limit` seconds), in seconds; -1 if never.
    float secondsToFirstShot(float limit) {
        for (int frame = 1; frame <= static_cast<int>(limit * kFps); ++frame) {
            frames();
            if (pistol->shotsFired > 0) return static_cast<float>(frame) * kFrame;
        }
        return -1.0f;
    }
    rf::Vec3 playerAt() { return playerBody->object().position(); }

    AutoPlayBot* bot = nullptr;
    rf::Weapon* pistol = nullptr;
};

struct ReactionCase {
    const char* name;
    float reaction;
};

class Reaction : public BotYard, public ::testing::WithParamInterface<ReactionCase> {};

// The guard stands 14 m ahead in the open: the first shot comes after the reaction time, the
// turn and a tap of the trigger, and not a frame before the reaction time is up.
TEST_P(Reaction, AVisibleTerroristIsShotAtOnlyAfterTheReactionTime) {
    only("Guard");
    bot->reactionMin = bot->reactionMax = GetParam().reaction;
    const float shot = secondsToFirstShot(2.0f);
    ASSERT_GT(shot, 0.0f) << "it never fired";
    EXPECT_GE(shot, GetParam().reaction);
    EXPECT_LE(shot, GetParam().reaction + 0.3f);
    EXPECT_EQ(world().get(bot->target), &named("Guard"));
    EXPECT_FALSE(bot->moving) << "it stands to shoot";
}

INSTANTIATE_TEST_SUITE_P(AutoPlayBot, Reaction,
                         ::testing::Values(ReactionCase{"Quick", 0.3f}, ReactionCase{"Slow", 0.6f}),
                         CaseName());

TEST_F(BotYard, ItKeepsFiringUntilItsTargetDiesThenStops) {
    only("Guard");
    TerroristAI& guard = terrorist("Guard");
    for (int i = 0; i < 10 * kFps && !guard.isDead; ++i) frames();
    ASSERT_TRUE(guard.isDead) << "shots fired: " << pistol->shotsFired;
    frames();
    EXPECT_EQ(bot->kills, 1);
    const int32_t shots = pistol->shotsFired;
    seconds(1.0);
    EXPECT_EQ(pistol->shotsFired, shots) << "it fired at a dead terrorist";
    EXPECT_EQ(bot->shotsFired, shots) << "the bot counts the shots it made";
}

TEST_F(BotYard, AWallBetweenThemHoldsItsFireThatTheOpenDoesNot) {
    only("Guard");
    named("Wall").setActive(true);
    seconds(1.0);
    EXPECT_EQ(pistol->shotsFired, 0) << "it fired through the wall";
    EXPECT_EQ(world().get(bot->target), nullptr);

    named("Wall").setActive(false);
    EXPECT_GT(secondsToFirstShot(1.5f), 0.0f) << "the same guard, the wall gone, is shot at";
}

TEST_F(BotYard, ItWalksTowardATerroristItCannotSee) {
    only("Hidden");
    const rf::Vec3 hidden = named("Hidden").position();
    const float before = flatDistance(playerAt(), hidden);
    seconds(3.0);
    EXPECT_TRUE(bot->moving);
    EXPECT_LT(flatDistance(playerAt(), hidden), before - 5.0f);
    EXPECT_EQ(pistol->shotsFired, 0) << "nothing was in sight to shoot at";
}

// No way leads onto the hut's roof, and from where the player starts, beside the hut, its edges
// hide the lookout: the bot goes to where it has a line up to him and shoots, rather than
// walking in under the roof.
TEST_F(BotYard, ATerroristOnARoofIsShotAtFromWhereHeCanBeSeen) {
    only("Lookout");
    const rf::Vec3 lookout = named("Lookout").position();
    EXPECT_GT(secondsToFirstShot(20.0f), 0.0f)
        << "it never got him in sight; it stands " << flatDistance(playerAt(), lookout) << " m off";
    EXPECT_GT(flatDistance(playerAt(), lookout), 12.0f);
}

TEST_F(BotYard, SwitchedOffItLeavesThePlayerAlone) {
    AutoPlayBot::engaged = false;
    only("Guard");
    const rf::Vec3 start = playerAt();
    const rf::Quat facing = playerBody->object().rotation();
    seconds(2.0);
    const auto* input = playerBody->object().get<game::InputControl>();
    const auto* look = world().findFirst<rf::SmoothMouseLook>();
    EXPECT_EQ(pistol->shotsFired, 0);
    EXPECT_FALSE(input->canFire);
    EXPECT_FALSE(input->forwardHold);
    EXPECT_FALSE(look->OnUI) << "the look still reads the player's own hand";
    EXPECT_LT(flatDistance(playerAt(), start), 0.01f);
    EXPECT_NEAR(std::fabs(rf::dot(playerBody->object().rotation(), facing)), 1.0f, 1e-4f);
    EXPECT_EQ(bot->playTime, 0.0f);
}

}  // namespace
