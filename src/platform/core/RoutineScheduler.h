#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace rf {

class Component;
class Time;
class World;

// Runs every component's routines. Routines resume in the order they were started, at most
// once per pass, and never in the same frame they suspended in (end-of-frame waits aside).
class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    void stopOwnedBy(Component& owner);
    bool running(RoutineId id) const;
    size_t count() const;

    void resumeDue();         // after onFrame
    void resumeEndOfFrame();  // at the end of the frame
    void clear();

private:
    struct Entry {
        Routine::Handle handle;
        ComponentId owner;
        RoutineId id;
        double deadline = 0.0;
        uint64_t suspendedFrame = 0;
        WaitKind wait = WaitKind::None;
        bool stopped = false;
        bool resuming = false;  // its resume is on the stack: destroy it once it suspends
    };

    void resume(size_t index);
    bool due(const Entry& e, const Time& time) const;
    void finish(size_t index);
    void compact();

    World& world_;
    std::vector<Entry> entries_;
    int depth_ = 0;  // nested resumes (a routine starting a routine)
    bool dirty_ = false;
};

}  // namespace rf
