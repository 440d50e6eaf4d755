/*
 * Clones an object hierarchy in two passes. The first builds staged twins of the objects and
 * components and records which old id maps to which new one; the second copies field values,
 * redirecting references through those maps. Only then is the clone linked under a parent or
 * committed to the active scene, so callbacks set off by that step find finished values.
 */
#include "platform/core/World.h"

#include <unordered_map>

namespace rf {

// --- copy ------------------------------------------------------------------------------------

Object& World::copy(const Object& original, Object* parent) {
    return copyPlaced(original, parent, nullptr, nullptr);
}

// With no parent, the given pose is a world pose; the scale stays the original's.
Object& World::copy(const Object& original, Vec3 position, Quat rotation) {
    return copyPlaced(original, nullptr, &position, &rotation);
}

Object& World::copyPlaced(const Object& original, Object* parent, const Vec3* position,
                          const Quat* rotation) {
    std::unordered_map<Handle, ObjectId> objectMap;
    std::unordered_map<Handle, ComponentId> componentMap;
    std::vector<std::pair<Component*, Component*>> pairs;  // original, copy

    std::function<Object&(const Object&, Object*)> mirror = [&](const Object& src,
                                                                Object* dstParent) -> Object& {
        Object& dst = createStaged(src.name_, dstParent);
        dst.tag_ = src.tag_;
        dst.layer_ = src.layer_;
        dst.activeSelf_ = src.activeSelf_;
        dst.localPosition_ = src.localPosition_;
        dst.localRotation_ = src.localRotation_;
        dst.localScale_ = src.localScale_;
        objectMap[src.id_] = dst.id_;
        for (ComponentId cid : src.components_) {
            Component* sc = get(cid);
            // A component already marked for destruction gets no twin, so references to it are not
            // remapped.
            if (!sc || sc->destroying_) continue;
            Component* dc = addComponent(dst, *sc->type_);
            dc->enabled_ = sc->enabled_;
            componentMap[sc->id_] = dc->id_;
            pairs.push_back({sc, dc});
        }
        // Children may be added while we mirror (never by us), so index by id list copy.
        std::vector<ObjectId> kids = src.children_;
        for (ObjectId kid : kids) {
            if (Object* k = get(kid)) mirror(*k, &dst);
        }
        return dst;
    };
    // The root is built without a parent even when one was given, since linking waits until the
    // values are in place.
    Object& root = mirror(original, nullptr);
    // A staged root has no parent yet: its local pose is its world pose.
    if (position) root.localPosition_ = *position;
    if (rotation) root.localRotation_ = *rotation;

    Remap remap;
    remap.object = [&](ObjectId id) {
        auto it = objectMap.find(id);
        // An id outside the copied hierarchy stays as it is, so the copy shares that target with
        // the original.
        return it == objectMap.end() ? id : it->second;
    };
    remap.component = [&](ComponentId id) {
        auto it = componentMap.find(id);
        return it == componentMap.end() ? id : it->second;
    };
    // Runs after all ids are mapped, because a field may refer to something mirrored later than
    // its owner.
    for (auto [src, dst] : pairs) {
        std::vector<const TypeInfo*> chain;
        for (const TypeInfo* t = src->type_; t; t = t->base) chain.push_back(t);
        for (const TypeInfo* t : chain) {
            void* s = t->fromComponent(src);
            void* d = t->fromComponent(dst);
            for (const FieldInfo& f : t->fields) {
                if (f.flags & kFieldStatic) continue;
                copyValue(registry_, *f.desc, f.address(d), f.address(s), remap);
            }
        }
    }

    ObjectId rootId = root.id_;
    if (parent) {
        root.staged_ = false;
        std::vector<ObjectId> all;
        collectSubtree(root, all);
        for (ObjectId id : all) {
            get(id)->staged_ = false;
            get(id)->sceneId_ = parent->sceneId_;
        }
        parent->children_.push_back(rootId);
        root.parent_ = parent->id_;
        // The local pose is unchanged but now counts from the parent: local x 2 under an
        // unrotated, unscaled parent at x 10 gives world x 12.
        root.forgetWorldTransform();
        refreshActive(root);
    } else {
        commitStaged(std::span<const ObjectId>(&rootId, 1), activeScene_);
    }
    return *get(rootId);
}

}  // namespace rf
