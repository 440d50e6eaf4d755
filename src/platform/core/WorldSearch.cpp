/*
 * Searches the world's scenes for objects and components by type, tag, name or path. Two walks lie
 * underneath: forEachObject hands objects to a callback, parents before children, and serves the
 * tag, name and findAll searches, while findFirst and findByPath loop over the root objects
 * themselves so they can stop at the first match. Both take the scenes in record order, leave out
 * kKeptScene on the way and search sceneRecords_[0] last, so a match in another scene wins over
 * one there. Ids that no longer resolve to an object or component are skipped.
 */
#include "platform/core/World.h"

namespace rf {

// --- search ----------------------------------------------------------------------------------

static void visitTree(const World& w, Object& o, const std::function<void(Object&)>& visit,
                      bool includeInactive) {
    // Returning here drops the whole subtree, not just this object.
    if (!includeInactive && !o.activeInHierarchy()) return;
    visit(o);
    // The count is read again at each step, so a visit that changes the child list does not run
    // the loop past its end.
    for (size_t i = 0; i < o.childCount(); ++i) {
        if (Object* c = o.child(i)) visitTree(w, *c, visit, includeInactive);
    }
}

void World::forEachObject(const std::function<void(Object&)>& visit, bool includeInactive) const {
    auto visitScene = [&](const SceneRecord& s) {
        // The loop runs over a copy, because the callback may add or remove root objects while it
        // is being walked.
        std::vector<ObjectId> roots = s.roots;
        for (ObjectId id : roots) {
            if (Object* o = get(id)) visitTree(*this, *o, visit, includeInactive);
        }
    };
    for (const SceneRecord& s : sceneRecords_) {
        if (s.id != kKeptScene) visitScene(s);
    }
    // This relies on record 0 being the scene the loop skipped; otherwise that scene would be
    // visited twice.
    visitScene(sceneRecords_[0]);
}

// An object marked for destruction (by itself or with one above it) is as good as gone: a
// caller looking for the one instance of a type on its first frame must not bind to a copy
// that removes itself at the end of that frame.
Component* World::findFirstIn(const Object& o, const TypeInfo& type) const {
    if (!o.activeInHierarchy_ || o.destroying_) return nullptr;
    // An object's own components are tried before its children, so the match nearest the root wins
    // along a branch.
    for (ComponentId id : o.components_) {
        Component* c = get(id);
        if (c && !c->destroying_ && c->type_->isA(type)) return c;
    }
    for (ObjectId id : o.children_) {
        Object* child = get(id);
        if (!child) continue;
        if (Component* c = findFirstIn(*child, type)) return c;
    }
    return nullptr;
}

Component* World::findFirst(const TypeInfo& type) const {
    auto inScene = [&](const SceneRecord& s) -> Component* {
        for (ObjectId id : s.roots) {
            Object* o = get(id);
            if (!o) continue;
            if (Component* c = findFirstIn(*o, type)) return c;
        }
        return nullptr;
    };
    for (const SceneRecord& s : sceneRecords_) {
        if (s.id == kKeptScene) continue;
        if (Component* c = inScene(s)) return c;
    }
    return inScene(sceneRecords_[0]);
}

// Unlike findFirst, this does not look at destroying_, so the list can hold components that
// findFirst passes over.
std::vector<Component*> World::findAll(const TypeInfo& type) const {
    std::vector<Component*> out;
    forEachObject(
        [&](Object& o) {
            for (ComponentId id : o.components_) {
                Component* c = get(id);
                if (c && c->type_->isA(type)) out.push_back(c);
            }
        },
        false);
    return out;
}

// Builds the full list of matches and takes its front, so it costs as much as findAllByTag.
Object* World::findByTag(std::string_view tag) const {
    std::vector<Object*> all = findAllByTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<Object*> World::findAllByTag(std::string_view tag) const {
    std::vector<Object*> out;
    forEachObject(
        [&](Object& o) {
            if (o.tag_ == tag) out.push_back(&o);
        },
        false);
    return out;
}

Object* World::findByName(std::string_view name) const {
    Object* found = nullptr;
    forEachObject(
        [&](Object& o) {
            // forEachObject cannot be stopped early, so the test on found keeps the first match
            // while the walk goes on.
            if (!found && o.name_ == name) found = &o;
        },
        false);
    return found;
}

Object* World::findByPath(std::string_view path, bool includeInactive) const {
    while (path.starts_with('/')) path.remove_prefix(1);
    // For "/A/B/C" the slash loop leaves "A/B/C", so rootName is "A" and rest is "B/C". Without a
    // slash rest is empty.
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    auto inScene = [&](const SceneRecord& s) -> Object* {
        for (ObjectId id : s.roots) {
            Object* o = get(id);
            if (!o || o->name_ != rootName) continue;
            if (!includeInactive && !o->activeInHierarchy_) continue;
            // Root names need not be unique: when this root has no match for rest, the loop goes
            // on to the next root of the same name.
            if (Object* found = o->find(rest, includeInactive)) return found;
        }
        return nullptr;
    };
    for (const SceneRecord& s : sceneRecords_) {
        if (s.id == kKeptScene) continue;
        if (Object* o = inScene(s)) return o;
    }
    return inScene(sceneRecords_[0]);
}

std::string World::componentPath(const Component& c) const {
    Object* o = get(c.object_);
    // "?" stands in for the path when the owning object can no longer be found, so the result
    // still names the type.
    return (o ? o->path() : std::string("?")) + ":" + c.type_->name;
}

}  // namespace rf
