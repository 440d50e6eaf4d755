// A terrorist's death: the kill counted once with the game manager, the class-wide reward flag
// the gameplay controller pays, the reward popup, the off-screen marker and the body's removal.
#include <gtest/gtest.h>

#include <string>

#include "EnemiesFixture.h"
#include "game/enemies/TerroristAI.h"
#include "game/progress/PersistedKeys.h"

namespace {

using namespace enemies_test;
using game::TerroristAI;

// Each test here kills terrorists in a small world and follows the results through the game
// manager, the gameplay controller and the HUD. A death lowers the manager's totalTarget and
// raises the static TerroristAI::giveReward at once, while the controller pays and clears that
// flag on a later frame. Tests therefore check the count straight after the damage and the money
// after frames(). SetUp must run first, because it fills the pointers and starts the count at
// three.
class Death : public EnemiesWorld {
public:
    void SetUp() override {
        floor(-15, -15, 15, 15);
        player({0, 0, -10});
        display = &indicators();
        c = &controller();
        m = &manager(0);
        frames();  // the controller hands the manager its level on its first frame
        m->totalTarget = 3;
    }
    TerroristAI& standing(const std::string& name, rf::Vec3 at) {
        TerroristSetup s;
        s.position = at;
        return terrorist(name, s);
    }
    std::string killMoney() { return world().findByPath("KillMoney")->get<rf::Text>()->text; }

    rf::OffscreenIndicators* display = nullptr;
    game::GameplayController* c = nullptr;
    game::GameManager* m = nullptr;
};

TEST_F(Death, AKillIsCountedOnceAndRaisesTheRewardFlag) {
    TerroristAI& t = standing("Guard", {3, 0, 3});
    frames();
    ASSERT_TRUE(display->isRegistered(t.object().ref())) << "marked from its first frame";

    // Ten points are enough through the head's receiver, whereas the other tests deal 100 to the
    // body.
    rf::HitReceiver& head = *zoneOf(t, "Head").get<game::Damage>();
    head.receiveHit(10.0f, {});
    EXPECT_TRUE(t.isDead);
    EXPECT_TRUE(TerroristAI::giveReward);
    EXPECT_EQ(m->totalTarget, 2);
    EXPECT_EQ(t.deadCount, 1);
    EXPECT_EQ(game::keys::read(prefs(), game::keys::DeadEnimies), 1);
    EXPECT_FALSE(display->isRegistered(t.object().ref()));

    // Hits on a dead terrorist arrive both directly and through a zone's receiver, and neither may
    // lower the target or raise deadCount again.
    t.ApplyDamage(50.0f, {}, "Body");
    zoneOf(t, "Body").get<game::Damage>()->receiveHit(50.0f, {});
    EXPECT_EQ(m->totalTarget, 2);
    EXPECT_EQ(t.deadCount, 1);

    frames();
    EXPECT_FALSE(TerroristAI::giveReward) << "the controller took it";
    EXPECT_EQ(killMoney(), "100");
}

// Both deaths land before the controller runs again, so totalTarget goes from 3 to 1, but one
// boolean flag can't hold two rewards and the text reads 100, not 200.
TEST_F(Death, TwoDeathsInOneFrameCountTwiceButPayTheRewardOnce) {
    TerroristAI& first = standing("First", {3, 0, 3});
    TerroristAI& second = standing("Second", {-3, 0, 3});
    frames();
    first.ApplyDamage(100.0f, {}, "Body");
    second.ApplyDamage(100.0f, {}, "Body");
    EXPECT_EQ(m->totalTarget, 1);
    frames();
    EXPECT_EQ(killMoney(), "100");
}

TEST_F(Death, TheRewardPopupShowsForASecondAndTheBodyGoesAfterTwo) {
    TerroristAI& t = standing("Guard", {3, 0, 3});
    frames();
    // The reference is taken while the terrorist lives, so it can still be asked about after the
    // removal, when t no longer refers to a live component.
    const rf::ObjectRef body = t.object().ref();
    t.ApplyDamage(100.0f, {}, "Body");
    EXPECT_TRUE(active(c->enimiDeadReward));
    // The waits add up from the death: popup up at 0.9 s and down at 1.1 s, body present at 1.9 s
    // and gone at 2.1 s.
    seconds(0.9);
    EXPECT_TRUE(active(c->enimiDeadReward));
    seconds(0.2);
    EXPECT_FALSE(active(c->enimiDeadReward));
    seconds(0.8);
    EXPECT_TRUE(alive(body));
    seconds(0.2);
    EXPECT_FALSE(alive(body));
}

TEST_F(Death, ATerroristKilledOnTheRunFallsWhereItIsHit) {
    struct Case {
        const char* name;
        int32_t targetsLeft;  // 1: the kill decides the level
    };
    for (const Case& run : {Case{"targets left", 3}, Case{"the last kill", 1}}) {
        SCOPED_TRACE(run.name);
        // Both runs share one world, so the kill that completes the level comes last.
        m->totalTarget = run.targetsLeft;
        TerroristSetup s;
        s.position = {10, 0, 10};
        s.canAlertOther = true;  // alerted at once: it runs at the player, 20 m off
        TerroristAI& t = terrorist(std::string("Runner ") + run.name, s);
        seconds(1.0);
        ASSERT_GT(rf::length(agentOf(t).velocity()), 2.0f) << "running";

        t.ApplyDamage(100.0f, {}, "Body");
        const rf::Vec3 fell = t.object().position();
        seconds(1.9);  // the body goes at 2 s
        ASSERT_TRUE(alive(t.object().ref()));
        // At over 2 m/s, a body that kept its speed would slide nearly 4 m in this time.
        EXPECT_LT(rf::length(t.object().position() - fell), 0.1f);
        // This passes the two-second removal, so the first body is gone before the next runner
        // appears.
        seconds(0.2);
    }
}

TEST_F(Death, TheLastKillCompletesTheLevelAndEveryTerroristStandsDown) {
    m->totalTarget = 1;
    TerroristAI& victim = standing("Victim", {3, 0, 3});
    TerroristSetup s;
    s.position = {-2, 0, -6};
    s.yaw = 180.0f;
    s.canAlertOther = true;
    TerroristAI& survivor = terrorist("Survivor", s);
    frames();
    ASSERT_TRUE(survivor.isAlerted);
    victim.ApplyDamage(100.0f, {}, "Body");
    EXPECT_EQ(m->gameState, game::GameState::Completed);
    frames();
    // Health is read a frame after completion, so the comparison covers only the three seconds
    // that follow.
    const float health = playerHealth();
    seconds(3.0);
    EXPECT_FALSE(survivor.CanFire);
    EXPECT_FLOAT_EQ(playerHealth(), health);
}

}  // namespace
