#pragma once

// Inside the physics service only: what the world keeps per collider, and Bullet conversions.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider.h"

namespace rf {

class Rigidbody;

enum class BodyKind : uint8_t { Static, Kinematic, Dynamic };

// Identifies an object's world pose without computing it: the sum of the local transform
// versions up the parent chain (they only grow) and a hash of the chain itself (reparenting).
struct PoseStamp {
    uint64_t versions = 0;
    uint64_t chain = 0;
    friend bool operator==(const PoseStamp&, const PoseStamp&) = default;
};
// Every body is stamped at every step: inline, it costs a few adds for a root object.
inline void addToStamp(PoseStamp& stamp, const Object& o) {
    stamp.versions += o.transformVersion();
    const uint64_t id = (static_cast<uint64_t>(o.id().generation) << 32) | o.id().index;
    stamp.chain = (stamp.chain ^ id) * 1099511628211ull;
}
inline PoseStamp rootStampOf(const Object& root) {
    PoseStamp stamp;
    stamp.chain = 14695981039346656037ull;
    addToStamp(stamp, root);
    return stamp;
}
inline PoseStamp poseStampOf(const Object& object) {
    PoseStamp stamp = rootStampOf(object);
    for (const Object* o = object.parent(); o; o = o->parent()) addToStamp(stamp, *o);
    return stamp;
}

// The Rigidbody settings last handed to Bullet.
struct BodySettings {
    float mass = 0.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    float step = 0.0f;
    bool useGravity = true;
    bool freezeRotation = false;
    friend bool operator==(const BodySettings&, const BodySettings&) = default;
};

// Which components an object has, without naming them all: components are only appended and
// every new one has a handle never seen before, so any change of the list changes its length or
// its last entry.
struct ComponentPrint {
    size_t count = 0;
    ComponentId last;
    friend bool operator==(const ComponentPrint&, const ComponentPrint&) = default;
};
inline ComponentPrint componentPrintOf(const Object& object) {
    const std::vector<ComponentId>& ids = object.componentIds();
    return {ids.size(), ids.empty() ? ComponentId{} : ids.back()};
}

// What a rigid body's sync reads at every step comes first, together, so the pass touches few
// cache lines of it; the rest serves rebuilds and reports.
struct PhysicsBody {
    Collider* collider = nullptr;  // valid while held: colliders leave in onDisable
    btRigidBody* rigid = nullptr;  // `object` when it is a rigid body (not static)
    // The live Rigidbody this body moves with (on its object or an ancestor); `primary` when
    // this body carries it: its mass, its collisions and the pose written back.
    Rigidbody* owner = nullptr;
    ObjectId ownerObject;  // the owner's object, for queries that run off the main thread
    size_t index = 0;      // position in PhysicsWorld::bodies_ and PhysicsWorld::watch_
    BodySettings settings;
    int32_t layer = 0;
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    bool primary = false;
    bool ownerKinematic = false;  // the owner's isKinematic when this body was built
    bool inWorld = false;         // `object` exists and is in the Bullet world
    // Whether the object had a component with a contact callback at the last step: pairs where
    // neither side has one are not tracked.
    bool listens = false;
    bool gainedListener = false;  // only while PhysicsWorld::adoptListeners runs

    btVector3 stepVelocity{0, 0, 0};  // linear velocity as the step began
    // stepVelocity as the last contacts were taken, once a sync between steps has moved it on
    // (valid while velocitySerial matches the world's count of contact passes).
    btVector3 contactVelocity{0, 0, 0};
    uint64_t velocitySerial = 0;
    Vec3 scale{1, 1, 1};  // what the Bullet objects were built at

    ColliderShape shape;  // what the Bullet objects were built from
    ComponentId colliderId;
    ObjectId objectId;

    // So a bad value is reported once, not at every rebuild.
    ColliderShape reportedShape;
    bool reportedShapeValid = false;
    bool reportedBadMass = false;
    float reportedMass = 0.0f;
    bool reportedDynamicMesh = false;

    // Bullet objects. Mesh data comes first so it outlives the shape that points into it.
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody unless static
};

// What the per-step checks read, packed together and in PhysicsWorld::bodies_ order, so that
// bodies nothing touched cost a few compares each: the object's pose stamp and component
// list, and copies of what the collider's fields were built into.
struct BodyWatch {
    Object* object = nullptr;  // outlives the body: colliders leave before it goes
    const Collider* collider = nullptr;
    PhysicsBody* body = nullptr;
    PoseStamp stamp;
    ComponentPrint components;  // what body->listens was decided from
    ColliderShape shape;        // body->shape
    int32_t layer = 0;          // body->layer
    bool trigger = false;       // body->trigger
    bool needsRebuild = true;
    // Neither a Rigidbody's carrier nor a Bullet rigid body: when nothing above changed, a
    // sync has nothing to do.
    bool still = false;
};

// Bits of a Bullet object's user index (Bullet starts it at -1), so that passes over Bullet's
// pairs need not visit our bodies; the second user index holds the object's handle index.
enum BodyBits : int {
    kBodyListens = 1,  // PhysicsBody::listens
    kBodyStatic = 2,   // kind Static: no Rigidbody, so no owner
    kBodyDynamic = 4,  // kind Dynamic
    kBodyTrigger = 8,  // PhysicsBody::trigger
};

inline int bodyBits(const PhysicsBody& b) {
    return (b.listens ? kBodyListens : 0) | (b.kind == BodyKind::Static ? kBodyStatic : 0) |
           (b.kind == BodyKind::Dynamic ? kBodyDynamic : 0) | (b.trigger ? kBodyTrigger : 0);
}

// Builds body.btShape (and mesh data) for body.shape at body.scale. Returns false, with the
// problem logged once, when the collider's values cannot make a shape.
bool buildShape(PhysicsBody& body, Log& log);

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toRf(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toRf(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

inline Vec3 absVec(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
inline Vec3 scaled(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

inline bool handleLess(Handle a, Handle b) {
    return a.index != b.index ? a.index < b.index : a.generation < b.generation;
}

inline PhysicsBody* bodyOfObject(const btCollisionObject* object) {
    return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

}  // namespace rf
