#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "NavFixture.h"
#include "platform/physics/Rigidbody.h"

namespace {

using navtest::Level;
using navtest::NavTest;
using rf::Vec3;

class NavBakeTest : public NavTest {};

TEST_F(NavBakeTest, FloorIsKeptOnWalkableTopsAndCutAroundObstacles) {
    Level level;
    level.standard();
    rf::NavMesh& mesh = level.navMesh();
    level.commit();
    ASSERT_TRUE(mesh.lastBake().ok) << mesh.lastBake().error;
    EXPECT_FALSE(mesh.lastBake().fromCache);
    EXPECT_GT(mesh.lastBake().polygons, 0);
    EXPECT_EQ(level.nav().activeMesh(), &mesh);

    struct Probe {
        const char* where;
        Vec3 point;
        bool found;
        float y;
    };
    const Probe probes[] = {
        {"open floor", {-5, 0, -8}, true, 0.0f},
        {"platform top", {7, 1, 7}, true, 1.0f},
        {"inside the wall", {0, 0, 0}, false, 0.0f},
        {"just beside the wall, within the agent radius", {-0.8f, 0, 0}, false, 0.0f},
        {"floor sealed inside the tall block", {-6, 0, 6}, false, 0.0f},
        {"on top of the block, which is not walkable", {-6, 4, 6}, false, 0.0f},
    };
    for (const Probe& p : probes) {
        const rf::NavSample s = level.nav().samplePosition(p.point, 0.25f);
        EXPECT_EQ(s.found, p.found) << p.where;
        if (s.found && p.found) {
            EXPECT_NEAR(s.point.y, p.y, 0.15f) << p.where;
        }
    }
}

TEST_F(NavBakeTest, TriggersAndCollidersOnBodiesAreNotFloor) {
    Level level;
    level.floor();
    level.box("Trigger", {-6, 0.5f, -6}, {4, 1, 4}, true).isTrigger = true;
    rf::BoxCollider& crate = level.box("Crate", {6, 0.5f, -6}, {4, 1, 4}, true);
    level.world->addComponent<rf::Rigidbody>(crate.object()).isKinematic = true;
    level.navMesh();
    level.commit();
    // Neither raised a floor of its own: only the ground beneath them is there.
    for (Vec3 top : {Vec3{-6, 1, -6}, Vec3{6, 1, -6}}) {
        const rf::NavSample s = level.nav().samplePosition(top, 2.0f);
        ASSERT_TRUE(s.found);
        EXPECT_NEAR(s.point.y, 0.0f, 0.15f);
    }
}

struct BadBake {
    const char* name;
    std::function<void(Level&, rf::NavMesh&)> setup;
    const char* step;
};

class NavBakeFailureTest : public NavTest, public ::testing::WithParamInterface<BadBake> {};

TEST_P(NavBakeFailureTest, NamesTheMeshAndTheStepAndLeavesAgentsInPlace) {
    Level level;
    rf::NavMesh& mesh = level.navMesh();
    GetParam().setup(level, mesh);
    rf::NavMeshAgent& agent = level.agent("Walker", {-5, 0, -8});
    level.commit();
    level.frames(30);

    EXPECT_FALSE(mesh.lastBake().ok);
    EXPECT_FALSE(mesh.hasMesh());
    EXPECT_EQ(level.errors(), 1u);
    EXPECT_TRUE(level.log.containsSince(
        0, "NavMesh:NavMesh failed at " + std::string(GetParam().step) + ":"))
        << mesh.lastBake().error;
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.setDestination({5, 0, -8}));
    level.frames(30);
    EXPECT_EQ(agent.object().position(), (Vec3{-5, 0, -8}));
    EXPECT_EQ(level.log.countContaining("has no navigation mesh"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavBakeFailureTest,
    ::testing::Values(BadBake{"NothingWalkable",
                              [](Level& l, rf::NavMesh&) {
                                  l.box("Crate", {0, 0.5f, 0}, {4, 1, 4}, false);
                              },
                              "input"},
                      BadBake{"ZeroCellSize",
                              [](Level& l, rf::NavMesh& m) {
                                  l.standard();
                                  m.cellSize = 0.0f;
                              },
                              "settings"},
                      BadBake{"TooManyVertsPerPoly",
                              [](Level& l, rf::NavMesh& m) {
                                  l.standard();
                                  m.vertsPerPoly = 9;
                              },
                              "settings"},
                      BadBake{"AgentWiderThanTheFloor",
                              [](Level& l, rf::NavMesh& m) {
                                  l.standard();
                                  m.agentRadius = 12.0f;
                              },
                              "contours"}),
    [](const ::testing::TestParamInfo<BadBake>& param) { return std::string(param.param.name); });

TEST_F(NavBakeTest, RebakeSeesNewCollidersAndAgentsKeepTheirDestination) {
    Level level;
    level.floor();
    rf::NavMesh& mesh = level.navMesh();
    rf::NavMeshAgent& agent = level.agent("Walker", {-5, 0, 0});
    level.commit();
    EXPECT_NEAR(level.nav().pathLength({-5, 0, 0}, {5, 0, 0}), 10.0f, 0.05f);
    ASSERT_TRUE(agent.setDestination({5, 0, 0}));

    rf::Object& wall = level.world->createObject("Wall");
    wall.setPosition({0, 1, 0});
    auto& box = wall.add<rf::BoxCollider>();
    box.size = {1, 2, 10};
    ASSERT_TRUE(mesh.bake());

    EXPECT_GT(level.nav().pathLength({-5, 0, 0}, {5, 0, 0}), 12.0f);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_GT(agent.remainingDistance(), 12.0f);
    level.frames(600);
    EXPECT_LT(navtest::flatDistance(agent.object().position(), {5, 0, 0}), 0.2f);
}

}  // namespace
