#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/Contact.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btPersistentManifold;
class btRigidBody;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;

namespace rf {

class Collider;
class Rigidbody;
class CharacterController;
struct ColliderShape;
struct PhysicsBody;
struct BodyWatch;

// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

// Bit N of a layer mask stands for layer N.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;  // unit length, facing the query
    float distance = 0.0f;
    ComponentId collider;
    ObjectId object;
};

// One ray of a batch: what raycast() takes.
struct RayQuery {
    Vec3 origin;
    Vec3 direction;  // need not be unit length
    float maxDistance = 0.0f;
    uint32_t layerMask = kAllLayers;
    QueryTriggers triggers = QueryTriggers::Ignore;
    // Colliders that move with the Rigidbody on this object are not seen: a body does not
    // block a ray from inside itself.
    ObjectId skipRidersOf = {};
};

// The physics of one world, on Bullet. Made on first use through world.service<PhysicsWorld>()
// (every collider does that when it is enabled). At each fixed step, after every
// onPhysicsStep, it moves colliders whose objects moved, runs exactly one Bullet step of the
// fixed step, writes dynamic poses back to their objects, then delivers trigger and collision
// callbacks to both objects, in a fixed order.
//
// Each side of a pair hears a Contact naming the other collider and object, with the normal
// pointing from the other collider towards its own, the point of deepest contact (for
// triggers, a point of the overlap) and the other's velocity relative to its own as the step
// began. A trigger pair reports enter, stay at every step, then exit; a solid pair (one side
// dynamic) enter and exit. Two static colliders never report. Pairs are delivered in handle
// order, each first to the side with the lower handle; a side whose object is inactive or
// being destroyed hears nothing. Switching a collider off (disabled, deactivated, destroyed)
// ends its pairs at the next step.
//
// Pairs where neither object has a component with a contact callback are not tracked, and a
// component with one added later hears such a pair carry on (stay, exit) from the next step,
// as if it had been.
//
// Queries see the state of the last step plus colliders added since; a collider whose object
// was moved, or whose fields were changed, by a script is seen anew at the next step, or at
// once after syncTransforms().
class PhysicsWorld : public WorldService {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The nearest collider the ray meets within maxDistance. `direction` need not be unit
    // length; a zero direction or a distance that is not above zero finds nothing.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Ignore);
    // hits[i] := raycast(rays[i]) for every i (with skipRidersOf's colliders left out); `hits`
    // holds as many entries as `rays`. A large
    // batch is shared out over a few worker threads while the caller waits; they read only the
    // collision data, synced before they start, and each ray's hit is the same whichever
    // thread casts it, so the batch gives the same hits in the same order on any machine.
    void raycastBatch(std::span<const RayQuery> rays, std::span<std::optional<RaycastHit>> hits);
    // The threads a large batch runs on, the calling one included. 0, the default, takes them
    // from the machine's cores (WorkerPool::machineLanes()).
    void setQueryLanes(size_t lanes);
    size_t queryLanes() const;
    // Moves on whenever what a query finds may have changed: a step, a sync, a collider or
    // body arriving or leaving. Hits taken while it stays the same are what a query would
    // find again.
    uint64_t queryVersion() const { return queryVersion_; }

    // Every collider the ray meets within maxDistance, nearest first, each once.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                       uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    // Colliders whose shape touches or intersects the sphere, in handle order.
    std::vector<ComponentId> overlapSphere(Vec3 center, float radius,
                                           uint32_t layerMask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::Ignore);
    // The same into `found` (emptied first): callers querying at every shot keep one list.
    void overlapSphere(Vec3 center, float radius, uint32_t layerMask, QueryTriggers triggers,
                       std::vector<ComponentId>& found);
    // The first surface a sphere of `radius` meets when swept from origin along direction.
    // Colliders it starts inside or touching are not in its way.
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction,
                                         float maxDistance, uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore);

    // Two colliders stop (or, with false, resume) colliding and reporting contacts. Kept until
    // undone or until either collider is destroyed.
    void ignoreCollision(ComponentId a, ComponentId b, bool ignore = true);
    bool isCollisionIgnored(ComponentId a, ComponentId b) const;

    Vec3 gravity() const;
    void setGravity(Vec3 gravity);

    // Moves every collider whose object moved since the last step into place now.
    void syncTransforms();

    // The Bullet world itself (benchmarks compare against it; game code has no use for it).
    btDiscreteDynamicsWorld& bulletWorld() { return *dynamics_; }

    // --- called by the physics components ---------------------------------------------------
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void forgetCollider(ComponentId collider);  // destroyed: drop its ignored pairs
    void addRigidbody(Rigidbody& body);
    void removeRigidbody(Rigidbody& body);

    // Character controllers move by sweeping their own capsule through the world: solid
    // colliders only, never the controller's own object.
    struct SweepHit {
        float fraction = 1.0f;
        Vec3 point;
        Vec3 normal;
    };
    // The controller's body, synced and current; null when it has no valid shape.
    const PhysicsBody* prepareController(CharacterController& controller);
    void controllerMoved(CharacterController& controller);
    std::optional<SweepHit> sweepController(const PhysicsBody& self, Vec3 from, Vec3 to) const;
    // The normal of the solid surface straight below `from` within `length`, if any.
    std::optional<Vec3> groundNormal(const PhysicsBody& self, Vec3 from, float length) const;

private:
    struct PairFilter;
    class Dispatcher;
    struct RayLanes;

    // One side of a pair as it was taken: when the object had no component with a contact
    // callback then, and its components have not changed since, it has nobody to tell.
    struct Side {
        ObjectId object;
        size_t componentCount = 0;
        ComponentId lastComponent;
        bool listens = true;
    };
    // A touching pair of colliders; `a` sorts before `b` by handle.
    struct Pair {
        ComponentId a;
        ComponentId b;
        Side sideA;
        Side sideB;
        bool trigger = false;
        Vec3 point;
        Vec3 normal;            // from b towards a
        Vec3 relativeVelocity;  // a's velocity minus b's
    };
    using ContactHook = void (*LifecycleHooks::*)(Component&, const Contact&);
    struct BodyDeleter {
        std::pmr::memory_resource* memory = nullptr;
        void operator()(PhysicsBody* body) const;
    };
    using BodyPtr = std::unique_ptr<PhysicsBody, BodyDeleter>;
    // What writing a dynamic body's pose back reads, so that it need not visit the body.
    struct Mover {
        const btRigidBody* rigid;
        Object* object;
        const Collider* collider;
        size_t index;  // into watch_
        Vec3 scale;
    };
    // A body whose object gained or lost its last contact callback since the last step.
    struct ListenChange {
        PhysicsBody* body;
        bool listens;
    };

    void step();
    void markPending() {
        pending_ = true;
        ++queryVersion_;
    }
    RayLanes& rayLanes();
    void syncIfPending() {
        if (pending_) syncAll(false);
    }
    // With `atStep`, also notices objects that gained or lost contact callbacks.
    void syncAll(bool atStep);
    void syncBody(PhysicsBody& body);
    void noteListener(BodyWatch& watch);
    void adoptListeners();
    void manifoldReleased(const btPersistentManifold& manifold);
    bool takesContacts(const Object& object) const;
    bool touchingPair(const btPersistentManifold& manifold, bool asTaken, Pair& pair) const;
    void rebuild(PhysicsBody& body, const ColliderShape& shape, Vec3 scale);
    void buildBulletObject(PhysicsBody& body);
    void removeFromBullet(PhysicsBody& body);
    void place(PhysicsBody& body);
    void applySettings(PhysicsBody& body);
    void applyPending(PhysicsBody& body);
    float validMass(PhysicsBody& body);
    void markBodiesAt(const Object& object);  // its own and its descendants'
    void markBodiesOwnedBy(const Rigidbody& owner);
    void listMovers();
    void writeBack();
    void collectPairs();
    void deliverEvents();
    void sendPair(const Pair& pair, ContactHook hook);
    void send(const Side& target, ContactHook hook, const Contact& contact);
    bool canInteract(const PhysicsBody& a, const PhysicsBody& b) const;
    PhysicsBody* bodyOf(ComponentId collider) const;
    Rigidbody* liveRigidbodyAbove(const Object& object) const;
    void decideKind(PhysicsBody& body);

    World& world_;
    const TypeInfo* colliderType_ = nullptr;
    const TypeInfo* rigidbodyType_ = nullptr;
    std::unique_ptr<PairFilter> filter_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    // Bodies come from a pool of their own: allocated beside their objects, they would sit
    // between the objects that the per-step pass reads one after another.
    std::pmr::unsynchronized_pool_resource bodyMemory_;
    std::vector<BodyPtr> bodies_;   // in the order they were added
    std::vector<BodyWatch> watch_;  // one per body, same order
    // The bodies carrying a dynamic Rigidbody, in bodies_ order as a pass over every body would
    // write them back; listed again when any body's kind or place in bodies_ changes.
    std::vector<Mover> movers_;
    bool moversStale_ = true;
    std::vector<Pair> previous_;
    std::vector<Pair> current_;
    // Untracked pairs (no callback on either side) whose contact Bullet dropped between steps:
    // owed an exit should a side take callbacks by the next step.
    std::vector<Pair> dropped_;
    std::vector<ListenChange> listenChanges_;
    size_t listeningBodies_ = 0;  // bodies whose listens is set
    bool trackDrops_ = true;      // false while Bullet steps: what it drops then has ended
    uint64_t contactPasses_ = 0;  // steps whose contacts were taken
    std::vector<std::pair<ComponentId, ComponentId>> ignored_;  // sorted, lower handle first
    std::vector<ComponentId> sendScratch_;
    bool pending_ = false;  // colliders were added or changed since the last sync
    uint64_t queryVersion_ = 0;
    size_t lanesWanted_ = 0;              // setQueryLanes(); 0: the machine's
    std::unique_ptr<RayLanes> rayLanes_;  // made at the first batch
};

}  // namespace rf
