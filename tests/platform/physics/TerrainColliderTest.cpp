// A terrain collider: the heightmap's surface, there for the navigation bake before the
// collider is first enabled, and flat ground (with the reason logged) when the picture fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/image/PngFile.h"
#include "support/TempDir.h"

namespace rf::testing {
namespace {

class TerrainColliderTest : public PhysicsFixture {
protected:
    // A 3 x 3 heightmap: its top row (the far, +z edge) white, the middle row grey, the bottom
    // (near, -z) row black; one pixel a grid point of a 10 m terrain 4 m high.
    std::string heightmap() {
        const uint8_t levels[3] = {255, 128, 0};
        std::vector<uint8_t> rgba;
        for (uint8_t v : levels)
            for (int x = 0; x < 3; ++x) rgba.insert(rgba.end(), {v, v, v, 255});
        const std::string path = dir_.file("heights.png");
        EXPECT_TRUE(writePng(path, 3, 3, rgba, nullptr));
        return path;
    }

    // A terrain collider set up while its object is inactive, as a scene builds one.
    MeshCollider& terrain(const std::string& picture) {
        Object& o = make("Ground", {0, 0, 0});
        o.setActive(false);
        auto& m = o.add<MeshCollider>();
        m.terrain = true;
        m.walkable = true;
        m.terrainSize = 10.0f;
        m.terrainHeight = 4.0f;
        m.terrainResolution = 2;
        m.terrainHeightmap = picture;
        return m;
    }

    float groundAt(float x, float z) {
        const auto hit = physics().raycast({x, 20, z}, {0, -1, 0}, 40.0f);
        return hit ? hit->point.y : -1.0f;
    }

    test::TempDir dir_{"rf-terrain-collider"};
};

TEST_F(TerrainColliderTest, ItIsTheHeightmapsSurfaceWithTheTopRowFarthest) {
    MeshCollider& ground = terrain(heightmap());
    ground.object().setActive(true);
    step();
    EXPECT_EQ(ground.vertices.size(), 9u);
    EXPECT_EQ(ground.indices.size(), 2u * 2u * 6u);
    struct Case {
        float x, z, height;
    };
    const float middle = 4.0f * 128 / 255;
    for (const Case& c :
         {Case{0, -4.9f, middle * 0.02f}, Case{-4.9f, 0, middle}, Case{0, -2.5f, middle / 2},
          // Near the far corner, up the triangle that reaches the white row.
          Case{4.5f, 4.9f, middle + (4.0f - middle) * 0.98f}}) {
        EXPECT_NEAR(groundAt(c.x, c.z), c.height, 2e-3f) << c.x << ", " << c.z;
    }
    EXPECT_EQ(errors(), 0u);
}

TEST_F(TerrainColliderTest, TheNavigationBakeSeesItBeforeItIsFirstEnabled) {
    MeshCollider& ground = terrain(heightmap());
    ground.object().setPosition({100, 1, 0});
    std::vector<Vec3> vertices;
    std::vector<int32_t> indices;
    ground.appendTriangles(vertices, indices);
    ASSERT_EQ(vertices.size(), 9u);
    ASSERT_EQ(indices.size(), 24u);
    EXPECT_TRUE(ground.vertices.empty()) << "asking builds nothing it keeps";
    // Placed where the object stands, the far corner on the white row.
    EXPECT_NEAR(vertices[8].x, 105.0f, 1e-4f);
    EXPECT_NEAR(vertices[8].y, 5.0f, 1e-4f);
    EXPECT_NEAR(vertices[8].z, 5.0f, 1e-4f);
    // Up-facing, as the bake needs its floors.
    const Vec3 a = vertices[indices[0]], b = vertices[indices[1]], c = vertices[indices[2]];
    EXPECT_GT(cross(b - a, c - a).y, 0.0f);
}

TEST_F(TerrainColliderTest, AHeightmapThatCannotBeReadIsNamedAndLeavesFlatGround) {
    MeshCollider& ground = terrain(dir_.file("missing.png"));
    ground.object().setActive(true);
    step();
    EXPECT_EQ(errorsContaining("MeshCollider on \"Ground\": terrainHeightmap"), 1u);
    EXPECT_EQ(errorsContaining("missing.png"), 1u);
    EXPECT_NEAR(groundAt(3, 3), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace rf::testing
