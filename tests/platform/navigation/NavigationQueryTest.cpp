/*
 * Runs the navigation queries on a baked standard level and compares the answers with fixed
 * positions: nearest point, path corners, path length and a ray along the mesh. The fixture builds
 * and commits a level for each test, and the tests reach the queries through nav(). Failure has
 * set answers: nothing found, no corners, a length of -1, or a ray that hits at its own start. The
 * final test expects these same answers from a level that has no mesh at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "NavFixture.h"

namespace {

using navtest::Level;
using navtest::NavTest;
using rf::Vec3;

class NavQueryTest : public NavTest {
protected:
    void SetUp() override {
        NavTest::SetUp();
        level_.standard();
        level_.navMesh();
        level_.commit();
        // A fatal failure here skips the test body, so a failed bake shows up as one clear error
        // and not as a series of wrong answers.
        ASSERT_TRUE(level_.nav().hasMesh());
    }
    rf::NavigationWorld& nav() { return level_.nav(); }

    Level level_;
};

// The distance limit applies in height as well as sideways: a point 1.5 m up is found with a reach
// of 2 but not with 1. From x = 30 the mesh edge at 9.2 is 20.8 m away, so a reach of 2 fails and
// 40 succeeds.
TEST_F(NavQueryTest, SamplePositionFindsTheNearestPointWithinTheDistance) {
    struct Case {
        const char* what;
        Vec3 point;
        float maxDistance;
        int32_t areaMask;
        bool found;
        Vec3 expected;
    };
    const Case cases[] = {
        {"on the floor", {-5, 0, -8}, 0.5f, rf::kAllNavAreas, true, {-5, 0, -8}},
        {"above the floor, in reach", {-5, 1.5f, -8}, 2.0f, rf::kAllNavAreas, true, {-5, 0, -8}},
        {"above the floor, out of reach", {-5, 1.5f, -8}, 1.0f, rf::kAllNavAreas, false, {}},
        {"past the edge, in reach", {-5, 0, 11}, 2.0f, rf::kAllNavAreas, true, {-5, 0, 9.2f}},
        {"far away", {30, 0, -8}, 2.0f, rf::kAllNavAreas, false, {}},
        {"far away, wide search", {30, 0, -8}, 40.0f, rf::kAllNavAreas, true, {9.2f, 0, -8}},
        {"the walkable area only", {-5, 0, -8}, 0.5f, 1, true, {-5, 0, -8}},
        {"no area selected", {-5, 0, -8}, 0.5f, 0, false, {}},
        {"an area the bake never makes", {-5, 0, -8}, 0.5f, 2, false, {}},
    };
    for (const Case& c : cases) {
        const rf::NavSample s = nav().samplePosition(c.point, c.maxDistance, c.areaMask);
        EXPECT_EQ(s.found, c.found) << c.what;
        // A mismatch has already been reported above, and without a sample on both sides there are
        // no points to compare.
        if (!s.found || !c.found) continue;
        EXPECT_LE(rf::distance(s.point, c.point), c.maxDistance) << c.what;
        // The mesh ends about 0.8 m (the agent radius in whole cells, and a cell) from open
        // edges.
        EXPECT_LT(rf::distance(s.point, c.expected), 0.35f) << c.what;
    }
}

TEST_F(NavQueryTest, PathAroundTheWallIsLongerThanTheStraightLine) {
    const Vec3 from{-5, 0, 0};
    const Vec3 to{5, 0, 0};
    const std::vector<Vec3> corners = nav().calculatePath(from, to);
    // Start, end and at least one turn; this also guards the front() and back() calls below.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(rf::distance(corners.front(), from), 0.05f);
    EXPECT_LT(rf::distance(corners.back(), to), 0.05f);
    float sum = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) {
        sum += rf::distance(corners[i - 1], corners[i]);
        // Every turn is on the floor, past the end of the wall.
        EXPECT_TRUE(nav().samplePosition(corners[i], 0.1f).found);
        // Leaves out the last corner, the target at z = 0; the loop starts at 1 and so skips the
        // start too. The absolute value accepts a path round either end of the wall.
        if (i + 1 < corners.size()) {
            EXPECT_GT(std::fabs(corners[i].z), 5.0f);
        }
    }
    EXPECT_NEAR(nav().pathLength(from, to), sum, 1e-3f);
    // Round the end of the wall and its agent-radius margin: at least 2 x sqrt(5^2 + 5.5^2).
    EXPECT_GT(sum, 14.5f);
}

// At z = -8 the line passes clear of the wall, so the corners are just the start and the end.
TEST_F(NavQueryTest, OpenFloorPathIsTheStraightLine) {
    const std::vector<Vec3> corners = nav().calculatePath({-5, 0, -8}, {5, 0, -8});
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_NEAR(nav().pathLength({-5, 0, -8}, {5, 0, -8}), 10.0f, 0.01f);
}

// The empty list and -1 go together. A negative length can't be confused with the zero length of a
// path that ends where it starts, and it is a fixed value, so it is compared exactly.
TEST_F(NavQueryTest, NoPathGivesNoCornersAndMinusOne) {
    struct Case {
        const char* what;
        Vec3 from;
        Vec3 to;
    };
    const Case cases[] = {
        {"onto the platform no ramp reaches", {-5, 0, -8}, {7, 1, 7}},
        {"to a point far from the mesh", {-5, 0, -8}, {30, 0, 30}},
        {"from a point far from the mesh", {30, 0, 30}, {-5, 0, -8}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(nav().calculatePath(c.from, c.to).empty()) << c.what;
        EXPECT_EQ(nav().pathLength(c.from, c.to), -1.0f) << c.what;
    }
}

// A ray that meets no edge returns its target and the full length. One that does returns the point
// on the edge: from z = -8 to -9.2 is 1.2 m. A start off the mesh counts as an immediate hit at
// distance 0.
TEST_F(NavQueryTest, RaycastStopsAtTheFirstEdgeOfTheMesh) {
    struct Case {
        const char* what;
        Vec3 from;
        Vec3 to;
        bool hit;
        Vec3 point;
        float distance;
    };
    const Case cases[] = {
        // The wall's face is at x = -0.5; the floor ends an agent radius before it.
        {"into the wall", {-5, 0, 0}, {5, 0, 0}, true, {-1.0f, 0, 0}, 4.0f},
        {"along open floor", {-5, 0, -8}, {5, 0, -8}, false, {5, 0, -8}, 10.0f},
        {"out over the edge", {0, 0, -8}, {0, 0, -20}, true, {0, 0, -9.2f}, 1.2f},
        {"from far off the mesh", {30, 0, 30}, {5, 0, -8}, true, {30, 0, 30}, 0.0f},
    };
    for (const Case& c : cases) {
        const rf::NavRaycastHit r = nav().raycast(c.from, c.to);
        EXPECT_EQ(r.hit, c.hit) << c.what;
        EXPECT_LT(rf::distance(r.point, c.point), 0.35f) << c.what;
        EXPECT_NEAR(r.distance, c.distance, 0.35f) << c.what;
    }
}

TEST(NavQueryWithoutMeshTest, QueriesFindNothing) {
    // Neither standard() nor commit() is called, so no mesh exists. The 100 m reach below rules
    // out distance as the reason for finding nothing.
    Level level;
    rf::NavigationWorld& nav = level.nav();
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_EQ(nav.navMesh(), nullptr);
    EXPECT_FALSE(nav.samplePosition({0, 0, 0}, 100.0f).found);
    EXPECT_TRUE(nav.calculatePath({0, 0, 0}, {1, 0, 0}).empty());
    EXPECT_EQ(nav.pathLength({0, 0, 0}, {1, 0, 0}), -1.0f);
    const rf::NavRaycastHit r = nav.raycast({1, 2, 3}, {4, 5, 6});
    EXPECT_TRUE(r.hit);
    EXPECT_EQ(r.point, (Vec3{1, 2, 3}));
    EXPECT_EQ(r.distance, 0.0f);
}

}  // namespace
