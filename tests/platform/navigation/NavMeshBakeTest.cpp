/*
 * Bakes navigation meshes from small test levels and checks the result through path queries, point
 * samples and agents walking on it. Most tests fill a Level, set fields on its NavMesh, then call
 * commit(), after which lastBake() holds the outcome; settings and colliders therefore have to be
 * in place before commit(), or be followed by an explicit bake(). Two tests skip the world and
 * hand a NavMeshInput straight to rf::bakeNavMesh, so they can compare raw tile bytes and vary
 * threads or cell size. Table-driven cases cover partition and tile combinations, and settings
 * that must fail at a named step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "NavFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/navigation/NavMeshBaker.h"
#include "platform/navigation/NavMeshTileCheck.h"
#include "platform/physics/Rigidbody.h"
#include "support/CaseName.h"
#include "support/TempDir.h"

namespace {

using navtest::Level;
using navtest::NavTest;
using rf::Vec3;

class NavBakeTest : public NavTest {};

struct BakeShape {
    const char* name;
    rf::NavPartition partition;
    float tileSize;  // 10 m cuts the 20 m test floor into 3 x 3 tiles
};

// Adds the parameter interface to the shared fixture by a second base, so parameterized cases run
// with the same NavTest set-up as the plain tests.
class NavBakeShapeTest : public NavTest, public ::testing::WithParamInterface<BakeShape> {};

TEST_P(NavBakeShapeTest, FloorIsKeptOnWalkableTopsAndCutAroundObstacles) {
    Level level;
    level.standard();
    rf::NavMesh& mesh = level.navMesh();
    mesh.partition = GetParam().partition;
    mesh.tileSize = GetParam().tileSize;
    level.commit();
    ASSERT_TRUE(mesh.lastBake().ok) << mesh.lastBake().error;
    // Guards the meaning of the whole case: a mesh taken from the cache would say nothing about
    // the partition and tile size under test.
    EXPECT_FALSE(mesh.lastBake().fromCache);
    EXPECT_GT(mesh.lastBake().polygons, 0);
    EXPECT_EQ(level.nav().activeMesh(), &mesh);

    struct Probe {
        const char* where;
        Vec3 point;
        bool found;
        // Compared only for probes expected to be found; for the others it is a filler.
        float y;
    };
    const Probe probes[] = {
        {"open floor", {-5, 0, -8}, true, 0.0f},
        {"open floor on a tile corner", {-3.1f, 0, -3.1f}, true, 0.0f},
        {"platform top", {7, 1, 7}, true, 1.0f},
        {"inside the wall", {0, 0, 0}, false, 0.0f},
        {"just beside the wall, within the agent radius", {-0.8f, 0, 0}, false, 0.0f},
        {"floor sealed inside the tall block", {-6, 0, 6}, false, 0.0f},
        {"on top of the block, which is not walkable", {-6, 4, 6}, false, 0.0f},
    };
    for (const Probe& p : probes) {
        // The search distance is kept small so that a probe inside a hole is not answered by floor
        // some way off, which would turn an expected miss into a hit.
        const rf::NavSample s = level.nav().samplePosition(p.point, 0.25f);
        EXPECT_EQ(s.found, p.found) << p.where;
        // The height is checked only when both agree on a hit, so a wrong found flag gives one
        // failure and not a second one about a meaningless y.
        if (s.found && p.found) {
            EXPECT_NEAR(s.point.y, p.y, 0.15f) << p.where;
        }
    }
    // Around the wall, not through it, whichever tiles the path crosses.
    const std::vector<Vec3> path = level.nav().calculatePath({-5, 0, 0}, {5, 0, 0});
    // A straight line has just its two end points. At least one bend between them shows that the
    // path turned to get round the wall.
    ASSERT_GE(path.size(), 3u);
    for (size_t i = 1; i < path.size(); ++i) {
        // Looks for the segment that passes x = 0, the middle of the wall. A point exactly at x =
        // 0 counts as the right-hand side, so the two x values differ whenever this is true and
        // the division below cannot be by zero.
        const bool crossesWall = (path[i - 1].x < 0.0f) != (path[i].x < 0.0f);
        if (crossesWall) {
            // Fraction of the segment at which x reaches 0, used to interpolate z there. From (-1,
            // z 5.6) to (3, z 6.4), t = -1 / (-1 - 3) = 0.25 and z = 5.6 + 0.25 * 0.8 = 5.8, which
            // clears the 5 m limit. The absolute value lets the path take either end of the wall.
            const float t = path[i - 1].x / (path[i - 1].x - path[i].x);
            EXPECT_GT(std::fabs(path[i - 1].z + t * (path[i].z - path[i - 1].z)), 5.0f);
        }
    }
    // A path that stopped short of the goal could still satisfy the checks above, so its end point
    // is compared as well.
    EXPECT_LT(navtest::flatDistance(path.back(), {5, 0, 0}), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavBakeShapeTest,
    ::testing::Values(BakeShape{"WatershedOneTile", rf::NavPartition::Watershed, 0.0f},
                      BakeShape{"MonotoneOneTile", rf::NavPartition::Monotone, 0.0f},
                      BakeShape{"LayersOneTile", rf::NavPartition::Layers, 0.0f},
                      BakeShape{"WatershedTiles", rf::NavPartition::Watershed, 10.0f},
                      BakeShape{"MonotoneTiles", rf::NavPartition::Monotone, 10.0f},
                      BakeShape{"LayersTiles", rf::NavPartition::Layers, 10.0f}),
    rf::test::CaseName{});

// Scenes name the partition by its name.
TEST_F(NavBakeTest, SceneFileChoosesThePartitionAndTiles) {
    rf::test::TempDir dir("rf-navscene");
    // The floor is a 20 m square at y = 0 made of two triangles. Object and component are both
    // given in the file, so the mesh found later gets its settings from the JSON and not from C++
    // code.
    dir.write("scenes/Nav.json", R"({"objects": [
        {"name": "Floor", "components": [{"type": "MeshCollider", "fields": {
            "vertices": [[-10, 0, -10], [-10, 0, 10], [10, 0, 10], [10, 0, -10]],
            "indices": [0, 1, 2, 0, 2, 3], "walkable": true}}]},
        {"name": "Navigation", "components": [{"type": "NavMesh", "fields": {
            "partition": "Monotone", "tileSize": 0}}]}]})");
    Level level;
    level.world->scenes().setAssetsDir(dir.str());
    std::string error;
    ASSERT_TRUE(level.world->scenes().load("Nav", false, &error)) << error;
    level.frames(1);  // the scene switches at the end of the frame
    const rf::NavMesh* mesh = level.world->findFirst<rf::NavMesh>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->partition, rf::NavPartition::Monotone);
    EXPECT_EQ(mesh->tileSize, 0.0f);
    EXPECT_TRUE(mesh->lastBake().ok);
}

// Counts occupied tile slots. getMaxTiles() is the capacity of the mesh, not the number of tiles
// loaded, and an unused slot has a null header, so the header decides. The const reference
// matters: Detour's public getTile(int) is the const overload.
int tileCount(const dtNavMesh& mesh) {
    int n = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        n += tile && tile->header ? 1 : 0;
    }
    return n;
}

TEST_F(NavBakeTest, PathsAndAgentsGoStraightOverTileEdges) {
    Level level;
    level.floor();
    rf::NavMesh& mesh = level.navMesh();
    mesh.tileSize = 10.0f;
    rf::NavMeshAgent& agent = level.agent("Walker", {-8, 0, -8});
    level.commit();
    ASSERT_TRUE(mesh.lastBake().ok) << mesh.lastBake().error;
    EXPECT_EQ(tileCount(*mesh.mesh()), 9);

    // Corner to corner over five tiles, and along a row of tile edges.
    EXPECT_NEAR(level.nav().pathLength({-8, 0, -8}, {8, 0, 8}), 16.0f * std::sqrt(2.0f), 0.05f);
    // Takes x from a point the mesh itself returns and uses it for both ends, so the query runs
    // parallel to z on the mesh and should measure 8 - (-8) = 16 m. Extra corners or sidesteps at
    // tile borders would lengthen it.
    const float edge = level.nav().samplePosition({-3.1f, 0, 0}, 0.5f).point.x;
    EXPECT_NEAR(level.nav().pathLength({edge, 0, -8}, {edge, 0, 8}), 16.0f, 0.05f);

    ASSERT_TRUE(agent.setDestination({8, 0, 8}));
    EXPECT_FALSE(agent.isPathPartial());
    level.frames(600);
    EXPECT_LT(navtest::flatDistance(agent.object().position(), {8, 0, 8}), 0.2f);
}

// A level of boxes a few tiles across, built without a world.
rf::NavMeshInput boxedLevel() {
    rf::NavMeshInput input;
    const Vec3 floor[] = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}};
    const int32_t floorTris[] = {0, 1, 2, 0, 2, 3};
    EXPECT_TRUE(input.addShape(floor, floorTris, true));
    // These indices depend on the corner numbering in the loop below: bit 4 of k picks the x side,
    // bit 2 the y side and bit 1 the z side, so corner 5 is (+x, -y, +z). Each triangle is wound
    // to face outwards; for example 2, 3, 7 lies on the top and its normal points to +y. Changing
    // the numbering means rewriting this table.
    const int32_t boxTris[] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                               2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    for (int i = 0; i < 12; ++i) {
        const Vec3 c{-15.0f + 2.7f * static_cast<float>(i), 1.0f,
                     11.0f - 2.1f * static_cast<float>(i)};
        Vec3 corners[8];
        for (int k = 0; k < 8; ++k)
            corners[k] = c + Vec3{k & 4 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 1 ? 1.0f : -1.0f};
        EXPECT_TRUE(input.addShape(corners, boxTris, false));
    }
    return input;
}

// Flattens the grid description and then each tile, in stored order, into one string, so two bakes
// match only if the tiles also come in the same order. The grid is copied as raw memory, so a
// pointer or padding added to its type would take part in the comparison.
std::string bytesOf(const rf::NavMeshTiles& mesh) {
    std::string out(reinterpret_cast<const char*>(&mesh.grid), sizeof mesh.grid);
    for (const rf::NavMeshData& tile : mesh.tiles)
        out.append(reinterpret_cast<const char*>(tile.bytes.get()), static_cast<size_t>(tile.size));
    return out;
}

TEST_F(NavBakeTest, TilesAreTheSameOnAnyNumberOfThreads) {
    const rf::NavMeshInput input = boxedLevel();
    rf::NavMeshSettings settings;
    settings.tileSize = 12.0f;
    for (rf::NavPartition partition :
         {rf::NavPartition::Watershed, rf::NavPartition::Monotone, rf::NavPartition::Layers}) {
        settings.partition = partition;
        const rf::BakeResult alone = rf::bakeNavMesh(input, settings, 1);
        ASSERT_TRUE(alone.ok()) << alone.failedStep << ": " << alone.detail;
        // 40 m of floor at 12 m per tile is 3.33 tiles, rounded up to 4 a side, hence 16.
        EXPECT_EQ(alone.data.tiles.size(), 16u);
        // Three threads cannot share 16 tiles evenly, and sixteen gives one thread per tile; both
        // are held against the single-threaded bake.
        for (int threads : {3, 16}) {
            const rf::BakeResult shared = rf::bakeNavMesh(input, settings, threads);
            ASSERT_TRUE(shared.ok());
            EXPECT_EQ(shared.polygons, alone.polygons);
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary strings in
            // full on a mismatch.
            EXPECT_TRUE(bytesOf(shared.data) == bytesOf(alone.data))
                << threads << " threads, partition " << static_cast<int>(partition);
        }
    }
}

// Every tile the bake writes is one the tile check (and so the cache) accepts, over uneven
// ground at several cell sizes, and the ground stays covered.
TEST_F(NavBakeTest, EveryTileOfUnevenGroundPassesTheTileCheck) {
    for (unsigned seed : {14u, 378u, 2516u}) {
        std::vector<Vec3> vertices;
        std::vector<int32_t> indices;
        navtest::hillsGround(seed, &vertices, &indices);
        rf::NavMeshInput input;
        ASSERT_TRUE(input.addShape(vertices, indices, true));
        // The agent radius stays at 0.35 m, so its size in cells changes with each step: about
        // 1.17 cells at 0.3 m, 0.7 at 0.5 m and 0.44 at 0.8 m.
        for (float cellSize : {0.3f, 0.5f, 0.55f, 0.6f, 0.7f, 0.8f}) {
            rf::NavMeshSettings settings;
            settings.agentRadius = 0.35f;
            settings.agentHeight = 1.8f;
            settings.cellSize = cellSize;
            const rf::BakeResult baked = rf::bakeNavMesh(input, settings, 1);
            ASSERT_TRUE(baked.ok()) << baked.failedStep << ": " << baked.detail;
            EXPECT_GT(baked.polygons, 0);
            for (const rf::NavMeshData& tile : baked.data.tiles)
                EXPECT_EQ(rf::checkNavMeshTile(tile.bytes.get(), tile.size), "")
                    << "seed " << seed << ", cell size " << cellSize;
        }
    }
}

// Both boxes are marked walkable and differ from ordinary floor only by the trigger flag or the
// rigidbody, so one of these must be what keeps them out of the bake.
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
        // The sample starts at the box top, y = 1, and the 2 m search reaches the ground 1 m
        // below. Had the box been baked as floor, the nearest point would be at y = 1 and the
        // height check would fail.
        const rf::NavSample s = level.nav().samplePosition(top, 2.0f);
        ASSERT_TRUE(s.found);
        EXPECT_NEAR(s.point.y, 0.0f, 0.15f);
    }
}

// One way to make a bake fail. setup runs after the NavMesh component exists and before commit(),
// and step is the text the log must give after "failed at".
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
    // Counted after 30 frames, so a failed bake has to be reported once and not again on later
    // frames.
    EXPECT_EQ(level.errors(), 1u);
    EXPECT_TRUE(level.log.containsSince(
        0, "NavMesh:NavMesh failed at " + std::string(GetParam().step) + ":"))
        << mesh.lastBake().error;
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.setDestination({5, 0, -8}));
    level.frames(30);
    EXPECT_EQ(agent.object().position(), (Vec3{-5, 0, -8}));
    // The agent was refused a destination and then ran 30 more frames, yet the message may appear
    // only once over the whole test.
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
                                  // Detour stores at most 6 vertices per polygon
                                  // (DT_VERTS_PER_POLYGON), so 9 cannot be represented.
                                  m.vertsPerPoly = 9;
                              },
                              "settings"},
                      BadBake{"NegativeTileSize",
                              [](Level& l, rf::NavMesh& m) {
                                  l.standard();
                                  m.tileSize = -1.0f;
                              },
                              "settings"},
                      BadBake{"TileNarrowerThan32Cells",
                              [](Level& l, rf::NavMesh& m) {
                                  l.standard();
                                  // The same level bakes with 10 m tiles in the shape tests, so
                                  // this case sits just under the accepted width. Changing the
                                  // default cell size moves that limit and can turn this case into
                                  // a success.
                                  m.tileSize = 9.0f;
                              },
                              "settings"},
                      BadBake{"UnknownPartition",
                              [](Level& l, rf::NavMesh& m) {
                                  l.standard();
                                  m.partition = static_cast<rf::NavPartition>(7);
                              },
                              "settings"},
                      BadBake{"AgentRadiusOfMoreCellsThanAnIntHolds",
                              [](Level& l, rf::NavMesh& m) {
                                  l.standard();
                                  m.agentRadius = 1e30f;
                              },
                              "settings"},
                      BadBake{"AgentHeightOfMoreCellsThanAnIntHolds",
                              [](Level& l, rf::NavMesh& m) {
                                  l.standard();
                                  m.agentHeight = 1e12f;
                              },
                              "settings"},
                      BadBake{"EdgeLengthOfMoreCellsThanAnIntHolds",
                              [](Level& l, rf::NavMesh& m) {
                                  l.standard();
                                  // Even with cells as large as 1 m this is 3,000,000,000 cells,
                                  // above 2,147,483,647, the largest 32-bit int.
                                  m.edgeMaxLength = 3e9f;
                              },
                              "settings"},
                      BadBake{"RegionWhoseAreaOverflows",
                              [](Level& l, rf::NavMesh& m) {
                                  l.standard();
                                  // The size is a side length that gets squared: 50000 * 50000 =
                                  // 2,500,000,000 does not fit a 32-bit int. The largest side
                                  // whose square fits is 46340.
                                  m.regionMergeSize = 50000;
                              },
                              "settings"},
                      BadBake{"AgentWiderThanTheFloor",
                              [](Level& l, rf::NavMesh& m) {
                                  l.standard();
                                  // The value is valid as a setting, so the bake gets past that
                                  // step. No point of the 20 m floor is more than 10 m from an
                                  // edge, so keeping 12 m clear leaves no surface to trace.
                                  m.agentRadius = 12.0f;
                              },
                              "contours"}),
    rf::test::CaseName{});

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
    // The wall was created after commit(), so it enters the mesh only through this explicit bake.
    ASSERT_TRUE(mesh.bake());

    // The wall spans z from -5 to 5 and is 1 m thick. Going round it takes at least 2 * sqrt(4.5²
    // + 5²) + 1, about 14.5 m, so 12 separates a detour from the old 10 m line.
    EXPECT_GT(level.nav().pathLength({-5, 0, 0}, {5, 0, 0}), 12.0f);
    EXPECT_TRUE(agent.hasPath());
    // No frame has run since bake() and setDestination() is not called again, so the agent must
    // already report the longer route to its old destination here.
    EXPECT_GT(agent.remainingDistance(), 12.0f);
    level.frames(600);
    EXPECT_LT(navtest::flatDistance(agent.object().position(), {5, 0, 0}), 0.2f);
}

}  // namespace
