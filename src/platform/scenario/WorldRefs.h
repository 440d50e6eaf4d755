#pragma once

#include "platform/core/Reflect.h"

namespace rf {

class World;

// References as tools write them: "Root/Child" for an object, "Root/Child:Type" (or just the
// object path, taking its first component of the wanted type) for a component, both looked up
// in the live world, inactive objects included.
class WorldRefs : public RefResolver {
public:
    explicit WorldRefs(const World& world) : world_(world) {}

    bool objectFromPath(std::string_view path, ObjectId* out, std::string* error) const override;
    bool componentFromPath(std::string_view path, const TypeInfo& type, ComponentId* out,
                           std::string* error) const override;
    std::string objectPath(ObjectId id) const override;
    std::string componentPath(ComponentId id) const override;

private:
    const World& world_;
};

}  // namespace rf
