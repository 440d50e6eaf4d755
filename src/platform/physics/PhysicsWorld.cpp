/*
 * Owns the Bullet world and the bodies in it, and runs the fixed step. Adding a collider or
 * Rigidbody only records it and marks work; the Bullet objects are made by a later sync, whereas a
 * removed collider leaves Bullet at once. bodies_ and watch_ run in parallel, and a body's index
 * is its place in both. PairFilter and canInteract decide which pairs may meet, with the sorted
 * ignored_ list as the last word. The step syncs, simulates, writes poses back, collects pairs and
 * then delivers callbacks.
 */
#include "platform/physics/PhysicsWorld.h"

#include <LinearMath/btAabbUtil2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorldInternal.h"
#include "platform/physics/Rigidbody.h"

namespace rf {

namespace {

constexpr float kDefaultGravity = -9.81f;

}  // namespace

// Decides, once per new broadphase pair, whether two colliders can ever report anything.
// Bullet asks again for every candidate pair of a body that moved, so the common cases are
// read from the Bullet objects themselves. There canInteract's Rigidbody test cannot refuse
// anything: a static body has no Rigidbody, and a Rigidbody carries one dynamic body at most.
struct PhysicsWorld::PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsWorld& owner) : physics(owner) {}

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const int bits0 = o0->getUserIndex();
        const int bits1 = o1->getUserIndex();
        const int both = bits0 & bits1;
        const int either = bits0 | bits1;
        // The bits settle a pair only if one side is static or both are dynamic. A dynamic body
        // and a kinematic rider of the same Rigidbody fit neither case, and go on to canInteract,
        // which compares owners. A negative index, Bullet's default, goes that way too.
        if (bits0 >= 0 && bits1 >= 0 && ((either & kBodyStatic) || (both & kBodyDynamic))) {
            if (both & kBodyStatic) return false;
            const bool solid = (either & kBodyTrigger) == 0;
            // Without a trigger, a pair needs a dynamic side: static against kinematic is refused.
            if (solid && (either & kBodyDynamic) == 0) return false;
            if (o0->getUserIndex2() == o1->getUserIndex2()) return false;  // one object
            // Only the ignored list could still refuse the pair; when it has entries, canInteract
            // looks them up.
            if (physics.ignored_.empty()) return true;
        }
        const PhysicsBody* a = bodyOfObject(o0);
        const PhysicsBody* b = bodyOfObject(o1);
        if (!a || !b) return true;
        return physics.canInteract(*a, *b);
    }

    const PhysicsWorld& physics;
};

// --- life ------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world),
      colliderType_(world.registry().find(typeid(Collider))),
      rigidbodyType_(world.registry().find(typeid(Rigidbody))),
      filter_(std::make_unique<PairFilter>(*this)),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<Dispatcher>(config_.get(), *this)),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                          solver_.get(), config_.get())) {
    dynamics_->setGravity(btVector3(0, kDefaultGravity, 0));
    // Statics move only when their objects do, and then we refresh their bounds ourselves.
    dynamics_->setForceUpdateAllAabbs(false);
    // Bullet keeps a plain pointer. filter_ is declared before the broadphase and the world, so it
    // is destroyed after them.
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    world_.addService(FramePhase::AfterPhysicsStep, [this] { step(); });
}

PhysicsWorld::~PhysicsWorld() {
    // Contacts dropped from here on need no record, as no later step will deliver their exit.
    trackDrops_ = false;
    // Normally empty by now: colliders leave when the world destroys them.
    for (auto& body : bodies_) {
        // Done while dynamics_ is still alive; the components then lose their pointers to bodies
        // about to be freed.
        removeFromBullet(*body);
        body->collider->body_ = nullptr;
        if (body->primary && body->owner) body->owner->body_ = nullptr;
    }
    bodies_.clear();
    watch_.clear();
}

// --- membership ------------------------------------------------------------------------------

void PhysicsWorld::BodyDeleter::operator()(PhysicsBody* body) const {
    // The body must go back to the resource it was allocated from, which a plain delete would not
    // do.
    std::pmr::polymorphic_allocator<PhysicsBody>(memory).delete_object(body);
}

void PhysicsWorld::addCollider(Collider& c) {
    // Adding a collider twice changes nothing.
    if (c.body_) return;
    Object& o = c.object();
    std::pmr::polymorphic_allocator<PhysicsBody> allocator(&bodyMemory_);
    BodyPtr body(allocator.new_object<PhysicsBody>(), BodyDeleter{&bodyMemory_});
    body->collider = &c;
    body->colliderId = c.id();
    body->objectId = o.id();
    // Taken before the push, so it is the place the body is about to get.
    body->index = bodies_.size();
    body->listens = takesContacts(o);
    if (body->listens) ++listeningBodies_;
    BodyWatch watch;
    watch.object = &o;
    watch.collider = &c;
    watch.body = body.get();
    // Taken together with listens, so that a component added or removed later shows up as a
    // difference at a step.
    watch.components = componentPrintOf(o);
    c.body_ = body.get();
    bodies_.push_back(std::move(body));
    watch_.push_back(watch);
    markPending();
}

void PhysicsWorld::removeCollider(Collider& c) {
    PhysicsBody* body = c.body_;
    if (!body) return;
    if (body->primary && body->owner) {
        if (body->owner->body_ == body) body->owner->body_ = nullptr;
        // Must run while the body still has its owner and its watch entry, since bodies are found
        // by owner. The riders are rebuilt, and one on the Rigidbody's object can become the
        // carrier.
        markBodiesOwnedBy(*body->owner);  // another collider may carry it now
    }
    removeFromBullet(*body);
    if (body->listens) --listeningBodies_;
    c.body_ = nullptr;
    const size_t i = body->index;
    // The last body fills the gap, so removal does not shift the rest: taking out index 1 of 4
    // moves body 3 to place 1 and corrects its index. The swap is skipped when the body is already
    // last.
    if (i + 1 != bodies_.size()) {
        std::swap(bodies_[i], bodies_.back());
        std::swap(watch_[i], watch_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
    watch_.pop_back();
    moversStale_ = true;
    markPending();
}

void PhysicsWorld::forgetCollider(ComponentId collider) {
    // erase_if keeps the order of what remains, so the list stays fit for binary search.
    std::erase_if(ignored_,
                  [&](const auto& p) { return p.first == collider || p.second == collider; });
}

void PhysicsWorld::addRigidbody(Rigidbody& rb) {
    // Colliders on the object and below it may have a new owner now, which only a rebuild finds
    // out.
    markBodiesAt(rb.object());
    markPending();
}

void PhysicsWorld::removeRigidbody(Rigidbody& rb) {
    // Marking finds bodies by their owner, so it has to come before the loop that clears it.
    markBodiesOwnedBy(rb);
    for (auto& body : bodies_) {
        if (body->owner != &rb) continue;
        // Cleared now instead of at the rebuild, which would otherwise write velocities into a
        // Rigidbody that may be gone.
        body->owner = nullptr;
        body->ownerObject = {};
        body->primary = false;
    }
    rb.body_ = nullptr;
    moversStale_ = true;
    markPending();
}

void PhysicsWorld::markBodiesAt(const Object& object) {
    for (Collider* c : object.getAllInChildren<Collider>(true)) {
        if (c->body_) watch_[c->body_->index].needsRebuild = true;
    }
}

void PhysicsWorld::markBodiesOwnedBy(const Rigidbody& owner) {
    for (auto& body : bodies_) {
        if (body->owner == &owner) watch_[body->index].needsRebuild = true;
    }
}

// Null for an id that names no component or one that is not a collider, and for a collider that is
// not added at present. The type test makes the cast below valid.
PhysicsBody* PhysicsWorld::bodyOf(ComponentId collider) const {
    Component* c = world_.get(collider);
    if (!c || !colliderType_ || !c->type().isA(*colliderType_)) return nullptr;
    return static_cast<Collider*>(c)->body_;
}

// Searches from the object itself upwards, so the nearest live Rigidbody wins. A disabled one is
// passed over and the search goes on to the parents.
Rigidbody* PhysicsWorld::liveRigidbodyAbove(const Object& object) const {
    if (!rigidbodyType_) return nullptr;
    for (const Object* o = &object; o; o = o->parent()) {
        for (ComponentId id : o->componentIds()) {
            Component* c = world_.get(id);
            if (c && c->isActiveAndEnabled() && c->type().isA(*rigidbodyType_))
                return static_cast<Rigidbody*>(c);
        }
    }
    return nullptr;
}

bool PhysicsWorld::canInteract(const PhysicsBody& a, const PhysicsBody& b) const {
    if (a.objectId == b.objectId) return false;
    // The null test matters: two bodies without a Rigidbody both have a null owner and are not
    // parts of one body.
    if (a.owner && a.owner == b.owner) return false;  // parts of one body
    if (a.kind == BodyKind::Static && b.kind == BodyKind::Static) return false;
    const bool solid = !a.trigger && !b.trigger;
    // A kinematic door and a static wall do not meet, but a kinematic door and a trigger do.
    if (solid && a.kind != BodyKind::Dynamic && b.kind != BodyKind::Dynamic) return false;
    return !isCollisionIgnored(a.colliderId, b.colliderId);
}

// --- ignored pairs ---------------------------------------------------------------------------

namespace {

using IdPair = std::pair<ComponentId, ComponentId>;

bool idPairLess(const IdPair& x, const IdPair& y) {
    if (!(x.first == y.first)) return handleLess(x.first, y.first);
    return handleLess(x.second, y.second);
}

// Puts the lower handle first, so (a, b) and (b, a) give the same key.
IdPair ordered(ComponentId a, ComponentId b) {
    return handleLess(b, a) ? IdPair{b, a} : IdPair{a, b};
}

}  // namespace

bool PhysicsWorld::isCollisionIgnored(ComponentId a, ComponentId b) const {
    if (ignored_.empty()) return false;
    return std::binary_search(ignored_.begin(), ignored_.end(), ordered(a, b), idPairLess);
}

void PhysicsWorld::ignoreCollision(ComponentId a, ComponentId b, bool ignore) {
    if (a == b || a.empty() || b.empty()) return;
    const IdPair key = ordered(a, b);
    // Finds the pair or, if it is absent, the place where inserting it keeps the list sorted.
    auto it = std::lower_bound(ignored_.begin(), ignored_.end(), key, idPairLess);
    const bool present = it != ignored_.end() && *it == key;
    // Leaves if the list already says what is asked, so a pair is not stored twice and the erase
    // below has an entry to remove.
    if (ignore == present) return;
    PhysicsBody* ba = bodyOf(a);
    PhysicsBody* bb = bodyOf(b);
    const bool inBullet = ba && bb && ba->inWorld && bb->inWorld;
    btOverlappingPairCache* cache = dynamics_->getPairCache();
    if (ignore) {
        ignored_.insert(it, key);
        // Dropping the pair drops its contacts: the bodies pass through from this step on.
        if (inBullet)
            cache->removeOverlappingPair(ba->object->getBroadphaseHandle(),
                                         bb->object->getBroadphaseHandle(), dispatcher_.get());
        return;
    }
    // Has to go before canInteract is asked, which would still find the pair ignored.
    ignored_.erase(it);
    // The broadphase only pairs bodies as they begin to overlap; ones overlapping already are
    // paired here.
    if (!inBullet || !canInteract(*ba, *bb)) return;
    btBroadphaseProxy* pa = ba->object->getBroadphaseHandle();
    btBroadphaseProxy* pb = bb->object->getBroadphaseHandle();
    if (TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax))
        cache->addOverlappingPair(pa, pb);
}

Vec3 PhysicsWorld::gravity() const {
    return toRf(dynamics_->getGravity());
}

void PhysicsWorld::setGravity(Vec3 g) {
    // Bullet passes the new value on to its active bodies except those flagged
    // BT_DISABLE_WORLD_GRAVITY, so useGravity = false still holds.
    dynamics_->setGravity(toBt(g));
}

// --- the step --------------------------------------------------------------------------------

void PhysicsWorld::step() {
    syncAll(true);
    // Drops are tracked through the sync, where a rebuild can end a contact, but not while Bullet
    // steps, as those contacts have really ended.
    trackDrops_ = false;
    // Zero substeps: exactly one internal step of the fixed step, no interpolation.
    dynamics_->stepSimulation(world_.time().fixedDeltaTime(), 0);
    ++queryVersion_;
    // Before the callbacks, so they see objects where this step left them.
    writeBack();
    collectPairs();
    // Back on before delivery, since a callback may remove colliders and drop their contacts.
    trackDrops_ = true;
    deliverEvents();
}

}  // namespace rf
