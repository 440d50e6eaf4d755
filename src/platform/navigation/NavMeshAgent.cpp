/*
 * Forwards an agent's motion calls to the NavigationWorld it belongs to, and describes its fields,
 * state and operations to the type registry. While nav_ is null, setDestination and warp return
 * false, remainingDistance returns 0 and resetPath does nothing.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/core/World.h"
#include "platform/navigation/NavigationWorld.h"

namespace rf {

void NavMeshAgent::onEnable() {
    world().service<NavigationWorld>().addAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (nav_) nav_->removeAgent(*this);
    // Cleared after the removal so that calls made while disabled take the null branch instead of
    // reaching a world that was told to drop this agent.
    nav_ = nullptr;
}

bool NavMeshAgent::setDestination(Vec3 target) {
    return nav_ && nav_->setAgentDestination(*this, target);
}

void NavMeshAgent::setStopped(bool stopped) {
    // The flag is stored before applyMotion, which receives just the agent and so can see the new
    // value there; without nav_ the value is still recorded.
    isStopped_ = stopped;
    if (nav_) nav_->applyMotion(*this);
}

float NavMeshAgent::remainingDistance() const {
    return nav_ ? nav_->remainingDistance(*this) : 0.0f;
}

bool NavMeshAgent::warp(Vec3 position) {
    return nav_ && nav_->warpAgent(*this, position);
}

void NavMeshAgent::resetPath() {
    if (nav_) nav_->resetAgentPath(*this);
}

void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height);
    // Writing destination or isStopped takes effect before the crowd's next move.
    t.state("destination", &NavMeshAgent::destination_)
        .state("isStopped", &NavMeshAgent::isStopped_)
        .state("velocity", &NavMeshAgent::velocity_)
        .state("desiredVelocity", &NavMeshAgent::desiredVelocity_)
        .state("hasPath", &NavMeshAgent::hasPathState_);
    t.op("setDestination", &NavMeshAgent::setDestination)
        .op("setStopped", &NavMeshAgent::setStopped)
        .op("warp", &NavMeshAgent::warp)
        .op("resetPath", &NavMeshAgent::resetPath);
}

}  // namespace rf
