/*
 * Drives coroutines for components: start() runs a routine up to its first suspension, and the two
 * passes, resumeDue() and resumeEndOfFrame(), continue it once its recorded wait is over. The
 * methods share entries_, whose positions must hold still while a resume is on the stack. Ending a
 * routine therefore only empties its slot in finish(), and compact() closes the gaps after a pass,
 * at depth zero.
 */
#include "platform/core/RoutineScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace rf {

RoutineScheduler::~RoutineScheduler() { clear(); }

RoutineId RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    RoutineId id;
    id.index = static_cast<uint32_t>(entries_.size());
    id.generation = nextGeneration();
    Entry e;
    e.handle = h;
    e.owner = owner.id();
    e.id = id;
    entries_.push_back(e);
    // Counted before the first resume, because a routine that ends at once goes through finish(),
    // which takes the count down again.
    ++owner.routineCount_;
    resume(entries_.size() - 1);  // the first pass runs at once
    return id;
}

void RoutineScheduler::stop(RoutineId id) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        // Searches by the whole id; id.index is no position to rely on, since compact() moves
        // entries.
        if (entries_[i].id == id && !entries_[i].stopped) {
            entries_[i].stopped = true;
            // A routine that stops itself is still executing, and destroying a running coroutine
            // is undefined behaviour; resume() finishes it instead.
            if (!entries_[i].resuming) finish(i);
            return;
        }
    }
}

void RoutineScheduler::stopOwnedBy(Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].owner == owner.id() && !entries_[i].stopped) {
            entries_[i].stopped = true;
            if (!entries_[i].resuming) finish(i);
        }
    }
}

bool RoutineScheduler::running(RoutineId id) const {
    for (const Entry& e : entries_) {
        if (e.id == id) return !e.stopped;
    }
    return false;
}

size_t RoutineScheduler::count() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.stopped ? 0 : 1;
    return n;
}

bool RoutineScheduler::due(const Entry& e, const Time& time) const {
    if (e.suspendedFrame == time.frameCount()) return false;
    switch (e.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        // The small margin absorbs rounding: with a deadline of 2.5, a time of 2.4999999999
        // already counts as due.
        case WaitKind::ScaledSeconds: return time.time() + 1e-9 >= e.deadline;
        case WaitKind::RealSeconds: return time.realtimeSinceStartup() + 1e-9 >= e.deadline;
        case WaitKind::EndOfFrame: return false;
        case WaitKind::Until: {
            auto& cond = e.handle.promise().condition;
            return !cond || cond();
        }
        case WaitKind::Async: {
            auto& async = e.handle.promise().async;
            return !async || async->done;
        }
    }
    return true;
}

void RoutineScheduler::resume(size_t index) {
    const Time& time = world_.time();
    entries_[index].resuming = true;
    ++depth_;
    {
        auto& p = entries_[index].handle.promise();
        // Clears the old wait so that nothing of it is left when the routine suspends again.
        p.wait = WaitKind::None;
        p.condition = nullptr;
        p.async.reset();
    }
    Routine::Handle h = entries_[index].handle;
    h.resume();
    --depth_;
    // entries_ may have grown while it ran: index again.
    Entry& e = entries_[index];
    e.resuming = false;
    if (e.stopped || h.done()) {
        e.stopped = true;
        finish(index);
        return;
    }
    auto& p = h.promise();
    e.wait = p.wait;
    e.suspendedFrame = time.frameCount();
    if (p.wait == WaitKind::ScaledSeconds) e.deadline = time.time() + p.amount;
    if (p.wait == WaitKind::RealSeconds) e.deadline = time.realtimeSinceStartup() + p.amount;
}

void RoutineScheduler::finish(size_t index) {
    Entry& e = entries_[index];
    if (!e.handle) return;
    e.handle.destroy();
    e.handle = {};
    e.stopped = true;
    dirty_ = true;
    // The owner may be gone already; then there is no count to lower.
    if (Component* owner = world_.get(e.owner)) {
        if (owner->routineCount_ > 0) --owner->routineCount_;
    }
}

void RoutineScheduler::resumeDue() {
    const Time& time = world_.time();
    // Routines started during the pass land past n and have already had their first run in
    // start().
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        if (e.stopped || e.wait == WaitKind::EndOfFrame || !due(e, time)) continue;
        resume(i);
    }
    if (depth_ == 0) compact();
}

void RoutineScheduler::resumeEndOfFrame() {
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        // suspendedFrame is not tested, so a wait begun earlier in this frame ends in the same
        // frame.
        if (!entries_[i].stopped && entries_[i].wait == WaitKind::EndOfFrame) resume(i);
    }
    if (depth_ == 0) compact();
}

void RoutineScheduler::compact() {
    if (!dirty_) return;
    size_t out = 0;
    // Shifts live entries down without reordering them, which preserves the start order.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].handle) continue;
        if (out != i) entries_[out] = entries_[i];
        ++out;
    }
    entries_.resize(out);
    dirty_ = false;
}

void RoutineScheduler::clear() {
    for (size_t i = 0; i < entries_.size(); ++i) finish(i);
    entries_.clear();
    dirty_ = false;
}

}  // namespace rf
