/*
 * Translates between handles and hierarchy paths by asking the world on each call, with nothing
 * cached here. A handle that no longer resolves becomes an empty string, while a failed path
 * lookup returns false.
 */
#include "platform/scenario/WorldRefs.h"

#include "platform/core/World.h"

namespace rf {

bool WorldRefs::objectFromPath(std::string_view path, ObjectId* out, std::string* error) const {
    Object* o = world_.findByPath(path, true);
    if (!o) {
        // Callers may pass a null error when they need no message; *out keeps its old value on
        // failure.
        if (error) *error = "no object at path \"" + std::string(path) + "\"";
        return false;
    }
    *out = o->id();
    return true;
}

bool WorldRefs::componentFromPath(std::string_view path, const TypeInfo& type, ComponentId* out,
                                  std::string* error) const {
    // The path is taken apart by resolveComponentPath; only the object lookup is supplied from
    // here.
    return resolveComponentPath(
        world_.registry(), path, type,
        [this](std::string_view p) { return world_.findByPath(p, true); }, out, error);
}

std::string WorldRefs::objectPath(ObjectId id) const {
    Object* o = world_.get(id);
    return o ? o->path() : std::string();
}

std::string WorldRefs::componentPath(ComponentId id) const {
    Component* c = world_.get(id);
    return c ? world_.componentPath(*c) : std::string();
}

}  // namespace rf
