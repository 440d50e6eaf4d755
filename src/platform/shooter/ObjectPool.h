#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/Particles.h"

namespace rf {

// Marks a copy made by the world's ObjectPool: which prototype it was copied from and whether
// it is handed out. A copy parented below some other object (a bullet hole on a crate) can be
// found again through it and handed back before that object is destroyed.
class PooledObject : public Component {
public:
    ObjectRef prototype;  // state
    bool inUse = false;   // state
    int32_t lease = 0;    // state: bumped at every hand-out, so a stale timer cannot release it

    static void describe(TypeBuilder<PooledObject>& t);
};

// Copies of effect prototypes (tracers, impacts, bullet holes) handed out and taken back, so
// that once warmed up firing makes no new objects. Made on first use through
// world.service<ObjectPool>().
//
// Every copy lives below the pool's root object ("Object Pool", in the active scene): free
// copies are deactivated there, handed-out ones are active there unless someone parents them
// elsewhere. The root goes with its scene; the pool then starts afresh. Prototypes may be active
// or not: a copy is made below an inactive holder, so nothing on it wakes before it is placed.
//
// The pool also owns one particle emitter per preset for bursts that need no object of their
// own (blood, dust, explosions): particles live in world space once emitted, so one emitter
// moved from burst to burst serves them all.
class ObjectPool : public WorldService {
public:
    explicit ObjectPool(World& world);
    ~ObjectPool() override = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // An active copy of `prototype` at the pose given (world space), reused when a free one
    // exists. Null (logged) when the prototype does not resolve.
    Object* acquire(ObjectRef prototype, Vec3 position, Quat rotation);
    // Hands a copy back: parented under the root and deactivated. An object the pool did not
    // make is destroyed instead, so callers may release whatever they were given.
    void release(Object& object);
    // Hands it back after `seconds` of scaled time (at once for 0 or less).
    void releaseAfter(Object& object, float seconds);
    // Moves a handed-out copy from `from` to `to` at `speed` metres per second (scaled time),
    // facing its way, and hands it back on arrival: tracers.
    void fly(Object& object, Vec3 from, Vec3 to, float speed);
    // Makes sure `count` free copies of `prototype` wait in the pool.
    void prewarm(ObjectRef prototype, int32_t count);
    // Hands back every pooled copy below `object` (itself excluded, inactive ones included).
    void releaseAllBelow(Object& object);

    // A copy that the pool does not keep (a thrown grenade, a dropped pickup): made asleep
    // below the pool's inactive holder, so the caller can set it up before anything on it
    // runs; placeInScene then puts it at its pose among the scene's roots, awake.
    Object& stageCopy(const Object& prototype);
    void placeInScene(Object& staged, Vec3 position, Quat rotation);

    // Copies alive, handed out or free.
    size_t size();
    size_t freeCount(ObjectRef prototype);

    // A burst of a particle preset at `point`, heading along `direction`.
    void burst(ParticlePreset preset, Vec3 point, Vec3 direction);

    // A plain bullet hole for hits on moving bodies when a weapon names none: an inactive
    // small dark quad below the root.
    ObjectRef defaultDecal();

    Object& root();

private:
    struct Bin {
        ObjectId prototype;
        std::vector<ObjectId> free;
    };
    struct Timer {
        ObjectId object;
        int32_t lease = 0;
        double due = 0.0;
    };
    struct Flight {
        ObjectId object;
        int32_t lease = 0;
        Vec3 from;
        Vec3 to;
        double start = 0.0;
        double duration = 0.0;
    };
    struct Emitter {
        ParticlePreset preset;
        ObjectId object;
    };

    void update();
    void prune();
    Bin& binFor(ObjectId prototype);
    Object* makeCopy(Object& prototype);
    Object* takeFree(Bin& bin);
    Object& holder();
    PooledObject* markerOf(const Object& object) const;
    bool rootAlive() const;
    void collectBelow(const Object& object);

    World& world_;
    const TypeInfo* markerType_ = nullptr;
    ObjectId root_;
    ObjectId holder_;  // inactive: where fresh copies are made
    ObjectId decal_;
    std::vector<Bin> bins_;
    std::vector<ObjectId> members_;  // every copy made, in the order made
    std::vector<Timer> timers_;
    std::vector<Flight> flights_;
    std::vector<Emitter> emitters_;
    std::vector<ObjectId> scratch_;
};

}  // namespace rf
