#pragma once

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class NavigationWorld;

// Walks its object over the navigation mesh as one member of the world's crowd: position
// follows the crowd, rotation turns toward the velocity at angularSpeed.
//
// Paths are found at once: setDestination returns with the path in place. A destination that
// cannot be reached gives a partial path to the nearest reachable point (isPathPartial); one
// with no mesh within a few metres gives no path (false, hasPath false, remainingDistance 0).
// An agent more than a few metres from the mesh stays where it is, off the crowd, until warped
// or moved near it.
//
// The crowd walks agents the mesh was baked for: radius up to the agentRadius the NavMesh was
// baked with (Detour sizes the crowd's neighbour grid for it, and a wider agent costs time
// growing with the square of its radius every frame), height up to its agentHeight, speed up to
// kMaxSpeed. A value past its limit walks as the limit, one that is no length or speed at all
// (not a number, negative, a radius or height of 0) as the default; either is reported once,
// naming the agent.
class NavMeshAgent : public Component {
public:
    // Far past anything that walks, yet a frame's step stays within the few metres the crowd
    // looks around an agent for others to steer clear of.
    static constexpr float kMaxSpeed = 50.0f;

    float speed = 3.5f;           // metres per second
    float acceleration = 8.0f;    // metres per second squared
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;

    void onEnable();
    void onDisable();

    // False when the agent is not on the mesh or nothing near `target` is.
    bool setDestination(Vec3 target);
    // Where the path ends (the nearest reachable point for a partial path); the agent's own
    // position when it has no path.
    Vec3 destination() const { return destination_; }
    Vec3 velocity() const { return velocity_; }
    Vec3 desiredVelocity() const { return desiredVelocity_; }
    bool isStopped() const { return isStopped_; }
    // Brakes (or sets off again) without dropping the path.
    void setStopped(bool stopped);
    // Along the path's corners from the agent to its end; 0 without a path.
    float remainingDistance() const;
    bool hasPath() const { return pathActive_; }
    bool isPathPartial() const { return pathActive_ && partial_; }
    bool pathPending() const { return false; }
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    // Places the agent at the point of the mesh nearest `position` (within a few metres) and
    // drops its path; false, leaving it where it was, when the mesh is not that close.
    bool warp(Vec3 position);
    void resetPath();

    static void describe(TypeBuilder<NavMeshAgent>& t);

private:
    friend class NavigationWorld;

    enum class Motion : uint8_t { Unset, None, Follow, Hold };

    NavigationWorld* nav_ = nullptr;
    int crowdIndex_ = -1;
    dtCrowdAgentParams applied_{};  // what the crowd was last given
    Motion motion_ = Motion::Unset;
    dtPolyRef targetRef_ = 0;
    Vec3 target_;
    bool pathActive_ = false;
    bool partial_ = false;
    bool warned_ = false;        // said once that it cannot be placed
    bool limitsWarned_ = false;  // said once that its radius, height or speed is out of range
    uint32_t seenVersion_ = 0;   // the object's transform version after our last write
    Vec3 written_;               // the position we last gave the object

    // Runtime state, readable (and the first two writable) by tools and scripts.
    Vec3 destination_;
    bool isStopped_ = false;
    Vec3 appliedDestination_;  // a write to destination_ shows up as a difference
    Vec3 velocity_;
    Vec3 desiredVelocity_;
    bool hasPathState_ = false;
};

}  // namespace rf
