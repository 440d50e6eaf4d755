/*
 * Steers the NavMeshAgent on the same object from waypoint to waypoint. The first frame sets the
 * starting destination; later frames feed the animator, test for arrival and pass the next index
 * to headFor. Both warnings share warned_, so a broken setup is logged once, not every frame.
 */
#include "platform/testrange/PatrolWalker.h"

#include <algorithm>
#include "platform/animation/Animator.h"

#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"

namespace rf {

void PatrolWalker::onFirstFrame() {
    if (waypoints.empty()) {
        log().warning(object().path() + ": PatrolWalker has no waypoints; it stands still");
        warned_ = true;
        return;
    }
    // The start index comes from scene data and is used unchecked in headFor, so it is brought
    // into range first.
    current = std::clamp<int32_t>(current, 0, static_cast<int32_t>(waypoints.size()) - 1);
    headFor(current);
}

void PatrolWalker::headFor(int32_t index) {
    auto* agent = object().get<NavMeshAgent>();
    Object* target = world().get(waypoints[static_cast<size_t>(index)]);
    if (!agent || !target) {
        if (!warned_) {
            log().warning(object().path() +
                          ": PatrolWalker needs a NavMeshAgent and live waypoints");
            warned_ = true;
        }
        return;
    }
    agent->setDestination(target->position());
}

void PatrolWalker::onFrame() {
    if (waypoints.empty()) return;
    auto* agent = object().get<NavMeshAgent>();
    if (!agent) return;
    if (auto* animator = object().get<Animator>()) {
        Vec3 v = agent->velocity();
        // Height is left out, so climbing or dropping does not count as walking speed.
        animator->setFloat("speed", length(Vec3{v.x, 0, v.z}));
    }
    if (agent->hasPath() && agent->remainingDistance() > arriveDistance) return;
    // With three waypoints, index 2 wraps to 0 and completes a lap.
    current = (current + 1) % static_cast<int32_t>(waypoints.size());
    if (current == 0) ++laps;
    headFor(current);
}

void PatrolWalker::describe(TypeBuilder<PatrolWalker>& t) {
    t.field("waypoints", &PatrolWalker::waypoints);
    t.field("arriveDistance", &PatrolWalker::arriveDistance);
    t.field("current", &PatrolWalker::current);
    t.state("laps", &PatrolWalker::laps);
}

}  // namespace rf
