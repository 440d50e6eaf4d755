#pragma once

// What the member sources share beyond MemberPath.h: the built-in members of objects, @Time and
// @Scene (MemberBuiltins.cpp) that the walk (MemberWalker.cpp) looks up, the typed setter they
// both use, and the error helper of parsing and comparing.

#include <span>
#include <string>

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scenario/MemberPath.h"

namespace rf::member_internal {

inline bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

template <class T>
Outcome readInto(const World& w, const Json& v, T* out) {
    std::string why;
    if (!readValue(w.registry(), descOf<T>(), out, v, &why)) return Outcome::error(why);
    return Outcome::success();
}

template <class T, class Apply>
Outcome setAs(World& w, const Json& v, Apply apply) {
    T value{};
    Outcome r = readInto(w, v, &value);
    if (r.ok()) r = apply(value);
    return r;
}

struct ObjectMemberDef {
    const char* name;
    Json (*get)(const Object&);
    Outcome (*set)(World&, Object&, const Json&);  // null: read-only
    const char* axes;
    bool angles;
};

struct TimeMemberDef {
    const char* name;
    Json (*get)(const Time&);
    Outcome (*set)(World&, const Json&);  // null: read-only
};

struct SceneMemberDef {
    const char* name;
    Json (*get)(const World&);
};

// The built-in members, in the order a dump lists them.
extern const std::span<const ObjectMemberDef> kObjectMembers;
extern const std::span<const TimeMemberDef> kTimeMembers;
extern const std::span<const SceneMemberDef> kSceneMembers;

}  // namespace rf::member_internal
