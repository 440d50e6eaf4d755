/*
 * Brings scene changes into Bullet and carries the step's dynamic poses back to the scene. syncAll
 * skips still bodies that look unchanged and gives the others to syncBody, which either updates a
 * body in place or has it rebuilt. A rebuild removes the old Bullet object, builds the shape,
 * decides the body's kind and adds a new object, in that order. Velocities survive a rebuild in
 * the Rigidbody's pending fields. writeBack stores a fresh pose stamp for each object it moves, so
 * that the next sync does not take the step's motion for a teleport.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/Rigidbody.h"

namespace rf {

namespace {

// Keeps the layer within the 32 bits groupOf can shift to: -1 and 40 both become 0.
int32_t layerOf(const Object& o) {
    const int32_t layer = o.layer();
    return layer >= 0 && layer < 32 ? layer : 0;
}

// The shift is unsigned so that layer 31 may use the top bit; layer 3 gives 8.
int groupOf(int32_t layer) {
    return static_cast<int>(1u << static_cast<uint32_t>(layer));
}

// Bullet scales velocity by (1 - damping)^dt each step; drag means v / (1 + drag * dt).
float dampingFor(float drag, float step) {
    // Without this a zero step would divide by zero below. The negated tests catch NaN as well.
    if (!(drag > 0.0f) || !(step > 0.0f)) return 0.0f;
    // Solves (1 - d)^step = 1 / (1 + drag * step) for d. Drag 1 at a step of 0.02 gives 1 -
    // 1.02^-50, about 0.63, and one step then scales velocity by 1 / 1.02.
    const double d = 1.0 - std::pow(1.0 + static_cast<double>(drag) * step, -1.0 / step);
    return static_cast<float>(std::clamp(d, 0.0, 1.0));
}

btTransform transformOf(const Collider& c) {
    const Collider::Placement p = c.placement();
    return btTransform(toBt(p.rotation), toBt(p.origin));
}

}  // namespace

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
    // Scale has no test of its own here: syncBody reads it anew only when the stamp differs.
    return c.isTrigger == w.trigger && layerOf(o) == w.layer && poseStampOf(o) == w.stamp &&
           c.shape() == w.shape;
}

}  // namespace

void PhysicsWorld::syncAll(bool atStep) {
    pending_ = false;
    ++queryVersion_;
    for (BodyWatch& watch : watch_) {
        if (atStep && !(componentPrintOf(*watch.object) == watch.components)) noteListener(watch);
        // Still bodies are those with no btRigidBody that carry no Rigidbody. The others are
        // visited at each sync, as their settings and velocity can change without the scene object
        // moving.
        if (!watch.still || !asLastSeen(watch)) syncBody(*watch.body);
    }
    // Runs after the loop, once noteListener has been offered every watch whose components
    // changed.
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
    // The world scale is worked out only for a moved object; otherwise the body's copy still
    // holds.
    const Vec3 scale = moved ? o.lossyScale() : b.scale;
    // Switching isKinematic needs a different Bullet object, and only the body carrying the
    // Rigidbody is affected.
    const bool kindChanged = b.primary && b.owner && b.owner->isKinematic != b.ownerKinematic;
    // The watch's copies of the shape and trigger flag: the body's own lie further out.
    if (w.needsRebuild || !(shape == w.shape) || c.isTrigger != w.trigger || !(scale == b.scale) ||
        stamp.chain != w.stamp.chain || kindChanged) {
        // A rebuild takes in the new stamp, layer, settings and pose as well, so nothing below is
        // left to do.
        rebuild(b, shape, scale);
        return;
    }
    // Stored even for a body outside Bullet, which would otherwise count as moved at each later
    // sync.
    w.stamp = stamp;
    if (!b.inWorld) return;
    const int32_t layer = layerOf(o);
    if (layer != b.layer) {
        b.layer = layer;
        w.layer = layer;
        // Changed in place, without adding the object again: PairFilter does not look at groups,
        // so no pair depends on the layer.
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
        // Sampled before Bullet steps, so it holds the velocity from before the collisions of that
        // step.
        b.stepVelocity = b.rigid->getLinearVelocity();
    }
}

void PhysicsWorld::rebuild(PhysicsBody& b, const ColliderShape& shape, Vec3 scale) {
    // Has to happen before removeFromBullet clears b.rigid. applyPending gives these velocities to
    // the new body, so a change of scale in flight does not stop it.
    if (b.primary && b.owner && b.rigid && b.kind == BodyKind::Dynamic) {
        b.owner->pendingVelocity_ = toRf(b.rigid->getLinearVelocity());
        b.owner->pendingAngularVelocity_ = toRf(b.rigid->getAngularVelocity());
    }
    removeFromBullet(b);
    // The link is cut only if it names this body; decideKind then settles ownership afresh.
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
    // The watch is brought up to date before the build, whether or not that succeeds: a bad shape
    // is not tried again at each sync, only after something changes.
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
    // movers_ may still hold the btRigidBody just destroyed, so it must be listed again before
    // writeBack uses it.
    moversStale_ = true;
}

void PhysicsWorld::decideKind(PhysicsBody& b) {
    const Collider& c = *b.collider;
    // Leaves before the search for an owner, so a character stays ownerless even beneath a
    // Rigidbody.
    if (c.isCharacter()) {
        b.kind = BodyKind::Kinematic;
        return;
    }
    Rigidbody* owner = liveRigidbodyAbove(c.object());
    // Kept for riders too: canInteract compares owners to stop parts of one body from meeting.
    b.owner = owner;
    b.ownerObject = owner ? owner->object().id() : ObjectId{};
    if (!owner) {
        b.kind = BodyKind::Static;
        return;
    }
    // A Rigidbody is carried by one collider on its own object, the first to be rebuilt. With two
    // boxes beside a dynamic Rigidbody, the first becomes the dynamic body and the second a
    // kinematic rider.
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
        // The body stays primary and ownerKinematic stays false like the owner's own setting, so
        // syncBody sees no change of kind and does not rebuild it at each sync.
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
        // The user data is set before the object is added, because adding can pair it at once and
        // PairFilter reads the bits and the object index.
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
    // Bullet takes zero mass to mean a body that forces cannot move, which suits kinematic ones;
    // validMass does not return zero.
    const btScalar mass = dynamic ? validMass(b) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) b.btShape->calculateLocalInertia(mass, inertia);
    // There is no motion state: the pose goes in through m_startWorldTransform and writeBack reads
    // it from the body.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.btShape.get(), inertia);
    info.m_startWorldTransform = pose;
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(response | (dynamic ? 0 : btCollisionObject::CF_KINEMATIC_OBJECT));
    // A sleeping body would not be woken by the direct pose and velocity writes used here.
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setUserPointer(&b);
    body->setUserIndex(bodyBits(b));
    body->setUserIndex2(static_cast<int>(b.objectId.index));
    // Set before addRigidBody, which gives the world's gravity to a dynamic body without this
    // flag.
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
    // Both follow the thinnest side: a box of 1 by 1 by 0.2 is swept once it moves more than 0.1
    // in a step, with a sphere of radius 0.04.
    b.rigid->setCcdMotionThreshold(0.5f * smallest);
    b.rigid->setCcdSweptSphereRadius(0.2f * smallest);
    b.settings = BodySettings{};
    // An impossible step makes the comparison in applySettings fail, so even values equal to the
    // defaults are applied.
    b.settings.step = -1.0f;  // nothing applied yet
    applySettings(b);
    applyPending(b);
}

// Bullet lets go of the object before it is freed, and the object goes before the shape and mesh
// data it points to. Calling this for a body already removed does no harm.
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
    // Zero, negative, infinite and NaN masses all fall through to 1.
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
    // Runs at every sync of a dynamic body, so unchanged settings leave here without touching
    // Bullet. The step is compared too, since damping depends on it.
    if (now == b.settings) return;
    btRigidBody& body = *b.rigid;
    if (!(now.mass == b.settings.mass)) {
        const btScalar mass = validMass(b);
        btVector3 inertia(0, 0, 0);
        b.btShape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        // Refreshes the world-space inertia, which setMassProps leaves as it was.
        body.updateInertiaTensor();
    }
    body.setDamping(dampingFor(now.drag, now.step), dampingFor(now.angularDrag, now.step));
    // Bullet keeps gravity as a force, so it is set again after any mass change.
    if (now.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(dynamics_->getGravity());
    } else {
        // The flag keeps a later change of the world's gravity from reaching this body; the zero
        // below removes what it already has.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // A zero factor stops new turning but not spin already there, so that is cleared as well.
    body.setAngularFactor(now.freezeRotation ? 0.0f : 1.0f);
    if (now.freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
    b.settings = now;
}

void PhysicsWorld::applyPending(PhysicsBody& b) {
    Rigidbody& rb = *b.owner;
    b.rigid->setLinearVelocity(toBt(rb.pendingVelocity_));
    if (!rb.freezeRotation) b.rigid->setAngularVelocity(toBt(rb.pendingAngularVelocity_));
    b.rigid->applyCentralForce(toBt(rb.pendingForce_));
    // Adds to the velocity set above at once, an impulse of 10 on mass 2 giving 5, whereas the
    // force acts over the next step.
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
    // Needed because Bullet's own bounds update skips sleeping statics; without it a moved one
    // would still be found at its old place.
    dynamics_->updateSingleAabb(b.object.get());
}

// --- the step's poses back into the scene ----------------------------------------------------

void PhysicsWorld::listMovers() {
    movers_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        const PhysicsBody& b = *bodies_[i];
        if (!b.primary || b.kind != BodyKind::Dynamic || !b.rigid) continue;
        // These copies hold until a rebuild or a removal, and both set moversStale_. A change of
        // scale is a rebuild too.
        movers_.push_back({b.rigid, watch_[i].object, b.collider, i, b.scale});
    }
    moversStale_ = false;
}

void PhysicsWorld::writeBack() {
    if (moversStale_) listMovers();
    for (const Mover& m : movers_) {
        const btTransform& t = m.rigid->getWorldTransform();
        const Quat rotation = toRf(t.getRotation());
        // Bullet's origin is the collider's centre, so the scaled and turned offset is taken off.
        // With centre (0, 1, 0), scale 2 on each axis and no rotation, a body at height 5 puts its
        // object at 3.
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

}  // namespace rf
