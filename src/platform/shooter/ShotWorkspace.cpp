/*
 * Finds what a shot or blast can act on at an object, and lends out the lists it works with. The
 * first component met of each type is probed with dynamic_cast; the answer is kept as byte offsets
 * and flags, and later components of that type are resolved from it by pointer arithmetic. The
 * single look-ups and the combined snapshot share that table. Leases hand out one scratch set per
 * nesting depth and must end in the reverse order of their making.
 */
#include "platform/shooter/ShotWorkspace.h"

#include <algorithm>
#include <cstddef>

#include "platform/core/Object.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/shooter/ExplosiveObject.h"
#include "platform/shooter/ShooterInterfaces.h"

namespace rf {

namespace {

// Must be a power of two: insert and slotOf wrap with size - 1 as a bit mask, and doubling keeps
// it so. At most half the slots are filled, so 64 slots hold 32 handles and the 33rd insert grows
// the table to 128.
constexpr size_t kFirstTableSize = 64;

template <class I>
I* interfaceAt(Component& c, ptrdiff_t offset) {
    return reinterpret_cast<I*>(reinterpret_cast<std::byte*>(&c) + offset);
}

template <class I>
Implementer<I> implementer(Component& c, ptrdiff_t offset) {
    return {&c, interfaceAt<I>(c, offset)};
}

// Both ends are subobjects with a virtual table pointer, so the distance is a multiple of its
// alignment and cannot be mistaken for the -1 of kAbsent.
template <class I>
ptrdiff_t offsetOf(Component& c) {
    I* found = dynamic_cast<I*>(&c);
    if (!found) return ShotRoles::kAbsent;
    return reinterpret_cast<const std::byte*>(found) - reinterpret_cast<const std::byte*>(&c);
}

}  // namespace

// --- ComponentSet ------------------------------------------------------------------------------

void ComponentSet::clear() {
    for (uint32_t slot : used_) slots_[slot] = ComponentId{};
    used_.clear();
}

// Slots depend on the table size, so the handles are copied out before assign wipes them and then
// inserted afresh. Those inserts cannot grow the table again: it has at least doubled and starts
// no more than a quarter full.
void ComponentSet::grow() {
    std::vector<ComponentId> kept;
    kept.reserve(used_.size());
    for (uint32_t slot : used_) kept.push_back(slots_[slot]);
    slots_.assign(std::max(kFirstTableSize, slots_.size() * 2), ComponentId{});
    used_.clear();
    used_.reserve(slots_.size() / 2);
    for (ComponentId id : kept) insert(id);
}

// --- ShotWorkspace -----------------------------------------------------------------------------

ShotWorkspace::ShotWorkspace(World& world)
    : world_(world),
      physics_(world.service<PhysicsWorld>()),
      explosiveType_(world.registry().find(typeid(ExplosiveObject))),
      rigidbodyType_(world.registry().find(typeid(Rigidbody))) {}

// The reference points into known_, and meeting a new type may move that vector. Read it before
// the next call to rolesOf, as the callers here do.
const ShotRoles& ShotWorkspace::rolesOf(Component& c) {
    const TypeInfo* type = &c.type();
    for (const KnownType& known : known_) {
        if (known.type == type) return known.roles;
    }
    return learn(c);
}

// A type that was not registered when the workspace was made has a null TypeInfo here, and its
// flag stays false for good.
const ShotRoles& ShotWorkspace::learn(Component& c) {
    KnownType known;
    known.type = &c.type();
    known.roles.hitReceiver = offsetOf<HitReceiver>(c);
    known.roles.damageTarget = offsetOf<DamageTarget>(c);
    known.roles.explosive = explosiveType_ && known.type->isA(*explosiveType_);
    known.roles.rigidbody = rigidbodyType_ && known.type->isA(*rigidbodyType_);
    known_.push_back(known);
    return known_.back().roles;
}

template <class I>
Implementer<I> ShotWorkspace::firstLive(const Object& object, ptrdiff_t ShotRoles::*offset) {
    for (ComponentId id : object.componentIds()) {
        Component* c = world_.get(id);
        if (!c || !c->isActiveAndEnabled()) continue;
        const ptrdiff_t at = rolesOf(*c).*offset;
        if (at != ShotRoles::kAbsent) return implementer<I>(*c, at);
    }
    return {};
}

// Unlike firstLive this accepts disabled components too. The flag comes from isA, which is what
// lets the callers static_cast the result.
Component* ShotWorkspace::firstWithRole(const Object& object, bool ShotRoles::*role) {
    for (ComponentId id : object.componentIds()) {
        Component* c = world_.get(id);
        if (c && rolesOf(*c).*role) return c;
    }
    return nullptr;
}

Implementer<HitReceiver> ShotWorkspace::hitReceiverOn(const Object& object) {
    return firstLive<HitReceiver>(object, &ShotRoles::hitReceiver);
}

Implementer<DamageTarget> ShotWorkspace::damageTargetOn(const Object& object) {
    return firstLive<DamageTarget>(object, &ShotRoles::damageTarget);
}

HitReceiver* ShotWorkspace::asHitReceiver(Component& c) {
    const ptrdiff_t at = rolesOf(c).hitReceiver;
    return at == ShotRoles::kAbsent ? nullptr : interfaceAt<HitReceiver>(c, at);
}

ExplosiveObject* ShotWorkspace::explosiveOn(const Object& object) {
    return static_cast<ExplosiveObject*>(firstWithRole(object, &ShotRoles::explosive));
}

// The search starts at the object itself, so the nearest rigidbody wins over one further up.
Rigidbody* ShotWorkspace::rigidbodyAbove(const Object& object) {
    for (const Object* o = &object; o; o = o->parent()) {
        if (Component* c = firstWithRole(*o, &ShotRoles::rigidbody)) {
            return static_cast<Rigidbody*>(c);
        }
    }
    return nullptr;
}

// One pass fills all four targets, keeping the first match of each. The count is that of the
// handles, not of the entries, because stillHolds compares it with the object's handle list and
// freed components get no entry.
void ShotWorkspace::take(const Object& object, ComponentSnapshot& snapshot) {
    const std::vector<ComponentId>& ids = object.componentIds();
    snapshot.object = object.id();
    snapshot.count = ids.size();
    snapshot.last = ids.empty() ? ComponentId{} : ids.back();
    snapshot.entries.clear();
    BlastTargets& found = snapshot.targets;
    found = {};
    for (ComponentId id : ids) {
        Component* c = world_.get(id);
        if (!c) continue;
        const bool live = c->isActiveAndEnabled();
        // Recorded before the live check below, so that a disabled component being switched on
        // later also invalidates the snapshot.
        snapshot.entries.push_back({c, live});
        const ShotRoles& roles = rolesOf(*c);
        if (!found.explosive && roles.explosive) found.explosive = static_cast<ExplosiveObject*>(c);
        if (!found.rigidbody && roles.rigidbody) found.rigidbody = static_cast<Rigidbody*>(c);
        if (!live) continue;
        if (!found.hitReceiver && roles.hitReceiver != ShotRoles::kAbsent) {
            found.hitReceiver = implementer<HitReceiver>(*c, roles.hitReceiver);
        }
        if (!found.damageTarget && roles.damageTarget != ShotRoles::kAbsent) {
            found.damageTarget = implementer<DamageTarget>(*c, roles.damageTarget);
        }
    }
}

// Sets are held by pointer, so a nested call that lengthens scratch_ does not move the set an
// outer call is using. The lists come as their last user left them; nothing is cleared here.
ShotScratch& ShotWorkspace::enter() {
    if (depth_ == scratch_.size()) scratch_.push_back(std::make_unique<ShotScratch>());
    return *scratch_[depth_++];
}

ShotWorkspace::Lease::Lease(ShotWorkspace& workspace)
    : workspace_(workspace), scratch_(workspace.enter()) {}

// Only the depth goes back; the set stays allocated for the next lease at this depth.
ShotWorkspace::Lease::~Lease() {
    --workspace_.depth_;
}

}  // namespace rf
