/*
 * Checks the geometry that makePrimitive, makeCapsule and makeTerrain build, on the CPU and
 * without a renderer. One helper tests winding and normals for any mesh, and the primitive and
 * noise terrain tests pass their results through it before looking at sizes, seeds or slopes. The
 * terrain tests reuse one description and change a field between builds, so the order of those
 * changes decides what each mesh shows.
 */
#include "platform/render/MeshData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/image/ImageData.h"

namespace rf {
namespace {

// Every triangle's winding agrees with its vertices' normals, and every normal is unit length.
void expectConsistent(const MeshData& m, const std::string& name) {
    // A failed ASSERT leaves this helper alone, not the test that called it, so the caller's later
    // checks still run.
    ASSERT_FALSE(m.indices.empty()) << name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << name;
    for (const MeshVertex& v : m.vertices) {
        ASSERT_NEAR(length(v.normal), 1.0f, 1e-3f) << name;
    }
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        ASSERT_LT(m.indices[i + 2], m.vertices.size()) << name;
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& c = m.vertices[m.indices[i + 2]];
        // The cross product's length is twice the triangle's area, so zero means collapsed
        // corners, and its direction follows the order of the indices.
        const Vec3 face = cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(length(face), 0.0f) << name << ": degenerate triangle " << i / 3;
        // Summing the three normals allows for smooth shading, where a corner's normal may tilt
        // away from the flat face; just the sign has to agree.
        ASSERT_GT(dot(face, a.normal + b.normal + c.normal), 0.0f)
            << name << ": triangle " << i / 3 << " winds against its normals";
    }
}

TEST(MeshPrimitiveTest, ShapesHaveTheirSizeOutwardNormalsAndMatchingWinding) {
    struct Case {
        const char* name;
        Vec3 min, max;
        bool closed;  // normals point away from the centre
    };
    const Case cases[] = {
        {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
        {"cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
        {"plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false},
    };
    for (const Case& c : cases) {
        MeshData m;
        ASSERT_TRUE(makePrimitive(c.name, &m)) << c.name;
        EXPECT_TRUE(approxEqual(m.bounds.min, c.min, 1e-3f)) << c.name;
        EXPECT_TRUE(approxEqual(m.bounds.max, c.max, 1e-3f)) << c.name;
        expectConsistent(m, c.name);
        for (const MeshVertex& v : m.vertices) {
            if (c.closed) {
                // The closed shapes are centred on the origin, so a vertex's position doubles as
                // its direction outwards.
                EXPECT_GE(dot(v.normal, v.position), 0.0f) << c.name << " normal points in";
            } else {
                EXPECT_EQ(v.normal, (Vec3{0, 1, 0})) << c.name;
            }
            EXPECT_TRUE(v.uv.x >= 0.0f && v.uv.x <= 1.0f && v.uv.y >= 0.0f && v.uv.y <= 1.0f)
                << c.name;
        }
    }
    MeshData unknown;
    EXPECT_FALSE(makePrimitive("teapot", &unknown));
}

TEST(MeshPrimitiveTest, CapsuleWallIsStraightBetweenItsCaps) {
    // Radius 0.5 and total height 2 put the cap centres at y = 1 - 0.5 = 0.5 and at -0.5.
    const MeshData m = makeCapsule(0.5f, 2.0f);
    // Every vertex lies on the surface: within the radius of the segment between the cap centres.
    for (const MeshVertex& v : m.vertices) {
        // Clamping y finds the nearest point of that segment: the pole at y = 1 is measured from
        // 0.5, a wall vertex from its own height.
        const float y = std::clamp(v.position.y, -0.5f, 0.5f);
        EXPECT_NEAR(distance(v.position, Vec3{0, y, 0}), 0.5f, 1e-4f);
    }
}

TEST(TerrainTest, NoiseTerrainIsSeededAndStaysInItsBox) {
    TerrainDesc desc;
    desc.size = 40.0f;
    desc.height = 5.0f;
    desc.resolution = 16;
    desc.seed = 7;
    const MeshData a = makeTerrain(desc);
    const MeshData again = makeTerrain(desc);
    // Changed after the first two builds, so the third mesh differs from them in its seed alone.
    desc.seed = 8;
    const MeshData other = makeTerrain(desc);

    // Sixteen cells a side need 17 vertices a side, and each cell splits into two triangles: 289
    // vertices and 512 triangles.
    ASSERT_EQ(a.vertices.size(), 17u * 17u);
    EXPECT_EQ(a.triangleCount(), 16u * 16u * 2u);
    expectConsistent(a, "terrain");
    EXPECT_NEAR(a.bounds.min.x, -20.0f, 1e-4f);
    EXPECT_NEAR(a.bounds.max.z, 20.0f, 1e-4f);
    EXPECT_GE(a.bounds.min.y, 0.0f);
    EXPECT_LE(a.bounds.max.y, 5.0f);
    EXPECT_GT(a.bounds.size().y, 0.5f) << "noise this flat is no terrain";
    // Equality must hold at every vertex, while one differing height is enough to tell the seeds
    // apart.
    bool same = true, differs = false;
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        same = same && a.vertices[i].position == again.vertices[i].position;
        differs = differs || a.vertices[i].position.y != other.vertices[i].position.y;
        EXPECT_GT(a.vertices[i].normal.y, 0.0f);
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);
}

TEST(TerrainTest, HeightmapBrightnessRaisesTheGroundWithTheTopRowFarthest) {
    // 2x2: a white top row (far, +Z) over a black bottom row (near).
    ImageData map;
    map.width = 2;
    map.height = 2;
    map.rgba = {255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    TerrainDesc desc;
    desc.size = 10.0f;
    desc.height = 3.0f;
    desc.resolution = 4;
    const MeshData m = makeTerrain(desc, &map);
    float nearY = 0.0f, farY = 0.0f;
    for (const MeshVertex& v : m.vertices) {
        // Rows lie 2.5 apart from -5 to 5, so 4.9 picks just the edge row.
        if (v.position.z < -4.9f) nearY = v.position.y;
        if (v.position.z > 4.9f) farY = v.position.y;
    }
    EXPECT_NEAR(nearY, 0.0f, 1e-4f);
    EXPECT_NEAR(farY, 3.0f, 1e-4f);
    // The sample is a share of the height, not metres: halfway from black to white gives 0.5,
    // though the terrain is 3 high.
    EXPECT_NEAR(terrainSample(desc, &map, 0.5f, 0.5f), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace rf
