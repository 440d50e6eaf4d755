#pragma once

#include <cstdint>
#include <functional>

namespace rf {

// A generational handle: `index` names a pool slot, `generation` the life of that slot.
// Generations come from one counter shared by every pool of every world, so a handle from a
// destroyed thing (or from another world) never matches anything alive.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 = empty

    bool empty() const { return generation == 0; }
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(Handle a, Handle b) = default;
};

uint32_t nextGeneration();

struct ObjectId : Handle {};
struct ComponentId : Handle {};

class Component;
class Object;

// A scene-bindable reference to an object. Resolve it through the world; an object that has
// been destroyed reads as null.
struct ObjectRef {
    ObjectId id;
    bool empty() const { return id.empty(); }
    friend bool operator==(ObjectRef a, ObjectRef b) = default;
};

// A typed, scene-bindable reference to a component of type T (or derived from T).
template <class T>
struct Ref {
    ComponentId id;
    bool empty() const { return id.empty(); }
    friend bool operator==(Ref a, Ref b) = default;
};

}  // namespace rf

template <>
struct std::hash<rf::Handle> {
    size_t operator()(rf::Handle h) const noexcept {
        return std::hash<uint64_t>()((uint64_t(h.generation) << 32) | h.index);
    }
};
