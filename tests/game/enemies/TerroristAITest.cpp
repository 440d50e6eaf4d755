// The terrorist's state machine: firing spells and their shot timing, blocked rays, the walker's
// circuit, the alert, the level's decision, and how it copes with scene mistakes.
#include "game/enemies/TerroristAI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "EnemiesFixture.h"
#include "game/enemies/TerroristShots.h"
#include "game/progress/GameManager.h"
#include "platform/navigation/NavigationWorld.h"

namespace {

using namespace enemies_test;
using game::GameState;
using game::TerroristAI;
using Start = TerroristAI::StartBehave;
using Alert = TerroristAI::AlertBehave;

constexpr float kShot = 3.5f;
// 0.3 s of 1/30 s frames, gathered in floats: the ninth frame reaches it.
constexpr int kFramesPerShot = 9;

float flatDistance(rf::Vec3 a, rf::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A corridor so narrow and short that every spot near the player is less than 7 units down the
// path from the terrorist: it never has to run, so each firing spell follows the last.
class FiringLine : public EnemiesWorld {
public:
    void SetUp() override {
        // From the shooter's place at x = 4 the farthest corners, at x = -2 and z = 1.5 or -1.5,
        // are about 6.2 units away, inside the 7 that would start a run. A larger floor could put
        // a spot beyond that and upset the frame counts in the tests.
        floor(-2.0f, -1.5f, 6.5f, 1.5f);
        player({0, 0, 0});
    }
    // Alerted on its first frame, 4 units from the player and facing them.
    TerroristAI& shooter() {
        TerroristSetup s;
        s.position = {4, 0, 0};
        s.yaw = -90.0f;
        s.alert = Alert::FOLLOWER;
        s.canAlertOther = true;
        return terrorist("Shooter", s);
    }
    // Frames until the player next loses health (at most `limit`), or -1.
    int framesToNextShot(int limit = 60) {
        // Read once, so a shot is a drop below the health at the time of the call. The return
        // comes right after the frame of the shot, so a second call measures a whole interval.
        const float before = playerHealth();
        for (int i = 1; i <= limit; ++i) {
            frames();
            if (playerHealth() < before) return i;
        }
        return -1;
    }
};

TEST_F(FiringLine, AFollowerFiresOnTheFrameItsGatheredTimeReachesTheRateAndFlashesForOneFrame) {
    TerroristAI& t = shooter();
    frames();  // first frame: alert, firing spot, and the spell starts
    ASSERT_TRUE(t.isAlerted);
    ASSERT_TRUE(t.CanFire);
    EXPECT_EQ(alertDialogues(t.object()), 1u);

    // Four shots take 36 frames, or 1.2 s, well inside one spell of three seconds, so no change of
    // spot disturbs the count.
    for (int shot = 1; shot <= 4; ++shot) {
        SCOPED_TRACE(shot);
        const float before = playerHealth();
        for (int i = 1; i < kFramesPerShot; ++i) {
            frames();
            EXPECT_FLOAT_EQ(playerHealth(), before) << "frame " << i << " of the interval";
            // At the start of a later interval this is the frame right after a shot, which is how
            // the flash is held to a single frame.
            EXPECT_FALSE(muzzleOf(t).activeSelf());
        }
        frames();
        EXPECT_FLOAT_EQ(playerHealth(), before - kShot);
        EXPECT_TRUE(muzzleOf(t).activeSelf());
        // The counter goes back to zero and keeps no remainder, so the intervals stay equal at
        // nine frames each.
        EXPECT_FLOAT_EQ(t._fireRateCounter, 0.0f);
    }
    EXPECT_EQ(plays("gunshot_rifle", &t.object()), 4u);
}

TEST_F(FiringLine, AFiringSpellLastsThreeSecondsThenTakesANewSpotNearThePlayer) {
    TerroristAI& t = shooter();
    frames();
    const rf::Vec3 firstSpot = t.tempPose;
    int shots = 0;
    bool spotChanged = false;
    for (int i = 0; i < 3 * kFps + 2 && !spotChanged; ++i) {
        const float before = playerHealth();
        frames();
        shots += playerHealth() < before ? 1 : 0;
        spotChanged = t.tempPose != firstSpot;
    }
    ASSERT_TRUE(spotChanged);
    EXPECT_EQ(shots, 10) << "3 s at one shot every 0.3 s";
    EXPECT_LE(flatDistance(t.tempPose, {0, 0, 0}), 5.0f + 0.05f);
    EXPECT_EQ(agentOf(t).destination(), t.tempPose);
    EXPECT_LT(t.shootTimer, kFrame * 0.5f) << "the timer starts over";

    // The new spot is close along the path too: the next spell begins without a run.
    frames();
    EXPECT_TRUE(t.CanFire);
    EXPECT_FLOAT_EQ(agentOf(t).speed, 0.0f);
    // One frame of the interval went by in the call to frames() above, so eight of the nine are
    // left: the new spell does not restart the fire counter.
    EXPECT_EQ(framesToNextShot(), kFramesPerShot - 1) << "the shots keep their rhythm";
}

TEST_F(FiringLine, ABlockedRayCountsNoShotAndTheCounterResumesWhereItStood) {
    TerroristAI& t = shooter();
    frames();
    ASSERT_EQ(framesToNextShot(), kFramesPerShot);
    const int gathered = 4;
    frames(gathered);
    const float counter = t._fireRateCounter;
    ASSERT_GT(counter, 0.0f);

    rf::Object& between = wall({2, 0, 0}, {0.3f, 3, 4});
    const float health = playerHealth();
    // More than four intervals long, so a counter that ran on behind the wall would show. With the
    // 14 frames before it this makes 54 of the spell's 90, so the spell does not end meanwhile and
    // CanFire can be expected to hold.
    frames(40);
    EXPECT_FLOAT_EQ(playerHealth(), health);
    EXPECT_FLOAT_EQ(t._fireRateCounter, counter);
    EXPECT_TRUE(t.CanFire) << "it keeps its firing pose";
    EXPECT_FALSE(muzzleOf(t).activeSelf());
    EXPECT_EQ(t.OnHit.object, between.ref());

    between.setActive(false);
    // Four of the nine frames were gathered before the wall came, so the shot falls on the fifth
    // frame after it goes.
    EXPECT_EQ(framesToNextShot(), kFramesPerShot - gathered);
}

// The muzzle is about a metre in front of the terrorist's body. Standing at a wall, it sits in
// the wall or beyond it, and a ray cast from there does not see the wall: the shot is looked
// along from the body first.
struct CoverCase {
    const char* name;
    float faceAhead;  // metres from the terrorist's axis to the near face, toward the player
    float thickness;  // of the wall, toward the player
    bool hits;
    friend std::ostream& operator<<(std::ostream& os, const CoverCase& c) { return os << c.name; }
};

class Cover : public FiringLine, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(Cover, AWallBetweenTheBodyAndThePlayerStopsEveryShot) {
    const CoverCase& c = GetParam();
    TerroristAI& t = shooter();
    // The terrorist stands at x = 4 and faces the player at x = 0, its muzzle at x = 3.02.
    const float face = 4.0f - c.faceAhead;
    // The wall's centre lies half a thickness beyond its near face, toward the player. For 0.55
    // and 1.0 the wall runs from x = 3.45 to 2.45 with the muzzle, at 3.02, inside it; for 0.55
    // and 0.2 it ends at 3.25 and the muzzle is past it. The local variable hides the fixture's
    // wall(), hence this->.
    rf::Object& wall = this->wall({face - c.thickness / 2, 0, 0}, {c.thickness, 3, 3});
    frames();
    const float health = playerHealth();
    seconds(5.0);
    if (c.hits) {
        // Five seconds hold at most 16 intervals of nine frames, so asking for more than ten
        // shots' worth of health leaves room for a change of spot.
        EXPECT_LT(playerHealth(), health - 10 * kShot);
        EXPECT_TRUE(world().get(t.OnHit.object)->compareTag("Player"));
        return;
    }
    EXPECT_FLOAT_EQ(playerHealth(), health);
    EXPECT_EQ(t.OnHit.object, wall.ref());
    EXPECT_NEAR(t.OnHit.point.x, face, 0.01f) << "the shot stops at the face it meets";
    EXPECT_TRUE(t.CanFire) << "it keeps its firing pose";
}

INSTANTIATE_TEST_SUITE_P(Enemies, Cover,
                         ::testing::Values(CoverCase{"MuzzleInsideTheWall", 0.55f, 1.0f, false},
                                           CoverCase{"MuzzleBeyondAThinWall", 0.55f, 0.2f, false},
                                           CoverCase{"WallJustClearOfTheMuzzle", 1.2f, 0.3f, false},
                                           CoverCase{"WallBehindTheTerrorist", -0.6f, 0.3f, true}),
                         CaseName{});

// A terrorist pressed against the player has its muzzle inside the player's capsule: the ray
// from there would not see the player, the stretch from the body does.
TEST_F(EnemiesWorld, ATerroristAgainstThePlayerStillHitsThem) {
    floor(-3.0f, -1.5f, 3.0f, 1.5f);
    player({0, 0, 0});
    TerroristSetup s;
    // The muzzle is 0.98 ahead of the body, so from x = 0.75 it comes to -0.23, just past the
    // player's axis.
    s.position = {0.75f, 0, 0};
    s.yaw = -90.0f;
    s.canAlertOther = true;
    TerroristAI& t = terrorist("Close", s);
    frames();
    const float health = playerHealth();
    seconds(1.0);
    EXPECT_LT(playerHealth(), health);
    EXPECT_TRUE(world().get(t.OnHit.object)->compareTag("Player"));
}

// The shots of every terrorist firing in a frame are traced together, and each one still gets
// what tracing its own ray at its turn would give: not what the world was before a change, nor
// the hit of a ray it no longer fires.
TEST_F(EnemiesWorld, TheFramesShotsTracedTogetherFollowAChangeAndAMove) {
    floor(-2.0f, -2.0f, 6.5f, 2.0f);
    player({0, 0, 0});
    auto gunner = [&](const char* name, float z) -> TerroristAI& {
        TerroristSetup s;
        s.position = {4, 0, z};
        s.yaw = -90.0f;
        s.canAlertOther = true;
        return terrorist(name, s);
    };
    TerroristAI& open = gunner("Open", 1.2f);
    TerroristAI& covered = gunner("Covered", -1.2f);
    // The wall covers z from -1.8 to -0.2. The covered shooter's line starts near z = -1.2 and is
    // still at about -1 where it meets the wall; the open one comes from z = 1.2 and stays on the
    // positive side until it reaches the player.
    rf::Object& cover = wall({2.5f, 0, -1.0f}, {0.3f, 3, 1.6f});
    frames();
    ASSERT_TRUE(open.CanFire && covered.CanFire);

    auto& shots = world().service<game::TerroristShots>();
    auto struck = [&](const std::optional<rf::RaycastHit>& hit) {
        const rf::Object* o = hit ? world().get(hit->object) : nullptr;
        return o ? o->name() : std::string();
    };
    EXPECT_EQ(struck(shots.trace(open, *open.shotRay())), "FPS Player");
    EXPECT_EQ(struck(shots.trace(covered, *covered.shotRay())), "Wall");
    // No frame runs before the next trace, so a result kept from the frame before would still name
    // the wall.
    cover.setActive(false);
    EXPECT_EQ(struck(shots.trace(covered, *covered.shotRay())), "FPS Player");

    cover.setActive(true);
    // A frame runs with the wall back, so the shooter's own ray is blocked again and "FPS Player"
    // below can come only from tracing the changed ray.
    frames();
    rf::ShotRay aside = *covered.shotRay();
    aside.origin.z += 2.0f;
    aside.body.z += 2.0f;
    // Origin and body both move from about z = -1.2 to 0.8, clear of the wall's edge at -0.2. The
    // direction has to be taken anew from the moved origin, or the ray would run parallel to the
    // old one and no longer point at the player.
    aside.direction = rf::Vec3{0, 0.5f, 0} - aside.origin;  // still at the player's chest
    EXPECT_EQ(struck(shots.trace(covered, aside)), "FPS Player") << "a ray of its own is traced";
}

TEST_F(FiringLine, ASpotSevenOrMoreAlongThePathSendsItRunningWithoutFiring) {
    // A longer floor this time, with a spot far down it.
    world().clear();
    // SetUp() has already built the short corridor, so the world and the shared state are both
    // cleared before a second scene is laid out.
    resetShared();
    floor(-2.0f, -1.5f, 20.0f, 1.5f);
    player({0, 0, 0});
    TerroristAI& t = shooter();
    frames();
    const rf::Vec3 far{15, 0, 0};
    agentOf(t).setDestination(far);
    // Copied back from the agent and not from `far`, so that spot and destination are the same
    // value even if the agent settles on a slightly different point; the check below compares them
    // for equality.
    t.tempPose = agentOf(t).destination();
    ASSERT_GE(agentOf(t).remainingDistance(), 7.0f);

    const float health = playerHealth();
    frames();
    EXPECT_FALSE(t.CanFire);
    EXPECT_FLOAT_EQ(agentOf(t).speed, t.runSpeed);
    EXPECT_EQ(agentOf(t).destination(), t.tempPose) << "it keeps the spot it has";
    seconds(1.0);
    EXPECT_FLOAT_EQ(playerHealth(), health);
    EXPECT_GT(t.StateID, 1.5f);
    EXPECT_GT(t.object().position().x, 4.5f);
}

TEST_F(FiringLine, ADecidedLevelStopsTheFiringAtOnceAndTheFightGoesOnIfItIsUndecided) {
    for (GameState decided : {GameState::Completed, GameState::Failed}) {
        SCOPED_TRACE(static_cast<int>(decided));
        // The fixture's own SetUp() ran before the loop. Each pass clears that scene and builds it
        // again, so the second decision is not tested on a terrorist or manager left over from the
        // first.
        world().clear();
        resetShared();
        SetUp();
        game::GameManager& m = manager(5);
        TerroristAI& t = shooter();
        frames();
        ASSERT_GT(framesToNextShot(), 0);
        frames(3);

        m.gameState = decided;
        frames();
        EXPECT_FALSE(t.CanFire);
        EXPECT_TRUE(t.isAlerted);
        EXPECT_FLOAT_EQ(t.StateID, 0.0f) << "the pose drops to idle at once";
        EXPECT_LT(flatDistance(agentOf(t).destination(), t.object().position()), 0.1f);
        const float health = playerHealth();
        seconds(2.0);
        EXPECT_FLOAT_EQ(playerHealth(), health);
        EXPECT_FALSE(t.CanFire);

        m.gameState = GameState::Gameplay;
        EXPECT_GT(framesToNextShot(), 0) << "undecided again, it fights on";
    }
}

TEST_F(FiringLine, ATerroristThatDiesMidSpellFiresNoMore) {
    TerroristAI& t = shooter();
    frames();
    ASSERT_GT(framesToNextShot(), 0);
    frames(3);
    ASSERT_TRUE(t.CanFire);
    t.ApplyDamage(500.0f, {}, "Body");
    // Five whole intervals pass without a shot, though three frames were already gathered.
    EXPECT_EQ(framesToNextShot(45), -1);
}

TEST_F(FiringLine, AFrozenTerroristHoldsItsFireAndItsPoseUntilReleased) {
    TerroristAI& t = shooter();
    frames();
    ASSERT_GT(framesToNextShot(), 0);
    t.setFreez(true);
    rf::Animator& animator = *world().get(t.animator);
    const float sent = animator.getFloat("State_ID");
    const float pose = t.StateID;
    EXPECT_EQ(framesToNextShot(30), -1);
    EXPECT_FLOAT_EQ(t.StateID, pose);
    EXPECT_FLOAT_EQ(animator.getFloat("State_ID"), sent);
    t.setFreez(false);
    EXPECT_GT(framesToNextShot(), 0);
}

// The last tenth of a hit reaction stops a running terrorist; it runs on once the reaction ends.
TEST_F(EnemiesWorld, TheEndOfAHitReactionHoldsARunningTerroristStill) {
    floor(-15, -15, 15, 15);
    player({0, 0, 12});
    TerroristSetup s;
    // 24 units from the player, so a firing spot within 5 units of them is at least 19 away, far
    // beyond the 7 at which running begins.
    s.position = {0, 0, -12};
    s.canAlertOther = true;
    TerroristAI& t = terrorist("Runner", s);
    seconds(1.0);
    rf::NavMeshAgent& agent = agentOf(t);
    ASSERT_FLOAT_EQ(agent.speed, t.runSpeed);

    t.ApplyDamage(10.0f, {}, "Body");
    bool held = false;
    // The hold covers just a short stretch at the end of the reaction, so the speed is looked at
    // after every frame, for at most one second.
    for (int i = 0; i < kFps && !held; ++i) {
        frames();
        held = agent.speed == 0.0f;
    }
    EXPECT_TRUE(held);
    seconds(0.5);
    EXPECT_FLOAT_EQ(agent.speed, t.runSpeed);
}

// --- the walker's circuit ------------------------------------------------------------------------

TEST_F(EnemiesWorld, AWalkerStaysFiveSecondsNearEachWaypointAndGoesRoundInChildOrder) {
    floor(-15, -15, 15, 15);
    const std::vector<rf::Vec3> points = {{-10, 0, -10}, {10, 0, -10}, {0, 0, 10}};
    TerroristSetup s;
    s.position = points[0];
    s.start = Start::WALKER;
    s.waypoints = points;
    TerroristAI& t = terrorist("Walker", s);
    rf::NavMeshAgent& agent = agentOf(t);

    struct Advance {
        int32_t index;
        double at;
        double cameNear;  // when it last came within 7 units before this advance
    };
    std::vector<Advance> advances;
    int32_t index = 0;
    double near = 0.0;  // it starts without a path: "there" at once
    bool walking = false;
    double walkedAt = 0.0;
    for (int f = 0; f < 60 * kFps && advances.size() < 4; ++f) {
        frames();
        const double now = world().time().time();
        // Looked at before the walking checks: on the frame of an advance `near` must still be the
        // arrival at the waypoint being left.
        if (t.indexOfPosition != index) {
            index = t.indexOfPosition;
            advances.push_back({index, now, near});
            EXPECT_LT(flatDistance(agent.destination(), points[static_cast<size_t>(index)]), 0.1f);
        }
        // The legs are 20 and about 22.4 units long, so each one starts well beyond 7 and drops
        // below it on arrival.
        if (agent.remainingDistance() >= 7.0f && !walking) {
            walking = true;
            walkedAt = now;
        }
        if (walking && agent.remainingDistance() < 7.0f) {
            walking = false;
            near = now;
            EXPECT_GT(now - walkedAt, 2.0) << "it walked there";
        }
        if (walking && now - walkedAt > 1.0) {
            EXPECT_FLOAT_EQ(agent.speed, t.walkSpeed);
            EXPECT_GT(t.StateID, 0.5f);
        }
    }
    ASSERT_EQ(advances.size(), 4u);
    const int32_t order[] = {1, 2, 0, 1};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(advances[i].index, order[i]) << "the first advance heads for the second child";
        EXPECT_NEAR(advances[i].at - advances[i].cameNear, t.StayTime, 3.0 * kFrame);
    }
    EXPECT_FALSE(t.isAlerted);
}

// --- the alert -----------------------------------------------------------------------------------

TEST_F(EnemiesWorld, ATerroristThatCanAlertOthersRaisesItsOwnAlertOnItsFirstFrame) {
    floor(-10, -10, 10, 10);
    player({0, 0, -6});
    // The loud one is still in the world, alerted, when the quiet one is made six units away with
    // its back to the player; the quiet one has to stay unaware all the same.
    for (bool canAlert : {true, false}) {
        SCOPED_TRACE(canAlert);
        TerroristSetup s;
        s.position = {canAlert ? 3.0f : -3.0f, 0, 0};
        s.canAlertOther = canAlert;
        TerroristAI& t = terrorist(canAlert ? "Loud" : "Quiet", s);
        frames();
        EXPECT_EQ(t.isAlerted, canAlert);
        EXPECT_EQ(alertDialogues(t.object()), canAlert ? 1u : 0u);
        EXPECT_EQ(!t.PlayerTarget.empty(), canAlert);
    }
}

TEST_F(EnemiesWorld, AnAlertWithoutAPlayerKeepsLookingUntilOneTurnsUp) {
    floor(-10, -10, 10, 10);
    TerroristSetup s;
    s.canAlertOther = true;
    TerroristAI& t = terrorist("Waiting", s);
    frames(10);
    EXPECT_TRUE(t.isAlerted);
    EXPECT_TRUE(t.PlayerTarget.empty());

    // The player arrives after the alert of the first frame, so the target can be found only if a
    // later frame looks again.
    rf::PlayerBody& body = player({0, 0, 4});
    frames();
    EXPECT_EQ(t.PlayerTarget, body.object().ref());
    EXPECT_LE(flatDistance(t.tempPose, {0, 0, 4}), 5.05f) << "and picks a firing spot near them";
    EXPECT_EQ(alertDialogues(t.object()), 1u) << "the alert itself is not raised again";
}

// --- scene mistakes ------------------------------------------------------------------------------

struct EmptyCircuitCase {
    const char* name;
    Start start;
    Alert alert;
    bool alerted;
    size_t told;  // lines about the missing waypoints
};

class EmptyCircuit : public EnemiesWorld, public ::testing::WithParamInterface<EmptyCircuitCase> {};

TEST_P(EmptyCircuit, AnEmptyWaypointListKeepsTheTerroristWhereItStandsAndIsToldOnce) {
    const EmptyCircuitCase& c = GetParam();
    floor(-10, -10, 10, 10);
    player({0, 0, -3});
    TerroristSetup s;
    s.position = {2, 0, 2};
    s.start = c.start;
    s.alert = c.alert;
    s.canAlertOther = c.alerted;
    TerroristAI& t = terrorist("Lost", s);
    frames();
    const rf::Vec3 start = t.object().position();
    seconds(12.0);  // past two stays, or four firing spells
    EXPECT_EQ(logLines("no waypoints (wayPoints is unset or has no children)"), c.told);
    EXPECT_EQ(t.indexOfPosition, 0);
    // An alerted follower is left out: it takes spots around the player and may move, with or
    // without waypoints.
    if (c.alert == Alert::WAYPOINTS || !c.alerted) {
        EXPECT_LT(flatDistance(t.object().position(), start), 0.05f);
    }
    if (c.alerted) {
        EXPECT_LT(playerHealth(), 100.0f) << "it fights from where it is";
    }
}

// The message depends on who needs the list: a walker on its rounds and a terrorist whose alert
// sends it to waypoints each tell once, an idle follower not at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyCircuit,
    ::testing::Values(EmptyCircuitCase{"Walker", Start::WALKER, Alert::FOLLOWER, false, 1},
                      EmptyCircuitCase{"WaypointsRunner", Start::IDLE, Alert::WAYPOINTS, true, 1},
                      EmptyCircuitCase{"IdleFollowerNeedsNone", Start::IDLE, Alert::FOLLOWER, true,
                                       0}),
    CaseName());

TEST_F(EnemiesWorld, AFailedSampleNearThePlayerKeepsTheCurrentDestination) {
    floor(-10, -10, 10, 10);
    rf::PlayerBody& body = player({0, 0, 0});
    TerroristSetup s;
    s.position = {-6, 0, -6};
    TerroristAI& t = terrorist("Seeker", s);
    frames();
    t.PlayerTarget = body.object().ref();
    // This point is about 8.5 units from the player, so a fallback to the destination cannot pass
    // for a point found within 5.
    ASSERT_TRUE(agentOf(t).setDestination({-6, 0, 6}));
    const rf::Vec3 destination = agentOf(t).destination();

    // The points are random, so twenty are drawn, and each must lie both near the player and on
    // the mesh.
    for (int i = 0; i < 20; ++i) {
        const rf::Vec3 p = t.getRandomPoint(5.0f);
        EXPECT_LE(flatDistance(p, {0, 0, 0}), 5.05f);
        EXPECT_TRUE(world().service<rf::NavigationWorld>().samplePosition(p, 0.1f).found);
    }

    // The floor ends at x = 10, 30 units short of the player, so a circle of 5 around them holds
    // none of it.
    body.object().setPosition({40, 0, 0});  // far off the mesh
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.getRandomPoint(5.0f), destination);
    t.PlayerTarget = {};
    EXPECT_EQ(t.getRandomPoint(5.0f), destination) << "no player at all";
}

TEST_F(EnemiesWorld, AnAlertNearAnUnreachablePlayerLeavesTheTerroristWhereItIs) {
    floor(-10, -10, 10, 10);
    player({40, 0, 0});
    TerroristSetup s;
    s.position = {3, 0, 3};
    s.canAlertOther = true;
    TerroristAI& t = terrorist("Stranded", s);
    frames();
    EXPECT_TRUE(t.isAlerted);
    // The sample near the player fails, and the fallback is the agent's destination, which here is
    // where it stands.
    EXPECT_LT(flatDistance(t.tempPose, {3, 0, 3}), 0.1f);
    seconds(2.0);
    EXPECT_LT(flatDistance(t.object().position(), {3, 0, 3}), 0.1f);
}

struct MistakeCase {
    const char* name;
    // Handed over as the terrorist's setUp, so the field is already missing on the first frame,
    // when the message is due.
    std::function<void(TerroristAI&)> breakIt;
    const char* told;
};

class SceneMistake : public EnemiesWorld, public ::testing::WithParamInterface<MistakeCase> {};

TEST_P(SceneMistake, IsToldOnceOnTheFirstFrameAndTheRestCarriesOn) {
    const MistakeCase& c = GetParam();
    floor(-10, -10, 10, 10);
    player({0, 0, 0});
    TerroristSetup s;
    s.position = {0, 0, 3};
    s.yaw = 180.0f;
    s.canAlertOther = true;
    s.setUp = c.breakIt;
    TerroristAI& t = terrorist("Broken", s);
    frames();
    EXPECT_EQ(logLines(c.told), 1u);
    seconds(4.0);
    // The count is the same after four more seconds, longer than a whole firing spell, so the
    // missing part is not reported again.
    EXPECT_EQ(logLines(c.told), 1u);
    EXPECT_TRUE(t.isAlerted);
    // More than the full health of 100, so it must be lethal even where the animator, agent or
    // model is missing.
    t.ApplyDamage(150.0f, {}, "Body");
    frames();
    EXPECT_TRUE(t.isDead);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneMistake,
    ::testing::Values(
        MistakeCase{"NoAlertDialogues", [](TerroristAI& broken) { broken.AlertDialogues.clear(); },
                    "AlertDialogues is empty"},
        MistakeCase{"NoMuzzle", [](TerroristAI& broken) { broken.muzzle = {}; },
                    "muzzle is not set"},
        MistakeCase{"NoAgent", [](TerroristAI& broken) { broken.agent = {}; }, "agent is not set"},
        MistakeCase{"NoAnimator", [](TerroristAI& broken) { broken.animator = {}; },
                    "animator is not set"},
        MistakeCase{"NoModel", [](TerroristAI& broken) { broken.model = {}; }, "model is not set"}),
    CaseName());

}  // namespace
