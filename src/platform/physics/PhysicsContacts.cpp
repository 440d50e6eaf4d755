#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorldInternal.h"

namespace rf {

namespace {

// Solid bodies closer than this are touching: resting contacts hover around zero, and a strict
// test would flicker enter/exit.
constexpr btScalar kSolidContactOffset = 0.01f;

template <class P>
bool pairLess(const P& x, const P& y) {
    if (!(x.a == y.a)) return handleLess(x.a, y.a);
    return handleLess(x.b, y.b);
}

template <class P>
bool samePair(const P& x, const P& y) {
    return x.a == y.a && x.b == y.b;
}

// Manifolds come in a stable order from step to step, so the list is often sorted already.
template <class P>
void sortUnique(std::vector<P>& pairs) {
    if (!std::is_sorted(pairs.begin(), pairs.end(), pairLess<P>))
        std::sort(pairs.begin(), pairs.end(), pairLess<P>);
    pairs.erase(std::unique(pairs.begin(), pairs.end(), samePair<P>), pairs.end());
}

// The velocity a body's contacts were last taken with: syncs between steps may have moved
// stepVelocity on since.
btVector3 velocityTaken(const PhysicsBody& b, uint64_t contactPasses) {
    return b.velocitySerial == contactPasses ? b.contactVelocity : b.stepVelocity;
}

}  // namespace

bool PhysicsWorld::takesContacts(const Object& o) const {
    for (ComponentId id : o.componentIds()) {
        const Component* c = world_.get(id);
        if (!c) continue;
        const LifecycleHooks& h = c->type().hooks;
        if (h.onTriggerEnter || h.onTriggerStay || h.onTriggerExit || h.onCollisionEnter ||
            h.onCollisionExit)
            return true;
    }
    return false;
}

// Called when the object's component list changed: the body's listens flag is decided again,
// to take effect in adoptListeners once every body has been looked at.
void PhysicsWorld::noteListener(BodyWatch& w) {
    w.components = componentPrintOf(*w.object);
    const bool listens = takesContacts(*w.object);
    if (listens != w.body->listens) listenChanges_.push_back({w.body, listens});
}

void PhysicsWorld::adoptListeners() {
    const size_t tracked = previous_.size();
    // A pair nobody tracked goes on, rather than begins, for a side that starts listening now.
    // Between steps Bullet's manifolds hold what the last step found.
    bool gained = false;
    for (const ListenChange& change : listenChanges_) {
        change.body->gainedListener = change.listens;
        gained = gained || change.listens;
    }
    if (gained) {
        const int count = dispatcher_->getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
            const PhysicsBody* a = bodyOfObject(m.getBody0());
            const PhysicsBody* b = bodyOfObject(m.getBody1());
            if (!a || !b || a->listens || b->listens) continue;
            if (!a->gainedListener && !b->gainedListener) continue;
            Pair pair;
            if (touchingPair(m, true, pair)) previous_.push_back(pair);
        }
    }
    // The same for pairs whose manifold went since: they are owed an exit.
    for (const Pair& pair : dropped_) {
        const Object* a = world_.get(pair.sideA.object);
        const Object* b = world_.get(pair.sideB.object);
        if ((a && takesContacts(*a)) || (b && takesContacts(*b))) previous_.push_back(pair);
    }
    dropped_.clear();
    for (const ListenChange& change : listenChanges_) {
        PhysicsBody& b = *change.body;
        b.listens = change.listens;
        if (b.listens) {
            ++listeningBodies_;
        } else {
            --listeningBodies_;
        }
        b.gainedListener = false;
        if (b.object) b.object->setUserIndex(bodyBits(b));
    }
    listenChanges_.clear();
    if (previous_.size() != tracked) sortUnique(previous_);
}

void PhysicsWorld::manifoldReleased(const btPersistentManifold& m) {
    if (!trackDrops_) return;
    const PhysicsBody* a = bodyOfObject(m.getBody0());
    const PhysicsBody* b = bodyOfObject(m.getBody1());
    if (!a || !b || a->listens || b->listens) return;  // a tracked pair ends by itself
    Pair pair;
    if (touchingPair(m, true, pair)) dropped_.push_back(pair);
}

// The pair a manifold makes, when its bodies report and touch. `asTaken`: as the last step's
// contacts were taken (a side that starts listening later hears it that way); otherwise as
// now, just after a step. Pairs rebuilt for late listeners tell every side.
bool PhysicsWorld::touchingPair(const btPersistentManifold& m, bool asTaken, Pair& pair) const {
    const PhysicsBody* a = bodyOfObject(m.getBody0());
    const PhysicsBody* b = bodyOfObject(m.getBody1());
    if (!a || !b) return false;
    const bool trigger = a->trigger || b->trigger;
    if (!trigger && a->kind != BodyKind::Dynamic && b->kind != BodyKind::Dynamic) return false;
    // Triggers report real overlap; solids report touching.
    btScalar deepest = trigger ? btScalar(0) : kSolidContactOffset;
    int found = -1;
    for (int k = 0; k < m.getNumContacts(); ++k) {
        const btScalar d = m.getContactPoint(k).getDistance();
        if (d < deepest) {
            deepest = d;
            found = k;
        }
    }
    if (found < 0) return false;
    const btManifoldPoint& p = m.getContactPoint(found);
    const auto sideOf = [&](const PhysicsBody& body) {
        const BodyWatch& w = watch_[body.index];
        return Side{body.objectId, w.components.count, w.components.last, asTaken || body.listens};
    };
    pair.a = a->colliderId;
    pair.b = b->colliderId;
    pair.sideA = sideOf(*a);
    pair.sideB = sideOf(*b);
    pair.trigger = trigger;
    pair.point = toRf((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
    pair.normal = toRf(p.m_normalWorldOnB);  // Bullet's points from body 1 to body 0
    const btVector3 va = asTaken ? velocityTaken(*a, contactPasses_) : a->stepVelocity;
    const btVector3 vb = asTaken ? velocityTaken(*b, contactPasses_) : b->stepVelocity;
    pair.relativeVelocity = toRf(va - vb);
    if (handleLess(pair.b, pair.a)) {
        std::swap(pair.a, pair.b);
        std::swap(pair.sideA, pair.sideB);
        pair.normal = -pair.normal;
        pair.relativeVelocity = -pair.relativeVelocity;
    }
    return true;
}

void PhysicsWorld::collectPairs() {
    current_.clear();
    ++contactPasses_;
    if (listeningBodies_ == 0) return;
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
        // Nobody on either side would hear of it.
        if (((m.getBody0()->getUserIndex() | m.getBody1()->getUserIndex()) & kBodyListens) == 0)
            continue;
        Pair pair;
        if (touchingPair(m, false, pair)) current_.push_back(pair);
    }
    sortUnique(current_);
}

void PhysicsWorld::deliverEvents() {
    // Both lists are sorted: one merge finds what began, what goes on and what ended.
    size_t i = 0;
    size_t j = 0;
    while (i < previous_.size() || j < current_.size()) {
        const bool onlyBefore =
            j == current_.size() || (i < previous_.size() && pairLess(previous_[i], current_[j]));
        if (onlyBefore) {
            const Pair& was = previous_[i++];
            sendPair(was, was.trigger ? &LifecycleHooks::onTriggerExit
                                      : &LifecycleHooks::onCollisionExit);
            continue;
        }
        const bool onlyNow = i == previous_.size() || pairLess(current_[j], previous_[i]);
        if (onlyNow) {
            const Pair& now = current_[j++];
            sendPair(now, now.trigger ? &LifecycleHooks::onTriggerEnter
                                      : &LifecycleHooks::onCollisionEnter);
            continue;
        }
        const Pair& was = previous_[i++];
        const Pair& now = current_[j++];
        if (was.trigger != now.trigger) {
            sendPair(was, was.trigger ? &LifecycleHooks::onTriggerExit
                                      : &LifecycleHooks::onCollisionExit);
            sendPair(now, now.trigger ? &LifecycleHooks::onTriggerEnter
                                      : &LifecycleHooks::onCollisionEnter);
        } else if (now.trigger) {
            sendPair(now, &LifecycleHooks::onTriggerStay);
        }
    }
    std::swap(previous_, current_);
}

void PhysicsWorld::sendPair(const Pair& p, ContactHook hook) {
    // Each side hears how the other moves relative to it.
    send(p.sideA, hook, Contact{p.b, p.sideB.object, p.point, p.normal, -p.relativeVelocity});
    send(p.sideB, hook, Contact{p.a, p.sideA.object, p.point, -p.normal, p.relativeVelocity});
}

void PhysicsWorld::send(const Side& side, ContactHook hook, const Contact& contact) {
    const ObjectId target = side.object;
    const Object* o = world_.get(target);
    if (!o || o->destroying() || !o->activeInHierarchy()) return;
    // Still the components that had no contact callback when the pair was taken.
    if (!side.listens &&
        componentPrintOf(*o) == ComponentPrint{side.componentCount, side.lastComponent})
        return;
    sendScratch_ = o->componentIds();  // callbacks may add or remove components
    for (ComponentId id : sendScratch_) {
        // Any callback may destroy or deactivate the object: look again before each call.
        o = world_.get(target);
        if (!o || o->destroying() || !o->activeInHierarchy()) return;
        Component* c = world_.get(id);
        if (!c || !c->isActiveAndEnabled() || c->destroying()) continue;
        if (auto call = c->type().hooks.*hook) call(*c, contact);
    }
}

}  // namespace rf
