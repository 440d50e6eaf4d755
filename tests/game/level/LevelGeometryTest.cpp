// What the levels draw against what they collide with: every model prop of the ten layouts has
// colliders fitted to it (nothing drawn lets a shot through, no collider stands where nothing
// shows), and every level's terrain collider is the surface its renderer draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Terrain.h"
#include "platform/image/ImageDecode.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/GltfMesh.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshRenderer.h"

namespace {

using rf::Vec3;

// How far, in metres, drawn geometry may stand off its colliders and they off it: trim (a
// crate's frame, a lamp) may stand proud of the part it is fixed to by a few centimetres.
constexpr float kTolerance = 0.1f;

const std::string kAssets = RIDGEFIRE_ASSETS_DIR;

struct Box {
    Vec3 lo, hi;
};

// What an object's colliders hold, in the object's own (model) space: a collider child carries
// no transform of its own, so its boxes and triangles are the model's.
std::vector<Box> colliderBoxes(const rf::Object& prop) {
    std::vector<Box> boxes;
    auto collect = [&](const rf::Object& o) {
        for (const rf::BoxCollider* b : o.getAll<rf::BoxCollider>()) {
            if (b->isTrigger) continue;
            boxes.push_back({b->center - b->size * 0.5f, b->center + b->size * 0.5f});
        }
        for (const rf::MeshCollider* m : o.getAll<rf::MeshCollider>()) {
            if (m->isTrigger || m->vertices.empty()) continue;
            Box b{m->vertices.front(), m->vertices.front()};
            for (Vec3 v : m->vertices) {
                b.lo = {std::min(b.lo.x, v.x), std::min(b.lo.y, v.y), std::min(b.lo.z, v.z)};
                b.hi = {std::max(b.hi.x, v.x), std::max(b.hi.y, v.y), std::max(b.hi.z, v.z)};
            }
            boxes.push_back(b);
        }
    };
    collect(prop);
    for (size_t i = 0; i < prop.childCount(); ++i) {
        const rf::Object* c = prop.child(i);
        if (c->localPosition() == Vec3{} && c->localScale() == Vec3{1, 1, 1}) collect(*c);
    }
    return boxes;
}

// Metres from a model-space point to a box, the object's scale applied.
float distanceTo(const Box& b, Vec3 p, Vec3 scale) {
    const float dx = std::max({b.lo.x - p.x, 0.0f, p.x - b.hi.x}) * std::fabs(scale.x);
    const float dy = std::max({b.lo.y - p.y, 0.0f, p.y - b.hi.y}) * std::fabs(scale.y);
    const float dz = std::max({b.lo.z - p.z, 0.0f, p.z - b.hi.z}) * std::fabs(scale.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Whether some vertex lies on the box's face (axis `k`, its low or high side): within the
// tolerance of the face's plane and of its rectangle.
bool faceTouched(const Box& b, int k, bool high, const std::vector<rf::MeshVertex>& verts,
                 Vec3 scale) {
    const float s[3] = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    const float lo[3] = {b.lo.x, b.lo.y, b.lo.z}, hi[3] = {b.hi.x, b.hi.y, b.hi.z};
    for (const rf::MeshVertex& v : verts) {
        const float p[3] = {v.position.x, v.position.y, v.position.z};
        if (std::fabs(p[k] - (high ? hi[k] : lo[k])) * s[k] > kTolerance) continue;
        bool inside = true;
        for (int a = 0; a < 3 && inside; ++a) {
            if (a == k) continue;
            inside = (p[a] - hi[a]) * s[a] <= kTolerance && (lo[a] - p[a]) * s[a] <= kTolerance;
        }
        if (inside) return true;
    }
    return false;
}

class LevelGeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        game_test::resetSharedState();
        engine_ = std::make_unique<rf::Engine>(game_test::quietEngineConfig(kAssets),
                                               game_test::registerAll);
        std::string error;
        ASSERT_TRUE(engine_->world().scenes().load("Level", false, &error)) << error;
        engine_->frame();
        levels_ = engine_->world().findByPath("Levels", true);
        ASSERT_NE(levels_, nullptr);
        ASSERT_EQ(levels_->childCount(), 10u);
    }
    void TearDown() override { game_test::resetSharedState(); }

    const rf::MeshData& model(const std::string& file) {
        for (auto& [name, data] : models_) {
            if (name == file) return data;
        }
        rf::MeshData data;
        std::string error;
        EXPECT_TRUE(rf::loadGltfMesh(kAssets + "/models/" + file, &data, &error)) << error;
        models_.emplace_back(file, std::move(data));
        return models_.back().second;
    }

    std::unique_ptr<rf::Engine> engine_;
    rf::Object* levels_ = nullptr;
    std::vector<std::pair<std::string, rf::MeshData>> models_;
};

TEST_F(LevelGeometryTest, EveryPropCollidesWhereItIsDrawnAndNowhereElse) {
    int props = 0;
    for (size_t l = 0; l < levels_->childCount(); ++l) {
        const rf::Object& level = *levels_->child(l);
        for (rf::MeshRenderer* r : level.getAllInChildren<rf::MeshRenderer>(true)) {
            if (!r->mesh.ends_with(".glb")) continue;
            const rf::Object& prop = r->object();
            const std::string where = prop.path() + " (" + r->mesh + ")";
            const rf::MeshData& mesh = model(r->mesh);
            const std::vector<Box> boxes = colliderBoxes(prop);
            ASSERT_FALSE(boxes.empty()) << where << " has no collider";
            const Vec3 scale = prop.lossyScale();
            ++props;
            // Nothing drawn stands clear of the colliders: a shot at it stops on it.
            size_t loose = 0;
            Vec3 example;
            for (const rf::MeshVertex& v : mesh.vertices) {
                float nearest = 1e9f;
                for (const Box& b : boxes)
                    nearest = std::min(nearest, distanceTo(b, v.position, scale));
                if (nearest > kTolerance) {
                    ++loose;
                    example = v.position;
                }
            }
            EXPECT_EQ(loose, 0u) << where << ": " << loose << " drawn points clear of every "
                                 << "collider, e.g. (" << example.x << ", " << example.y << ", "
                                 << example.z << ")";
            // And every collider's faces lie on drawn geometry: no invisible wall.
            for (const Box& b : boxes) {
                for (int k = 0; k < 3; ++k) {
                    for (bool high : {false, true}) {
                        EXPECT_TRUE(faceTouched(b, k, high, mesh.vertices, scale))
                            << where << ": a collider's " << (high ? "high" : "low") << " side on "
                            << "axis " << k << " meets nothing drawn";
                    }
                }
            }
        }
    }
    EXPECT_GT(props, 100) << "the levels are built from models";
}

// A mesh collider set to collide as its hull is drawn as that hull: every vertex on one side of
// each of its triangles' planes (a centimetre and a half allowed for the file's rounding). A
// lumpy rock would fill its dents with an invisible skin.
TEST_F(LevelGeometryTest, EveryHullColliderIsTheConvexSurfaceItWasGiven) {
    constexpr float kSlack = 0.015f;
    int hulls = 0;
    for (size_t l = 0; l < levels_->childCount(); ++l) {
        for (const rf::MeshCollider* m :
             levels_->child(l)->getAllInChildren<rf::MeshCollider>(true)) {
            if (!m->convex || m->terrain) continue;
            ++hulls;
            const Vec3 scale = m->object().lossyScale();
            auto world = [&](Vec3 p) { return Vec3{p.x * scale.x, p.y * scale.y, p.z * scale.z}; };
            float worst = 0.0f;
            for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
                const Vec3 a = world(m->vertices[m->indices[t]]);
                const Vec3 n = rf::cross(world(m->vertices[m->indices[t + 1]]) - a,
                                         world(m->vertices[m->indices[t + 2]]) - a);
                if (rf::lengthSquared(n) < 1e-12f) continue;
                const Vec3 unit = rf::normalize(n);
                float above = 0.0f, below = 0.0f;
                for (Vec3 v : m->vertices) {
                    const float d = rf::dot(unit, world(v) - a);
                    above = std::max(above, d);
                    below = std::max(below, -d);
                }
                worst = std::max(worst, std::min(above, below));
            }
            EXPECT_LT(worst, kSlack)
                << m->object().path() << ": its hull stands " << worst << " m off its surface";
        }
    }
    EXPECT_GT(hulls, 0) << "convex parts collide as hulls";
}

TEST_F(LevelGeometryTest, EachTerrainColliderIsTheSurfaceItsRendererDraws) {
    for (size_t l = 0; l < levels_->childCount(); ++l) {
        const rf::Object& level = *levels_->child(l);
        const rf::Object* ground = level.find("Ground");
        ASSERT_NE(ground, nullptr) << level.name();
        const auto* collider = ground->get<rf::MeshCollider>();
        const auto* renderer = ground->get<rf::MeshRenderer>();
        ASSERT_TRUE(collider && renderer) << level.name();
        ASSERT_TRUE(collider->terrain && collider->walkable) << level.name();
        EXPECT_EQ(renderer->mesh, "terrain");
        EXPECT_EQ(collider->terrainHeightmap, renderer->terrainHeightmap) << level.name();
        const rf::TerrainDesc desc = renderer->terrainDesc();
        EXPECT_FLOAT_EQ(collider->terrainSize, desc.size) << level.name();
        EXPECT_FLOAT_EQ(collider->terrainHeight, desc.height) << level.name();
        EXPECT_EQ(collider->terrainResolution, desc.resolution) << level.name();

        // The renderer's mesh, built from the same picture, vertex for vertex.
        rf::ImageData heights;
        std::string error;
        ASSERT_TRUE(rf::loadImageFile(kAssets + "/textures/" + renderer->terrainHeightmap, &heights,
                                      &error))
            << error;
        EXPECT_EQ(heights.width, desc.resolution + 1) << "a pixel a grid point";
        std::vector<Vec3> points;
        std::vector<uint32_t> triangles;
        ASSERT_TRUE(collider->terrainTriangles(&points, &triangles, &error)) << error;
        const rf::MeshData drawn = rf::makeTerrain(desc, &heights);
        ASSERT_EQ(drawn.vertices.size(), points.size()) << level.name();
        ASSERT_EQ(drawn.indices, triangles) << level.name();
        float worst = 0.0f;
        for (size_t i = 0; i < points.size(); ++i)
            worst = std::max(worst, rf::distance(points[i], drawn.vertices[i].position));
        EXPECT_LT(worst, 1e-4f) << level.name();
        EXPECT_GT(drawn.bounds.size().y, 1.0f) << level.name() << " has some relief";
    }
}

}  // namespace
