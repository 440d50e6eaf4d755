/*
 * Stores type descriptions and finds them by name, by C++ type and along chains of base types. add
 * creates an entry, and linkBases turns recorded base types into the `base` pointers that the
 * field, operation and isA searches follow. types_ owns the entries while byName_ and byType_
 * point into them, so an entry has to live as long as the registry.
 */
#include "platform/core/TypeRegistry.h"

namespace rf {

// With no default case, a compiler can warn about a kind that was left out; "?" covers values
// outside the enum.
const char* valueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Bool: return "bool";
        case ValueKind::Int: return "int";
        case ValueKind::Float: return "float";
        case ValueKind::String: return "string";
        case ValueKind::Vec2: return "vector2";
        case ValueKind::Vec3: return "vector3";
        case ValueKind::Vec4: return "vector4";
        case ValueKind::Color: return "colour";
        case ValueKind::Quat: return "rotation";
        case ValueKind::Enum: return "enum";
        case ValueKind::ObjectRef: return "object reference";
        case ValueKind::ComponentRef: return "component reference";
        case ValueKind::Array: return "array";
        case ValueKind::Record: return "record";
        case ValueKind::RecordLookup: return "looked-up record";
        case ValueKind::Any: return "any JSON value";
    }
    return "?";
}

// The result points into `members` and holds only while that vector is unchanged. When two members
// share a value, the first listed gives the name.
const std::string* EnumInfo::nameOf(int64_t value) const {
    for (const auto& [memberName, v] : members) {
        if (v == value) return &memberName;
    }
    return nullptr;
}

const int64_t* EnumInfo::valueOf(std::string_view member) const {
    for (const auto& [memberName, v] : members) {
        if (memberName == member) return &v;
    }
    return nullptr;
}

// The nearest type wins, so a field hides one of the same name in a base. `owner` matters because
// FieldInfo::address expects an instance of the declaring type; it is left untouched when nothing
// is found.
const FieldInfo* TypeInfo::findField(std::string_view fieldName, const TypeInfo** owner) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const FieldInfo& f : t->fields) {
            if (f.name == fieldName) {
                if (owner) *owner = t;
                return &f;
            }
        }
    }
    return nullptr;
}

const OperationInfo* TypeInfo::findOperation(std::string_view opName,
                                             const TypeInfo** owner) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const OperationInfo& op : t->operations) {
            if (op.name == opName) {
                if (owner) *owner = t;
                return &op;
            }
        }
    }
    return nullptr;
}

// A matching count anywhere in the chain beats a nearer operation that shares only the name: if
// the type has a one-argument version and its base a two-argument one, asking for two finds the
// base's.
const OperationInfo* TypeInfo::findOperation(std::string_view opName, size_t argCount,
                                             const TypeInfo** owner) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const OperationInfo& op : t->operations) {
            if (op.name == opName && op.params.size() == argCount) {
                if (owner) *owner = t;
                return &op;
            }
        }
    }
    return findOperation(opName, owner);
}

// Comparing addresses is enough because add keeps one entry per C++ type. A type counts as being
// itself.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t == &other) return true;
    }
    return false;
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
    auto known = byType_.find(type);
    // The new name is ignored here. addComponent and addRecord notice that types_ did not grow and
    // skip describe(), which would otherwise add the fields twice.
    if (known != byType_.end()) return *known->second;  // registering twice is harmless
    assert(byName_.find(name) == byName_.end() && "two types registered under one name");
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = type;
    // Each entry has its own heap allocation, so this pointer stays valid as types_ grows.
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    byName_[std::move(name)] = raw;
    byType_[type] = raw;
    return *raw;
}

// addComponent calls this after each new type, so a derived type may be registered before its
// base: its `base` stays null until a later call finds the match. A base type of void means none
// was declared.
void TypeRegistry::linkBases() {
    for (auto& t : types_) {
        if (t->base || t->baseType == typeid(void)) continue;
        auto b = byType_.find(t->baseType);
        if (b != byType_.end()) t->base = b->second;
    }
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::findEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : it->second.get();
}

}  // namespace rf
