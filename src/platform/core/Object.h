#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace rf {

class World;

// A scene object: name, tag, layer, active flag, transform, children and components.
// Objects are owned by the world; hold an ObjectId or ObjectRef to keep track of one.
class Object {
public:
    Object() = default;  // made by the world only
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    ObjectRef ref() const { return {id_}; }
    World& world() const { return *world_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int32_t layer() const { return layer_; }
    void setLayer(int32_t layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroying() const { return destroying_; }
    bool keptAcrossLoads() const;
    uint32_t sceneId() const { return sceneId_; }

    // Transform. Local values are relative to the parent; the others are in world space.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.toEuler(); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat r);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::fromEuler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().toEuler(); }
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat r);
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::fromEuler(degrees)); }
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    void lookAt(Vec3 target, Vec3 up = {0, 1, 0});
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Mat4 localToWorld() const { return worldMatrix(); }
    Vec3 transformPoint(Vec3 local) const { return worldMatrix().transformPoint(local); }
    Vec3 inverseTransformPoint(Vec3 world) const;
    // Bumped whenever this object's local transform changes (services compare it).
    uint32_t transformVersion() const { return transformVersion_; }

    // Hierarchy.
    Object* parent() const;
    size_t childCount() const { return children_.size(); }
    Object* child(size_t index) const;  // null when out of range
    const std::vector<ObjectId>& childIds() const { return children_; }
    void setParent(Object* parent, bool keepWorldPose = true);
    // A descendant by "A/B/C" path; inactive ones are found unless told otherwise.
    Object* find(std::string_view path, bool includeInactive = true) const;
    std::string path() const;  // "Root/Child/Name"

    // Components.
    template <class T>
    T* get() const;
    template <class T>
    std::vector<T*> getAll() const;
    template <class T>
    T* getInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getAllInChildren(bool includeInactive = false) const;
    template <class T>
    T* getInParent() const;
    template <class T>
    T& add();
    Component* get(const TypeInfo& type) const;
    Component* add(const TypeInfo& type);
    const std::vector<ComponentId>& componentIds() const { return components_; }

    // Delivers a message to this object: World::deliver.
    bool deliver(std::string_view operation, std::span<const Json> args = {}, bool required = true);

private:
    friend class World;

    // The world transform is kept once worked out, until this object or one above it moves or
    // changes parent: most objects are read many times a frame and moved at most once, and a
    // read then costs a copy however deep the object sits. A known transform always has known
    // ones above it, so forgetting can stop at the first object that knows nothing.
    const Mat4& worldMatrix() const;
    void forgetWorldTransform();

    World* world_ = nullptr;
    ObjectId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int32_t layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool staged_ = false;  // being built by a scene load or copy: invisible to the world
    uint32_t sceneId_ = 0;
    uint32_t transformVersion_ = 0;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    ObjectId parent_;
    std::vector<ObjectId> children_;
    mutable Mat4 worldMatrix_;
    mutable Quat worldRotation_;
    mutable bool worldKnown_ = false;
    std::vector<ComponentId> components_;
};

}  // namespace rf
