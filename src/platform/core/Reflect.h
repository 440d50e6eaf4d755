#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

// Turns reference paths into handles and back. Scene files resolve paths against the file's
// own roots; tools resolve them against the live world.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    virtual bool objectFromPath(std::string_view path, ObjectId* out, std::string* error) const = 0;
    virtual bool componentFromPath(std::string_view path, const TypeInfo& type, ComponentId* out,
                                   std::string* error) const = 0;
    virtual std::string objectPath(ObjectId id) const = 0;
    virtual std::string componentPath(ComponentId id) const = 0;
};

// Reads a JSON value into the C++ value at `address`. On failure `error` says what was wrong,
// prefixed with the place inside the value ("[2].reward: expected an integer, got \"x\"").
// Integers convert to floats; enums take a member name or its value; vectors take [x, y, ...]
// or {"x":..}; colours [r, g, b(, a)] or "#rrggbb(aa)"; references a path string or null.
// Strings and arrays are held to the default FieldLimits, records' fields to their own.
bool readValue(const TypeRegistry& reg, const TypeDesc& desc, void* address, const Json& value,
               std::string* error, const RefResolver* refs);
// The same for a registered field, held to the limits declared with it.
bool readField(const TypeRegistry& reg, const FieldInfo& field, void* address, const Json& value,
               std::string* error, const RefResolver* refs);
Json writeValue(const TypeRegistry& reg, const TypeDesc& desc, const void* address,
                const RefResolver* refs);

class Object;

// Resolves "object/path:Type" (or a bare object path, taking the first component of `type`)
// to a component: `findObject` turns the object part into an object. Shared by every
// resolver, so scenes and tools name components the same way.
bool resolveComponentPath(const TypeRegistry& reg, std::string_view path, const TypeInfo& type,
                          const std::function<Object*(std::string_view)>& findObject,
                          ComponentId* out, std::string* error);

struct Remap {
    std::function<ObjectId(ObjectId)> object;
    std::function<ComponentId(ComponentId)> component;
};
// Copies a value, passing every reference through `remap`.
void copyValue(const TypeRegistry& reg, const TypeDesc& desc, void* dst, const void* src,
               const Remap& remap);

// Registered fields of `type` (its bases first) for an instance at `self` (a component, or a
// record). `visit` gets the field, the declaring type and the field's address.
void forEachField(const TypeInfo& type, Component* component, void* record,
                  const std::function<void(const FieldInfo&, void* address)>& visit);

}  // namespace rf
