/*
 * Answers spatial questions about the physics world: rays, batches of rays, sphere overlaps,
 * sphere sweeps, and the sweeps and ground probes of character controllers. The public queries
 * refuse unusable input, bring pending changes into Bullet, then run a Bullet test with a callback
 * struct that filters colliders by layer and trigger state and gathers hits. Fractions that come
 * back are turned into distances, and Bullet objects into collider and object ids. Batches walk
 * the broadphase trees directly, on several threads when large enough. The controller sweeps and
 * ground probes do not sync, so prepareController has to run before them.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>

#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorldInternal.h"

namespace rf {

namespace {

// Longer queries lose float precision in the hit fraction; nothing in a level is this far.
constexpr float kMaxQueryDistance = 100000.0f;
// A cast only hits surfaces it moves towards; ones it is leaving are where it started.
constexpr btScalar kFacingTolerance = 1e-4f;

// The filter shared by the callbacks here. The proxy's group bits must overlap the mask: group 4
// passes mask 6 (4 & 6 = 4) but not mask 3 (4 & 3 = 0). Without triggers, objects that give no
// contact response are refused as well.
bool accepts(const btBroadphaseProxy* proxy, uint32_t mask, bool triggers) {
    if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
    if (triggers) return true;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0;
}

// A unit direction and a usable length, or false when the query cannot find anything.
bool queryRay(Vec3 direction, float maxDistance, Vec3& unit, float& distance) {
    // Callers must scale hit fractions by the distance returned here, not by the one they asked
    // for. A request of 1e9 is cut to 100000, so a fraction of 0.25 means 25000 units.
    const float len = length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;  // also refuses NaN
    unit = direction / len;
    distance = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

// No rotation: swept and probed shapes stay aligned with the world axes.
btTransform at(Vec3 p) {
    return btTransform(btQuaternion::getIdentity(), toBt(p));
}

// The nearest hit along a ray with its normal in world space; what counts is the subclass's.
struct ClosestHit : btCollisionWorld::RayResultCallback {
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // Lowering the fraction makes Bullet's narrow phase drop anything farther away, so the
        // last result accepted is the nearest.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // Only the rotation applies to a normal, never the object's position. m_collisionObject
        // has to be set before this, as the rotation is read from it.
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    btVector3 normal{0, 0, 0};
};

// The ray path the benchmark compares with Bullet's own closest-hit callback: no allocation,
// the mask test in needsCollision, the nearest hit kept.
struct NearestRay final : ClosestHit {
    NearestRay(uint32_t layerMask, bool withTriggers, ObjectId skipping = {})
        : mask(layerMask), triggers(withTriggers), skipRiders(skipping) {}

    // Refused proxies never reach the narrow phase, so a skipped collider cannot hide one behind
    // it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!accepts(proxy, mask, triggers)) return false;
        if (skipRiders.empty()) return true;
        const PhysicsBody* body =
            bodyOfObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // An object with no PhysicsBody still stops the ray; nearestHit then reports no hit rather
        // than looking behind it.
        return !body || !(body->ownerObject == skipRiders);
    }

    uint32_t mask;
    bool triggers;
    ObjectId skipRiders;
};

// What raycast() and raycastBatch() report for a ray that NearestRay has run along.
std::optional<RaycastHit> nearestHit(const NearestRay& ray, Vec3 origin, Vec3 unit,
                                     float distance) {
    const PhysicsBody* body = bodyOfObject(ray.m_collisionObject);
    if (!body) return std::nullopt;
    RaycastHit hit;
    // With a distance of 40, a fraction of 0.25 puts the hit 10 units along the unit direction.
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
// The chunk size given to the pool: 256 rays divide into 8 chunks.
constexpr size_t kRaysPerChunk = 32;

// One ray through the broadphase trees the way btCollisionWorld::rayTest takes it, so that it
// meets the same colliders in the same order and keeps the same nearest hit: the broadphase's
// two trees in its order (proxies that moved lately, then those that have settled); each leaf
// whose box the ray crosses goes to the narrow phase unless the nearest hit is already at the
// start. Bullet's own broadphase walk
// uses a stack kept in the broadphase, shared by every caller; this one brings its own, so
// threads can walk the trees side by side while nobody changes them.
class TreeRay final : public btDbvt::ICollide {
public:
    // Prepares what the tree walk needs to test boxes against the ray: inverse direction, signs
    // and length. The result is held by reference and must outlive this object.
    TreeRay(btVector3 from, btVector3 to, NearestRay& result) : result_(result) {
        from_.setIdentity();
        from_.setOrigin(from);
        to_.setIdentity();
        to_.setOrigin(to);
        btVector3 dir = to - from;
        dir.normalize();
        // As Bullet does it: a zero component makes a huge inverse rather than a division.
        for (int i = 0; i < 3; ++i) {
            // A ray straight down z has direction (0, 0, -1), which gives inverses of
            // (BT_LARGE_FLOAT, BT_LARGE_FLOAT, -1) and signs of (0, 0, 1).
            inverse_[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            signs_[i] = inverse_[i] < btScalar(0) ? 1u : 0u;
        }
        // As dir is a unit vector, this is the ray's length, and boxes entered beyond it are not
        // visited.
        lambdaMax_ = dir.dot(to - from);
    }

    // The zero vectors are the extents added to each box: a ray has no thickness. The stack is
    // scratch memory, and two walks running at once must not share one.
    void castThrough(const btDbvtBroadphase& broadphase, NodeStack& stack) {
        const btVector3 none(0, 0, 0);
        for (const btDbvt& tree : broadphase.m_sets) {
            tree.rayTestInternal(tree.m_root, from_.getOrigin(), to_.getOrigin(), inverse_, signs_,
                                 lambdaMax_, none, none, stack, *this);
        }
    }

    using btDbvt::ICollide::Process;
    void Process(const btDbvtNode* leaf) override {
        // Nothing can be nearer than fraction 0, so the remaining leaves are passed over.
        if (result_.m_closestHitFraction == btScalar(0)) return;
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        if (!result_.needsCollision(proxy)) return;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Reports back through result_.addSingleResult, which lowers the closest fraction. The
        // walk itself is not shortened, so farther leaves still arrive here and lose in the narrow
        // phase.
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

// The batch's counterpart of raycast(), run from any lane. It does not sync, so the caller must
// have done so before the first ray. An unusable ray yields an empty result, which also clears
// whatever its slot held.
std::optional<RaycastHit> castInTrees(const btDbvtBroadphase& broadphase, const RayQuery& q,
                                      NodeStack& stack) {
    Vec3 unit;
    float distance = 0.0f;
    if (!queryRay(q.direction, q.maxDistance, unit, distance)) return std::nullopt;
    NearestRay ray(q.layerMask, q.triggers == QueryTriggers::Collide, q.skipRidersOf);
    TreeRay(toBt(q.origin), toBt(q.origin + unit * distance), ray).castThrough(broadphase, stack);
    return nearestHit(ray, q.origin, unit, distance);
}

// Gathers each reported hit in the order met, which is not the order along the ray. One collider
// may appear several times; raycastAll sorts and thins the list.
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
        // The closest fraction is never lowered here, so a near hit does not cut off the ones
        // behind it.
        return m_closestHitFraction;  // keep going: every hit counts
    }

    uint32_t mask;
    bool triggers;
    std::vector<Hit> hits;
};

// Solid surfaces below a controller, skipping the controller's own object.
struct GroundRay final : ClosestHit {
    explicit GroundRay(ObjectId skip) : self(skip) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!accepts(proxy, kAllLayers, false)) return false;
        const PhysicsBody* body =
            bodyOfObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return !body || !(body->objectId == self);
    }

    ObjectId self;
};

// Keeps the nearest surface that a moving convex shape runs into. `motion` must be a unit vector
// for the facing tolerance to hold, and an empty `skip` excludes no object.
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
        // A zero normal stays zero, and its dot product of 0 makes the facing test below drop it.
        if (n.length2() > 0) n.normalize();
        // Moving down (0, -1, 0) onto a floor with normal (0, 1, 0) gives -1 and counts. A wall
        // alongside with normal (1, 0, 0) gives 0 and is ignored, so sliding along it or backing
        // out of it is not blocked.
        if (n.dot(direction) > -kFacingTolerance) return m_closestHitFraction;
        if (skipOverlaps && r.m_hitFraction <= 0) return m_closestHitFraction;
        // On a tie the first hit stays. The fraction starts at 1, so touching something exactly at
        // the end of the sweep is no hit.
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
    // Stays null until a hit passes all the tests, which is how sweepController tells that the way
    // is free.
    const btCollisionObject* object = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
};

// Appends a collider id per contact point, so a collider touched at several points is listed
// repeatedly until overlapSphere removes the repeats.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject* query, uint32_t layerMask, bool withTriggers,
             std::vector<ComponentId>& into)
        : probe(query), mask(layerMask), triggers(withTriggers), found(into) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accepts(proxy, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet may pass the probe on either side, so the other object is found by comparison.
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

// --- queries ---------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                uint32_t layerMask, QueryTriggers triggers) {
    Vec3 dir;
    float distance = 0.0f;
    // Refused before the sync, so a query that cannot hit anything costs next to nothing.
    if (!queryRay(direction, maxDistance, dir, distance)) return std::nullopt;
    syncIfPending();
    NearestRay ray(layerMask, triggers == QueryTriggers::Collide);
    dynamics_->rayTest(toBt(origin), toBt(origin + dir * distance), ray);
    return nearestHit(ray, origin, dir, distance);
}

// Builds the pool and its stacks on first use, so a world that never casts a batch starts no
// threads. A wanted count of 0 means as many lanes as the machine offers.
PhysicsWorld::RayLanes& PhysicsWorld::rayLanes() {
    if (!rayLanes_) {
        const size_t lanes = lanesWanted_ > 0 ? lanesWanted_ : WorkerPool::machineLanes();
        rayLanes_ = std::make_unique<RayLanes>(lanes);
    }
    return *rayLanes_;
}

void PhysicsWorld::setQueryLanes(size_t lanes) {
    // Compares the setting, not the resulting count: going from 0 to 4 rebuilds the pool even on a
    // machine that already gave 4 lanes.
    if (lanes == lanesWanted_) return;
    lanesWanted_ = lanes;
    rayLanes_.reset();  // its threads are joined; the next batch starts the new number
}

// Reports the running pool's size, or the size it would get, without starting it.
size_t PhysicsWorld::queryLanes() const {
    if (rayLanes_) return rayLanes_->pool.lanes();
    return lanesWanted_ > 0 ? lanesWanted_ : WorkerPool::machineLanes();
}

void PhysicsWorld::raycastBatch(std::span<const RayQuery> rays,
                                std::span<std::optional<RaycastHit>> hits) {
    assert(hits.size() == rays.size() && "one hit slot per ray");
    // Where asserts are compiled out, the shorter span decides: 10 rays with 8 slots cast 8 and
    // leave the last two unreported.
    const size_t count = std::min(rays.size(), hits.size());
    if (count == 0) return;
    // Must finish on the calling thread before any lane starts, since the lanes read the trees
    // without locking.
    syncIfPending();
    // Needed by small batches too: they borrow the stack of lane 0.
    RayLanes& lanes = rayLanes();
    const auto& broadphase = static_cast<const btDbvtBroadphase&>(*broadphase_);
    // Lanes share the trees for reading only; each writes to its own stack and to the slots of its
    // own range. Locals are captured by reference, so the pool must be done with this before the
    // function returns.
    auto cast = [&](size_t begin, size_t end, size_t lane) {
        NodeStack& stack = lanes.stacks[lane];
        for (size_t i = begin; i < end; ++i) hits[i] = castInTrees(broadphase, rays[i], stack);
    };
    // 255 rays stay on this thread; 256 go to the pool unless it has a single lane.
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
    // Hits on A at 7 and 3 and on B at 5 sort to A3, A7, B5 when A's handle is lower. unique keeps
    // the first of each collider, leaving A3 and B5.
    std::sort(hits.begin(), hits.end(), byCollider);
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const RaycastHit& x, const RaycastHit& y) {
                               return x.collider == y.collider;
                           }),
               hits.end());
    // Back to order along the ray; equal distances fall back to the handle so that the result
    // order is repeatable.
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

// Fills the caller's vector, so repeated queries can reuse its memory. Earlier contents are
// dropped even when the radius is refused.
void PhysicsWorld::overlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                 QueryTriggers triggers, std::vector<ComponentId>& found) {
    found.clear();
    // Refuses negative and NaN radii. Zero is allowed and becomes a tiny sphere of 1e-4, which
    // serves as a point test.
    if (!(radius >= 0.0f)) return;
    syncIfPending();
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world; it lives on the stack just for this test, as does its
    // shape.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(at(center));
    Overlaps overlaps(&probe, layerMask, triggers == QueryTriggers::Collide, found);
    dynamics_->contactTest(&probe, overlaps);
    // Handle order as one integer comparison the sort can inline: index first, then generation.
    const auto key = [](ComponentId id) { return (uint64_t{id.index} << 32) | id.generation; };
    // The index fills the high 32 bits, so index 2 with generation 5 comes before index 3 with
    // generation 1. Sorting also puts repeats side by side, which unique relies on.
    std::sort(found.begin(), found.end(),
              [&key](ComponentId a, ComponentId b) { return key(a) < key(b); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction,
                                                   float maxDistance, uint32_t layerMask,
                                                   QueryTriggers triggers) {
    Vec3 dir;
    float distance = 0.0f;
    // Unlike overlapSphere, a zero radius is refused here.
    if (!(radius > 0.0f) || !queryRay(direction, maxDistance, dir, distance)) return std::nullopt;
    syncIfPending();
    btSphereShape sphere(radius);
    // The empty id skips no object, and `true` ignores whatever the sphere already overlaps at the
    // start.
    NearestSweep sweep(layerMask, triggers == QueryTriggers::Collide, toBt(dir), ObjectId{}, true);
    dynamics_->convexSweepTest(&sphere, at(origin), at(origin + dir * distance), sweep);
    const PhysicsBody* body = bodyOfObject(sweep.object);
    if (!body) return std::nullopt;
    RaycastHit hit;
    // This is how far the centre travels, while the point lies on the surface hit. A sphere of
    // radius 1 dropped from 10 above a floor gives a distance of about 9 and a point on the floor.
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
    // Looked up after syncBody, so the caller gets a body only if it has a Bullet object at that
    // moment.
    return body->object ? body : nullptr;
}

void PhysicsWorld::controllerMoved(CharacterController& controller) {
    if (controller.body_) syncBody(*controller.body_);
}

std::optional<PhysicsWorld::SweepHit> PhysicsWorld::sweepController(const PhysicsBody& self,
                                                                    Vec3 from, Vec3 to) const {
    // The cast below and Bullet's sweep are valid for convex shapes only.
    if (!self.btShape || !self.btShape->isConvex()) return std::nullopt;
    const Vec3 motion = to - from;
    // The limit is on the squared length, so moves shorter than 1e-7 count as standing still and
    // normalize never sees a zero vector.
    if (lengthSquared(motion) < 1e-14f) return std::nullopt;
    const auto* shape = static_cast<const btConvexShape*>(self.btShape.get());
    // Here starting overlaps do count: pushing deeper into a surface yields fraction 0, while
    // moving out of it is let through by the facing test.
    NearestSweep sweep(kAllLayers, false, toBt(normalize(motion)), self.objectId, false);
    dynamics_->convexSweepTest(shape, at(from), at(to), sweep);
    if (!sweep.object) return std::nullopt;
    // The fraction is a share of the whole move: 0.5 on a move of 2 units means 1 unit is free.
    return SweepHit{sweep.m_closestHitFraction, toRf(sweep.point), toRf(sweep.normal)};
}

// Casts straight down the y axis for `length` units from `from`. An empty result means no solid
// surface within that reach.
std::optional<Vec3> PhysicsWorld::groundNormal(const PhysicsBody& self, Vec3 from,
                                               float length) const {
    GroundRay ray(self.objectId);
    dynamics_->rayTest(toBt(from), toBt(from - Vec3{0, length, 0}), ray);
    if (!ray.hasHit()) return std::nullopt;
    return normalize(toRf(ray.normal));
}

}  // namespace rf
