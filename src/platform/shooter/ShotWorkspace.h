#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/shooter/ShotRay.h"

namespace rf {

class DamageTarget;
class ExplosiveObject;
class HitReceiver;
class Object;
class Rigidbody;

// Component handles already dealt with during one shot, alert or blast, so that each is called
// once. Open addressing over a table that only grows: once warmed up, clearing and filling it
// allocate nothing, and clearing touches only the slots that were used.
class ComponentSet {
public:
    void clear();
    // False when `id` was there already. Inline: a blast asks once or twice per collider.
    bool insert(ComponentId id) {
        if (id.empty()) return false;
        if ((used_.size() + 1) * 2 > slots_.size()) grow();
        const size_t mask = slots_.size() - 1;
        for (size_t slot = slotOf(id);; slot = (slot + 1) & mask) {
            if (slots_[slot] == id) return false;
            if (slots_[slot].empty()) {
                slots_[slot] = id;
                used_.push_back(static_cast<uint32_t>(slot));
                return true;
            }
        }
    }

private:
    void grow();
    size_t slotOf(ComponentId id) const {
        const uint64_t key = (static_cast<uint64_t>(id.generation) << 32) | id.index;
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
    }

    std::vector<ComponentId> slots_;  // empty handles are free slots
    std::vector<uint32_t> used_;      // the slots taken, in the order taken
};

// Where the shooter interfaces sit inside a component of one type, and which of the shooter's
// registered types it is. A component is always made as exactly its registered type, so one
// dynamic_cast per type gives the offsets for every component of that type.
struct ShotRoles {
    static constexpr ptrdiff_t kAbsent = -1;
    ptrdiff_t hitReceiver = kAbsent;  // bytes from the Component to its HitReceiver
    ptrdiff_t damageTarget = kAbsent;
    bool explosive = false;
    bool rigidbody = false;
};

// A component found by what it implements: the component and the interface inside it.
template <class I>
struct Implementer {
    Component* component = nullptr;
    I* as = nullptr;
    explicit operator bool() const { return as != nullptr; }
};

// Everything on one object that a blast deals with: each the first that hitReceiverOn,
// damageTargetOn, explosiveOn and (on the object itself) rigidbodyAbove would find.
struct BlastTargets {
    Implementer<HitReceiver> hitReceiver;
    Implementer<DamageTarget> damageTarget;
    ExplosiveObject* explosive = nullptr;
    Rigidbody* rigidbody = nullptr;
};

// The components of one object as a blast last looked at them, with what it found there. A
// second look (after the object took a hit, which may have changed it) only checks that the
// components are the same and none went live or stopped being live: components join the
// object's list at its end and leave it only when freed, so an unchanged count and last handle
// mean the very same components.
struct ComponentSnapshot {
    struct Entry {
        const Component* component = nullptr;
        bool live = false;
    };
    ObjectId object;
    size_t count = 0;
    ComponentId last;
    std::vector<Entry> entries;
    BlastTargets targets;

    bool stillHolds(const Object& o) const {
        const std::vector<ComponentId>& ids = o.componentIds();
        if (!(object == o.id()) || count != ids.size() || (count != 0 && !(last == ids.back()))) {
            return false;
        }
        for (const Entry& e : entries) {
            if (e.component->isActiveAndEnabled() != e.live) return false;
        }
        return true;
    }
    // Taken anew at the next look, whatever it is of (the entries keep their memory).
    void forget() { object = {}; }
};

// The lists one shot, alert or blast works through. A call made from inside another (a blast
// setting off a barrel whose alert makes a character fire back) takes a list set of its own.
struct ShotScratch {
    std::vector<ComponentId> colliders;
    std::vector<ComponentId> receivers;
    ComponentSet called;
    ComponentSnapshot victim;
    // Tracing shots: the rays of a volley, the two stretches of each as queries, what the
    // stretches met and what each shot met.
    std::vector<ShotRay> rays;
    std::vector<RayQuery> queries;
    std::vector<std::optional<RaycastHit>> stretches;
    std::vector<std::optional<RaycastHit>> hits;
};

// What shots and blasts keep from one call to the next in one world: the physics, the types
// they look for and, per component type, which of the shooter interfaces it implements. Every
// bullet impact asks dozens of colliders' objects for their hit zone; a dynamic_cast or a
// registry look-up for each of them would cost more than the physics query itself. Made on
// first use through world.service<ShotWorkspace>().
class ShotWorkspace : public WorldService {
public:
    explicit ShotWorkspace(World& world);

    World& world() const { return world_; }
    PhysicsWorld& physics() const { return physics_; }

    // The first live component on `object` implementing the interface, as findInterface finds.
    Implementer<HitReceiver> hitReceiverOn(const Object& object);
    Implementer<DamageTarget> damageTargetOn(const Object& object);
    // `c` as the interface, or null when its type does not implement it.
    HitReceiver* asHitReceiver(Component& c);
    // The first component of the type on the object (or above it), live or not, as
    // registeredOn / registeredAbove find it; null when the type was never registered.
    ExplosiveObject* explosiveOn(const Object& object);
    Rigidbody* rigidbodyAbove(const Object& object);
    // All of the above on the object itself at once, through `snapshot`: looked for anew only
    // when the snapshot is of another object or no longer holds.
    const BlastTargets& blastTargetsOn(const Object& object, ComponentSnapshot& snapshot) {
        if (!snapshot.stillHolds(object)) take(object, snapshot);
        return snapshot.targets;
    }

    // Lends the lists of the current nesting depth for as long as it lives.
    class Lease {
    public:
        explicit Lease(ShotWorkspace& workspace);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        ShotScratch& scratch() const { return scratch_; }

    private:
        ShotWorkspace& workspace_;
        ShotScratch& scratch_;
    };

private:
    struct KnownType {
        const TypeInfo* type = nullptr;
        ShotRoles roles;
    };

    const ShotRoles& rolesOf(Component& c);
    const ShotRoles& learn(Component& c);
    template <class I>
    Implementer<I> firstLive(const Object& object, ptrdiff_t ShotRoles::*offset);
    Component* firstWithRole(const Object& object, bool ShotRoles::*role);
    void take(const Object& object, ComponentSnapshot& snapshot);
    ShotScratch& enter();

    World& world_;
    PhysicsWorld& physics_;
    const TypeInfo* explosiveType_ = nullptr;
    const TypeInfo* rigidbodyType_ = nullptr;
    std::vector<KnownType> known_;
    std::vector<std::unique_ptr<ShotScratch>> scratch_;  // one per nesting depth reached
    size_t depth_ = 0;
};

inline ShotWorkspace& shotWorkspace(World& world) {
    return world.service<ShotWorkspace>();
}

}  // namespace rf
