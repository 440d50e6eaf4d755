#include "platform/scenario/WorldRefs.h"

#include "platform/core/World.h"

namespace rf {

bool WorldRefs::objectFromPath(std::string_view path, ObjectId* out, std::string* error) const {
    Object* o = world_.findByPath(path, true);
    if (!o) {
        if (error) *error = "no object at path \"" + std::string(path) + "\"";
        return false;
    }
    *out = o->id();
    return true;
}

bool WorldRefs::componentFromPath(std::string_view path, const TypeInfo& type, ComponentId* out,
                                  std::string* error) const {
    std::string_view objectPart = path;
    const TypeInfo* wanted = &type;
    size_t colon = path.rfind(':');
    if (colon != std::string_view::npos) {
        objectPart = path.substr(0, colon);
        std::string_view typeName = path.substr(colon + 1);
        wanted = world_.registry().find(typeName);
        if (!wanted || !wanted->isComponent) {
            if (error) *error = "unknown component type \"" + std::string(typeName) + "\"";
            return false;
        }
        if (!wanted->isA(type)) {
            if (error) *error = std::string(typeName) + " is not a " + type.name;
            return false;
        }
    }
    ObjectId objectId;
    if (!objectFromPath(objectPart, &objectId, error)) return false;
    Component* c = world_.get(objectId)->get(*wanted);
    if (!c) {
        if (error) *error = "object \"" + std::string(objectPart) + "\" has no " + wanted->name;
        return false;
    }
    *out = c->id();
    return true;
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
