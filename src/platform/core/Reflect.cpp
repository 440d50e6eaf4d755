/*
 * Moves values between typed memory and JSON, driven by type descriptions instead of code per
 * type. Reading, writing and copying each switch on the value's kind and recurse through arrays
 * and records, asking the registry for enum, record and component types. A read stops at the first
 * failure and reports it as text, with the path to the spot added as the recursion unwinds.
 * References travel as paths when a resolver is given, and copies may redirect them through a
 * remap. No state is kept between calls.
 */
#include "platform/core/Reflect.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/JsonText.h"
#include "platform/core/Object.h"

namespace rf {
namespace {

std::string describe(const Json& v) {
    std::string s = jsonText(v);
    // Keeps error messages short: 57 bytes plus the three dots make 60 again.
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

// Returns false so that a caller can report and leave in one statement. A null error means the
// caller wants only the result.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

bool readFloat(const Json& v, float* out, std::string* error) {
    if (!v.is_number()) return fail(error, "expected a number, got " + describe(v));
    double d = v.get<double>();
    // Checked as a double before narrowing: 1e39 fits a double but not a float, whose largest
    // value is about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return fail(error, "number out of range: " + describe(v));
    *out = static_cast<float>(d);
    return true;
}

bool readInt(const Json& v, int32_t* out, std::string* error) {
    if (v.is_number_integer()) {
        // Larger unsigned values are pinned to INT64_MAX, because converting 18446744073709551615
        // to int64_t would give -1 and slip through the range test below.
        int64_t i = v.is_number_unsigned() && v.get<uint64_t>() > INT64_MAX
                        ? INT64_MAX
                        : v.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
            return fail(error, "integer out of range: " + describe(v));
        *out = static_cast<int32_t>(i);
        return true;
    }
    // A float without a fraction counts as an integer: 3.0 is read as 3, while 3.5 falls through
    // to the error.
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::floor(d) == d && std::fabs(d) <= 2147483647.0) {
            *out = static_cast<int32_t>(d);
            return true;
        }
    }
    return fail(error, "expected an integer, got " + describe(v));
}

// Vectors come as [x, y, ...] or {"x": .., "y": ..}.
bool readComponents(const Json& v, float* out, int count, const char* const* names,
                    std::string* error, int minCount) {
    if (v.is_array()) {
        // An array shorter than count but not than minCount leaves the tail of out as the caller
        // preset it. A colour given as three numbers keeps its alpha of 1 this way.
        if (static_cast<int>(v.size()) < minCount || static_cast<int>(v.size()) > count)
            return fail(error, "expected " + std::to_string(count) + " numbers, got " + describe(v));
        // out can be half written when an element fails, so callers pass a local array and store
        // it only on success.
        for (size_t i = 0; i < v.size(); ++i) {
            if (!readFloat(v[i], &out[i], error)) return false;
        }
        return true;
    }
    if (v.is_object()) {
        // Members may come in any order and may be left out: {"y": 5} sets y and leaves the other
        // slots at the caller's preset.
        for (auto it = v.begin(); it != v.end(); ++it) {
            int index = -1;
            for (int i = 0; i < count; ++i) {
                if (it.key() == names[i]) index = i;
            }
            if (index < 0) return fail(error, "unknown member \"" + it.key() + "\"");
            if (!readFloat(it.value(), &out[index], error)) return false;
        }
        return true;
    }
    return fail(error, "expected an array of numbers, got " + describe(v));
}

// Returns -1 for anything but a hex digit, which readColor tests for both digits of a pair.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool readColor(const Json& v, Color* out, std::string* error) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            return fail(error, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + describe(v));
        // Alpha starts at 1 so that "#rrggbb" comes out opaque.
        float c[4] = {1, 1, 1, 1};
        // Each step takes the two digits of one channel, skipping the '#'. "#ff8000" gives 255,
        // 128 and 0, stored as 1, about 0.502 and 0.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = hexDigit(s[i + 1]);
            int lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
            if (hi < 0 || lo < 0) return fail(error, "bad hex digit in colour " + describe(v));
            c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        *out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    static const char* const names[] = {"r", "g", "b", "a"};
    // Red, green and blue start from the current colour, so the object form can change just one of
    // them, but alpha goes back to 1 unless it is given.
    float c[4] = {out->r, out->g, out->b, 1.0f};
    if (!readComponents(v, c, 4, names, error, 3)) return false;
    *out = {c[0], c[1], c[2], c[3]};
    return true;
}

std::string numberText(double d) {
    char text[32];
    // Whole numbers below 1e15 print in full, where %g would turn 1234567 into 1.23457e+06. The
    // rest, infinities included, use %g, and both forms fit the buffer.
    if (std::floor(d) == d && std::fabs(d) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", d);
    } else {
        std::snprintf(text, sizeof text, "%g", d);
    }
    return text;
}

bool withinRange(double d, const FieldLimits& limits, std::string* error) {
    // Both ends are inclusive.
    if (d >= limits.min && d <= limits.max) return true;
    std::string allowed;
    // An infinite bound is left out of the message: -1 against a minimum of 0 with no maximum
    // reads "-1 is out of bounds: at least 0 allowed".
    if (limits.min == -std::numeric_limits<double>::infinity()) {
        allowed = "at most " + numberText(limits.max);
    } else if (limits.max == std::numeric_limits<double>::infinity()) {
        allowed = "at least " + numberText(limits.min);
    } else {
        allowed = "from " + numberText(limits.min) + " to " + numberText(limits.max);
    }
    return fail(error, numberText(d) + " is out of bounds: " + allowed + " allowed");
}

// Declared ahead because records and the values inside them are read by mutual recursion.
bool readLimited(const TypeRegistry& reg, const TypeDesc& desc, void* address, const Json& v,
                 std::string* error, const RefResolver* refs, const FieldLimits& limits);

// Only the fields present in the JSON are touched; the others keep their values. Each field is
// stored as it is read, so after a failure the ones before it already hold their new values.
bool readRecord(const TypeRegistry& reg, const TypeInfo& type, void* address, const Json& v,
                std::string* error, const RefResolver* refs) {
    if (!v.is_object()) return fail(error, "expected an object for " + type.name + ", got " + describe(v));
    for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldInfo* field = type.findField(it.key());
        // An unknown name is an error instead of being skipped, so a misspelt field gets noticed.
        if (!field) return fail(error, "." + it.key() + ": " + type.name + " has no field \"" + it.key() + "\"");
        // Collects the message from below so that this level can put its own step in front. A bad
        // x in element 2 of items grows from ".x: expected a number" to "[2].x: ..." and then
        // ".items[2].x: ...". Only the innermost step adds the colon, recognised by a message that
        // does not yet start with "[" or ".".
        std::string why;
        if (!readLimited(reg, *field->desc, field->address(address), it.value(), &why, refs,
                         field->limits))
            return fail(error, "." + it.key() + (why.starts_with("[") || why.starts_with(".") ? "" : ": ") + why);
    }
    return true;
}

// address must point at live storage of the type that desc describes, since the cases cast it
// unchecked. The limits apply to numbers, string lengths and array counts; the other kinds ignore
// them.
bool readLimited(const TypeRegistry& reg, const TypeDesc& desc, void* address, const Json& v,
                 std::string* error, const RefResolver* refs, const FieldLimits& limits) {
    switch (desc.kind) {
        case ValueKind::Bool:
            if (!v.is_boolean()) return fail(error, "expected true or false, got " + describe(v));
            *static_cast<bool*>(address) = v.get<bool>();
            return true;
        case ValueKind::Int: {
            int32_t i = 0;
            // Read into a local first, so a number that fails either test leaves the field as it
            // was.
            if (!readInt(v, &i, error) || !withinRange(i, limits, error)) return false;
            *static_cast<int32_t*>(address) = i;
            return true;
        }
        case ValueKind::Float: {
            float f = 0.0f;
            if (!readFloat(v, &f, error) || !withinRange(f, limits, error)) return false;
            *static_cast<float*>(address) = f;
            return true;
        }
        case ValueKind::String: {
            if (!v.is_string()) return fail(error, "expected a string, got " + describe(v));
            const std::string& s = v.get_ref<const std::string&>();
            // The length is counted in bytes, so a non-ASCII character in UTF-8 uses up more than
            // one.
            if (s.size() > limits.maxLength) {
                return fail(error, "a string of " + std::to_string(s.size()) +
                                       " bytes is too long: at most " +
                                       std::to_string(limits.maxLength) + " allowed");
            }
            *static_cast<std::string*>(address) = s;
            return true;
        }
        case ValueKind::Vec2: {
            static const char* const n[] = {"x", "y"};
            auto* p = static_cast<Vec2*>(address);
            // Starts from the current value so that the object form can set one axis and keep the
            // other; Vec3 and Vec4 below do the same.
            float c[2] = {p->x, p->y};
            if (!readComponents(v, c, 2, n, error, 2)) return false;
            *p = {c[0], c[1]};
            return true;
        }
        case ValueKind::Vec3: {
            static const char* const n[] = {"x", "y", "z"};
            auto* p = static_cast<Vec3*>(address);
            float c[3] = {p->x, p->y, p->z};
            if (!readComponents(v, c, 3, n, error, 3)) return false;
            *p = {c[0], c[1], c[2]};
            return true;
        }
        case ValueKind::Vec4: {
            static const char* const n[] = {"x", "y", "z", "w"};
            auto* p = static_cast<Vec4*>(address);
            float c[4] = {p->x, p->y, p->z, p->w};
            if (!readComponents(v, c, 4, n, error, 4)) return false;
            *p = {c[0], c[1], c[2], c[3]};
            return true;
        }
        case ValueKind::Color: return readColor(v, static_cast<Color*>(address), error);
        case ValueKind::Quat: {
            // Rotations are authored as Euler degrees [x, y, z], or as a quaternion [x, y, z, w].
            auto* q = static_cast<Quat*>(address);
            // Only an array of exactly four is a quaternion; three numbers or an object are taken
            // as Euler degrees. writeValue emits four numbers, so its output comes back through
            // this branch.
            if (v.is_array() && v.size() == 4) {
                static const char* const n[] = {"x", "y", "z", "w"};
                // Needs no preset: the array has exactly four elements, so each slot is filled or
                // the read fails.
                float c[4];
                if (!readComponents(v, c, 4, n, error, 4)) return false;
                *q = normalize(Quat{c[0], c[1], c[2], c[3]});
                return true;
            }
            static const char* const n[] = {"x", "y", "z"};
            // Angles left out count as 0 instead of keeping the current ones, so {"y": 90} means
            // (0, 90, 0).
            float c[3] = {0, 0, 0};
            if (!readComponents(v, c, 3, n, error, 3)) return false;
            *q = Quat::fromEuler({c[0], c[1], c[2]});
            return true;
        }
        case ValueKind::Enum: {
            const EnumInfo* info = reg.findEnum(desc.cppType);
            if (!info) return fail(error, "enum type not registered");
            if (v.is_string()) {
                const int64_t* value = info->valueOf(v.get_ref<const std::string&>());
                if (!value) return fail(error, info->name + " has no member " + describe(v));
                // Stored through desc, so this code need not know how wide the enum is in memory.
                desc.setEnum(address, *value);
                return true;
            }
            if (v.is_number_integer()) {
                int64_t value = v.get<int64_t>();
                // A number has to belong to a registered member, so an enum field cannot be given
                // a value without a name.
                if (!info->nameOf(value))
                    return fail(error, info->name + " has no member with value " + describe(v));
                desc.setEnum(address, value);
                return true;
            }
            return fail(error, "expected a member name of " + info->name + ", got " + describe(v));
        }
        case ValueKind::ObjectRef: {
            auto* ref = static_cast<ObjectRef*>(address);
            // Clearing a reference needs no resolver, so null is handled before refs is tested.
            if (v.is_null()) {
                *ref = {};
                return true;
            }
            if (!v.is_string()) return fail(error, "expected an object path or null, got " + describe(v));
            if (!refs) return fail(error, "references cannot be set here");
            // Resolved into a local so that a failed lookup leaves the stored reference untouched.
            ObjectId id;
            if (!refs->objectFromPath(v.get_ref<const std::string&>(), &id, error)) return false;
            ref->id = id;
            return true;
        }
        case ValueKind::ComponentRef: {
            auto* id = static_cast<ComponentId*>(address);  // Ref<T> is a ComponentId in a struct
            if (v.is_null()) {
                *id = {};
                return true;
            }
            if (!v.is_string()) return fail(error, "expected a component path or null, got " + describe(v));
            if (!refs) return fail(error, "references cannot be set here");
            // The resolver is given the declared component type along with the path, so that type
            // must be registered before the path is looked at.
            const TypeInfo* type = reg.find(desc.cppType);
            if (!type) return fail(error, "referenced component type not registered");
            return refs->componentFromPath(v.get_ref<const std::string&>(), *type, id, error);
        }
        case ValueKind::Array: {
            if (!v.is_array()) return fail(error, "expected an array, got " + describe(v));
            // Tested before the resize, so an oversized array is refused without allocating room
            // for it.
            if (v.size() > limits.maxCount) {
                return fail(error, "an array of " + std::to_string(v.size()) +
                                       " elements is too long: at most " +
                                       std::to_string(limits.maxCount) + " allowed");
            }
            // The array takes its new length at once and the elements are then read in place.
            // After a failure it keeps that length, with the elements before the bad one already
            // replaced.
            desc.resize(address, v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                std::string why;
                // Elements come under the limits of the whole field: min and max bound each
                // number, and maxCount also bounds arrays nested inside. Records among the
                // elements use the limits of their own fields.
                if (!readLimited(reg, *desc.element, desc.at(address, i), v[i], &why, refs,
                                 limits)) {
                    bool nested = why.starts_with("[") || why.starts_with(".");
                    return fail(error, "[" + std::to_string(i) + "]" + (nested ? "" : ": ") + why);
                }
            }
            return true;
        }
        case ValueKind::Record: {
            const TypeInfo* type = reg.find(desc.cppType);
            if (!type) return fail(error, "record type not registered");
            return readRecord(reg, *type, address, v, error, refs);
        }
        case ValueKind::RecordLookup:
            return fail(error, "a looked-up record is found, not stored: it cannot be set");
        // Takes whatever JSON is given, with no check of shape or limits.
        case ValueKind::Any:
            *static_cast<Json*>(address) = v;
            return true;
    }
    // Reached only when desc.kind holds a value that has no case above.
    return fail(error, "unsupported value");
}

}  // namespace

bool readValue(const TypeRegistry& reg, const TypeDesc& desc, void* address, const Json& value,
               std::string* error, const RefResolver* refs) {
    // There is no field here to supply limits, so the defaults apply; readField is the way to
    // enforce a field's own.
    return readLimited(reg, desc, address, value, error, refs, FieldLimits{});
}

bool readValue(const TypeRegistry& reg, const TypeDesc& desc, void* address, const Json& value,
               std::string* error) {
    // Without a resolver, null is the only value a reference accepts.
    return readLimited(reg, desc, address, value, error, nullptr, FieldLimits{});
}

bool readField(const TypeRegistry& reg, const FieldInfo& field, void* address, const Json& value,
               std::string* error, const RefResolver* refs) {
    // address is that of the field's value itself, not of the object that holds it.
    return readLimited(reg, *field.desc, address, value, error, refs, field.limits);
}

Json writeValue(const TypeRegistry& reg, const TypeDesc& desc, const void* address,
                const RefResolver* refs) {
    switch (desc.kind) {
        case ValueKind::Bool: return *static_cast<const bool*>(address);
        case ValueKind::Int: return *static_cast<const int32_t*>(address);
        case ValueKind::Float: return *static_cast<const float*>(address);
        case ValueKind::String: return *static_cast<const std::string*>(address);
        case ValueKind::Vec2: {
            auto p = *static_cast<const Vec2*>(address);
            return Json::array({p.x, p.y});
        }
        case ValueKind::Vec3: {
            auto p = *static_cast<const Vec3*>(address);
            return Json::array({p.x, p.y, p.z});
        }
        case ValueKind::Vec4: {
            auto p = *static_cast<const Vec4*>(address);
            return Json::array({p.x, p.y, p.z, p.w});
        }
        case ValueKind::Color: {
            auto c = *static_cast<const Color*>(address);
            return Json::array({c.r, c.g, c.b, c.a});
        }
        case ValueKind::Quat: {
            auto q = *static_cast<const Quat*>(address);
            return Json::array({q.x, q.y, q.z, q.w});
        }
        case ValueKind::Enum: {
            int64_t value = desc.getEnum(address);
            const EnumInfo* info = reg.findEnum(desc.cppType);
            // An unregistered enum, or a value without a member name, is written as its number so
            // that it still shows in the output.
            const std::string* name = info ? info->nameOf(value) : nullptr;
            return name ? Json(*name) : Json(value);
        }
        case ValueKind::ObjectRef: {
            ObjectId id = static_cast<const ObjectRef*>(address)->id;
            if (id.empty()) return nullptr;
            // Without a resolver the raw id is written. This form is for output only, as
            // readLimited takes a path or null for a reference.
            if (!refs) return Json::array({id.index, id.generation});
            std::string path = refs->objectPath(id);
            // An id for which the resolver returns an empty path is written as null.
            return path.empty() ? Json(nullptr) : Json(path);
        }
        case ValueKind::ComponentRef: {
            ComponentId id = *static_cast<const ComponentId*>(address);
            if (id.empty()) return nullptr;
            if (!refs) return Json::array({id.index, id.generation});
            std::string path = refs->componentPath(id);
            return path.empty() ? Json(nullptr) : Json(path);
        }
        case ValueKind::Array: {
            Json out = Json::array();
            size_t n = desc.size(address);
            // The accessor takes a mutable pointer, so const is cast away here and in the record
            // case; the memory is only read.
            for (size_t i = 0; i < n; ++i)
                out.push_back(writeValue(reg, *desc.element, desc.at(const_cast<void*>(address), i), refs));
            return out;
        }
        case ValueKind::Record: {
            const TypeInfo* type = reg.find(desc.cppType);
            Json out = Json::object();
            // An unregistered type yields an empty object, whereas reading one is an error.
            if (!type) return out;
            for (const FieldInfo& f : type->fields)
                out[f.name] = writeValue(reg, *f.desc, f.address(const_cast<void*>(address)), refs);
            return out;
        }
        case ValueKind::Any: return *static_cast<const Json*>(address);
        case ValueKind::RecordLookup: {
            // The record is found from the field through desc.lookup, then written in full under a
            // temporary Record description. Finding none gives null.
            const void* target = desc.lookup(address);
            if (!target) return nullptr;
            TypeDesc record;
            record.kind = ValueKind::Record;
            record.cppType = desc.cppType;
            return writeValue(reg, record, target, refs);
        }
    }
    return nullptr;
}

Json writeValue(const TypeRegistry& reg, const TypeDesc& desc, const void* address) {
    return writeValue(reg, desc, address, nullptr);
}

void copyValue(const TypeRegistry& reg, const TypeDesc& desc, void* dst, const void* src,
               const Remap& remap) {
    // dst must already hold a constructed value of the same type as src, because the cases assign
    // into it.
    switch (desc.kind) {
        case ValueKind::Bool: *static_cast<bool*>(dst) = *static_cast<const bool*>(src); return;
        case ValueKind::Int: *static_cast<int32_t*>(dst) = *static_cast<const int32_t*>(src); return;
        case ValueKind::Float: *static_cast<float*>(dst) = *static_cast<const float*>(src); return;
        case ValueKind::String:
            *static_cast<std::string*>(dst) = *static_cast<const std::string*>(src);
            return;
        case ValueKind::Vec2: *static_cast<Vec2*>(dst) = *static_cast<const Vec2*>(src); return;
        case ValueKind::Vec3: *static_cast<Vec3*>(dst) = *static_cast<const Vec3*>(src); return;
        case ValueKind::Vec4: *static_cast<Vec4*>(dst) = *static_cast<const Vec4*>(src); return;
        case ValueKind::Color: *static_cast<Color*>(dst) = *static_cast<const Color*>(src); return;
        case ValueKind::Quat: *static_cast<Quat*>(dst) = *static_cast<const Quat*>(src); return;
        case ValueKind::Enum: desc.setEnum(dst, desc.getEnum(src)); return;
        case ValueKind::ObjectRef: {
            ObjectId id = static_cast<const ObjectRef*>(src)->id;
            // With no remap function set the id is kept, so the copy refers to the same object as
            // its source.
            static_cast<ObjectRef*>(dst)->id = remap.object ? remap.object(id) : id;
            return;
        }
        case ValueKind::ComponentRef: {
            ComponentId id = *static_cast<const ComponentId*>(src);
            *static_cast<ComponentId*>(dst) = remap.component ? remap.component(id) : id;
            return;
        }
        case ValueKind::Array: {
            size_t n = desc.size(src);
            // Sized first so that each element of dst exists before it is assigned; surplus ones
            // are dropped.
            desc.resize(dst, n);
            for (size_t i = 0; i < n; ++i)
                copyValue(reg, *desc.element, desc.at(dst, i), desc.at(const_cast<void*>(src), i), remap);
            return;
        }
        case ValueKind::Record: {
            const TypeInfo* type = reg.find(desc.cppType);
            // There is no way to report an error here, so an unregistered record type leaves dst
            // unchanged.
            if (!type) return;
            for (const FieldInfo& f : type->fields)
                copyValue(reg, *f.desc, f.address(dst), f.address(const_cast<void*>(src)), remap);
            return;
        }
        case ValueKind::Any: *static_cast<Json*>(dst) = *static_cast<const Json*>(src); return;
        case ValueKind::RecordLookup:
            return;  // nothing is stored: the copy looks the record up itself
    }
}

bool resolveComponentPath(const TypeRegistry& reg, std::string_view path, const TypeInfo& type,
                          const std::function<Object*(std::string_view)>& findObject,
                          ComponentId* out, std::string* error) {
    std::string_view objectPart = path;
    const TypeInfo* wanted = &type;
    // Splits at the last colon: "Root/Door:Hinge" means the Hinge component on Root/Door. Without
    // a colon the whole path names the object, and the declared type is looked for on it.
    size_t colon = path.rfind(':');
    if (colon != std::string_view::npos) {
        objectPart = path.substr(0, colon);
        std::string_view typeName = path.substr(colon + 1);
        wanted = reg.find(typeName);
        if (!wanted || !wanted->isComponent)
            return fail(error, "unknown component type \"" + std::string(typeName) + "\"");
        // The named type may narrow the declared one but not leave it, or the reference would
        // point at a component of the wrong type.
        if (!wanted->isA(type)) return fail(error, std::string(typeName) + " is not a " + type.name);
    }
    Object* o = findObject(objectPart);
    if (!o) return fail(error, "no object at path \"" + std::string(objectPart) + "\"");
    // When several components match, the object's first one is taken; the path has no way to pick
    // another.
    Component* c = o->get(*wanted);
    if (!c) return fail(error, "object \"" + std::string(objectPart) + "\" has no " + wanted->name);
    *out = c->id();
    return true;
}

// Takes either a component or a record; record is used only when component is null.
void forEachField(const TypeInfo& type, Component* component, void* record,
                  const std::function<void(const FieldInfo&, void* address)>& visit) {
    // Bases first, so a dump reads from the general to the particular.
    std::vector<const TypeInfo*> chain;
    // Collected from the type up to its root, then walked backwards to get the bases first.
    for (const TypeInfo* t = &type; t; t = t->base) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const TypeInfo* t = *it;
        // A base part may sit at a different address inside the component, so each type in the
        // chain converts the pointer for itself. A record uses one address for the whole chain.
        void* self = component ? t->fromComponent(component) : record;
        for (const FieldInfo& f : t->fields) visit(f, f.address(self));
    }
}

}  // namespace rf
