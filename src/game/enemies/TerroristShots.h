#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/shooter/ShotRay.h"

namespace game {

class TerroristAI;

// The shot rays of every terrorist that fires this frame, traced in one batch when the first
// of them fires. Each later one takes its hit from the batch when its ray is still the one
// traced and the physics has not changed since (PhysicsWorld::queryVersion); otherwise it is
// traced alone. Either way a terrorist gets what tracing its own ray at its turn would give.
// Made on first use through world.service<TerroristShots>(); terrorists enlist on their first
// frame.
class TerroristShots : public rf::WorldService {
public:
    explicit TerroristShots(rf::World& world);

    void enlist(const TerroristAI& terrorist);
    std::optional<rf::RaycastHit> trace(const TerroristAI& terrorist, const rf::ShotRay& ray);

private:
    void traceEveryone();

    rf::World& world_;
    rf::PhysicsWorld& physics_;
    std::vector<rf::Ref<TerroristAI>> enlisted_;
    bool traced_ = false;
    uint64_t frame_ = 0;    // the frame of the last batch
    uint64_t version_ = 0;  // the physics' queryVersion once it was traced
    std::vector<rf::ComponentId> shooters_;
    std::vector<rf::ShotRay> rays_;
    std::vector<std::optional<rf::RaycastHit>> hits_;
    size_t next_ = 0;  // where the next look into the batch starts
};

}  // namespace game
