/*
 * Resolves an object's place in the hierarchy and its pose, turning the ids it holds into pointers
 * through the world on each use. The local setters store a value, bump the version and drop the
 * cached world transform of the object and its subtree; the next read rebuilds it from the nearest
 * ancestor that still has one. World-space setters convert into the parent's space and then go
 * through the local setters. Activation, reparenting, adding components and message delivery are
 * handed to the world.
 */
#include "platform/core/Object.h"

#include "platform/core/World.h"

namespace rf {

void Object::setActive(bool active) {
    world_->setActive(*this, active);
}

bool Object::keptAcrossLoads() const {
    return sceneId_ == World::kKeptScene && !staged_;
}

void Object::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    ++transformVersion_;
    forgetWorldTransform();
}

void Object::setLocalRotation(Quat r) {
    localRotation_ = normalize(r);
    ++transformVersion_;
    forgetWorldTransform();
}

void Object::setLocalScale(Vec3 s) {
    localScale_ = s;
    ++transformVersion_;
    forgetWorldTransform();
}

Object* Object::parent() const {
    return world_->get(parent_);
}

Object* Object::child(size_t index) const {
    return index < children_.size() ? world_->get(children_[index]) : nullptr;
}

Vec3 Object::position() const {
    const Object* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Object::rotation() const {
    // Called for its side effect: worldRotation_ is valid only once worldMatrix() has run.
    worldMatrix();
    return worldRotation_;
}

Vec3 Object::lossyScale() const {
    const Object* p = parent();
    if (!p) return localScale_;
    // Scales are multiplied axis by axis up to the root without regard to rotation, so the result
    // is approximate below a rotated, unevenly scaled parent.
    Vec3 s = p->lossyScale();
    return {s.x * localScale_.x, s.y * localScale_.y, s.z * localScale_.z};
}

const Mat4& Object::worldMatrix() const {
    if (worldKnown_) return worldMatrix_;
    const Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    const Object* p = parent();
    if (p) {
        // This has to come before the next line, because the call is what brings the parent's
        // worldRotation_ up to date.
        worldMatrix_ = p->worldMatrix() * local;
        worldRotation_ = p->worldRotation_ * localRotation_;
    } else {
        worldMatrix_ = local;
        worldRotation_ = localRotation_;
    }
    worldKnown_ = true;
    return worldMatrix_;
}

void Object::forgetWorldTransform() {
    if (!worldKnown_) return;
    worldKnown_ = false;
    for (ObjectId id : children_) {
        if (Object* c = world_->get(id)) c->forgetWorldTransform();
    }
}

Vec3 Object::inverseTransformPoint(Vec3 world) const {
    return worldMatrix().inverseAffine().transformPoint(world);
}

void Object::setPosition(Vec3 p) {
    const Object* par = parent();
    setLocalPosition(par ? par->inverseTransformPoint(p) : p);
}

void Object::setRotation(Quat r) {
    const Object* par = parent();
    // World rotation is parent times local, so local is the parent's inverse times world; the
    // order of the product matters.
    setLocalRotation(par ? inverse(par->rotation()) * r : r);
}

void Object::lookAt(Vec3 target, Vec3 upHint) {
    Vec3 dir = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation is left alone.
    if (lengthSquared(dir) < 1e-12f) return;
    setRotation(Quat::lookRotation(dir, upHint));
}

void Object::setParent(Object* newParent, bool keepWorldPose) {
    world_->setParent(*this, newParent, keepWorldPose);
}

Object* Object::find(std::string_view path, bool includeInactive) const {
    const Object* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty segments are skipped, so "A//B" and "/A/B" mean "A/B", and an empty path returns
        // this object.
        if (name.empty()) continue;
        const Object* next = nullptr;
        // The first match wins with no going back: if it lacks the rest of the path, a later
        // sibling of the same name is not tried.
        for (ObjectId id : current->children_) {
            Object* c = world_->get(id);
            if (c && c->name_ == name && (includeInactive || c->activeInHierarchy_)) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Object*>(current);
}

std::string Object::path() const {
    const Object* p = parent();
    return p ? p->path() + "/" + name_ : name_;
}

Component* Object::get(const TypeInfo& type) const {
    for (ComponentId id : components_) {
        Component* c = world_->get(id);
        // A component of a derived type matches too, and the earliest in the list wins.
        if (c && c->type().isA(type)) return c;
    }
    return nullptr;
}

Component* Object::add(const TypeInfo& type) {
    return world_->addComponent(*this, type);
}

bool Object::deliver(std::string_view operation, std::span<const Json> args, bool required) {
    return world_->deliver(*this, operation, args, required);
}

}  // namespace rf
