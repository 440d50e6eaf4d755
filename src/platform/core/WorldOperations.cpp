/*
 * Finds component operations by name and invokes them, either at once with JSON arguments or later
 * from a list of timed calls that take none. Messages fan out to an object's components through
 * the direct call path. A timed call holds a component id that is resolved again when it falls
 * due, so no component pointer is kept between frames. Cancelling only blanks an entry; the run
 * step removes blanks after its loop.
 */
#include "platform/core/World.h"

#include <algorithm>

namespace rf {

// --- messages and calls ----------------------------------------------------------------------

bool World::call(Component& c, std::string_view operation, std::span<const Json> args,
                 Json* result) {
    const TypeInfo* owner = nullptr;
    const OperationInfo* op = c.type_->findOperation(operation, args.size(), &owner);
    if (!op) {
        log_.error(componentPath(c) + " has no operation \"" + std::string(operation) + "\"");
        return false;
    }
    ArgError err;
    if (!op->invoke(registry_, owner->fromComponent(&c), args, result, &err)) {
        // The index counts from zero, so a bad first argument is reported as argument 1.
        log_.error(componentPath(c) + "." + std::string(operation) + ": argument " +
                   std::to_string(err.index + 1) + ": " + err.message);
        return false;
    }
    return true;
}

bool World::deliver(Object& o, std::string_view operation, std::span<const Json> args,
                    bool required) {
    bool taken = false;
    // Iterates over a copy of the ids, since an operation may add or remove components on this
    // object.
    std::vector<ComponentId> comps = o.components_;
    for (ComponentId id : comps) {
        Component* c = get(id);
        // This lookup ignores the argument count, so a component whose call then fails still
        // counts as having taken the message.
        if (!c || !c->type_->findOperation(operation)) continue;
        taken = true;
        call(*c, operation, args);
    }
    if (!taken && required) {
        log_.error("no component of \"" + o.path() + "\" takes the message \"" +
                   std::string(operation) + "\"");
    }
    return taken;
}

// --- scheduled operations --------------------------------------------------------------------

bool World::schedule(Component& c, std::string_view operation, float delay, float repeatRate) {
    const TypeInfo* owner = nullptr;
    const OperationInfo* op = c.type_->findOperation(operation, 0, &owner);
    if (!op) {
        log_.error("cannot schedule \"" + std::string(operation) + "\": " + componentPath(c) +
                   " has no such operation");
        return false;
    }
    if (!op->params.empty()) {
        log_.error("cannot schedule \"" + std::string(operation) + "\" on " + componentPath(c) +
                   ": it takes arguments");
        return false;
    }
    if (c.destroying_) return false;
    // A negative delay means due now, and a negative rate becomes zero, which marks a one-time
    // call.
    scheduled_.push_back({c.id_, op, owner, time_.time() + std::max(0.0f, delay),
                          std::max(0.0f, repeatRate), scheduleOrder_++});
    return true;
}

void World::cancelScheduled(const Component& c, std::string_view operation) {
    for (ScheduledCall& s : scheduled_) {
        if (s.component == c.id_ && s.operation->name == operation) {
            // Erasing here would shift the indices that runScheduled holds while a called
            // operation cancels something.
            s.component = {};
            scheduledDirty_ = true;
        }
    }
}

void World::cancelAllScheduled(const Component& c) {
    for (ScheduledCall& s : scheduled_) {
        if (s.component == c.id_) {
            s.component = {};
            scheduledDirty_ = true;
        }
    }
}

bool World::isScheduled(const Component& c, std::string_view operation) const {
    for (const ScheduledCall& s : scheduled_) {
        if (s.component == c.id_ && s.operation->name == operation) return true;
    }
    return false;
}

bool World::isScheduled(const Component& c) const {
    for (const ScheduledCall& s : scheduled_) {
        if (s.component == c.id_) return true;
    }
    return false;
}

void World::runScheduled() {
    if (scheduled_.empty()) return;
    double now = time_.time();
    dueScratch_.clear();
    for (size_t i = 0; i < scheduled_.size(); ++i) {
        const ScheduledCall& s = scheduled_[i];
        if (!s.component.empty() && s.due <= now + 1e-9) dueScratch_.push_back(i);
    }
    // Earliest due first, ties in scheduling order: (due 1.0, order 7), (1.0, 3), (0.5, 9) run as
    // 9, 3, 7.
    std::sort(dueScratch_.begin(), dueScratch_.end(), [&](size_t a, size_t b) {
        const ScheduledCall& x = scheduled_[a];
        const ScheduledCall& y = scheduled_[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    for (size_t i : dueScratch_) {
        ScheduledCall s = scheduled_[i];    // calls may schedule more and grow the vector
        if (s.component.empty()) continue;  // cancelled by an earlier call this frame
        Component* c = get(s.component);
        if (s.repeatRate > 0.0f) {
            // Keeps the rhythm but drops missed repeats: due 1.0 at rate 0.5 moves to 1.5 when now
            // is 1.2, but to just past 3.0 when now is 3.0.
            scheduled_[i].due = std::max(s.due + s.repeatRate, now + 1e-6);
        } else {
            // Blanked before the call, so the operation can schedule itself again and isScheduled
            // no longer counts this entry.
            scheduled_[i].component = {};
            scheduledDirty_ = true;
        }
        if (!c) continue;
        ArgError err;
        s.operation->invoke(registry_, s.owner->fromComponent(c), {}, nullptr, &err);
    }
    if (scheduledDirty_) {
        std::erase_if(scheduled_, [](const ScheduledCall& s) { return s.component.empty(); });
        scheduledDirty_ = false;
    }
}

}  // namespace rf
