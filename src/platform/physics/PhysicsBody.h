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
PoseStamp poseStampOf(const Object& object);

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

struct PhysicsBody {
    Collider* collider = nullptr;  // valid while held: colliders leave in onDisable
    ComponentId colliderId;
    ObjectId objectId;
    size_t index = 0;  // position in PhysicsWorld::bodies_
    bool needsRebuild = true;

    // What the Bullet objects were built from.
    ColliderShape shape;
    Vec3 scale{1, 1, 1};
    bool trigger = false;
    BodyKind kind = BodyKind::Static;
    // The live Rigidbody this body moves with (on its object or an ancestor); `primary` when
    // this body carries it: its mass, its collisions and the pose written back.
    Rigidbody* owner = nullptr;
    bool primary = false;
    bool ownerKinematic = false;  // the owner's isKinematic when this body was built
    int32_t layer = 0;
    PoseStamp stamp;
    BodySettings settings;
    btVector3 stepVelocity{0, 0, 0};  // linear velocity as the step began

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
    btRigidBody* rigid = nullptr;
    bool inWorld = false;
};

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
