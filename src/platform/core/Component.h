#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class World;
class Object;
class Log;
class Time;
class Random;
class PrefsStore;

// Base of every behaviour on a scene object.
//
// A component declares only the callbacks it needs, as public member functions with these
// names; the type registry finds them at registration, and a component never pays for a
// callback it does not define:
//
//   onCreate()        once, when its object is first active (all objects of a loaded scene
//                     exist and are bound before any onCreate runs; hierarchy order)
//   onEnable()        after onCreate, and whenever it becomes enabled and active again
//   onFirstFrame()    once, at the start of the first frame it is enabled and active in,
//                     before its first onFrame or onPhysicsStep
//   onPhysicsStep()   at every fixed step (scaled time; none while the time scale is 0)
//   onTriggerEnter/Stay/Exit(const Contact&), onCollisionEnter/Exit(const Contact&):
//                     after the physics step that produced them
//   onFrame()         every frame
//   onLateFrame()     every frame, after every onFrame, routine and scheduled operation
//   onDisable()       when disabled, deactivated, or before onDestroy
//   onDestroy()       once, when it or its object is destroyed (end of frame)
//
// A frame runs: first frames, fixed steps (onPhysicsStep, physics, contacts), onFrame,
// routines, scheduled operations, late services, onLateFrame, end-of-frame routines,
// destruction, scene switches, end-of-frame services (preferences commit).
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    ComponentId id() const { return id_; }
    Object& object() const;
    World& world() const { return *world_; }
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_; }
    // Destroyed at the end of this frame (by itself or with its object).
    bool destroying() const { return destroying_; }

    // Services, for brevity in game code. time() is inline: per-frame code calls it a lot.
    Log& log() const;
    Time& time() const { return *time_; }
    Random& random() const;
    PrefsStore& prefs() const;

    // Routines run until their first wait at once; they stop when this component or its object
    // is destroyed or deactivated.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineId id) const;

    // Calls the registered operation `name` after `delay` scaled seconds, then every
    // `repeatRate` seconds when that is above 0. Returns false (and logs) for an unknown
    // operation or one that takes arguments.
    bool schedule(std::string_view operation, float delay, float repeatRate = 0.0f);
    void cancelScheduled(std::string_view operation);
    void cancelAllScheduled();
    bool isScheduled(std::string_view operation) const;
    bool isScheduled() const;

private:
    friend class World;
    friend class RoutineScheduler;

    World* world_ = nullptr;
    Time* time_ = nullptr;
    const TypeInfo* type_ = nullptr;
    ComponentId id_;
    ObjectId object_;
    bool enabled_ = true;
    bool created_ = false;   // onCreate ran
    bool started_ = false;   // onFirstFrame ran
    bool live_ = false;      // enabled, active in hierarchy, onEnable ran
    bool queued_ = false;    // waiting for its first frame
    bool destroying_ = false;
    uint32_t routineCount_ = 0;
    int32_t listIndex_[3] = {-1, -1, -1};
};

}  // namespace rf
