#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

struct PhysicsBody;

// Makes the colliders on its object move under physics. The first collider on the object
// carries the mass, the collisions and the pose written back after each step; further colliders
// on the same object follow it as kinematic attachments (queries and triggers see them).
// A Rigidbody on an object without a collider does nothing.
class Rigidbody : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;          // linear slowing, per second
    float angularDrag = 0.05f;  // angular slowing, per second
    bool useGravity = true;
    bool isKinematic = false;  // moved by its transform only; pushes dynamic bodies
    bool freezeRotation = false;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // degrees per second about each world axis
    void setAngularVelocity(Vec3 degreesPerSecond);
    // A force (newtons) applied during the next physics step.
    void addForce(Vec3 force);
    // An instant change of momentum: velocity changes by impulse / mass.
    void addImpulse(Vec3 impulse);

    void onEnable();
    void onDisable();

    static void describe(TypeBuilder<Rigidbody>& t);

private:
    friend class PhysicsWorld;
    PhysicsBody* body_ = nullptr;  // the body carrying this Rigidbody, once built
    // Held until the body exists (or while it is rebuilt).
    Vec3 pendingVelocity_;
    Vec3 pendingAngularVelocity_;  // radians per second
    Vec3 pendingForce_;
    Vec3 pendingImpulse_;
};

}  // namespace rf
