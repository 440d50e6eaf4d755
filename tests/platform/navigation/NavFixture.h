#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "support/TestWorld.h"

namespace navtest {

// Runs a callback from onFrame, so a test can act in the middle of a frame as game code does.
class FrameHook : public rf::Component {
public:
    std::function<void()> each;
    void onFrame() {
        if (each) each();
    }
};

inline void registerAll(rf::TypeRegistry& reg) {
    rf::registerPhysicsTypes(reg);
    rf::registerNavigationTypes(reg);
    reg.addComponent<FrameHook>("FrameHook");
}

// A 30 x 30 m ground (x and z from -15 to 15) of 12 x 12 squares, each corner at a height from
// 0 to 1.6 m drawn from `seed`: uneven enough that some region outlines double back on
// themselves.
inline void hillsGround(unsigned seed, std::vector<rf::Vec3>* vertices,
                        std::vector<int32_t>* indices) {
    constexpr int kSquares = 12;
    constexpr float kSide = 2.5f;
    for (unsigned z = 0; z <= kSquares; ++z) {
        for (unsigned x = 0; x <= kSquares; ++x) {
            const unsigned draw = (x * 73856093u ^ z * 19349663u ^ seed * 83492791u) % 1000u;
            vertices->push_back({-15.0f + static_cast<float>(x) * kSide,
                                 1.6f * static_cast<float>(draw) / 1000.0f,
                                 -15.0f + static_cast<float>(z) * kSide});
        }
    }
    for (int z = 0; z < kSquares; ++z) {
        for (int x = 0; x < kSquares; ++x) {
            const int corner = z * (kSquares + 1) + x;
            const int ahead = corner + kSquares + 1;
            indices->insert(indices->end(),
                            {corner, ahead, corner + 1, corner + 1, ahead, ahead + 1});
        }
    }
}

// One world and its types. Objects are staged and committed together, as a scene load does, so
// the mesh bakes (in NavMesh::onCreate) with every collider already there.
class Level : public rf::test::TestWorld {
public:
    Level() : TestWorld(registerAll) {}

    rf::Object& stage(const std::string& name, rf::Vec3 position) {
        rf::Object& o = world->createStaged(name, nullptr);
        o.setPosition(position);
        staged.push_back(o.id());
        return o;
    }
    // A walkable 20 x 20 m floor at y = 0 (x and z from -10 to 10).
    rf::MeshCollider& floor() {
        auto& m = world->addComponent<rf::MeshCollider>(stage("Floor", {}));
        m.vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
        m.indices = {0, 1, 2, 0, 2, 3};
        m.walkable = true;
        return m;
    }
    rf::BoxCollider& box(const std::string& name, rf::Vec3 center, rf::Vec3 size, bool walkable) {
        auto& b = world->addComponent<rf::BoxCollider>(stage(name, center));
        b.size = size;
        b.walkable = walkable;
        return b;
    }
    // A walkable ground of uneven hills (see hillsGround).
    rf::MeshCollider& hills(unsigned seed) {
        auto& m = world->addComponent<rf::MeshCollider>(stage("Hills", {}));
        hillsGround(seed, &m.vertices, &m.indices);
        m.walkable = true;
        return m;
    }
    // The usual test level: the floor; a wall across the middle (x from -0.5 to 0.5, z from -5
    // to 5, 2 m high); a walkable platform 1 m high that no ramp reaches (x and z from 5 to 9);
    // and a 4 m block (x from -8 to -4, z from 4 to 8) tall enough to hide floor inside it.
    void standard() {
        floor();
        box("Wall", {0, 1, 0}, {1, 2, 10}, false);
        box("Platform", {7, 0.5f, 7}, {4, 1, 4}, true);
        box("Block", {-6, 2, 6}, {4, 4, 4}, false);
    }
    // Somewhere on open floor, clear of the wall, the platform and the block.
    static bool openFloor(rf::Vec3 p) {
        const bool wall = p.x > -1.5f && p.x < 1.5f && p.z > -6.0f && p.z < 6.0f;
        const bool platform = p.x > 4.0f && p.z > 4.0f;
        const bool block = p.x < -3.0f && p.z > 3.0f;
        return !wall && !platform && !block;
    }
    rf::NavMesh& navMesh() { return world->addComponent<rf::NavMesh>(stage("NavMesh", {})); }
    rf::NavMeshAgent& agent(const std::string& name, rf::Vec3 position) {
        return world->addComponent<rf::NavMeshAgent>(stage(name, position));
    }
    void commit() {
        world->commitStaged(staged, world->activeSceneId());
        staged.clear();
    }
    rf::NavigationWorld& nav() { return world->service<rf::NavigationWorld>(); }
    void frames(int count, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) world->runFrame(seconds);
    }

    std::vector<rf::ObjectId> staged;
};

// Tests run with the cache off unless they set one up themselves.
class NavTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("RIDGEFIRE_NO_NAV_CACHE", "1", 1); }
    void TearDown() override { unsetenv("RIDGEFIRE_NO_NAV_CACHE"); }
};

inline float flatDistance(rf::Vec3 a, rf::Vec3 b) {
    return rf::length(rf::Vec3{a.x - b.x, 0.0f, a.z - b.z});
}

}  // namespace navtest
