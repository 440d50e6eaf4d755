#include "platform/physics/PhysicsWorld.h"

#include <LinearMath/btAabbUtil2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/WorkerPool.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/Rigidbody.h"

namespace rf {

namespace {

constexpr float kDefaultGravity = -9.81f;
// Longer queries lose float precision in the hit fraction; nothing in a level is this far.
constexpr float kMaxQueryDistance = 100000.0f;
// Solid bodies closer than this are touching: resting contacts hover around zero, and a strict
// test would flicker enter/exit.
constexpr btScalar kSolidContactOffset = 0.01f;
// A cast only hits surfaces it moves towards; ones it is leaving are where it started.
constexpr btScalar kFacingTolerance = 1e-4f;

int32_t layerOf(const Object& o) {
    const int32_t layer = o.layer();
    return layer >= 0 && layer < 32 ? layer : 0;
}

int groupOf(int32_t layer) {
    return static_cast<int>(1u << static_cast<uint32_t>(layer));
}

bool accepts(const btBroadphaseProxy* proxy, uint32_t mask, bool triggers) {
    if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
    if (triggers) return true;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0;
}

// Bullet scales velocity by (1 - damping)^dt each step; drag means v / (1 + drag * dt).
float dampingFor(float drag, float step) {
    if (!(drag > 0.0f) || !(step > 0.0f)) return 0.0f;
    const double d = 1.0 - std::pow(1.0 + static_cast<double>(drag) * step, -1.0 / step);
    return static_cast<float>(std::clamp(d, 0.0, 1.0));
}

// A unit direction and a usable length, or false when the query cannot find anything.
bool queryRay(Vec3 direction, float maxDistance, Vec3& unit, float& distance) {
    const float len = length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;  // also refuses NaN
    unit = direction / len;
    distance = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

btTransform at(Vec3 p) {
    return btTransform(btQuaternion::getIdentity(), toBt(p));
}

btTransform transformOf(const Collider& c) {
    const Collider::Placement p = c.placement();
    return btTransform(toBt(p.rotation), toBt(p.origin));
}

// The ray path the benchmark compares with Bullet's own closest-hit callback: no allocation,
// the mask test in needsCollision, the nearest hit kept.
struct NearestRay final : btCollisionWorld::RayResultCallback {
    NearestRay(uint32_t layerMask, bool withTriggers, ObjectId skipping = {})
        : mask(layerMask), triggers(withTriggers), skipRiders(skipping) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!accepts(proxy, mask, triggers)) return false;
        if (skipRiders.empty()) return true;
        const PhysicsBody* body =
            bodyOfObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return !body || !(body->ownerObject == skipRiders);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    uint32_t mask;
    bool triggers;
    ObjectId skipRiders;
    btVector3 normal{0, 0, 0};
};

// What raycast() and raycastBatch() report for a ray that NearestRay has run along.
std::optional<RaycastHit> nearestHit(const NearestRay& ray, Vec3 origin, Vec3 unit,
                                     float distance) {
    const PhysicsBody* body = bodyOfObject(ray.m_collisionObject);
    if (!body) return std::nullopt;
    RaycastHit hit;
    hit.distance = ray.m_closestHitFraction * distance;
    hit.point = origin + unit * hit.distance;
    hit.normal = normalize(toRf(ray.normal));
    hit.collider = body->colliderId;
    hit.object = body->objectId;
    return hit;
}

// Batches fewer rays than this are cast on the calling thread: waking the workers costs about
// as much as casting that many.
constexpr size_t kParallelRays = 256;
constexpr size_t kRaysPerChunk = 32;

using NodeStack = btAlignedObjectArray<const btDbvtNode*>;

// One ray through the broadphase trees the way btCollisionWorld::rayTest takes it, so that it
// meets the same colliders in the same order and keeps the same nearest hit: the broadphase's
// two trees in its order (proxies that moved lately, then those that have settled); each leaf
// whose box the ray crosses goes to the narrow phase unless the nearest hit is already at the
// start. Bullet's own broadphase walk
// uses a stack kept in the broadphase, shared by every caller; this one brings its own, so
// threads can walk the trees side by side while nobody changes them.
class TreeRay final : public btDbvt::ICollide {
public:
    TreeRay(btVector3 from, btVector3 to, NearestRay& result) : result_(result) {
        from_.setIdentity();
        from_.setOrigin(from);
        to_.setIdentity();
        to_.setOrigin(to);
        btVector3 dir = to - from;
        dir.normalize();
        // As Bullet does it: a zero component makes a huge inverse rather than a division.
        for (int i = 0; i < 3; ++i) {
            inverse_[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            signs_[i] = inverse_[i] < btScalar(0) ? 1u : 0u;
        }
        lambdaMax_ = dir.dot(to - from);
    }

    void castThrough(const btDbvtBroadphase& broadphase, NodeStack& stack) {
        const btVector3 none(0, 0, 0);
        for (const btDbvt& tree : broadphase.m_sets) {
            tree.rayTestInternal(tree.m_root, from_.getOrigin(), to_.getOrigin(), inverse_, signs_,
                                 lambdaMax_, none, none, stack, *this);
        }
    }

    using btDbvt::ICollide::Process;
    void Process(const btDbvtNode* leaf) override {
        if (result_.m_closestHitFraction == btScalar(0)) return;
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        if (!result_.needsCollision(proxy)) return;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        btCollisionWorld::rayTestSingle(from_, to_, object, object->getCollisionShape(),
                                        object->getWorldTransform(), result_);
    }

private:
    btTransform from_;
    btTransform to_;
    NearestRay& result_;
    btVector3 inverse_;
    unsigned int signs_[3] = {0, 0, 0};
    btScalar lambdaMax_ = 0;
};

std::optional<RaycastHit> castInTrees(const btDbvtBroadphase& broadphase, const RayQuery& q,
                                      NodeStack& stack) {
    Vec3 unit;
    float distance = 0.0f;
    if (!queryRay(q.direction, q.maxDistance, unit, distance)) return std::nullopt;
    NearestRay ray(q.layerMask, q.triggers == QueryTriggers::Collide, q.skipRidersOf);
    TreeRay(toBt(q.origin), toBt(q.origin + unit * distance), ray).castThrough(broadphase, stack);
    return nearestHit(ray, q.origin, unit, distance);
}

struct AllRays final : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        btScalar fraction;
        btVector3 normal;
    };
    AllRays(uint32_t layerMask, bool withTriggers) : mask(layerMask), triggers(withTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accepts(proxy, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        hits.push_back({r.m_collisionObject, r.m_hitFraction, n});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep going: every hit counts
    }

    uint32_t mask;
    bool triggers;
    std::vector<Hit> hits;
};

// Solid surfaces below a controller, skipping the controller's own object.
struct GroundRay final : btCollisionWorld::RayResultCallback {
    explicit GroundRay(ObjectId skip) : self(skip) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!accepts(proxy, kAllLayers, false)) return false;
        const PhysicsBody* body =
            bodyOfObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return !body || !(body->objectId == self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    ObjectId self;
    btVector3 normal{0, 0, 0};
};

struct NearestSweep final : btCollisionWorld::ConvexResultCallback {
    NearestSweep(uint32_t layerMask, bool withTriggers, btVector3 motion, ObjectId skip,
                 bool skipStartOverlaps)
        : mask(layerMask),
          triggers(withTriggers),
          direction(motion),
          self(skip),
          skipOverlaps(skipStartOverlaps) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!accepts(proxy, mask, triggers)) return false;
        if (self.empty()) return true;
        const PhysicsBody* body =
            bodyOfObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return !body || !(body->objectId == self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        if (n.dot(direction) > -kFacingTolerance) return m_closestHitFraction;
        if (skipOverlaps && r.m_hitFraction <= 0) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        object = r.m_hitCollisionObject;
        normal = n;
        point = r.m_hitPointLocal;  // world space when the normal is
        return r.m_hitFraction;
    }

    uint32_t mask;
    bool triggers;
    btVector3 direction;
    ObjectId self;
    bool skipOverlaps;  // what it starts inside is not in its way
    const btCollisionObject* object = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
};

struct Overlaps final : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject* query, uint32_t layerMask, bool withTriggers,
             std::vector<ComponentId>& into)
        : probe(query), mask(layerMask), triggers(withTriggers), found(into) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accepts(proxy, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        if (const PhysicsBody* body = bodyOfObject(other)) found.push_back(body->colliderId);
        return 0;
    }

    const btCollisionObject* probe;
    uint32_t mask;
    bool triggers;
    std::vector<ComponentId>& found;
};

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
        if (bits0 >= 0 && bits1 >= 0 && ((either & kBodyStatic) || (both & kBodyDynamic))) {
            if (both & kBodyStatic) return false;
            const bool solid = (either & kBodyTrigger) == 0;
            if (solid && (either & kBodyDynamic) == 0) return false;
            if (o0->getUserIndex2() == o1->getUserIndex2()) return false;  // one object
            if (physics.ignored_.empty()) return true;
        }
        const PhysicsBody* a = bodyOfObject(o0);
        const PhysicsBody* b = bodyOfObject(o1);
        if (!a || !b) return true;
        return physics.canInteract(*a, *b);
    }

    const PhysicsWorld& physics;
};

// Bullet frees a pair's manifold through here: when a body leaves or is rebuilt, when a pair is
// ignored, and when Bullet itself finds two bodies apart.
class PhysicsWorld::Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, PhysicsWorld& owner)
        : btCollisionDispatcher(config), physics_(owner) {}

    void releaseManifold(btPersistentManifold* manifold) override {
        physics_.manifoldReleased(*manifold);
        btCollisionDispatcher::releaseManifold(manifold);
    }

private:
    PhysicsWorld& physics_;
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
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    world_.addService(FramePhase::AfterPhysicsStep, [this] { step(); });
}

PhysicsWorld::~PhysicsWorld() {
    trackDrops_ = false;
    // Normally empty by now: colliders leave when the world destroys them.
    for (auto& body : bodies_) {
        removeFromBullet(*body);
        body->collider->body_ = nullptr;
        if (body->primary && body->owner) body->owner->body_ = nullptr;
    }
    bodies_.clear();
    watch_.clear();
}

// --- membership ------------------------------------------------------------------------------

void PhysicsWorld::BodyDeleter::operator()(PhysicsBody* body) const {
    std::pmr::polymorphic_allocator<PhysicsBody>(memory).delete_object(body);
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.body_) return;
    Object& o = c.object();
    std::pmr::polymorphic_allocator<PhysicsBody> allocator(&bodyMemory_);
    BodyPtr body(allocator.new_object<PhysicsBody>(), BodyDeleter{&bodyMemory_});
    body->collider = &c;
    body->colliderId = c.id();
    body->objectId = o.id();
    body->index = bodies_.size();
    body->listens = takesContacts(o);
    if (body->listens) ++listeningBodies_;
    BodyWatch watch;
    watch.object = &o;
    watch.collider = &c;
    watch.body = body.get();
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
        markBodiesOwnedBy(*body->owner);  // another collider may carry it now
    }
    removeFromBullet(*body);
    if (body->listens) --listeningBodies_;
    c.body_ = nullptr;
    const size_t i = body->index;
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
    std::erase_if(ignored_,
                  [&](const auto& p) { return p.first == collider || p.second == collider; });
}

void PhysicsWorld::addRigidbody(Rigidbody& rb) {
    markBodiesAt(rb.object());
    markPending();
}

void PhysicsWorld::removeRigidbody(Rigidbody& rb) {
    markBodiesOwnedBy(rb);
    for (auto& body : bodies_) {
        if (body->owner != &rb) continue;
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

PhysicsBody* PhysicsWorld::bodyOf(ComponentId collider) const {
    Component* c = world_.get(collider);
    if (!c || !colliderType_ || !c->type().isA(*colliderType_)) return nullptr;
    return static_cast<Collider*>(c)->body_;
}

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
    if (a.owner && a.owner == b.owner) return false;  // parts of one body
    if (a.kind == BodyKind::Static && b.kind == BodyKind::Static) return false;
    const bool solid = !a.trigger && !b.trigger;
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
    auto it = std::lower_bound(ignored_.begin(), ignored_.end(), key, idPairLess);
    const bool present = it != ignored_.end() && *it == key;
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
    dynamics_->setGravity(toBt(g));
}

// --- syncing the scene into Bullet -----------------------------------------------------------

void PhysicsWorld::syncTransforms() {
    syncAll(false);
}

namespace {

// For a still body, whether syncBody would leave it as it is: the same checks, on the packed
// copies, without visiting the body.
bool asLastSeen(const BodyWatch& w) {
    if (w.needsRebuild) return false;
    const Collider& c = *w.collider;
    const Object& o = *w.object;
    return c.isTrigger == w.trigger && layerOf(o) == w.layer && poseStampOf(o) == w.stamp &&
           c.shape() == w.shape;
}

}  // namespace

void PhysicsWorld::syncAll(bool atStep) {
    pending_ = false;
    ++queryVersion_;
    for (BodyWatch& watch : watch_) {
        if (atStep && !(componentPrintOf(*watch.object) == watch.components)) noteListener(watch);
        if (!watch.still || !asLastSeen(watch)) syncBody(*watch.body);
    }
    if (atStep) adoptListeners();
}

void PhysicsWorld::syncBody(PhysicsBody& b) {
    ++queryVersion_;
    BodyWatch& w = watch_[b.index];
    const Collider& c = *b.collider;
    const Object& o = *w.object;
    const PoseStamp stamp = poseStampOf(o);
    const bool moved = !(stamp == w.stamp);
    const ColliderShape shape = c.shape();
    const Vec3 scale = moved ? o.lossyScale() : b.scale;
    const bool kindChanged = b.primary && b.owner && b.owner->isKinematic != b.ownerKinematic;
    // The watch's copies of the shape and trigger flag: the body's own lie further out.
    if (w.needsRebuild || !(shape == w.shape) || c.isTrigger != w.trigger || !(scale == b.scale) ||
        stamp.chain != w.stamp.chain || kindChanged) {
        rebuild(b, shape, scale);
        return;
    }
    w.stamp = stamp;
    if (!b.inWorld) return;
    const int32_t layer = layerOf(o);
    if (layer != b.layer) {
        b.layer = layer;
        w.layer = layer;
        b.object->getBroadphaseHandle()->m_collisionFilterGroup = groupOf(layer);
    }
    if (b.primary && b.kind == BodyKind::Dynamic) applySettings(b);
    if (moved) place(b);
    if (b.rigid) {
        // The first sync since contacts were taken keeps what they were taken with.
        if (b.velocitySerial != contactPasses_) {
            b.contactVelocity = b.stepVelocity;
            b.velocitySerial = contactPasses_;
        }
        b.stepVelocity = b.rigid->getLinearVelocity();
    }
}

void PhysicsWorld::rebuild(PhysicsBody& b, const ColliderShape& shape, Vec3 scale) {
    if (b.primary && b.owner && b.rigid && b.kind == BodyKind::Dynamic) {
        b.owner->pendingVelocity_ = toRf(b.rigid->getLinearVelocity());
        b.owner->pendingAngularVelocity_ = toRf(b.rigid->getAngularVelocity());
    }
    removeFromBullet(b);
    if (b.primary && b.owner && b.owner->body_ == &b) b.owner->body_ = nullptr;
    b.primary = false;
    b.owner = nullptr;
    b.ownerObject = {};
    b.shape = shape;
    b.scale = scale;
    b.trigger = b.collider->isTrigger;
    BodyWatch& w = watch_[b.index];
    const Object& o = *w.object;
    b.layer = layerOf(o);
    w.needsRebuild = false;
    w.shape = shape;
    w.trigger = b.trigger;
    w.stamp = poseStampOf(o);
    w.layer = b.layer;
    if (buildShape(b, world_.log())) {
        decideKind(b);
        buildBulletObject(b);
    }
    w.still = !b.primary && !b.rigid;
    moversStale_ = true;
}

void PhysicsWorld::decideKind(PhysicsBody& b) {
    const Collider& c = *b.collider;
    if (c.isCharacter()) {
        b.kind = BodyKind::Kinematic;
        return;
    }
    Rigidbody* owner = liveRigidbodyAbove(c.object());
    b.owner = owner;
    b.ownerObject = owner ? owner->object().id() : ObjectId{};
    if (!owner) {
        b.kind = BodyKind::Static;
        return;
    }
    const bool sameObject = owner->object().id() == b.objectId;
    if (!sameObject || (owner->body_ && owner->body_ != &b)) {
        b.kind = BodyKind::Kinematic;  // rides along with the body that carries the Rigidbody
        return;
    }
    b.primary = true;
    b.ownerKinematic = owner->isKinematic;
    owner->body_ = &b;
    b.kind = owner->isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    if (b.kind == BodyKind::Dynamic && b.shape.kind == ColliderShape::Kind::Mesh) {
        if (!b.reportedDynamicMesh) {
            world_.log().error("MeshCollider on \"" + c.object().path() +
                               "\": a triangle mesh cannot be simulated; its Rigidbody moves "
                               "as kinematic");
            b.reportedDynamicMesh = true;
        }
        b.kind = BodyKind::Kinematic;
    }
}

void PhysicsWorld::buildBulletObject(PhysicsBody& b) {
    const btTransform pose = transformOf(*b.collider);
    const int response = b.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (b.kind == BodyKind::Static) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(b.btShape.get());
        object->setWorldTransform(pose);
        object->setCollisionFlags(response | btCollisionObject::CF_STATIC_OBJECT);
        object->setUserPointer(&b);
        object->setUserIndex(bodyBits(b));
        object->setUserIndex2(static_cast<int>(b.objectId.index));
        dynamics_->addCollisionObject(object.get(), groupOf(b.layer), -1);
        // Asleep, a static is left out of the per-step bounds update.
        object->setActivationState(ISLAND_SLEEPING);
        b.object = std::move(object);
        b.inWorld = true;
        return;
    }
    const bool dynamic = b.kind == BodyKind::Dynamic;
    const btScalar mass = dynamic ? validMass(b) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) b.btShape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.btShape.get(), inertia);
    info.m_startWorldTransform = pose;
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(response | (dynamic ? 0 : btCollisionObject::CF_KINEMATIC_OBJECT));
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setUserPointer(&b);
    body->setUserIndex(bodyBits(b));
    body->setUserIndex2(static_cast<int>(b.objectId.index));
    if (dynamic && !b.owner->useGravity)
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rigid = body.get();
    dynamics_->addRigidBody(body.get(), groupOf(b.layer), -1);
    b.object = std::move(body);
    b.inWorld = true;
    if (!dynamic) return;
    // Fast bodies are swept between steps instead of jumping through thin floors.
    btVector3 lo, hi;
    b.btShape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 extent = hi - lo;
    const btScalar smallest = std::min({extent.x(), extent.y(), extent.z()});
    b.rigid->setCcdMotionThreshold(0.5f * smallest);
    b.rigid->setCcdSweptSphereRadius(0.2f * smallest);
    b.settings = BodySettings{};
    b.settings.step = -1.0f;  // nothing applied yet
    applySettings(b);
    applyPending(b);
}

void PhysicsWorld::removeFromBullet(PhysicsBody& b) {
    if (b.object && b.inWorld) {
        if (b.rigid) {
            dynamics_->removeRigidBody(b.rigid);
        } else {
            dynamics_->removeCollisionObject(b.object.get());
        }
    }
    b.inWorld = false;
    b.rigid = nullptr;
    b.object.reset();
    b.btShape.reset();
    b.meshData.reset();
    b.meshVertices.clear();
    b.meshIndices.clear();
}

float PhysicsWorld::validMass(PhysicsBody& b) {
    const float mass = b.owner->mass;
    if (std::isfinite(mass) && mass > 0.0f) return mass;
    if (!b.reportedBadMass || !(b.reportedMass == mass)) {
        world_.log().error("Rigidbody on \"" + b.collider->object().path() + "\": mass " +
                           std::to_string(mass) +
                           " must be above zero unless the body is kinematic; using 1");
        b.reportedBadMass = true;
        b.reportedMass = mass;
    }
    return 1.0f;
}

void PhysicsWorld::applySettings(PhysicsBody& b) {
    const Rigidbody& rb = *b.owner;
    BodySettings now;
    now.mass = rb.mass;
    now.drag = rb.drag;
    now.angularDrag = rb.angularDrag;
    now.step = world_.time().fixedDeltaTime();
    now.useGravity = rb.useGravity;
    now.freezeRotation = rb.freezeRotation;
    if (now == b.settings) return;
    btRigidBody& body = *b.rigid;
    if (!(now.mass == b.settings.mass)) {
        const btScalar mass = validMass(b);
        btVector3 inertia(0, 0, 0);
        b.btShape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
    }
    body.setDamping(dampingFor(now.drag, now.step), dampingFor(now.angularDrag, now.step));
    // Bullet keeps gravity as a force, so it is set again after any mass change.
    if (now.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(dynamics_->getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setAngularFactor(now.freezeRotation ? 0.0f : 1.0f);
    if (now.freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
    b.settings = now;
}

void PhysicsWorld::applyPending(PhysicsBody& b) {
    Rigidbody& rb = *b.owner;
    b.rigid->setLinearVelocity(toBt(rb.pendingVelocity_));
    if (!rb.freezeRotation) b.rigid->setAngularVelocity(toBt(rb.pendingAngularVelocity_));
    b.rigid->applyCentralForce(toBt(rb.pendingForce_));
    b.rigid->applyCentralImpulse(toBt(rb.pendingImpulse_));
    // Handed over: a Rigidbody switched off and on again later starts from rest.
    rb.pendingVelocity_ = {};
    rb.pendingAngularVelocity_ = {};
    rb.pendingForce_ = {};
    rb.pendingImpulse_ = {};
}

void PhysicsWorld::place(PhysicsBody& b) {
    const btTransform pose = transformOf(*b.collider);
    b.object->setWorldTransform(pose);
    // A teleported dynamic body must not be swept from where it was; a kinematic one keeps its
    // previous pose so Bullet derives the velocity it pushes with.
    if (b.kind == BodyKind::Dynamic) b.rigid->setInterpolationWorldTransform(pose);
    dynamics_->updateSingleAabb(b.object.get());
}

// --- the step --------------------------------------------------------------------------------

void PhysicsWorld::step() {
    syncAll(true);
    trackDrops_ = false;
    // Zero substeps: exactly one internal step of the fixed step, no interpolation.
    dynamics_->stepSimulation(world_.time().fixedDeltaTime(), 0);
    ++queryVersion_;
    writeBack();
    collectPairs();
    trackDrops_ = true;
    deliverEvents();
}

void PhysicsWorld::listMovers() {
    movers_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        const PhysicsBody& b = *bodies_[i];
        if (!b.primary || b.kind != BodyKind::Dynamic || !b.rigid) continue;
        movers_.push_back({b.rigid, watch_[i].object, b.collider, i, b.scale});
    }
    moversStale_ = false;
}

void PhysicsWorld::writeBack() {
    if (moversStale_) listMovers();
    for (const Mover& m : movers_) {
        const btTransform& t = m.rigid->getWorldTransform();
        const Quat rotation = toRf(t.getRotation());
        const Vec3 position = toRf(t.getOrigin()) - rotation * scaled(m.collider->center, m.scale);
        Object& o = *m.object;
        PoseStamp& stamp = watch_[m.index].stamp;  // our own write is not a teleport
        // A root's world pose is its local one: no need to look the parent up again.
        if (o.parent()) {
            o.setRotation(rotation);
            o.setPosition(position);
            stamp = poseStampOf(o);
        } else {
            o.setLocalRotation(rotation);
            o.setLocalPosition(position);
            stamp = rootStampOf(o);
        }
    }
}

namespace {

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

// --- queries ---------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                uint32_t layerMask, QueryTriggers triggers) {
    Vec3 dir;
    float distance = 0.0f;
    if (!queryRay(direction, maxDistance, dir, distance)) return std::nullopt;
    syncIfPending();
    NearestRay ray(layerMask, triggers == QueryTriggers::Collide);
    dynamics_->rayTest(toBt(origin), toBt(origin + dir * distance), ray);
    return nearestHit(ray, origin, dir, distance);
}

// The worker threads of large batches and one tree stack per lane.
struct PhysicsWorld::RayLanes {
    explicit RayLanes(size_t lanes) : pool(lanes), stacks(pool.lanes()) {}
    WorkerPool pool;
    std::vector<NodeStack> stacks;
};

PhysicsWorld::RayLanes& PhysicsWorld::rayLanes() {
    if (!rayLanes_) {
        const size_t lanes = lanesWanted_ > 0 ? lanesWanted_ : WorkerPool::machineLanes();
        rayLanes_ = std::make_unique<RayLanes>(lanes);
    }
    return *rayLanes_;
}

void PhysicsWorld::setQueryLanes(size_t lanes) {
    if (lanes == lanesWanted_) return;
    lanesWanted_ = lanes;
    rayLanes_.reset();  // its threads are joined; the next batch starts the new number
}

size_t PhysicsWorld::queryLanes() const {
    if (rayLanes_) return rayLanes_->pool.lanes();
    return lanesWanted_ > 0 ? lanesWanted_ : WorkerPool::machineLanes();
}

void PhysicsWorld::raycastBatch(std::span<const RayQuery> rays,
                                std::span<std::optional<RaycastHit>> hits) {
    assert(hits.size() == rays.size() && "one hit slot per ray");
    const size_t count = std::min(rays.size(), hits.size());
    if (count == 0) return;
    syncIfPending();
    RayLanes& lanes = rayLanes();
    const auto& broadphase = static_cast<const btDbvtBroadphase&>(*broadphase_);
    auto cast = [&](size_t begin, size_t end, size_t lane) {
        NodeStack& stack = lanes.stacks[lane];
        for (size_t i = begin; i < end; ++i) hits[i] = castInTrees(broadphase, rays[i], stack);
    };
    if (count < kParallelRays || lanes.pool.lanes() == 1) {
        cast(0, count, 0);
        return;
    }
    lanes.pool.run(count, kRaysPerChunk, cast);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    Vec3 dir;
    float distance = 0.0f;
    if (!queryRay(direction, maxDistance, dir, distance)) return hits;
    syncIfPending();
    AllRays ray(layerMask, triggers == QueryTriggers::Collide);
    dynamics_->rayTest(toBt(origin), toBt(origin + dir * distance), ray);
    for (const AllRays::Hit& h : ray.hits) {
        const PhysicsBody* body = bodyOfObject(h.object);
        if (!body) continue;
        RaycastHit hit;
        hit.distance = h.fraction * distance;
        hit.point = origin + dir * hit.distance;
        hit.normal = normalize(toRf(h.normal));
        hit.collider = body->colliderId;
        hit.object = body->objectId;
        hits.push_back(hit);
    }
    // A mesh reports every triangle it crosses: keep each collider's nearest hit.
    const auto byCollider = [](const RaycastHit& x, const RaycastHit& y) {
        if (!(x.collider == y.collider)) return handleLess(x.collider, y.collider);
        return x.distance < y.distance;
    };
    std::sort(hits.begin(), hits.end(), byCollider);
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const RaycastHit& x, const RaycastHit& y) {
                               return x.collider == y.collider;
                           }),
               hits.end());
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return handleLess(x.collider, y.collider);
    });
    return hits;
}

std::vector<ComponentId> PhysicsWorld::overlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                     QueryTriggers triggers) {
    std::vector<ComponentId> found;
    overlapSphere(center, radius, layerMask, triggers, found);
    return found;
}

void PhysicsWorld::overlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                 QueryTriggers triggers, std::vector<ComponentId>& found) {
    found.clear();
    if (!(radius >= 0.0f)) return;
    syncIfPending();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(at(center));
    Overlaps overlaps(&probe, layerMask, triggers == QueryTriggers::Collide, found);
    dynamics_->contactTest(&probe, overlaps);
    // Handle order as one integer comparison the sort can inline: index first, then generation.
    const auto key = [](ComponentId id) { return (uint64_t{id.index} << 32) | id.generation; };
    std::sort(found.begin(), found.end(),
              [&key](ComponentId a, ComponentId b) { return key(a) < key(b); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction,
                                                   float maxDistance, uint32_t layerMask,
                                                   QueryTriggers triggers) {
    Vec3 dir;
    float distance = 0.0f;
    if (!(radius > 0.0f) || !queryRay(direction, maxDistance, dir, distance)) return std::nullopt;
    syncIfPending();
    btSphereShape sphere(radius);
    NearestSweep sweep(layerMask, triggers == QueryTriggers::Collide, toBt(dir), ObjectId{}, true);
    dynamics_->convexSweepTest(&sphere, at(origin), at(origin + dir * distance), sweep);
    const PhysicsBody* body = bodyOfObject(sweep.object);
    if (!body) return std::nullopt;
    RaycastHit hit;
    hit.distance = sweep.m_closestHitFraction * distance;
    hit.point = toRf(sweep.point);
    hit.normal = toRf(sweep.normal);
    hit.collider = body->colliderId;
    hit.object = body->objectId;
    return hit;
}

// --- character controllers -------------------------------------------------------------------

const PhysicsBody* PhysicsWorld::prepareController(CharacterController& controller) {
    syncIfPending();
    PhysicsBody* body = controller.body_;
    if (!body) return nullptr;
    syncBody(*body);
    return body->object ? body : nullptr;
}

void PhysicsWorld::controllerMoved(CharacterController& controller) {
    if (controller.body_) syncBody(*controller.body_);
}

std::optional<PhysicsWorld::SweepHit> PhysicsWorld::sweepController(const PhysicsBody& self,
                                                                    Vec3 from, Vec3 to) const {
    if (!self.btShape || !self.btShape->isConvex()) return std::nullopt;
    const Vec3 motion = to - from;
    if (lengthSquared(motion) < 1e-14f) return std::nullopt;
    const auto* shape = static_cast<const btConvexShape*>(self.btShape.get());
    NearestSweep sweep(kAllLayers, false, toBt(normalize(motion)), self.objectId, false);
    dynamics_->convexSweepTest(shape, at(from), at(to), sweep);
    if (!sweep.object) return std::nullopt;
    return SweepHit{sweep.m_closestHitFraction, toRf(sweep.point), toRf(sweep.normal)};
}

std::optional<Vec3> PhysicsWorld::groundNormal(const PhysicsBody& self, Vec3 from,
                                               float length) const {
    GroundRay ray(self.objectId);
    dynamics_->rayTest(toBt(from), toBt(from - Vec3{0, length, 0}), ray);
    if (!ray.hasHit()) return std::nullopt;
    return normalize(toRf(ray.normal));
}

}  // namespace rf
