/*
 * Routes velocities, forces and impulses to the live Bullet body, or into pending fields while
 * there is none. The setters share a three-way choice: a dynamic body takes the value at once, a
 * kinematic one drops it, and otherwise it is held. Enabling and disabling register the component
 * with PhysicsWorld and remove it again.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace rf {

namespace {

// Null for a missing, unbuilt or non-dynamic body, so callers can test and use the result in one
// `if`.
btRigidBody* dynamicBody(PhysicsBody* body) {
    return body && body->rigid && body->kind == BodyKind::Dynamic ? body->rigid : nullptr;
}

// A kinematic body moves only with its transform: velocities and forces handed to it are
// dropped rather than saved up for later.
bool kinematic(const PhysicsBody* body) {
    return body && body->rigid && body->kind == BodyKind::Kinematic;
}

}  // namespace

Vec3 Rigidbody::velocity() const {
    if (body_ && body_->rigid) return toRf(body_->rigid->getLinearVelocity());
    return pendingVelocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (btRigidBody* b = dynamicBody(body_)) {
        b->setLinearVelocity(toBt(v));
    } else if (!kinematic(body_)) {
        // A later call replaces the held velocity, while held forces and impulses add up.
        pendingVelocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    const Vec3 radians =
        body_ && body_->rigid ? toRf(body_->rigid->getAngularVelocity()) : pendingAngularVelocity_;
    return radians * kRadToDeg;
}

void Rigidbody::setAngularVelocity(Vec3 degreesPerSecond) {
    // Callers use degrees, Bullet and the pending field use radians: 180 becomes about 3.14.
    const Vec3 radians = degreesPerSecond * kDegToRad;
    if (btRigidBody* b = dynamicBody(body_)) {
        // With rotation frozen a live dynamic body ignores the new spin; the pending branch stores
        // it whatever the flag says.
        if (!freezeRotation) b->setAngularVelocity(toBt(radians));
    } else if (!kinematic(body_)) {
        pendingAngularVelocity_ = radians;
    }
}

void Rigidbody::addForce(Vec3 force) {
    if (btRigidBody* b = dynamicBody(body_)) {
        b->applyCentralForce(toBt(force));
    } else if (!kinematic(body_)) {
        pendingForce_ += force;
    }
}

void Rigidbody::addImpulse(Vec3 impulse) {
    if (btRigidBody* b = dynamicBody(body_)) {
        b->applyCentralImpulse(toBt(impulse));
    } else if (!kinematic(body_)) {
        pendingImpulse_ += impulse;
    }
}

void Rigidbody::onEnable() {
    world().service<PhysicsWorld>().addRigidbody(*this);
}

void Rigidbody::onDisable() {
    // The service may already be gone here, so a null result just skips the removal.
    if (PhysicsWorld* physics = world().findService<PhysicsWorld>())
        physics->removeRigidbody(*this);
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezeRotation", &Rigidbody::freezeRotation);
    t.op("addForce", &Rigidbody::addForce)
        .op("addImpulse", &Rigidbody::addImpulse)
        .op("setVelocity", &Rigidbody::setVelocity)
        .op("setAngularVelocity", &Rigidbody::setAngularVelocity);
}

}  // namespace rf
