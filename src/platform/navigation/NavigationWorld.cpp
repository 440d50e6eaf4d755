/*
 * Walks agents over the navigation mesh in use with Detour's crowd and answers path, snapping and
 * ray queries on that mesh. Attaching or detaching a mesh chooses the one in use, makes a new
 * query object and then a new crowd, and places the agents again. Once a frame, outside changes to
 * agents are taken in, the crowd is stepped, and positions, velocities and facing are written back
 * to the objects. A zero capacity_ marks a crowd that was not initialised, and a negative
 * crowdIndex_ an agent outside it. Path searches share the scratch buffers polys_ and corners_, so
 * their contents last only until the next search.
 */
#include "platform/navigation/NavigationWorld.h"

#include <DetourCommon.h>
#include <DetourObstacleAvoidance.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Object.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"

namespace rf {

namespace {

// Search nodes of the query object: also the longest path calculatePath can return, in polygons.
constexpr int kMaxQueryNodes = 2048;
// Corners that corners_ holds, at three floats each; straightPath passes it to Detour as the
// limit, so the two must agree.
constexpr int kMaxCorners = 256;

// Infinity and NaN take the fallback as well as zero and negatives, so the result is positive and
// finite when the fallback is.
float positiveOr(float v, float fallback) {
    return std::isfinite(v) && v > 0.0f ? v : fallback;
}
float nonNegativeOr(float v, float fallback) {
    return std::isfinite(v) && v >= 0.0f ? v : fallback;
}
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

constexpr float kDefaultRadius = 0.5f;
constexpr float kDefaultHeight = 2.0f;
constexpr float kDefaultSpeed = 3.5f;

// One of an agent's values as the crowd takes it: past `max` it is `max`; not a number or
// below the range (0 included unless `zeroAllowed`) it is the default, itself within `max`.
struct Limited {
    float value = 0.0f;
    bool changed = false;
};

// With a max of 0.4, a radius of 0.9 becomes 0.4, and a radius of 0 becomes min(0.5, 0.4) = 0.4.
// Positive infinity is caught by the first test; NaN fails that comparison and needs its own.
Limited limit(float v, float fallback, float max, bool zeroAllowed) {
    if (v > max) return {max, true};
    if (std::isnan(v) || v < 0.0f || (v == 0.0f && !zeroAllowed))
        return {std::min(fallback, max), true};
    return {v, false};
}

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Adds one changed value to a comma-separated list, for example "radius 2 as 0.6, speed -1 as
// 3.5"; values used as asked add nothing.
void describeLimited(std::string& out, const char* field, float asked, Limited used) {
    if (!used.changed) return;
    if (!out.empty()) out += ", ";
    out += std::string(field) + " " + number(asked) + " as " + number(used.value);
}

// Compares just the fields that can differ between two calls of paramsFor for one agent: the query
// ranges follow from the radius and the rest is constant. A new varying parameter must be added
// here, or syncParams will not pass it on.
bool sameMotionParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxSpeed == b.maxSpeed &&
           a.maxAcceleration == b.maxAcceleration;
}

// Turns toward the horizontal direction of travel, at most `degreesPerSecond`.
void turnToward(Object& o, Vec3 velocity, float degreesPerSecond, float dt) {
    const Vec3 flat{velocity.x, 0.0f, velocity.z};
    // Below 0.01 units per second the direction is mostly noise, so the object keeps its facing.
    // The negated comparison also turns away a NaN turning speed.
    if (lengthSquared(flat) < 1e-4f || !(degreesPerSecond > 0.0f)) return;
    const Quat current = o.rotation();
    const Quat target = Quat::lookRotation(flat);
    const float angle = angleBetween(current, target);
    if (angle < 1e-3f) return;
    const float step = degreesPerSecond * dt;
    // At 120 degrees per second and a dt of 0.05 the step is 6 degrees; with 90 degrees to go,
    // slerp gets 6 / 90. A step that would overshoot lands on the target instead.
    o.setRotation(angle <= step ? target : slerp(current, target, step / angle));
}

}  // namespace

// A held agent keeps its path but wants to go nowhere, so it brakes at its acceleration.
dtCrowdAgentParams NavigationWorld::paramsFor(NavMeshAgent& a, bool hold) {
    const Limited radius = limit(a.radius, kDefaultRadius, limits_.maxRadius, false);
    const Limited height = limit(a.height, kDefaultHeight, limits_.maxHeight, false);
    const Limited speed = limit(a.speed, kDefaultSpeed, limits_.maxSpeed, true);
    const bool outOfRange = radius.changed || height.changed || speed.changed;
    // The flag stays set while a value is out of range, so this is logged once although syncParams
    // comes here every frame. Bringing the values back into range arms it again.
    if (outOfRange && !a.limitsWarned_) {
        std::string walks;
        describeLimited(walks, "radius", a.radius, radius);
        describeLimited(walks, "height", a.height, height);
        describeLimited(walks, "speed", a.speed, speed);
        world_.log().error("navigation: " + world_.componentPath(a) +
                           " is outside what the crowd walks (radius up to " +
                           number(limits_.maxRadius) + " and height up to " +
                           number(limits_.maxHeight) + ", the agentRadius and agentHeight of " +
                           world_.componentPath(*mesh_) + "; speed from 0 up to " +
                           number(limits_.maxSpeed) + "): it walks with " + walks);
    }
    a.limitsWarned_ = outOfRange;

    dtCrowdAgentParams p{};
    p.radius = radius.value;
    p.height = height.value;
    // Acceleration has no upper limit here and may be 0; negative, infinite or NaN values become
    // 8.
    p.maxAcceleration = nonNegativeOr(a.acceleration, 8.0f);
    // The hold replaces the speed only after it was checked, so a bad speed is reported for a held
    // agent too.
    p.maxSpeed = hold ? 0.0f : speed.value;
    // Both ranges grow with the limited radius: 0.5 gives 6 for collisions and 15 for path
    // optimisation.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Names the avoidance slot that rebuildCrowd tunes; the two must use the same number.
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = &a;
    return p;
}

// The buffers get their full size once, so queries can write into them without allocating. The
// crowd is allocated but not initialised: that needs a mesh, and capacity_ says when it has
// happened.
NavigationWorld::NavigationWorld(World& world)
    : world_(world),
      crowd_(dtAllocCrowd()),
      polys_(kMaxQueryNodes),
      corners_(static_cast<size_t>(kMaxCorners) * 3) {
    world_.addService(FramePhase::AfterFrame, [this] { update(); });
}

NavigationWorld::~NavigationWorld() = default;

dtNavMesh* NavigationWorld::navMesh() const {
    return mesh_ ? mesh_->mesh() : nullptr;
}

// --- meshes ---------------------------------------------------------------------------------

void NavigationWorld::attach(NavMesh& mesh) {
    if (!mesh.hasMesh()) return;
    // Erasing first keeps a mesh from being listed twice and moves one that is attached again to
    // the back, which is the place of the mesh in use.
    std::erase(meshes_, &mesh);
    meshes_.push_back(&mesh);
    if (meshes_.size() > 1)
        world_.log().warning("navigation: several navigation meshes are enabled; " +
                             world_.componentPath(mesh) + " is the one in use");
    use(mesh);
}

void NavigationWorld::detach(NavMesh& mesh) {
    std::erase(meshes_, &mesh);
    // Taking away a mesh that is not in use leaves the crowd and its paths alone. Otherwise the
    // latest one still attached takes over: with A then B attached, detaching B returns to A.
    if (mesh_ != &mesh) return;
    if (meshes_.empty()) {
        unbind();
    } else {
        use(*meshes_.back());
    }
}

// No mesh: agents stay where they are, off any crowd, until one comes.
void NavigationWorld::unbind() {
    mesh_ = nullptr;
    dropAgents();
    // An empty crowd replaces the old one, which was initialised with the mesh being let go.
    crowd_.reset(dtAllocCrowd());
    capacity_ = 0;
    limits_ = {};
    query_.reset();
}

void NavigationWorld::use(NavMesh& mesh) {
    mesh_ = &mesh;
    // The query must be ready before rebuildCrowd, which snaps agents to the mesh and searches
    // their paths with it.
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(mesh.mesh(), kMaxQueryNodes))) {
        world_.log().error("navigation: cannot query the mesh of " + world_.componentPath(mesh));
        unbind();
        return;
    }
    rebuildCrowd(mesh.maxAgents);
}

// A new crowd over the mesh in use: every agent is placed again where its object stands and
// finds its path again.
void NavigationWorld::rebuildCrowd(int capacity) {
    // There is room for at least every listed agent: a maxAgents of 10 with 25 agents gives 25.
    // This also means that placing them below cannot fill the crowd and start another rebuild.
    capacity = std::max({capacity, static_cast<int>(agents_.size()), 1});
    crowd_.reset(dtAllocCrowd());
    // Stays 0 until the new crowd is initialised, so a failure leaves the other methods seeing no
    // usable crowd.
    capacity_ = 0;
    limits_ = {};
    for (NavMeshAgent* a : agents_) {
        // Indices from the old crowd would name the wrong slots in the new one, so they go before
        // placeAgent could remove them there. pathActive_ and target_ are kept, to find the paths
        // again below.
        a->crowdIndex_ = -1;
        a->motion_ = NavMeshAgent::Motion::Unset;
        a->warned_ = false;
        a->limitsWarned_ = false;  // the limits may be others now
    }
    const NavMeshSettings& baked = mesh_->bakedSettings();
    const float maxRadius = positiveOr(baked.agentRadius, kDefaultRadius);
    if (!crowd_ || !crowd_->init(capacity, maxRadius, mesh_->mesh())) {
        world_.log().error("navigation: cannot make a crowd of " + std::to_string(capacity) +
                           " agents");
        crowd_.reset(dtAllocCrowd());
        dropAgents();
        return;
    }
    capacity_ = capacity;
    // Must be set before agents are placed, since paramsFor limits their values by it.
    limits_ = {maxRadius, positiveOr(baked.agentHeight, kDefaultHeight), NavMeshAgent::kMaxSpeed};
    // Starts from the crowd's own settings for the slot, so the fields not named here keep their
    // values.
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(0, &avoid);
    for (NavMeshAgent* a : agents_) {
        const bool hadPath = a->pathActive_;
        if (placeAgent(*a, a->object().position()) && hadPath) {
            // The path is searched afresh, as the old polygon references may mean nothing on this
            // mesh. If the search fails, setAgentDestination clears the path itself.
            setAgentDestination(*a, a->target_);
        } else {
            clearPath(*a);
        }
    }
}

void NavigationWorld::dropAgents() {
    for (NavMeshAgent* a : agents_) {
        // With the index cleared first, clearPath resets just the agent's own fields and does not
        // touch the crowd, which may be unusable at this point.
        a->crowdIndex_ = -1;
        a->motion_ = NavMeshAgent::Motion::Unset;
        clearPath(*a);
    }
}

// --- agents ---------------------------------------------------------------------------------

void NavigationWorld::addAgent(NavMeshAgent& agent) {
    agent.nav_ = this;
    // Listed even when there is no mesh or the placement fails: a later crowd picks it up from
    // agents_, and update tries again when its object moves.
    agents_.push_back(&agent);
    agent.seenVersion_ = agent.object().transformVersion();
    clearPath(agent);
    if (mesh_ && capacity_ > 0) placeAgent(agent, agent.object().position());
}

void NavigationWorld::removeAgent(NavMeshAgent& agent) {
    // Frees the crowd slot before the index is forgotten; clearPath then finds no index and leaves
    // the crowd alone.
    if (agent.crowdIndex_ >= 0 && capacity_ > 0) crowd_->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.motion_ = NavMeshAgent::Motion::Unset;
    clearPath(agent);
    std::erase(agents_, &agent);
}

// Puts the agent in the crowd at the nearest mesh point and moves its object there. Returns false
// if it is not in the crowd at that place; on a failed snap an older slot is left for the caller
// to deal with. The path fields are not cleared, so callers decide whether to restore or drop the
// path.
bool NavigationWorld::placeAgent(NavMeshAgent& agent, Vec3 position) {
    Object& o = agent.object();
    // Recorded before anything can fail, so an object standing off the mesh is not tried again
    // every frame, only after its next move.
    agent.seenVersion_ = o.transformVersion();
    if (!mesh_ || capacity_ == 0) return false;
    dtPolyRef ref = 0;
    float snapped[3];
    if (!snap(position, kSnapDistance, filter_, &ref, snapped)) {
        if (!agent.warned_) {
            agent.warned_ = true;
            world_.log().warning("navigation: " + world_.componentPath(agent) +
                                 " is more than 3 m from the navigation mesh; it stays where "
                                 "it is");
        }
        return false;
    }
    agent.warned_ = false;
    if (agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.written_ = fromDetour(snapped);
    if (o.position() != agent.written_) o.setPosition(agent.written_);
    // Read again because setPosition may have changed the version; otherwise prepare would take
    // this move for someone else's.
    agent.seenVersion_ = o.transformVersion();
    agent.applied_ = paramsFor(agent, false);
    const int index = crowd_->addAgent(snapped, &agent.applied_);
    if (index < 0) {
        const int grown = capacity_ * 2;
        world_.log().warning("navigation: the crowd is full at " + std::to_string(capacity_) +
                             " agents; growing it to " + std::to_string(grown) +
                             " (raise maxAgents on " + world_.componentPath(*mesh_) + ")");
        // Places every agent again, this one included.
        rebuildCrowd(grown);
        // The rebuild has set crowdIndex_ anew, so it tells whether this agent was placed.
        return agent.crowdIndex_ >= 0;
    }
    agent.crowdIndex_ = index;
    agent.motion_ = NavMeshAgent::Motion::None;
    return true;
}

bool NavigationWorld::warpAgent(NavMeshAgent& agent, Vec3 position) {
    dtPolyRef ref = 0;
    float snapped[3];
    // Checked before anything changes: a point too far from the mesh leaves the agent and its path
    // as they were.
    if (!snap(position, kSnapDistance, filter_, &ref, snapped)) return false;
    const bool placed = placeAgent(agent, fromDetour(snapped));
    clearPath(agent);
    return placed;
}

// Finds the whole path at once and hands it to the crowd instead of queuing a request, so it is in
// effect on return. Failure leaves the agent without a path, not on its former one.
bool NavigationWorld::setAgentDestination(NavMeshAgent& agent, Vec3 target) {
    dtPolyRef endRef = 0;
    float end[3];
    if (agent.crowdIndex_ < 0 || !snap(target, kSnapDistance, filter_, &endRef, end)) {
        clearPath(agent);
        return false;
    }
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
    int count = 0;
    const dtStatus status = query_->findPath(ag->corridor.getFirstPoly(), endRef, ag->npos, end,
                                             &filter_, polys_.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) {
        clearPath(agent);
        return false;
    }
    // A search cut short by its limits still heads for the real end (the crowd extends the
    // path as it goes); one that ran out of mesh ends at the nearest reachable point.
    const bool cutShort =
        dtStatusDetail(status, DT_BUFFER_TOO_SMALL) || dtStatusDetail(status, DT_OUT_OF_NODES);
    // Not reaching the goal polygon counts as partial only if the search was not cut short. The
    // end then moves to the closest point on the last polygon reached, and that becomes the
    // agent's target.
    const bool partial = polys_[static_cast<size_t>(count) - 1] != endRef && !cutShort;
    if (partial) {
        endRef = polys_[static_cast<size_t>(count) - 1];
        float nearest[3];
        query_->closestPointOnPoly(endRef, end, nearest, nullptr);
        dtVcopy(end, nearest);
    }
    ag->corridor.setCorridor(end, polys_.data(), count);
    ag->boundary.reset();
    ag->partial = partial;
    // The corners are needed now: applyMotion below measures the stopping distance from them,
    // before the crowd's next update would refresh them.
    ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                            DT_CROWDAGENT_MAX_CORNERS, query_.get(), &filter_);
    agent.targetRef_ = endRef;
    agent.target_ = fromDetour(end);
    agent.pathActive_ = true;
    agent.partial_ = partial;
    agent.hasPathState_ = true;
    // Both are set to the snapped end, so prepare does not see the difference from the asked point
    // as a new request.
    agent.destination_ = agent.target_;
    agent.appliedDestination_ = agent.target_;
    // Unset makes applyMotion write the new target to the crowd even if the agent was already
    // following a path.
    agent.motion_ = NavMeshAgent::Motion::Unset;
    applyMotion(agent);
    return true;
}

void NavigationWorld::resetAgentPath(NavMeshAgent& agent) {
    clearPath(agent);
}

void NavigationWorld::clearPath(NavMeshAgent& agent) {
    agent.pathActive_ = false;
    agent.partial_ = false;
    agent.targetRef_ = 0;
    agent.hasPathState_ = false;
    // With no path the destination is where the agent stands, and the equal applied value keeps
    // prepare from searching for it.
    agent.destination_ = agent.object().position();
    agent.appliedDestination_ = agent.destination_;
    if (agent.crowdIndex_ < 0 || capacity_ == 0) return;
    crowd_->resetMoveTarget(agent.crowdIndex_);
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
    // Shrinks the corridor to the polygon underfoot, so nothing of the old path is left to steer
    // by.
    ag->corridor.reset(ag->corridor.getFirstPoly(), ag->npos);
    ag->partial = false;
    agent.motion_ = NavMeshAgent::Motion::None;
}

// Follow the path, hold still on it (stopped, or within the stopping distance), or have none.
// Holding keeps the crowd on the path (it would drop the corridor of an agent steered by
// velocity) with no speed to spend on it.
void NavigationWorld::applyMotion(NavMeshAgent& agent) {
    if (agent.crowdIndex_ < 0 || capacity_ == 0) return;
    using Motion = NavMeshAgent::Motion;
    Motion want = Motion::None;
    if (agent.pathActive_)
        want = agent.isStopped_ || withinStoppingDistance(agent) ? Motion::Hold : Motion::Follow;
    const Motion was = agent.motion_;
    agent.motion_ = want;
    // Only entering or leaving a path touches the crowd's target. Going between Follow and Hold
    // changes just the top speed, through syncParams.
    if (want == Motion::None && was != Motion::None) {
        crowd_->resetMoveTarget(agent.crowdIndex_);
    } else if (want != Motion::None && (was == Motion::None || was == Motion::Unset)) {
        dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
        ag->targetRef = agent.targetRef_;
        toDetour(agent.target_, ag->targetPos);
        ag->targetPathqRef = DT_PATHQ_INVALID;
        ag->targetReplan = false;
        // Marks the target as already resolved, so the crowd follows the corridor set by
        // setAgentDestination without asking for a path of its own.
        ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    }
    syncParams(agent);
}

bool NavigationWorld::withinStoppingDistance(const NavMeshAgent& agent) const {
    if (!(agent.stoppingDistance > 0.0f)) return false;
    const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
    const int n = ag->ncorners;
    // The crowd keeps only the next few corners. Unless the last of them is the path's end, the
    // distance left is unknown and the agent is not yet near enough.
    if (n == 0 || !(ag->cornerFlags[n - 1] & DT_STRAIGHTPATH_END)) return false;
    float left = 0.0f;
    const float* from = ag->npos;
    for (int i = 0; i < n; ++i) {
        // Measured along the corners, not straight to the end: 1 to the first and 0.5 on to the
        // last make 1.5, which holds an agent with a stopping distance of 2.
        left += dtVdist(from, &ag->cornerVerts[i * 3]);
        from = &ag->cornerVerts[i * 3];
    }
    return left <= agent.stoppingDistance;
}

float NavigationWorld::remainingDistance(const NavMeshAgent& agent) const {
    if (!agent.pathActive_ || agent.crowdIndex_ < 0 || capacity_ == 0) return 0.0f;
    const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
    const dtPathCorridor& c = ag->corridor;
    const int n = straightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount());
    if (n == 0) return dtVdist(c.getPos(), c.getTarget());
    float total = 0.0f;
    // Corner 0 is the agent's position. Corners (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7, and
    // the line to the target then adds 0.
    for (int i = 1; i < n; ++i) total += dtVdist(&corners_[(i - 1) * 3], &corners_[i * 3]);
    // More turns than the buffer holds: the rest counts as a straight line.
    total += dtVdist(&corners_[(n - 1) * 3], c.getTarget());
    return total;
}

// --- the frame ------------------------------------------------------------------------------

void NavigationWorld::update() {
    if (!mesh_ || capacity_ == 0) {
        for (NavMeshAgent* a : agents_) {
            // One warning for each agent; rebuildCrowd clears the flag when a mesh comes.
            if (a->warned_) continue;
            a->warned_ = true;
            world_.log().warning("navigation: " + world_.componentPath(*a) +
                                 " has no navigation mesh to walk on; it stays where it is");
        }
        return;
    }
    // The order matters: outside moves and new destinations must reach the crowd before it steps,
    // and its results can be published only afterwards.
    for (NavMeshAgent* a : agents_) prepare(*a);
    const float dt = world_.time().deltaTime();
    // A frame without elapsed time leaves the crowd unstepped, though prepare has still applied
    // what was changed.
    if (dt > 0.0f) crowd_->update(dt, nullptr);
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ >= 0) publish(*a, dt);
    }
}

void NavigationWorld::prepare(NavMeshAgent& agent) {
    Object& o = agent.object();
    if (o.transformVersion() != agent.seenVersion_) {
        // Moved by someone else: go there (if the mesh is near), keeping the destination.
        const bool hadPath = agent.pathActive_;
        const Vec3 target = agent.target_;
        // An agent moved too far from the mesh leaves the crowd and loses its path, so the crowd
        // no longer pulls its object back.
        if (!placeAgent(agent, o.position())) {
            if (agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
            agent.crowdIndex_ = -1;
            clearPath(agent);
            return;
        }
        if (hadPath) setAgentDestination(agent, target);
    }
    if (agent.crowdIndex_ < 0) return;
    // A differing destination_ is a request to go there. Success and failure both make the two
    // values equal again, so one request is searched once.
    if (agent.destination_ != agent.appliedDestination_)
        setAgentDestination(agent, agent.destination_);
    // Runs every frame because the stop flag, the stopping distance and the agent's values may
    // have changed since the last one.
    applyMotion(agent);
}

void NavigationWorld::syncParams(NavMeshAgent& agent) {
    const dtCrowdAgentParams want = paramsFor(agent, agent.motion_ == NavMeshAgent::Motion::Hold);
    // Skips the crowd call when nothing changed. applied_ is the record of what the crowd was last
    // given.
    if (sameMotionParams(want, agent.applied_)) return;
    agent.applied_ = want;
    crowd_->updateAgentParameters(agent.crowdIndex_, &agent.applied_);
}

void NavigationWorld::publish(NavMeshAgent& agent, float dt) {
    const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
    Object& o = agent.object();
    const Vec3 at = fromDetour(ag->npos);
    // Compared with the last position written, so an agent standing still does not have its object
    // written each frame.
    if (at != agent.written_) {
        o.setPosition(at);
        agent.written_ = at;
    }
    agent.velocity_ = fromDetour(ag->vel);
    agent.desiredVelocity_ = fromDetour(ag->dvel);
    if (dt > 0.0f) turnToward(o, agent.velocity_, agent.angularSpeed, dt);
    // Taken after the position and rotation are written, so the next prepare reacts only to
    // changes made by others.
    agent.seenVersion_ = o.transformVersion();
    if (!agent.pathActive_) {
        // Neighbours can push an agent that has no path; its destination moves along, so this is
        // not mistaken for a request.
        agent.destination_ = at;
        agent.appliedDestination_ = at;
    }
}

// --- queries --------------------------------------------------------------------------------

bool NavigationWorld::snap(Vec3 point, float maxDistance, const dtQueryFilter& filter,
                           dtPolyRef* ref, float* snapped) const {
    // Without a mesh there is no query object, so the searches that start with a snap fail here.
    // ref and snapped are written only on success.
    if (!query_ || !finite(point) || !std::isfinite(maxDistance) || maxDistance < 0.0f)
        return false;
    float center[3];
    toDetour(point, center);
    const float half[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef found = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(center, half, &filter, &found, nearest)) || !found)
        return false;
    // The search covers a box, whose corners lie farther out than maxDistance. With 3, a mesh
    // point 2.5 away along both x and z is about 3.5 off and is refused.
    if (dtVdistSqr(center, nearest) > maxDistance * maxDistance) return false;
    *ref = found;
    dtVcopy(snapped, nearest);
    return true;
}

int NavigationWorld::straightPath(const float* start, const float* end, const dtPolyRef* polys,
                                  int count) const {
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(start, end, polys, count, corners_.data(), nullptr,
                                                nullptr, &n, kMaxCorners)))
        return 0;
    return n;
}

NavSample NavigationWorld::samplePosition(Vec3 point, float maxDistance, int32_t areaMask) const {
    dtQueryFilter filter;
    // Only the low 16 bits of the mask count; -1 becomes 0xffff and includes polygons with any
    // flag set.
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<uint32_t>(areaMask) & 0xffffu));
    dtPolyRef ref = 0;
    float snapped[3];
    if (!snap(point, maxDistance, filter, &ref, snapped)) return {};
    return {true, fromDetour(snapped)};
}

std::vector<Vec3> NavigationWorld::calculatePath(Vec3 from, Vec3 to) const {
    std::vector<Vec3> out;
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float start[3];
    float end[3];
    if (!snap(from, kSnapDistance, filter_, &startRef, start) ||
        !snap(to, kSnapDistance, filter_, &endRef, end))
        return out;
    int count = 0;
    const dtStatus status = query_->findPath(startRef, endRef, start, end, &filter_, polys_.data(),
                                             &count, kMaxQueryNodes);
    // A path that stops short of the goal polygon counts as none, unlike in setAgentDestination,
    // where an agent walks as far as it can.
    if (dtStatusFailed(status) || count == 0 || polys_[static_cast<size_t>(count) - 1] != endRef)
        return out;
    const int n = straightPath(start, end, polys_.data(), count);
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back(fromDetour(&corners_[i * 3]));
    return out;
}

float NavigationWorld::pathLength(Vec3 from, Vec3 to) const {
    const std::vector<Vec3> corners = calculatePath(from, to);
    // -1 means no path, which keeps it apart from a length of 0. Lengths run between the snapped
    // ends, not the points asked for.
    if (corners.empty()) return -1.0f;
    float total = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) total += distance(corners[i - 1], corners[i]);
    return total;
}

NavRaycastHit NavigationWorld::raycast(Vec3 from, Vec3 to) const {
    // If the ray cannot be cast, the answer is a hit at distance 0, so callers treat the way as
    // blocked.
    NavRaycastHit out{true, from, 0.0f};
    dtPolyRef startRef = 0;
    float start[3];
    if (!finite(to) || !snap(from, kSnapDistance, filter_, &startRef, start)) return out;
    out.point = fromDetour(start);
    float end[3];
    toDetour(to, end);
    float t = 0.0f;
    float normal[3];
    int visited = 0;
    if (dtStatusFailed(query_->raycast(startRef, start, end, &filter_, &t, normal, polys_.data(),
                                       &visited, kMaxQueryNodes)))
        return out;
    // Detour gives t as a fraction of the ray, and a huge value when the end was reached. On a ray
    // of length 10, a t of 0.4 is a hit at 4.
    const bool blocked = t <= 1.0f;
    float at[3];
    dtVlerp(at, start, end, blocked ? t : 1.0f);
    float height = 0.0f;
    // The ray ignores height, so the point's height comes from the last polygon crossed; if that
    // fails, the interpolated height stays.
    if (visited > 0 && dtStatusSucceed(query_->getPolyHeight(
                           polys_[static_cast<size_t>(visited) - 1], at, &height)))
        at[1] = height;
    out.hit = blocked;
    out.point = fromDetour(at);
    out.distance = dtVdist(start, at);
    return out;
}

}  // namespace rf
