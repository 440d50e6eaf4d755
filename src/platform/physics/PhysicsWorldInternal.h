#pragma once

// What the physics world's sources share beyond its header: the dispatcher that tells the
// contacts of a released manifold, and the lanes that large ray batches run on (made in
// PhysicsQueries.cpp, ended with the world).

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/core/WorkerPool.h"
#include "platform/physics/PhysicsWorld.h"

namespace rf {

// Bullet frees a pair's manifold through here: when a body leaves or is rebuilt, when a pair is
// ignored, and when Bullet itself finds two bodies apart.
class PhysicsWorld::Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, PhysicsWorld& owner)
        : btCollisionDispatcher(config), physics_(owner) {}

    void releaseManifold(btPersistentManifold* manifold) override {
        physics_.manifoldReleased(*manifold);
        btCollisionDispatcher::releaseManifold(manifold);
    }

private:
    PhysicsWorld& physics_;
};

using NodeStack = btAlignedObjectArray<const btDbvtNode*>;

// The worker threads of large batches and one tree stack per lane.
struct PhysicsWorld::RayLanes {
    explicit RayLanes(size_t lanes) : pool(lanes), stacks(pool.lanes()) {}
    WorkerPool pool;
    std::vector<NodeStack> stacks;
};

}  // namespace rf
