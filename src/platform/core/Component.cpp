/*
 * Forwards a component's calls to its World, which stands behind its services, routines and
 * scheduled operations. world_ starts out null and is used unchecked, so a derived class's
 * constructor is too early to call these methods.
 */
#include "platform/core/Component.h"

#include "platform/core/World.h"

namespace rf {

Object& Component::object() const {
    Object* o = world_->get(object_);
    assert(o && "component outlived its object");
    return *o;
}

void Component::setEnabled(bool enabled) { world_->setEnabled(*this, enabled); }

Log& Component::log() const { return world_->log(); }
Random& Component::random() const { return world_->random(); }
PrefsStore& Component::prefs() const { return world_->prefs(); }

RoutineId Component::startRoutine(Routine routine) {
    // Comes before object(), so a dying component is refused without a lookup or a log line.
    if (destroying_) return {};
    // Only the object's state counts: a disabled component on an active object gets past this
    // check.
    if (!object().activeInHierarchy()) {
        // It would be stopped at once anyway: an inactive object runs no routines.
        log().error("cannot start a routine on " + world_->componentPath(*this) +
                    ": its object is inactive");
        return {};
    }
    // Runs the routine up to its first wait, before the caller has its id.
    return world_->routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) { world_->routines().stop(id); }
void Component::stopAllRoutines() { world_->routines().stopOwnedBy(*this); }
bool Component::isRoutineRunning(RoutineId id) const { return world_->routines().running(id); }

bool Component::schedule(std::string_view operation, float delay, float repeatRate) {
    return world_->schedule(*this, operation, delay, repeatRate);
}
void Component::cancelScheduled(std::string_view operation) {
    world_->cancelScheduled(*this, operation);
}
void Component::cancelAllScheduled() { world_->cancelAllScheduled(*this); }
bool Component::isScheduled(std::string_view operation) const {
    return world_->isScheduled(*this, operation);
}
bool Component::isScheduled() const { return world_->isScheduled(*this); }

}  // namespace rf
