#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/navigation/DetourHandles.h"

namespace rf {

class NavMesh;
class NavMeshAgent;

inline constexpr int32_t kAllNavAreas = -1;

struct NavSample {
    bool found = false;
    Vec3 point;
};

// The largest agent the crowd in use walks; see NavMeshAgent.
struct NavCrowdLimits {
    float maxRadius = 0.0f;
    float maxHeight = 0.0f;
    float maxSpeed = 0.0f;
};

struct NavRaycastHit {
    bool hit = false;  // something stopped the ray before `to`
    Vec3 point;        // where it stopped (or `to` on the mesh when nothing did)
    float distance = 0.0f;
};

// The navigation of one world: the mesh in use (the most recently enabled baked NavMesh), a
// query object over it and the crowd every enabled NavMeshAgent walks in. The crowd moves once
// per frame after onFrame, routines and scheduled operations, by the scaled frame time.
class NavigationWorld : public WorldService {
public:
    // How far a point may be from the mesh and still be snapped onto it (agents, destinations,
    // path ends).
    static constexpr float kSnapDistance = 3.0f;
    static constexpr int kMaxPathPolys = 256;

    explicit NavigationWorld(World& world);
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    bool hasMesh() const { return mesh_ != nullptr; }
    const NavMesh* activeMesh() const { return mesh_; }

    // The point of the mesh nearest `point`, if one lies within maxDistance. `areaMask` selects
    // areas by bit; the bake makes one area, "Walkable", bit 0.
    NavSample samplePosition(Vec3 point, float maxDistance, int32_t areaMask = kAllNavAreas) const;
    // Corners of the shortest path, both ends included; empty when the end cannot be reached
    // (or either end is not within kSnapDistance of the mesh).
    std::vector<Vec3> calculatePath(Vec3 from, Vec3 to) const;
    // Length of calculatePath's corners; -1 when there is no path.
    float pathLength(Vec3 from, Vec3 to) const;
    // Walks a straight line over the mesh from `from` toward `to` and reports the first edge of
    // the mesh it meets. A start off the mesh is a hit at the start.
    NavRaycastHit raycast(Vec3 from, Vec3 to) const;

    // Detour itself, for tools and benchmarks.
    dtCrowd& crowd() { return *crowd_; }
    dtNavMesh* navMesh() const;
    int crowdCapacity() const { return capacity_; }
    // All zero without a crowd.
    const NavCrowdLimits& crowdLimits() const { return limits_; }

    // --- for NavMesh and NavMeshAgent --------------------------------------------------------
    void attach(NavMesh& mesh);
    void detach(NavMesh& mesh);
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    bool warpAgent(NavMeshAgent& agent, Vec3 position);
    bool setAgentDestination(NavMeshAgent& agent, Vec3 target);
    void resetAgentPath(NavMeshAgent& agent);
    void applyMotion(NavMeshAgent& agent);
    float remainingDistance(const NavMeshAgent& agent) const;

private:
    void use(NavMesh& mesh);
    void unbind();
    void update();
    void prepare(NavMeshAgent& agent);
    void publish(NavMeshAgent& agent, float dt);
    void syncParams(NavMeshAgent& agent);
    dtCrowdAgentParams paramsFor(NavMeshAgent& agent, bool hold);
    bool placeAgent(NavMeshAgent& agent, Vec3 position);
    void rebuildCrowd(int capacity);
    void dropAgents();
    void clearPath(NavMeshAgent& agent);
    bool withinStoppingDistance(const NavMeshAgent& agent) const;
    bool snap(Vec3 point, float maxDistance, const dtQueryFilter& filter, dtPolyRef* ref,
              float* snapped) const;
    int straightPath(const float* start, const float* end, const dtPolyRef* polys, int count) const;

    World& world_;
    std::vector<NavMesh*> meshes_;  // enabled and baked, in the order they came
    NavMesh* mesh_ = nullptr;
    NavQueryPtr query_;
    CrowdPtr crowd_;
    int capacity_ = 0;
    NavCrowdLimits limits_;
    dtQueryFilter filter_;
    std::vector<NavMeshAgent*> agents_;
    mutable std::vector<dtPolyRef> polys_;  // scratch for path searches
    mutable std::vector<float> corners_;    // scratch for straight paths
};

}  // namespace rf
