/*
 * Walks NavMeshAgent components over a freshly baked mesh and checks their paths, motion and
 * limits. Most cases stage a level, commit it so that the mesh bakes and the agents join the
 * crowd, give a destination and then run frames of a sixtieth of a second. Expected distances come
 * from the fixed layout of Level::standard(): a floor from -10 to 10, a wall across the middle, a
 * platform and a block. Random positions come from seeded generators, so a failing run can be
 * repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "NavFixture.h"
#include "platform/core/Random.h"

namespace {

using navtest::flatDistance;
using navtest::Level;
using navtest::NavTest;
using rf::Vec3;

// The standard level with one agent, committed.
class NavAgentTest : public NavTest {
protected:
    // Stages the standard level with a mesh and one agent. `tune` runs before the commit, so the
    // values it sets are there when the agent first joins the crowd. Call it once per test, as it
    // adds a whole level each time.
    rf::NavMeshAgent& start(Vec3 position,
                            const std::function<void(rf::NavMeshAgent&)>& tune = {}) {
        level_.standard();
        level_.navMesh();
        rf::NavMeshAgent& a = level_.agent("Walker", position);
        if (tune) tune(a);
        level_.commit();
        return a;
    }
    // Frames until `done` holds (then true) or `limit` frames have run.
    bool runUntil(const std::function<bool()>& done, int limit = 1200) {
        // The condition is tested before each frame, so one that already holds costs no frames,
        // and once more after the last. The default limit of 1200 frames is 20 seconds of game
        // time.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            level_.frames(1);
        }
        return done();
    }
    static float speedOf(const rf::NavMeshAgent& a) { return rf::length(a.velocity()); }

    // Built before NavTest::SetUp switches the cache off. That is early enough, because the mesh
    // bakes only when a test commits the level.
    Level level_;
};

class NavAgentArrivalTest : public NavAgentTest, public ::testing::WithParamInterface<float> {};

// Start and goal lie 5 m either side of the wall, which covers z from -5 to 5, so the straight 10
// m line is blocked and the agent has to round one end. The parameter is the stopping distance in
// metres.
TEST_P(NavAgentArrivalTest, WalksAroundTheWallAndArrivesWithinStoppingDistance) {
    const float stop = GetParam();
    rf::NavMeshAgent& a =
        start({-5, 0, 0}, [&](rf::NavMeshAgent& x) { x.stoppingDistance = stop; });
    const Vec3 goal{5, 0, 0};
    ASSERT_TRUE(a.setDestination(goal));
    // The path is complete as soon as setDestination() returns; no frame has run yet.
    EXPECT_TRUE(a.hasPath());
    EXPECT_FALSE(a.pathPending());
    EXPECT_NEAR(a.remainingDistance(), level_.nav().pathLength({-5, 0, 0}, goal), 0.05f);

    bool stayedOnFloor = true;
    const bool arrived = runUntil([&] {
        const Vec3 p = a.object().position();
        const bool throughWall = std::fabs(p.x) < 0.5f && std::fabs(p.z) < 5.0f;
        // One bad frame keeps this false for the rest of the walk, so a brief cut through the wall
        // or off the mesh is caught although the agent ends in the right place.
        stayedOnFloor = stayedOnFloor && !throughWall && level_.nav().samplePosition(p, 0.1f).found;
        // Both halves are needed: an agent near the goal may still be moving, and one standing
        // still may be far from it.
        return a.remainingDistance() <= stop + 0.05f && speedOf(a) < 0.02f;
    });
    ASSERT_TRUE(arrived) << "remaining " << a.remainingDistance();
    EXPECT_TRUE(stayedOnFloor);
    EXPECT_TRUE(a.hasPath());
    EXPECT_LE(flatDistance(a.object().position(), goal), stop + 0.1f);
    if (stop > 0.0f) {
        EXPECT_GT(a.remainingDistance(), 0.3f);  // it did stop short
    }
}

INSTANTIATE_TEST_SUITE_P(StoppingDistances, NavAgentArrivalTest, ::testing::Values(0.0f, 1.5f));

TEST_F(NavAgentTest, TurnsTowardItsVelocityAtAngularSpeed) {
    rf::NavMeshAgent& a = start({-5, 0, -8});
    rf::Object& o = a.object();
    o.setRotation(rf::Quat::lookRotation({-1, 0, 0}));  // facing away from the goal
    level_.frames(1);
    ASSERT_TRUE(a.setDestination({5, 0, -8}));
    const rf::Quat before = o.rotation();
    // 15 frames are 0.25 s, and 0.25 x 120 gives at most 30 degrees; half a degree is allowed for
    // rounding. The lower bound shows that the turn has begun.
    level_.frames(15);  // a quarter of a second at 120 degrees a second
    EXPECT_LE(rf::angleBetween(before, o.rotation()), 30.0f + 0.5f);
    EXPECT_GT(rf::angleBetween(before, o.rotation()), 5.0f);
    // Two more seconds allow 240 degrees, more than the half turn needed. A dot product above 0.98
    // means within about 11 degrees of the goal's direction.
    level_.frames(120);
    EXPECT_GT(rf::dot(o.forward(), Vec3{1, 0, 0}), 0.98f);
}

TEST_F(NavAgentTest, DestinationFarFromTheMeshGivesNoPath) {
    rf::NavMeshAgent& a = start({-5, 0, -8});
    ASSERT_TRUE(a.setDestination({5, 0, -8}));
    level_.frames(30);
    // The agent must be moving when the bad destination arrives, or the braking checked below
    // would prove nothing.
    EXPECT_GT(speedOf(a), 1.0f);

    // The point is 30 m past the floor's edge on both axes. The failed call also drops the path
    // the agent was following, rather than letting it walk on.
    EXPECT_FALSE(a.setDestination({40, 0, 40}));
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    level_.frames(120);  // it brakes and stays
    EXPECT_LT(speedOf(a), 0.01f);
    const Vec3 stopped = a.object().position();
    level_.frames(30);
    EXPECT_EQ(a.object().position(), stopped);
    // Without a path, destination() answers with the agent's own position.
    EXPECT_EQ(a.destination(), stopped);
}

TEST_F(NavAgentTest, UnreachableDestinationGivesAPartialPathToTheNearestPoint) {
    rf::NavMeshAgent& a = start({-5, 0, -8});
    ASSERT_TRUE(a.setDestination({7, 1, 7}));  // the platform top
    EXPECT_TRUE(a.hasPath());
    EXPECT_TRUE(a.isPathPartial());
    EXPECT_GT(a.remainingDistance(), 10.0f);
    // destination() gives the end of the path found, not the point asked for: y is near 0, while
    // the request was the platform top at 1.
    EXPECT_NEAR(a.destination().y, 0.0f, 0.15f);  // on the floor, beside the platform
    ASSERT_TRUE(runUntil([&] { return a.remainingDistance() < 0.05f && speedOf(a) < 0.02f; }));
    const Vec3 p = a.object().position();
    EXPECT_NEAR(p.y, 0.0f, 0.15f);
    // The platform reaches 2 m from its centre at (7, 7) along each axis, so 3.5 m leaves room
    // only for floor close beside it.
    EXPECT_LT(flatDistance(p, {7, 0, 7}), 3.5f);
    EXPECT_TRUE(p.x < 4.6f || p.z < 4.6f);  // not under the platform
}

// A destination set during a frame has its whole path at once: the next frame reads the new
// remaining distance, not the old one.
TEST_F(NavAgentTest, NewDestinationShowsInTheNextFrame) {
    rf::NavMeshAgent& a = start({-5, 0, -8});
    ASSERT_TRUE(a.setDestination({5, 0, -8}));
    auto& hook = level_.world->addComponent<navtest::FrameHook>(level_.world->createObject("Hook"));
    const Vec3 second{-5, 0, 8};
    int frame = 0;
    // The -1 start values cannot pass the checks below, so the test fails if the hook did not
    // reach both frames.
    float expected = -1.0f;
    float seen = -1.0f;
    hook.each = [&] {
        ++frame;
        if (frame == 30) {
            ASSERT_TRUE(a.setDestination(second));
            // Measured from the position at the moment of the call, so it can be compared with
            // what the agent reports one frame later.
            expected = level_.nav().pathLength(a.object().position(), second);
        } else if (frame == 31) {
            seen = a.remainingDistance();
        }
    };
    level_.frames(31);
    // The old path had about 8 m left; the new one is round the wall. In between the agent
    // spent one frame braking out of its old direction.
    ASSERT_GT(expected, 15.0f);
    // The tolerance is one frame of walking at 3.5 m/s, about 0.058 m, plus 0.03 m of slack.
    EXPECT_NEAR(seen, expected, 3.5f / 60.0f + 0.03f);
}

// The two goals lie only 0.5 m apart, so the way hardly changes, but each frame brings a new
// request. Ten metres at 3.5 m/s take about 3 s and the loop runs for 4: an agent that lost its
// speed with each request would still be far off.
TEST_F(NavAgentTest, DestinationChangedEveryFrameNeverStalls) {
    rf::NavMeshAgent& a = start({-5, 0, -8});
    const Vec3 goals[] = {{5, 0, -8}, {5, 0, -7.5f}};
    for (int i = 0; i < 240; ++i) {
        ASSERT_TRUE(a.setDestination(goals[i % 2]));
        level_.frames(1);
    }
    EXPECT_LT(flatDistance(a.object().position(), goals[0]), 1.0f);
}

TEST_F(NavAgentTest, StopHoldsThePathAndResumeFinishesIt) {
    rf::NavMeshAgent& a = start({-5, 0, -8});
    const Vec3 goal{5, 0, -8};
    ASSERT_TRUE(a.setDestination(goal));
    level_.frames(60);
    a.setStopped(true);
    EXPECT_TRUE(a.isStopped());
    level_.frames(90);
    EXPECT_LT(speedOf(a), 0.01f);
    const Vec3 held = a.object().position();
    const float left = a.remainingDistance();
    level_.frames(30);
    EXPECT_EQ(a.object().position(), held);
    EXPECT_TRUE(a.hasPath());
    EXPECT_NEAR(a.remainingDistance(), left, 1e-4f);
    // Shows that the agent was held halfway and had not simply arrived.
    EXPECT_GT(left, 2.0f);

    a.setStopped(false);
    ASSERT_TRUE(runUntil([&] { return a.remainingDistance() < 0.05f && speedOf(a) < 0.02f; }));
    EXPECT_LT(flatDistance(a.object().position(), goal), 0.1f);
}

TEST_F(NavAgentTest, WarpSnapsToTheMeshAndDropsThePath) {
    rf::NavMeshAgent& a = start({-5, 0, -8});
    struct Case {
        const char* what;
        Vec3 to;
        bool ok;
        Vec3 expected;  // where the agent is afterwards; unused when it fails
    };
    const Case cases[] = {
        {"onto open floor", {3, 0, -8}, true, {3, 0, -8}},
        {"above the floor", {3, 1.5f, -6}, true, {3, 0, -6}},
        {"far from the mesh", {40, 0, 40}, false, {}},
    };
    for (const Case& c : cases) {
        // A fresh path for each case, so that there is one to drop when the warp succeeds and one
        // to keep when it fails.
        ASSERT_TRUE(a.setDestination({-5, 0, 8}));
        level_.frames(5);
        const Vec3 before = a.object().position();
        EXPECT_EQ(a.warp(c.to), c.ok) << c.what;
        const Vec3 after = a.object().position();
        if (c.ok) {
            EXPECT_LT(rf::distance(after, c.expected), 0.15f) << c.what;
            EXPECT_FALSE(a.hasPath()) << c.what;
            // No speed may be left over from the old path: the agent has to stay where the warp
            // put it.
            level_.frames(10);
            EXPECT_LT(rf::distance(a.object().position(), after), 0.01f) << c.what;
        } else {
            // A failed warp changes nothing, so the position is compared exactly.
            EXPECT_EQ(after, before) << c.what;
            EXPECT_TRUE(a.hasPath()) << c.what;
        }
    }
}

TEST_F(NavAgentTest, AgentFarOffTheMeshWaitsWithOneWarning) {
    level_.standard();
    level_.navMesh();
    // 30 m past the floor's edge, far beyond the 3 m named in the warning. The other agent is
    // within that reach and is pulled onto the mesh instead.
    rf::NavMeshAgent& lost = level_.agent("Lost", {0, 0, 40});
    rf::NavMeshAgent& near = level_.agent("Near", {-5, 0, 11.5f});  // 2 m past the edge
    level_.commit();
    level_.frames(60);
    EXPECT_FALSE(lost.isOnNavMesh());
    EXPECT_FALSE(lost.setDestination({-5, 0, -8}));
    EXPECT_EQ(lost.object().position(), (Vec3{0, 0, 40}));
    // Sixty frames and a refused destination still give one warning, not one per frame.
    EXPECT_EQ(level_.log.countContaining("Lost:NavMeshAgent is more than 3 m"), 1u);

    EXPECT_TRUE(near.isOnNavMesh());
    EXPECT_LT(near.object().position().z, 9.7f);

    // Moved near the mesh by someone else, it joins the crowd.
    lost.object().setPosition({-5, 0, -8});
    level_.frames(1);
    EXPECT_TRUE(lost.isOnNavMesh());
    EXPECT_TRUE(lost.setDestination({5, 0, -8}));
    EXPECT_EQ(level_.errors(), 0u);
}

TEST_F(NavAgentTest, TeleportedByAScriptItWalksOnFromThere) {
    rf::NavMeshAgent& a = start({-5, 0, -8});
    ASSERT_TRUE(a.setDestination({5, 0, -8}));
    level_.frames(10);
    // Moving the object directly, unlike warp(), keeps the destination. The old path had less than
    // 10 m left, so more than 15 m below means that the path was laid again from the new place.
    a.object().setPosition({-2, 0, 8});
    level_.frames(1);
    EXPECT_LT(flatDistance(a.object().position(), {-2, 0, 8}), 0.1f);
    EXPECT_TRUE(a.hasPath());
    EXPECT_GT(a.remainingDistance(), 15.0f);  // round the wall from the other side
}

TEST_F(NavAgentTest, TimeScaleZeroFreezesAgents) {
    rf::NavMeshAgent& a = start({-5, 0, -8});
    ASSERT_TRUE(a.setDestination({5, 0, -8}));
    level_.frames(20);
    level_.world->time().requestScale(rf::TimeOwner::Pause, 0.0f);
    const Vec3 p = a.object().position();
    const rf::Quat r = a.object().rotation();
    const float left = a.remainingDistance();
    level_.frames(60);
    // Compared exactly on purpose: at scale zero not even a rounding step may creep in over the 60
    // frames.
    EXPECT_EQ(a.object().position(), p);
    EXPECT_EQ(a.object().rotation(), r);
    EXPECT_EQ(a.remainingDistance(), left);
    level_.world->time().clearScale(rf::TimeOwner::Pause);
    level_.frames(10);
    EXPECT_GT(rf::distance(a.object().position(), p), 0.1f);
}

TEST_F(NavAgentTest, DisabledAgentsLeaveTheCrowdAndDestroyedOnesAreForgotten) {
    level_.standard();
    level_.navMesh();
    rf::NavMeshAgent& a = level_.agent("A", {-5, 0, -8});
    rf::NavMeshAgent& b = level_.agent("B", {-5, 0, -6});
    level_.commit();
    ASSERT_TRUE(a.setDestination({5, 0, -8}));
    ASSERT_TRUE(b.setDestination({5, 0, -6}));
    level_.frames(10);

    // Disabling takes the agent out of the crowd at once, with no frame in between. Enabling puts
    // it back just as directly, but the test sets the destination again, as the path was dropped.
    a.setEnabled(false);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.hasPath());
    const Vec3 parked = a.object().position();
    level_.frames(30);
    EXPECT_EQ(a.object().position(), parked);
    a.setEnabled(true);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(a.setDestination({5, 0, -8}));

    // Destroyed while walking: the 600 frames that follow must run without an error and still
    // bring the other agent to its goal.
    level_.world->destroy(b.object());
    level_.frames(600);
    EXPECT_LT(flatDistance(a.object().position(), {5, 0, -8}), 0.2f);
    EXPECT_EQ(level_.errors(), 0u);
}

TEST_F(NavAgentTest, WritesToItsStateAreFollowed) {
    rf::NavMeshAgent& a = start({-5, 0, -8});
    const rf::TypeInfo& type = a.type();
    // Writes straight into the field's memory, past the setters, so the agent has to notice the
    // change by itself. The type of `value` must match the field's type exactly. A failed ASSERT
    // leaves only this lambda, not the test.
    auto write = [&](const char* name, auto value) {
        const rf::FieldInfo* f = type.findField(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_TRUE(f->flags & rf::kFieldState) << name;
        *static_cast<decltype(value)*>(f->address(&a)) = value;
    };
    write("destination", Vec3{5, 0, -8});
    // Unlike setDestination(), a written field takes effect in the next frame.
    level_.frames(1);
    EXPECT_TRUE(a.hasPath());
    EXPECT_GT(a.remainingDistance(), 8.0f);
    write("isStopped", true);
    level_.frames(120);
    EXPECT_LT(speedOf(a), 0.01f);
    EXPECT_TRUE(a.hasPath());
}

TEST_F(NavAgentTest, MeshGoingAwayLeavesAgentsWhereTheyAre) {
    rf::NavMeshAgent& a = start({-5, 0, -8});
    ASSERT_TRUE(a.setDestination({5, 0, -8}));
    level_.frames(10);
    level_.world->destroy(level_.world->findFirst<rf::NavMesh>()->object());
    // One frame for the loss of the mesh to take effect before the resting position is noted.
    level_.frames(1);
    const Vec3 p = a.object().position();
    level_.frames(30);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.object().position(), p);
    EXPECT_EQ(level_.log.countContaining("has no navigation mesh"), 1u);
}

// Somewhere random on open floor.
Vec3 randomSpot(rf::Random& random) {
    // Draws again until the spot is clear of the obstacles; the range of 9 keeps it 1 m inside the
    // floor's edge. Braces fix the order of the two draws, x before z, so one seed gives the same
    // spots each time.
    for (;;) {
        const Vec3 p{random.range(-9.0f, 9.0f), 0.0f, random.range(-9.0f, 9.0f)};
        if (Level::openFloor(p)) return p;
    }
}

TEST_F(NavAgentTest, ThreeHundredAgentsWithNewDestinationsEveryFrame) {
    level_.standard();
    level_.navMesh();
    rf::Random random(7);
    std::vector<rf::NavMeshAgent*> agents;
    for (int i = 0; i < 300; ++i)
        agents.push_back(&level_.agent("Agent" + std::to_string(i), randomSpot(random)));
    level_.commit();
    // 300 agents over 120 frames make 36,000 path requests. Their results are ignored here; what
    // counts is that no error is logged and that the agents end on the mesh.
    for (int frame = 0; frame < 120; ++frame) {
        for (rf::NavMeshAgent* a : agents) a->setDestination(randomSpot(random));
        level_.frames(1);
    }
    EXPECT_EQ(level_.errors(), 0u);
    EXPECT_GE(level_.nav().crowdCapacity(), 300);
    for (rf::NavMeshAgent* a : agents) {
        EXPECT_TRUE(a->isOnNavMesh());
        EXPECT_TRUE(level_.nav().samplePosition(a->object().position(), 0.3f).found)
            << a->object().name();
    }
}

// The crowd's own record of an agent.
const dtCrowdAgent* crowdAgentOf(rf::NavigationWorld& nav, const rf::NavMeshAgent& a) {
    // The crowd's count covers its slots, used or not, hence the test for `active`. An agent is
    // matched by the component address kept in its userData. Look the record up again after frames
    // or a new bake rather than keeping the pointer; null means the agent is not in the crowd.
    dtCrowd& crowd = nav.crowd();
    for (int i = 0; i < crowd.getAgentCount(); ++i) {
        const dtCrowdAgent* ag = crowd.getAgent(i);
        if (ag && ag->active && ag->params.userData == &a) return ag;
    }
    return nullptr;
}

struct LimitCase {
    const char* name;
    // The first three are set on the component, the walks... ones are what the crowd must use for
    // it.
    float radius, height, speed;
    float walksRadius, walksHeight, walksSpeed;
    const char* message;  // what the one message says; null: there is none
};

class NavAgentLimitsTest : public NavAgentTest, public ::testing::WithParamInterface<LimitCase> {};

// The mesh is baked for agents up to 0.5 m wide and 2 m tall. An agent much wider than the
// crowd was made for would hold up every frame (Detour's neighbour grid is quadratic in radius):
// the values are checked before any frame runs.
TEST_P(NavAgentLimitsTest, CrowdWalksItWithinItsLimitsAndSaysSoOnce) {
    const LimitCase& c = GetParam();
    rf::NavMeshAgent& a = start({-5, 0, -8}, [&](rf::NavMeshAgent& x) {
        x.radius = c.radius;
        x.height = c.height;
        x.speed = c.speed;
    });
    const dtCrowdAgent* ag = crowdAgentOf(level_.nav(), a);
    ASSERT_NE(ag, nullptr);
    ASSERT_FLOAT_EQ(ag->params.radius, c.walksRadius);
    ASSERT_FLOAT_EQ(ag->params.height, c.walksHeight);
    ASSERT_FLOAT_EQ(ag->params.maxSpeed, c.walksSpeed);

    ASSERT_TRUE(a.setDestination({5, 0, -8}));
    level_.frames(60);
    EXPECT_FLOAT_EQ(crowdAgentOf(level_.nav(), a)->params.radius, c.walksRadius);
    if (c.walksSpeed > 0.0f) {
        EXPECT_GT(a.object().position().x, -4.5f);  // on its way
    }
    // The scene's value is left as it was.
    EXPECT_TRUE(a.radius == c.radius || (std::isnan(a.radius) && std::isnan(c.radius)));
    const size_t said = level_.log.countContaining("Walker:NavMeshAgent is outside");
    if (c.message) {
        EXPECT_EQ(said, 1u);
        EXPECT_EQ(level_.log.countContaining(c.message), 1u) << c.message;
    } else {
        EXPECT_EQ(said, 0u);
        EXPECT_EQ(level_.errors(), 0u);
    }
}

const float kNaN = std::nanf("");

// A value over its limit walks at the limit: 1e6 for speed becomes 50. One that makes no sense,
// such as NaN or a negative, takes 0.5 and 2 for radius and height, but 3.5 for speed rather than
// the limit of 50. Zero counts as senseless for a radius but is a valid speed, as "Standing"
// shows. Several bad values share one message.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavAgentLimitsTest,
    ::testing::Values(LimitCase{"Within", 0.4f, 1.8f, 3.5f, 0.4f, 1.8f, 3.5f, nullptr},
                      LimitCase{"AtTheLimits", 0.5f, 2.0f, 50.0f, 0.5f, 2.0f, 50.0f, nullptr},
                      LimitCase{"Standing", 0.4f, 1.8f, 0.0f, 0.4f, 1.8f, 0.0f, nullptr},
                      LimitCase{"WiderThanTheMesh", 1e6f, 1.8f, 3.5f, 0.5f, 1.8f, 3.5f,
                                "it walks with radius 1e+06 as 0.5"},
                      LimitCase{"TallerThanTheMesh", 0.4f, 50.0f, 3.5f, 0.4f, 2.0f, 3.5f,
                                "it walks with height 50 as 2"},
                      LimitCase{"FasterThanAnyWalker", 0.4f, 1.8f, 1e6f, 0.4f, 1.8f, 50.0f,
                                "it walks with speed 1e+06 as 50"},
                      LimitCase{"EndlessRadius", INFINITY, 1.8f, 3.5f, 0.5f, 1.8f, 3.5f,
                                "it walks with radius inf as 0.5"},
                      LimitCase{"NotNumbers", kNaN, kNaN, kNaN, 0.5f, 2.0f, 3.5f,
                                "radius nan as 0.5, height nan as 2, speed nan as 3.5"},
                      LimitCase{"NegativeOrNothing", 0.0f, -1.0f, -2.0f, 0.5f, 2.0f, 3.5f,
                                "radius 0 as 0.5, height -1 as 2, speed -2 as 3.5"},
                      LimitCase{"AllPastAtOnce", 1000.0f, 9.0f, 400.0f, 0.5f, 2.0f, 50.0f,
                                "radius 1000 as 0.5, height 9 as 2, speed 400 as 50"}),
    [](const ::testing::TestParamInfo<LimitCase>& param) { return std::string(param.param.name); });

TEST_F(NavAgentTest, LimitsSetWhileWalkingAreToldOnceAndAgainAfterAReturn) {
    rf::NavMeshAgent& a = start({-5, 0, -8});
    ASSERT_TRUE(a.setDestination({5, 0, -8}));
    level_.frames(5);
    const char* said = "Walker:NavMeshAgent is outside";
    a.speed = 1e9f;
    level_.frames(30);
    ASSERT_EQ(level_.log.countContaining(said), 1u);
    EXPECT_FLOAT_EQ(crowdAgentOf(level_.nav(), a)->params.maxSpeed, 50.0f);
    // Back within the limits the agent says nothing new, but it is ready to report again: the
    // radius below brings the count to 2.
    a.speed = 3.5f;
    level_.frames(30);
    EXPECT_EQ(level_.log.countContaining(said), 1u);
    a.radius = 1e6f;
    level_.frames(30);
    EXPECT_EQ(level_.log.countContaining(said), 2u);
    EXPECT_FLOAT_EQ(crowdAgentOf(level_.nav(), a)->params.radius, 0.5f);
}

TEST_F(NavAgentTest, LimitsAreWhatTheMeshWasBakedWith) {
    rf::NavMeshAgent& a = start({-5, 0, -8}, [](rf::NavMeshAgent& x) { x.radius = 1e6f; });
    const rf::NavCrowdLimits& limits = level_.nav().crowdLimits();
    EXPECT_FLOAT_EQ(limits.maxRadius, 0.5f);
    EXPECT_FLOAT_EQ(limits.maxHeight, 2.0f);
    EXPECT_FLOAT_EQ(limits.maxSpeed, rf::NavMeshAgent::kMaxSpeed);
    // Written since, the mesh's fields do not widen a new crowd over the same mesh.
    rf::NavMesh& mesh = *level_.world->findFirst<rf::NavMesh>();
    mesh.agentRadius = 1e6f;
    // Builds the crowd anew over a mesh still baked for 0.5 m, so the 1e6 just written must not
    // count.
    level_.nav().attach(mesh);
    level_.frames(1);
    EXPECT_FLOAT_EQ(level_.nav().crowdLimits().maxRadius, 0.5f);
    EXPECT_FLOAT_EQ(crowdAgentOf(level_.nav(), a)->params.radius, 0.5f);
    // Baked again, they do.
    mesh.agentRadius = 0.3f;
    // bake() takes the field's present value, and the limits and the agent's own record follow at
    // once, without a frame: its radius of 1e6 is now held to 0.3.
    ASSERT_TRUE(mesh.bake());
    EXPECT_FLOAT_EQ(level_.nav().crowdLimits().maxRadius, 0.3f);
    EXPECT_FLOAT_EQ(crowdAgentOf(level_.nav(), a)->params.radius, 0.3f);
    level_.nav().detach(mesh);
    EXPECT_FLOAT_EQ(level_.nav().crowdLimits().maxRadius, 0.0f);
}

class NavDeterminismTest : public NavTest {};

TEST_F(NavDeterminismTest, SameInputsGiveTheSamePositions) {
    // Each run has its own level and its own generator with the same seed. Start spots and goals
    // come from that one generator, so the order of the calls is part of the input.
    auto run = [] {
        Level level;
        level.standard();
        level.navMesh();
        rf::Random random(11);
        std::vector<rf::NavMeshAgent*> agents;
        for (int i = 0; i < 40; ++i)
            agents.push_back(&level.agent("Agent" + std::to_string(i), randomSpot(random)));
        level.commit();
        for (int frame = 0; frame < 300; ++frame) {
            // New goals at frames 0, 30 and so on up to 270, ten rounds in all, so that agents
            // also change course while walking.
            if (frame % 30 == 0) {
                for (rf::NavMeshAgent* a : agents) a->setDestination(randomSpot(random));
            }
            level.frames(1);
        }
        std::vector<Vec3> out;
        for (rf::NavMeshAgent* a : agents) out.push_back(a->object().position());
        return out;
    };
    const std::vector<Vec3> first = run();
    const std::vector<Vec3> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Exact equality, with no tolerance: a result that depended on addresses or on state left by
    // the first run could show up here.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "agent " << i;
}

}  // namespace
