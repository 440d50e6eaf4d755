#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <memory_resource>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Contact.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace rf {

using Json = nlohmann::json;
class Component;
class TypeRegistry;

// ---------------------------------------------------------------------------------------------
// Value descriptions: how a field of a given C++ type is read, written, walked and copied.

enum class ValueKind {
    Bool, Int, Float, String, Vec2, Vec3, Vec4, Color, Quat,
    Enum, ObjectRef, ComponentRef, Array, Record, RecordLookup,
    Any  // a raw JSON value, for arguments authored with a listener (button clicks, ...)
};
const char* valueKindName(ValueKind kind);

struct TypeDesc {
    ValueKind kind = ValueKind::Int;
    std::type_index cppType = typeid(void);  // enum, record or referenced component type
    const TypeDesc* element = nullptr;       // arrays
    size_t (*size)(const void*) = nullptr;   // arrays
    void (*resize)(void*, size_t) = nullptr;
    void* (*at)(void*, size_t) = nullptr;
    int64_t (*getEnum)(const void*) = nullptr;  // enums
    void (*setEnum)(void*, int64_t) = nullptr;
    // Looked-up records: the record found now, from the instance that declares the member.
    const void* (*lookup)(const void*) = nullptr;
};

template <class T>
struct DescOf;  // specialised below for every bindable C++ type

template <class T>
const TypeDesc& descOf() {
    // Built on first use and kept for the whole run, so pointers to it may be stored in FieldInfo,
    // in params and as an array's element.
    static const TypeDesc desc = DescOf<T>::make();
    return desc;
}

// DescOf has no general definition, so a type without a specialisation makes this false rather
// than failing inside make().
template <class T>
concept Bindable = requires { DescOf<T>::make(); };

// ---------------------------------------------------------------------------------------------
// Registered types.

enum FieldFlags : uint32_t {
    kFieldScene = 1,   // set from scene files
    kFieldState = 2,   // runtime state: read and written by tools, never by scene files
    // Combined with kFieldState by classField(), which gives 4 | 2 = 6; test the bits with a mask,
    // not with equality.
    kFieldStatic = 4,  // class-wide: the address ignores the instance
};

// What a scene may put in one field, declared beside it in its type's describe(). Some values
// cost memory or time in proportion to their size (a text is laid out glyph by glyph, a shot
// casts one ray per pellet), so no string or array is unbounded: those that declare nothing
// get the defaults. Numbers are bounded only where declared. For an array the bounds other than
// the count hold for each element; a record's fields have bounds of their own. A value past
// them is bad content: the binding fails and names the field.
struct FieldLimits {
    static constexpr size_t kDefaultMaxLength = 1024;  // bytes of a string
    static constexpr size_t kDefaultMaxCount = 1024;   // elements of an array

    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    size_t maxLength = kDefaultMaxLength;
    size_t maxCount = kDefaultMaxCount;

    static FieldLimits range(double lo, double hi) {
        FieldLimits l;
        l.min = lo;
        l.max = hi;
        return l;
    }
    static FieldLimits length(size_t bytes) {
        FieldLimits l;
        l.maxLength = bytes;
        return l;
    }
    static FieldLimits count(size_t elements) {
        FieldLimits l;
        l.maxCount = elements;
        return l;
    }
};

struct FieldInfo {
    std::string name;
    const TypeDesc* desc = nullptr;
    std::function<void*(void*)> address;  // instance of the declaring type -> field
    uint32_t flags = kFieldScene;
    FieldLimits limits;
};

// Conversion of one operation argument failed: names the parameter and why.
struct ArgError {
    // Zero-based. When the number of arguments is wrong there is no single culprit, and this holds
    // the count that was given.
    size_t index = 0;
    std::string message;
};

struct OperationInfo {
    std::string name;
    // One description per parameter in declaration order, with const and references removed; its
    // size is the number of arguments invoke expects.
    std::vector<const TypeDesc*> params;
    // Returns false with `error` set when an argument does not convert.
    std::function<bool(const TypeRegistry&, void* self, std::span<const Json> args, Json* result,
                       ArgError* error)>
        invoke;
};

// Values are held as int64_t whatever the enum's underlying type, matching getEnum and setEnum in
// TypeDesc.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int64_t>> members;
    const std::string* nameOf(int64_t value) const;
    const int64_t* valueOf(std::string_view member) const;
};

// Per-type lifecycle entry points. A null entry costs nothing: the component never joins that
// callback's list.
struct LifecycleHooks {
    void (*onCreate)(Component&) = nullptr;
    void (*onEnable)(Component&) = nullptr;
    void (*onDisable)(Component&) = nullptr;
    void (*onFirstFrame)(Component&) = nullptr;
    void (*onFrame)(Component&) = nullptr;
    void (*onLateFrame)(Component&) = nullptr;
    void (*onPhysicsStep)(Component&) = nullptr;
    void (*onDestroy)(Component&) = nullptr;
    void (*onTriggerEnter)(Component&, const Contact&) = nullptr;
    void (*onTriggerStay)(Component&, const Contact&) = nullptr;
    void (*onTriggerExit)(Component&, const Contact&) = nullptr;
    void (*onCollisionEnter)(Component&, const Contact&) = nullptr;
    void (*onCollisionExit)(Component&, const Contact&) = nullptr;
};

// Components live in the world's pooled memory, so components of one type sit together and a
// pass over them stays in cache. The deleter knows the dynamic type it was made as.
struct ComponentDeleter {
    // Not owned. It must outlive every component made from it, because the deleter hands the
    // storage back to it.
    std::pmr::memory_resource* memory = nullptr;
    void (*destroy)(std::pmr::memory_resource*, Component*) = nullptr;
    void operator()(Component* c) const {
        if (c) destroy(memory, c);
    }
};
using ComponentPtr = std::unique_ptr<Component, ComponentDeleter>;

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    bool isComponent = false;
    std::type_index baseType = typeid(void);
    // Stays null when no base was declared or while the declared base is not registered.
    const TypeInfo* base = nullptr;  // resolved when the registry is finalised
    // Null for records, as are fromComponent and the hooks; only addComponent() fills them.
    ComponentPtr (*create)(std::pmr::memory_resource&) = nullptr;
    // A static_cast may shift the address when T has several base classes, so a Component pointer
    // must not be used as a T pointer without it.
    void* (*fromComponent)(Component*) = nullptr;  // static_cast to the declaring type
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    LifecycleHooks hooks;

    // Searches this type, then its bases. Returns the field and the type that declares it.
    const FieldInfo* findField(std::string_view name, const TypeInfo** owner = nullptr) const;
    const OperationInfo* findOperation(std::string_view name,
                                       const TypeInfo** owner = nullptr) const;
    // Operations may share a name when they take different numbers of arguments: the one of
    // that name taking `argCount`, else (for the caller's error message) the first of that name.
    const OperationInfo* findOperation(std::string_view name, size_t argCount,
                                       const TypeInfo** owner = nullptr) const;
    bool isA(const TypeInfo& other) const;
    // isA for the type registered for T, without looking T up in the registry (hot paths ask
    // this of every component they meet).
    template <class T>
    bool is() const {
        for (const TypeInfo* t = this; t; t = t->base) {
            if (t->cppType == typeid(T)) return true;
        }
        return false;
    }
    // Address of an instance of this (declaring) type inside a component.
    void* instanceIn(Component& c) const { return fromComponent(&c); }
};

template <class T>
class TypeBuilder;

template <class T>
concept Describable = requires(TypeBuilder<T>& b) { T::describe(b); };

// Records are class types that are neither components nor one of the bindable scalar, enum,
// reference or array types; they are recognised by a static describe() and registered with
// addRecord.
template <class T>
concept RecordType = std::is_class_v<T> && !std::is_base_of_v<Component, T> && Describable<T>;

class TypeRegistry {
public:
    TypeRegistry() = default;
    // The maps hold raw pointers into the entries owned by types_, so a copy could not simply
    // share them.
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Registers a component type; T::describe(TypeBuilder<T>&) adds its fields and operations.
    template <class T>
    TypeInfo& addComponent(std::string name);
    // Registers a plain record (a struct held by value inside component fields).
    template <class T>
    TypeInfo& addRecord(std::string name);
    template <class E>
    void addEnum(std::string name, std::vector<std::pair<std::string, int64_t>> members);

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo& get() const {
        // T must have been registered before. The assert that states this is compiled out under
        // NDEBUG; use find() where the type may be absent.
        const TypeInfo* t = find(typeid(T));
        assert(t && "type not registered");
        return *t;
    }
    const EnumInfo* findEnum(std::type_index type) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

private:
    TypeInfo& add(std::string name, std::type_index type);
    void linkBases();

    // Owns the entries in registration order; byName_ and byType_ only point into it. Entries are
    // never removed, so references returned by addComponent() and addRecord() last as long as the
    // registry.
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> enums_;
};

// ---------------------------------------------------------------------------------------------
// Argument conversion for operations (defined in Reflect.cpp).
bool readValue(const TypeRegistry& reg, const TypeDesc& desc, void* address, const Json& value,
               std::string* error);
Json writeValue(const TypeRegistry& reg, const TypeDesc& desc, const void* address);

namespace detail {

// These concepts ask whether the call compiles from here. An inherited public method therefore
// counts, while a private one does not and leaves its hook null without any message.
template <class T>
concept HasOnCreate = requires(T& t) { t.onCreate(); };
template <class T>
concept HasOnEnable = requires(T& t) { t.onEnable(); };
template <class T>
concept HasOnDisable = requires(T& t) { t.onDisable(); };
template <class T>
concept HasOnFirstFrame = requires(T& t) { t.onFirstFrame(); };
template <class T>
concept HasOnFrame = requires(T& t) { t.onFrame(); };
template <class T>
concept HasOnLateFrame = requires(T& t) { t.onLateFrame(); };
template <class T>
concept HasOnPhysicsStep = requires(T& t) { t.onPhysicsStep(); };
template <class T>
concept HasOnDestroy = requires(T& t) { t.onDestroy(); };
// The contact is offered as const, so a handler that takes a non-const Contact reference is not
// detected.
template <class T>
concept HasOnTriggerEnter = requires(T& t, const Contact& c) { t.onTriggerEnter(c); };
template <class T>
concept HasOnTriggerStay = requires(T& t, const Contact& c) { t.onTriggerStay(c); };
template <class T>
concept HasOnTriggerExit = requires(T& t, const Contact& c) { t.onTriggerExit(c); };
template <class T>
concept HasOnCollisionEnter = requires(T& t, const Contact& c) { t.onCollisionEnter(c); };
template <class T>
concept HasOnCollisionExit = requires(T& t, const Contact& c) { t.onCollisionExit(c); };

// Each lambda captures nothing and so converts to a plain function pointer. The cast to T is fixed
// at compile time, which means the hooks may be called only on components that really are a T.
// Inherited callbacks are included here, so nobody needs to walk the base chain to collect them.
template <class T>
LifecycleHooks hooksOf() {
    LifecycleHooks h;
    auto self = [](Component& c) -> T& { return static_cast<T&>(c); };
    (void)self;
    // The if constexpr drops the lambda entirely when T lacks the method, which would not compile
    // otherwise.
    if constexpr (HasOnCreate<T>) h.onCreate = [](Component& c) { static_cast<T&>(c).onCreate(); };
    if constexpr (HasOnEnable<T>) h.onEnable = [](Component& c) { static_cast<T&>(c).onEnable(); };
    if constexpr (HasOnDisable<T>)
        h.onDisable = [](Component& c) { static_cast<T&>(c).onDisable(); };
    if constexpr (HasOnFirstFrame<T>)
        h.onFirstFrame = [](Component& c) { static_cast<T&>(c).onFirstFrame(); };
    if constexpr (HasOnFrame<T>) h.onFrame = [](Component& c) { static_cast<T&>(c).onFrame(); };
    if constexpr (HasOnLateFrame<T>)
        h.onLateFrame = [](Component& c) { static_cast<T&>(c).onLateFrame(); };
    if constexpr (HasOnPhysicsStep<T>)
        h.onPhysicsStep = [](Component& c) { static_cast<T&>(c).onPhysicsStep(); };
    if constexpr (HasOnDestroy<T>)
        h.onDestroy = [](Component& c) { static_cast<T&>(c).onDestroy(); };
    if constexpr (HasOnTriggerEnter<T>)
        h.onTriggerEnter = [](Component& c, const Contact& k) {
            static_cast<T&>(c).onTriggerEnter(k);
        };
    if constexpr (HasOnTriggerStay<T>)
        h.onTriggerStay = [](Component& c, const Contact& k) {
            static_cast<T&>(c).onTriggerStay(k);
        };
    if constexpr (HasOnTriggerExit<T>)
        h.onTriggerExit = [](Component& c, const Contact& k) {
            static_cast<T&>(c).onTriggerExit(k);
        };
    if constexpr (HasOnCollisionEnter<T>)
        h.onCollisionEnter = [](Component& c, const Contact& k) {
            static_cast<T&>(c).onCollisionEnter(k);
        };
    if constexpr (HasOnCollisionExit<T>)
        h.onCollisionExit = [](Component& c, const Contact& k) {
            static_cast<T&>(c).onCollisionExit(k);
        };
    return h;
}

// A parameter of type const std::string& is stored as a std::string, giving the converted value
// somewhere to live.
template <class A>
using ArgStorage = std::remove_cvref_t<A>;

// Needs exactly as many arguments as the member function has parameters, since args is indexed
// without a further check; the wrapper made by op() compares the counts first.
template <class T, class R, class... A, size_t... I>
bool invokeMember(R (T::*fn)(A...), const TypeRegistry& reg, T& self, std::span<const Json> args,
                  Json* result, ArgError* error, std::index_sequence<I...>) {
    // Default-constructed slots that readValue() fills in. They live until the end of this
    // function, so reference parameters stay valid during the call, but an operation must not keep
    // such a reference afterwards.
    std::tuple<ArgStorage<A>...> values;
    bool ok = true;
    auto convert = [&](auto& slot, size_t index) {
        // The fold below runs left to right, so once one argument has failed the rest are skipped
        // and the error names the first bad one.
        if (!ok) return;
        std::string why;
        if (!readValue(reg, descOf<std::remove_cvref_t<decltype(slot)>>(), &slot, args[index],
                       &why)) {
            ok = false;
            if (error) *error = {index, why};
        }
    };
    (convert(std::get<I>(values), I), ...);
    (void)convert;  // an operation without parameters never converts anything
    // The member function runs only when every argument has converted; a failed conversion never
    // leads to a call with half the values.
    if (!ok) return false;
    if constexpr (std::is_void_v<R>) {
        (self.*fn)(std::get<I>(values)...);
        if (result) *result = nullptr;
    } else {
        // Plain auto copies the value when the operation returns a reference. A bindable type is
        // then written as JSON, another pointer gives only a marker or null, and anything else
        // gives null. The order matters because a pointer to a const record is bindable too and
        // takes the first branch.
        auto r = (self.*fn)(std::get<I>(values)...);
        if constexpr (Bindable<std::remove_cvref_t<R>>) {
            if (result) *result = writeValue(reg, descOf<std::remove_cvref_t<R>>(), &r);
        } else if constexpr (std::is_pointer_v<R>) {
            if (result) *result = r ? Json("<object>") : Json(nullptr);
        } else {
            if (result) *result = nullptr;
        }
    }
    return true;
}

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    // Keeps a reference to the entry being filled, so the builder is meant to live only while
    // describe() runs.
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A scene-bound field, optionally with limits of its own.
    template <class F>
    TypeBuilder& field(std::string name, F T::*member, FieldLimits limits = {}) {
        return add(std::move(name), member, kFieldScene, limits);
    }
    // Runtime state tools may read and write; scene files may not set it.
    template <class F>
    TypeBuilder& state(std::string name, F T::*member) {
        return add(std::move(name), member, kFieldState);
    }
    // A class-wide (static) value.
    template <class F>
    TypeBuilder& classField(std::string name, F* variable) {
        static_assert(Bindable<F>, "field type cannot be bound");
        info_.fields.push_back({std::move(name), &descOf<F>(),
                                [variable](void*) -> void* { return variable; },
                                kFieldState | kFieldStatic, FieldLimits{}});
        return *this;
    }
    // A record found when it is read, by a const member function of T returning a pointer to
    // it (or null): the catalogue level a component plays, looked up by the index it keeps.
    // Tools read and walk it like a field; nothing sets or copies it. A kept pointer into a
    // container would dangle once the container changed, so there is no other way to register
    // a record that lives elsewhere.
    template <auto Find>
    TypeBuilder& lookup(std::string name) {
        using Found = std::remove_cvref_t<decltype(*(std::declval<const T&>().*Find)())>;
        static_assert(RecordType<Found>, "a lookup finds a registered record");
        static const TypeDesc desc = [] {
            TypeDesc d;
            d.kind = ValueKind::RecordLookup;
            d.cppType = typeid(Found);
            d.lookup = [](const void* self) -> const void* {
                return (static_cast<const T*>(self)->*Find)();
            };
            return d;
        }();
        // The member's "address" is the instance itself: the lookup starts from there.
        info_.fields.push_back(
            {std::move(name), &desc, [](void* self) -> void* { return self; }, kFieldState, {}});
        return *this;
    }
    // An operation callable by name (messages, scheduled calls, buttons, scripts).
    template <class R, class... A>
    TypeBuilder& op(std::string name, R (T::*fn)(A...)) {
        OperationInfo op;
        op.name = std::move(name);
        (op.params.push_back(&descOf<detail::ArgStorage<A>>()), ...);
        op.invoke = [fn](const TypeRegistry& reg, void* self, std::span<const Json> args,
                         Json* result, ArgError* error) {
            if (args.size() != sizeof...(A)) {
                if (error)
                    *error = {args.size(), "expects " + std::to_string(sizeof...(A)) +
                                               " argument(s), got " + std::to_string(args.size())};
                return false;
            }
            return detail::invokeMember(fn, reg, *static_cast<T*>(self), args, result, error,
                                        std::index_sequence_for<A...>{});
        };
        info_.operations.push_back(std::move(op));
        return *this;
    }
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = typeid(B);
        return *this;
    }

private:
    template <class F>
    TypeBuilder& add(std::string name, F T::*member, uint32_t flags, FieldLimits limits = {}) {
        static_assert(Bindable<F>, "field type cannot be bound");
        info_.fields.push_back(
            {std::move(name), &descOf<F>(),
             [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); }, flags,
             limits});
        return *this;
    }

    TypeInfo& info_;
};

template <class T>
TypeInfo& TypeRegistry::addComponent(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from rf::Component");
    // add() returns the existing entry for a type it knows, and only the count tells the cases
    // apart. With five types known, a new T makes six and registration goes on; a repeat leaves
    // five and returns early, so fields are not appended twice.
    const size_t known = types_.size();
    TypeInfo& info = add(std::move(name), typeid(T));
    if (types_.size() == known) return info;  // registered before: describe() already ran
    info.isComponent = true;
    // Creation and deletion use the same memory resource and the same T. The deleter stores both
    // the resource and a function that casts back to T, so ComponentPtr can free the object with
    // the right size and alignment.
    info.create = [](std::pmr::memory_resource& memory) -> ComponentPtr {
        T* made = std::pmr::polymorphic_allocator<T>(&memory).template new_object<T>();
        auto destroy = [](std::pmr::memory_resource* m, Component* c) {
            std::pmr::polymorphic_allocator<T>(m).delete_object(static_cast<T*>(c));
        };
        return ComponentPtr(made, ComponentDeleter{&memory, destroy});
    };
    info.fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
    info.hooks = detail::hooksOf<T>();
    if constexpr (Describable<T>) {
        TypeBuilder<T> builder(info);
        T::describe(builder);
    }
    // Must follow describe(), because that is where base<B>() records the base type. It also
    // completes types registered earlier whose base is the one just added.
    linkBases();
    return info;
}

template <class T>
TypeInfo& TypeRegistry::addRecord(std::string name) {
    const size_t known = types_.size();
    TypeInfo& info = add(std::move(name), typeid(T));
    if (types_.size() == known) return info;  // registered before: describe() already ran
    // A record without describe() still gets an entry, but with no fields or operations.
    if constexpr (Describable<T>) {
        TypeBuilder<T> builder(info);
        T::describe(builder);
    }
    return info;
}

template <class E>
void TypeRegistry::addEnum(std::string name, std::vector<std::pair<std::string, int64_t>> members) {
    static_assert(std::is_enum_v<E>);
    auto info = std::make_unique<EnumInfo>();
    info->name = std::move(name);
    info->members = std::move(members);
    // Enums are kept apart from types(), keyed by C++ type alone. Registering E again replaces its
    // entry, and pointers obtained from findEnum() before that are no longer valid.
    enums_[typeid(E)] = std::move(info);
}

// ---------------------------------------------------------------------------------------------
// DescOf specialisations.

#define RF_SCALAR_DESC(Type, Kind)                                  \
    template <>                                                     \
    struct DescOf<Type> {                                           \
        static TypeDesc make() {                                    \
            TypeDesc d;                                             \
            d.kind = ValueKind::Kind;                               \
            return d;                                               \
        }                                                           \
    };
// For these types the kind alone identifies the C++ type. The match is exact: int32_t and float
// get a description here, while double and int64_t do not.
RF_SCALAR_DESC(bool, Bool)
RF_SCALAR_DESC(int32_t, Int)
RF_SCALAR_DESC(float, Float)
RF_SCALAR_DESC(std::string, String)
RF_SCALAR_DESC(Vec2, Vec2)
RF_SCALAR_DESC(Vec3, Vec3)
RF_SCALAR_DESC(Vec4, Vec4)
RF_SCALAR_DESC(Color, Color)
RF_SCALAR_DESC(Quat, Quat)
RF_SCALAR_DESC(ObjectRef, ObjectRef)
RF_SCALAR_DESC(Json, Any)
#undef RF_SCALAR_DESC

template <class E>
    requires std::is_enum_v<E>
struct DescOf<E> {
    static TypeDesc make() {
        TypeDesc d;
        d.kind = ValueKind::Enum;
        d.cppType = typeid(E);
        d.getEnum = [](const void* p) { return static_cast<int64_t>(*static_cast<const E*>(p)); };
        // Stores the number without comparing it with the registered members, so callers that
        // start from a name should get the value from EnumInfo::valueOf().
        d.setEnum = [](void* p, int64_t v) { *static_cast<E*>(p) = static_cast<E>(v); };
        return d;
    }
};

template <class T>
struct DescOf<Ref<T>> {
    static TypeDesc make() {
        TypeDesc d;
        d.kind = ValueKind::ComponentRef;
        // Holds the component type referred to, not Ref<T> itself, so it can be compared with
        // registered types.
        d.cppType = typeid(T);
        return d;
    }
};

template <class E>
struct DescOf<std::vector<E>> {
    static TypeDesc make() {
        static_assert(Bindable<E>, "array element type cannot be bound");
        TypeDesc d;
        d.kind = ValueKind::Array;
        // Descriptions nest: a vector of vectors of float gives Array, whose element is Array,
        // whose element is Float.
        d.element = &descOf<E>();
        d.size = [](const void* p) { return static_cast<const std::vector<E>*>(p)->size(); };
        d.resize = [](void* p, size_t n) { static_cast<std::vector<E>*>(p)->resize(n); };
        // The index must be below size(), as operator[] does not check it. The returned address is
        // good only until the next resize, which may move the elements.
        d.at = [](void* p, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(p))[i]; };
        return d;
    }
};

template <RecordType T>
struct DescOf<T> {
    static TypeDesc make() {
        TypeDesc d;
        d.kind = ValueKind::Record;
        // Fields are not copied into the description; they are in the TypeInfo registered under
        // this type, so a record needs addRecord() before its contents can be looked up.
        d.cppType = typeid(T);
        return d;
    }
};

}  // namespace rf
