#include "platform/scenario/MemberPath.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "platform/core/JsonText.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/scenario/WorldRefs.h"

namespace rf {
namespace {

constexpr double kTolerance = 1e-4;

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// --- places ----------------------------------------------------------------------------------

using Getter = std::function<Json()>;
using Setter = std::function<Outcome(const Json&)>;

// Where a walk has got to: an object, a component, a record instance, a registered value at
// an address, or a value computed by getter/setter (built-in members, vector parts).
struct Place {
    enum class Kind { Object, Component, Record, Value, Computed, Time, Scene };
    Kind kind = Kind::Computed;
    Object* object = nullptr;
    Component* component = nullptr;
    const TypeInfo* record = nullptr;
    const TypeDesc* desc = nullptr;
    void* address = nullptr;
    bool readOnly = false;  // reached through a looked-up record, which is shared data
    Getter get;
    Setter set;
    std::string axes;  // names of a vector's parts
    bool angles = false;
    std::string where;  // the member path walked so far
};

template <class T>
Outcome readInto(const World& w, const Json& v, T* out) {
    std::string why;
    if (!readValue(w.registry(), descOf<T>(), out, v, &why)) return Outcome::error(why);
    return Outcome::success();
}

Json vecJson(Vec3 v) {
    return tidyFloats(Json::array({v.x, v.y, v.z}));
}

std::string axesOf(ValueKind kind) {
    switch (kind) {
        case ValueKind::Vec2:
            return "xy";
        case ValueKind::Vec3:
            return "xyz";
        case ValueKind::Vec4:
        case ValueKind::Quat:
            return "xyzw";
        case ValueKind::Color:
            return "rgba";
        default:
            return {};
    }
}

// --- built-in members ------------------------------------------------------------------------

struct ObjectMemberDef {
    const char* name;
    Json (*get)(const Object&);
    Outcome (*set)(World&, Object&, const Json&);  // null: read-only
    const char* axes;
    bool angles;
};

template <class T, class Apply>
Outcome setAs(World& w, const Json& v, Apply apply) {
    T value{};
    Outcome r = readInto(w, v, &value);
    if (r.ok()) r = apply(value);
    return r;
}

const ObjectMemberDef kObjectMembers[] = {
    {"name", [](const Object& o) { return Json(o.name()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<std::string>(w, v, [&](const std::string& s) {
             o.setName(s);
             return Outcome::success();
         });
     },
     "", false},
    {"active", [](const Object& o) { return Json(o.activeSelf()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<bool>(w, v, [&](bool b) {
             w.setActive(o, b);
             return Outcome::success();
         });
     },
     "", false},
    {"activeInTree", [](const Object& o) { return Json(o.activeInHierarchy()); }, nullptr, "",
     false},
    {"tag", [](const Object& o) { return Json(o.tag()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<std::string>(w, v, [&](const std::string& s) {
             o.setTag(s);
             return Outcome::success();
         });
     },
     "", false},
    {"layer", [](const Object& o) { return Json(o.layer()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<int32_t>(w, v, [&](int32_t layer) {
             if (layer < 0 || layer > 31) return Outcome::error("layers run from 0 to 31");
             o.setLayer(layer);
             return Outcome::success();
         });
     },
     "", false},
    {"path", [](const Object& o) { return Json(o.path()); }, nullptr, "", false},
    {"position", [](const Object& o) { return vecJson(o.position()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<Vec3>(w, v, [&](Vec3 p) {
             o.setPosition(p);
             return Outcome::success();
         });
     },
     "xyz", false},
    {"localPosition", [](const Object& o) { return vecJson(o.localPosition()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<Vec3>(w, v, [&](Vec3 p) {
             o.setLocalPosition(p);
             return Outcome::success();
         });
     },
     "xyz", false},
    {"rotation", [](const Object& o) { return vecJson(o.eulerAngles()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<Vec3>(w, v, [&](Vec3 degrees) {
             o.setEulerAngles(degrees);
             return Outcome::success();
         });
     },
     "xyz", true},
    {"localRotation", [](const Object& o) { return vecJson(o.localEulerAngles()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<Vec3>(w, v, [&](Vec3 degrees) {
             o.setLocalEulerAngles(degrees);
             return Outcome::success();
         });
     },
     "xyz", true},
    {"localScale", [](const Object& o) { return vecJson(o.localScale()); },
     [](World& w, Object& o, const Json& v) {
         return setAs<Vec3>(w, v, [&](Vec3 s) {
             o.setLocalScale(s);
             return Outcome::success();
         });
     },
     "xyz", false},
    {"children", [](const Object& o) { return Json(static_cast<int64_t>(o.childCount())); },
     nullptr, "", false},
};

struct TimeMemberDef {
    const char* name;
    Json (*get)(const Time&);
    Outcome (*set)(World&, const Json&);  // null: read-only
};

const TimeMemberDef kTimeMembers[] = {
    // A script sets the normal speed: the game's pause and slow motion still win over it.
    {"scale", [](const Time& t) { return tidyFloats(t.timeScale()); },
     [](World& w, const Json& v) {
         return setAs<float>(w, v, [&](float scale) {
             if (!w.time().requestScale(TimeOwner::Normal, scale))
                 return Outcome::error("the time scale is a finite number of at least 0");
             return Outcome::success();
         });
     }},
    {"time", [](const Time& t) { return Json(t.time()); }, nullptr},
    {"unscaledTime", [](const Time& t) { return Json(t.unscaledTime()); }, nullptr},
    {"realTime", [](const Time& t) { return Json(t.realtimeSinceStartup()); }, nullptr},
    {"frame", [](const Time& t) { return Json(t.frameCount()); }, nullptr},
    {"deltaTime", [](const Time& t) { return tidyFloats(t.deltaTime()); }, nullptr},
    {"unscaledDeltaTime", [](const Time& t) { return tidyFloats(t.unscaledDeltaTime()); }, nullptr},
    {"fixedDeltaTime", [](const Time& t) { return tidyFloats(t.fixedDeltaTime()); },
     [](World& w, const Json& v) {
         return setAs<float>(w, v, [&](float step) {
             if (!w.time().setFixedDeltaTime(step))
                 return Outcome::error("the fixed step is a finite number above 0");
             return Outcome::success();
         });
     }},
    {"fixedTime", [](const Time& t) { return Json(t.fixedTime()); }, nullptr},
};

struct SceneMemberDef {
    const char* name;
    Json (*get)(const World&);
};

const SceneMemberDef kSceneMembers[] = {
    {"name", [](const World& w) { return Json(w.scenes().activeName()); }},
    {"index", [](const World& w) { return Json(w.scenes().activeIndex()); }},
    {"loading", [](const World& w) { return Json(w.scenes().loading()); }},
};

template <class Def, size_t N>
std::string namesOf(const Def (&defs)[N]) {
    std::string out;
    for (const Def& d : defs) out += (out.empty() ? "" : ", ") + std::string(d.name);
    return out;
}

std::string fieldNames(const TypeInfo& type) {
    std::string out;
    for (const TypeInfo* t = &type; t; t = t->base) {
        for (const FieldInfo& f : t->fields) out += (out.empty() ? "" : ", ") + f.name;
    }
    return out.empty() ? " (it has no fields)" : " (it has " + out + ")";
}

// --- walking ---------------------------------------------------------------------------------

class Walker {
public:
    explicit Walker(World& world) : world_(world), reg_(world.registry()), refs_(world) {}

    Outcome start(const TargetSpec& target, Place* out) const;
    Outcome walk(const TargetSpec& target, const MemberPath& path, Place* out) const;
    MemberValue value(const Place& p) const;
    Outcome assign(const Place& p, const Json& v) const;
    OrderedJson dumpWhole(const Place& p) const;

private:
    Outcome member(const Place& from, const std::string& name, const std::string& where,
                   Place* out) const;
    Outcome index(const Place& from, size_t i, const std::string& where, Place* out) const;
    Outcome deref(const Place& from, Place* out) const;
    Outcome axis(const Place& from, size_t i, const std::string& where, Place* out) const;
    Outcome objectMember(Object& o, const std::string& name, const std::string& where,
                         Place* out) const;
    Outcome componentMember(Component& c, const std::string& name, const std::string& where,
                            Place* out) const;
    Outcome recordMember(const TypeInfo& type, void* address, bool readOnly,
                         const std::string& name, const std::string& where, Place* out) const;
    Getter getterOf(const Place& p) const;
    Setter setterOf(const Place& p) const;

    static Place objectPlace(Object& o) {
        Place p;
        p.kind = Place::Kind::Object;
        p.object = &o;
        return p;
    }
    static Place componentPlace(Component& c) {
        Place p;
        p.kind = Place::Kind::Component;
        p.component = &c;
        p.object = &c.object();
        return p;
    }
    static Place valuePlace(const TypeDesc& desc, void* address, bool readOnly) {
        Place p;
        p.kind = Place::Kind::Value;
        p.desc = &desc;
        p.address = address;
        p.readOnly = readOnly;
        p.axes = axesOf(desc.kind);
        return p;
    }

    World& world_;
    const TypeRegistry& reg_;
    WorldRefs refs_;
};

Outcome Walker::start(const TargetSpec& target, Place* out) const {
    switch (target.kind) {
        case TargetSpec::Kind::FirstOfType: {
            Component* c = world_.findFirst(*target.type);
            if (!c) return Outcome::failed("no active " + target.type->name + " in the world");
            *out = componentPlace(*c);
            return Outcome::success();
        }
        case TargetSpec::Kind::ObjectComponent:
        case TargetSpec::Kind::Object: {
            Object* o = world_.findByPath(target.objectPath, true);
            if (!o) return Outcome::failed("no object \"" + target.objectPath + "\"");
            if (target.kind == TargetSpec::Kind::Object) {
                *out = objectPlace(*o);
                return Outcome::success();
            }
            Component* c = o->get(*target.type);
            if (!c) {
                return Outcome::failed("object \"" + target.objectPath + "\" has no " +
                                       target.type->name);
            }
            *out = componentPlace(*c);
            return Outcome::success();
        }
        case TargetSpec::Kind::Time:
            out->kind = Place::Kind::Time;
            return Outcome::success();
        case TargetSpec::Kind::Scene:
            out->kind = Place::Kind::Scene;
            return Outcome::success();
        case TargetSpec::Kind::None:
            break;
    }
    return Outcome::error("no target");
}

Outcome Walker::walk(const TargetSpec& target, const MemberPath& path, Place* out) const {
    Outcome r = start(target, out);
    std::string where;
    for (const MemberPath::Step& step : path.steps) {
        if (!r.ok()) return r;
        Place next;
        if (step.isIndex) {
            where += "[" + std::to_string(step.index) + "]";
            r = index(*out, step.index, where, &next);
        } else {
            where += (where.empty() ? "" : ".") + step.name;
            r = member(*out, step.name, where, &next);
        }
        next.where = where;
        *out = std::move(next);
    }
    return r;
}

Outcome Walker::member(const Place& from, const std::string& name, const std::string& where,
                       Place* out) const {
    switch (from.kind) {
        case Place::Kind::Object:
            return objectMember(*from.object, name, where, out);
        case Place::Kind::Component:
            return componentMember(*from.component, name, where, out);
        case Place::Kind::Record:
            return recordMember(*from.record, from.address, from.readOnly, name, where, out);
        case Place::Kind::Time:
            for (const TimeMemberDef& d : kTimeMembers) {
                if (name != d.name) continue;
                World& w = world_;
                out->kind = Place::Kind::Computed;
                out->get = [&w, get = d.get] { return get(w.time()); };
                if (d.set) out->set = [&w, set = d.set](const Json& v) { return set(w, v); };
                return Outcome::success();
            }
            return Outcome::error(where + ": @Time has no member \"" + name + "\" (it has " +
                                  namesOf(kTimeMembers) + ")");
        case Place::Kind::Scene:
            for (const SceneMemberDef& d : kSceneMembers) {
                if (name != d.name) continue;
                const World& w = world_;
                out->kind = Place::Kind::Computed;
                out->get = [&w, get = d.get] { return get(w); };
                return Outcome::success();
            }
            return Outcome::error(where + ": @Scene has no member \"" + name + "\" (it has " +
                                  namesOf(kSceneMembers) + ")");
        case Place::Kind::Value: {
            ValueKind kind = from.desc->kind;
            if (kind == ValueKind::Record) {
                const TypeInfo* type = reg_.find(from.desc->cppType);
                if (!type) return Outcome::error(where + ": record type not registered");
                return recordMember(*type, from.address, from.readOnly, name, where, out);
            }
            if (kind == ValueKind::ObjectRef || kind == ValueKind::ComponentRef ||
                kind == ValueKind::RecordLookup) {
                Place target;
                Outcome r = deref(from, &target);
                if (!r.ok()) return r;
                return member(target, name, where, out);
            }
            break;
        }
        case Place::Kind::Computed:
            break;
    }
    size_t part =
        from.axes.size() == 0 || name.size() != 1 ? std::string::npos : from.axes.find(name[0]);
    if (part != std::string::npos) return axis(from, part, where, out);
    std::string what = from.kind == Place::Kind::Value ? valueKindName(from.desc->kind) : "value";
    return Outcome::error(where + ": " + from.where + " (" + what + ") has no members");
}

Outcome Walker::objectMember(Object& o, const std::string& name, const std::string& where,
                             Place* out) const {
    for (const ObjectMemberDef& d : kObjectMembers) {
        if (name != d.name) continue;
        World& w = world_;
        ObjectId id = o.id();
        out->kind = Place::Kind::Computed;
        out->get = [&w, id, get = d.get] {
            Object* live = w.get(id);
            return live ? get(*live) : Json();
        };
        if (d.set) {
            out->set = [&w, id, set = d.set](const Json& v) {
                Object* live = w.get(id);
                return live ? set(w, *live, v) : Outcome::failed("the object is gone");
            };
        }
        out->axes = d.axes;
        out->angles = d.angles;
        return Outcome::success();
    }
    return Outcome::error(where + ": object \"" + o.path() + "\" has no member \"" + name +
                          "\" (it has " + namesOf(kObjectMembers) + ")");
}

Outcome Walker::componentMember(Component& c, const std::string& name, const std::string& where,
                                Place* out) const {
    const TypeInfo* owner = nullptr;
    if (const FieldInfo* f = c.type().findField(name, &owner)) {
        *out = valuePlace(*f->desc, f->address(owner->instanceIn(c)), false);
        return Outcome::success();
    }
    if (name == "enabled") {
        World& w = world_;
        ComponentId id = c.id();
        out->kind = Place::Kind::Computed;
        out->get = [&w, id] {
            Component* live = w.get(id);
            return live ? Json(live->enabled()) : Json();
        };
        out->set = [&w, id](const Json& v) {
            Component* live = w.get(id);
            if (!live) return Outcome::failed("the component is gone");
            return setAs<bool>(w, v, [&](bool on) {
                w.setEnabled(*live, on);
                return Outcome::success();
            });
        };
        return Outcome::success();
    }
    return Outcome::error(where + ": " + c.type().name + " has no field \"" + name + "\"" +
                          fieldNames(c.type()));
}

Outcome Walker::recordMember(const TypeInfo& type, void* address, bool readOnly,
                             const std::string& name, const std::string& where, Place* out) const {
    const FieldInfo* f = type.findField(name);
    if (!f) {
        return Outcome::error(where + ": " + type.name + " has no field \"" + name + "\"" +
                              fieldNames(type));
    }
    *out = valuePlace(*f->desc, f->address(address), readOnly);
    return Outcome::success();
}

Outcome Walker::deref(const Place& from, Place* out) const {
    switch (from.desc->kind) {
        case ValueKind::ObjectRef: {
            ObjectRef ref = *static_cast<const ObjectRef*>(from.address);
            if (ref.empty()) return Outcome::failed(from.where + " is an empty reference");
            Object* o = world_.get(ref);
            if (!o) return Outcome::failed(from.where + " refers to a destroyed object");
            *out = objectPlace(*o);
            return Outcome::success();
        }
        case ValueKind::ComponentRef: {
            ComponentId id = *static_cast<const ComponentId*>(from.address);
            if (id.empty()) return Outcome::failed(from.where + " is an empty reference");
            Component* c = world_.get(id);
            if (!c) return Outcome::failed(from.where + " refers to a destroyed component");
            *out = componentPlace(*c);
            return Outcome::success();
        }
        case ValueKind::RecordLookup: {
            const void* record = from.desc->lookup(from.address);
            if (!record) return Outcome::failed(from.where + " finds no record");
            const TypeInfo* type = reg_.find(from.desc->cppType);
            if (!type) return Outcome::error(from.where + ": record type not registered");
            out->kind = Place::Kind::Record;
            out->record = type;
            // Scripts only read through it: writes are refused by readOnly.
            out->address = const_cast<void*>(record);
            out->readOnly = true;
            return Outcome::success();
        }
        default:
            return Outcome::error(from.where + " is not a reference");
    }
}

Outcome Walker::index(const Place& from, size_t i, const std::string& where, Place* out) const {
    if (from.kind == Place::Kind::Value && from.desc->kind == ValueKind::Array) {
        size_t size = from.desc->size(from.address);
        if (i >= size) {
            return Outcome::failed(where + ": " + from.where + " has " + std::to_string(size) +
                                   " element" + (size == 1 ? "" : "s"));
        }
        *out = valuePlace(*from.desc->element, from.desc->at(from.address, i), from.readOnly);
        return Outcome::success();
    }
    if (!from.axes.empty()) {
        if (i >= from.axes.size()) {
            return Outcome::error(where + ": " + from.where + " has " +
                                  std::to_string(from.axes.size()) + " parts");
        }
        return axis(from, i, where, out);
    }
    return Outcome::error(where + ": " + from.where + " is not an array");
}

Outcome Walker::axis(const Place& from, size_t i, const std::string&, Place* out) const {
    Getter get = getterOf(from);
    Setter set = setterOf(from);
    out->kind = Place::Kind::Computed;
    out->angles = from.angles;
    out->get = [get, i] {
        Json v = get();
        return v.is_array() && i < v.size() ? v[i] : Json();
    };
    if (set) {
        out->set = [get, set, i](const Json& part) {
            if (!part.is_number())
                return Outcome::error("expected a number, got " + jsonText(part));
            Json v = get();
            v[i] = part;
            return set(v);
        };
    }
    return Outcome::success();
}

Getter Walker::getterOf(const Place& p) const {
    if (p.kind == Place::Kind::Computed) return p.get;
    const TypeDesc* desc = p.desc;
    void* address = p.address;
    return [this, desc, address] { return tidyFloats(writeValue(reg_, *desc, address, &refs_)); };
}

Setter Walker::setterOf(const Place& p) const {
    if (p.kind == Place::Kind::Computed) return p.set;
    if (p.readOnly) return {};
    const TypeDesc* desc = p.desc;
    void* address = p.address;
    return [this, desc, address](const Json& v) {
        std::string why;
        if (!readValue(reg_, *desc, address, v, &why, &refs_)) return Outcome::error(why);
        return Outcome::success();
    };
}

MemberValue Walker::value(const Place& p) const {
    MemberValue v;
    if (p.kind == Place::Kind::Value) {
        v.json = tidyFloats(writeValue(reg_, *p.desc, p.address, &refs_));
        v.desc = p.desc;
    } else if (p.kind == Place::Kind::Computed) {
        v.json = p.get();
        v.angles = p.angles;
    }
    return v;
}

Outcome Walker::assign(const Place& p, const Json& v) const {
    Outcome r;
    if (p.kind == Place::Kind::Value && p.readOnly) {
        r = Outcome::error("read-only: it is reached through a looked-up record");
    } else if (p.kind == Place::Kind::Value || p.kind == Place::Kind::Computed) {
        Setter set = setterOf(p);
        r = set ? set(v) : Outcome::error("read-only");
    } else {
        r = Outcome::error("only members can be set");
    }
    if (!r.ok() && !p.where.empty()) r.message = p.where + ": " + r.message;
    return r;
}

OrderedJson Walker::dumpWhole(const Place& p) const {
    OrderedJson out = OrderedJson::object();
    switch (p.kind) {
        case Place::Kind::Object: {
            for (const ObjectMemberDef& d : kObjectMembers) out[d.name] = d.get(*p.object);
            OrderedJson types = OrderedJson::array();
            for (ComponentId id : p.object->componentIds()) {
                if (Component* c = world_.get(id)) types.push_back(c->type().name);
            }
            out["components"] = std::move(types);
            break;
        }
        case Place::Kind::Component:
            forEachField(p.component->type(), p.component, nullptr,
                         [&](const FieldInfo& f, void* address) {
                             out[f.name] = tidyFloats(writeValue(reg_, *f.desc, address, &refs_));
                         });
            break;
        case Place::Kind::Time:
            for (const TimeMemberDef& d : kTimeMembers) out[d.name] = d.get(world_.time());
            break;
        case Place::Kind::Scene:
            for (const SceneMemberDef& d : kSceneMembers) out[d.name] = d.get(world_);
            break;
        default:
            out = value(p).json;
            break;
    }
    return out;
}

// --- comparing -------------------------------------------------------------------------------

bool asInt64(const Json& j, int64_t* out) {
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        *out = static_cast<int64_t>(u);
        return true;
    }
    *out = j.get<int64_t>();
    return true;
}

// -1, 0 or 1; numbers within the tolerance are equal unless both are integers.
int compareNumbers(const Json& a, const Json& b, bool angles) {
    int64_t x = 0, y = 0;
    if (a.is_number_integer() && b.is_number_integer() && asInt64(a, &x) && asInt64(b, &y))
        return x < y ? -1 : (x > y ? 1 : 0);
    double d = a.get<double>() - b.get<double>();
    if (angles) {
        d = std::fmod(d, 360.0);
        if (d > 180.0) d -= 360.0;
        if (d < -180.0) d += 360.0;
    }
    if (std::fabs(d) <= kTolerance) return 0;
    return d < 0 ? -1 : 1;
}

bool jsonEqual(const Json& a, const Json& b, bool angles) {
    if (a.is_number() && b.is_number()) return compareNumbers(a, b, angles) == 0;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!jsonEqual(a[i], b[i], angles)) return false;
        }
        return true;
    }
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !jsonEqual(it.value(), *other, angles)) return false;
        }
        return true;
    }
    return a == b;
}

// Writes enum values the way the member reads back (member names), following the type.
bool canonicalEnums(const TypeRegistry& reg, const Json& v, const TypeDesc* desc, Json* out,
                    std::string* error) {
    *out = v;
    if (!desc) return true;
    switch (desc->kind) {
        case ValueKind::Enum: {
            const EnumInfo* info = reg.findEnum(desc->cppType);
            if (!info) return true;
            if (v.is_string() && !info->valueOf(v.get_ref<const std::string&>()))
                return fail(error, info->name + " has no member " + jsonText(v));
            if (v.is_number_integer()) {
                int64_t value = 0;
                const std::string* name = asInt64(v, &value) ? info->nameOf(value) : nullptr;
                if (name) *out = *name;
            }
            return true;
        }
        case ValueKind::Array:
            if (!v.is_array()) return true;
            for (size_t i = 0; i < v.size(); ++i) {
                if (!canonicalEnums(reg, v[i], desc->element, &(*out)[i], error)) return false;
            }
            return true;
        case ValueKind::Record:
        case ValueKind::RecordLookup: {
            const TypeInfo* type = reg.find(desc->cppType);
            if (!type || !v.is_object()) return true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                const FieldInfo* f = type->findField(it.key());
                if (!canonicalEnums(reg, it.value(), f ? f->desc : nullptr, &(*out)[it.key()],
                                    error))
                    return false;
            }
            return true;
        }
        default:
            return true;
    }
}

}  // namespace

// --- parsing ---------------------------------------------------------------------------------

bool parseTarget(std::string_view text, const TypeRegistry& registry, TargetSpec* out,
                 std::string* error) {
    *out = {};
    out->text = std::string(text);
    auto componentType = [&](std::string_view name) -> const TypeInfo* {
        const TypeInfo* type = registry.find(name);
        if (!type) {
            fail(error, "unknown component type \"" + std::string(name) + "\"");
        } else if (!type->isComponent) {
            fail(error, "\"" + std::string(name) + "\" is not a component type");
            type = nullptr;
        }
        return type;
    };
    if (text.empty()) return fail(error, "empty target");
    if (text.front() == '@') {
        std::string_view name = text.substr(1);
        if (name == "Time") {
            out->kind = TargetSpec::Kind::Time;
        } else if (name == "Scene") {
            out->kind = TargetSpec::Kind::Scene;
        } else {
            if (name.empty()) return fail(error, "\"@\" needs a component type name");
            out->type = componentType(name);
            if (!out->type) return false;
            out->kind = TargetSpec::Kind::FirstOfType;
        }
        return true;
    }
    size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        out->kind = TargetSpec::Kind::Object;
        out->objectPath = std::string(text);
        return true;
    }
    if (colon == 0 || colon + 1 == text.size())
        return fail(error,
                    "bad target \"" + std::string(text) + "\": expected path/to/object:Type");
    out->type = componentType(text.substr(colon + 1));
    if (!out->type) return false;
    out->kind = TargetSpec::Kind::ObjectComponent;
    out->objectPath = std::string(text.substr(0, colon));
    return true;
}

bool parseMemberPath(std::string_view text, MemberPath* out, std::string* error) {
    *out = {};
    out->text = std::string(text);
    auto bad = [&](const std::string& why) {
        return fail(error, "bad member \"" + std::string(text) + "\": " + why);
    };
    size_t i = 0;
    bool wantName = true;
    while (i < text.size()) {
        if (wantName) {
            size_t end = text.find_first_of(".[]", i);
            if (end == std::string_view::npos) end = text.size();
            if (end == i) return bad("expected a name at position " + std::to_string(i + 1));
            out->steps.push_back({std::string(text.substr(i, end - i)), 0, false});
            i = end;
            wantName = false;
        } else if (text[i] == '.') {
            ++i;
            wantName = true;
        } else if (text[i] == '[') {
            size_t close = text.find(']', i);
            if (close == std::string_view::npos) return bad("unclosed [");
            std::string_view digits = text.substr(i + 1, close - i - 1);
            size_t index = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
                return bad("an index is a whole number, got [" + std::string(digits) + "]");
            out->steps.push_back({{}, index, true});
            i = close + 1;
        } else {
            return bad("unexpected \"" + std::string(1, text[i]) + "\"");
        }
    }
    if (wantName) return bad(text.empty() ? "empty" : "expected a name after the last \".\"");
    return true;
}

// --- members ---------------------------------------------------------------------------------

Outcome Members::find(const TargetSpec& target, Object** object, Component** component) const {
    Walker walker(world_);
    Place p;
    Outcome r = walker.start(target, &p);
    if (!r.ok()) return r;
    if (p.kind != Place::Kind::Object && p.kind != Place::Kind::Component)
        return Outcome::error(target.text + " is not an object or component");
    *object = p.object;
    *component = p.component;
    return r;
}

Outcome Members::read(const TargetSpec& target, const MemberPath& path, MemberValue* out) const {
    Walker walker(world_);
    Place p;
    Outcome r = walker.walk(target, path, &p);
    if (!r.ok()) return r;
    if (p.kind != Place::Kind::Value && p.kind != Place::Kind::Computed)
        return Outcome::error("name a member of " + target.text);
    *out = walker.value(p);
    return r;
}

Outcome Members::write(const TargetSpec& target, const MemberPath& path, const Json& value) const {
    Walker walker(world_);
    Place p;
    Outcome r = walker.walk(target, path, &p);
    if (!r.ok()) return r;
    return walker.assign(p, value);
}

Outcome Members::dump(const TargetSpec& target, const MemberPath& path, OrderedJson* out) const {
    Walker walker(world_);
    Place p;
    Outcome r = walker.walk(target, path, &p);
    if (r.ok()) *out = walker.dumpWhole(p);
    return r;
}

Outcome compareValues(const TypeRegistry& registry, const MemberValue& actual, CompareOp op,
                      const Json& expected, bool* holds) {
    Json want;
    std::string why;
    if (!canonicalEnums(registry, expected, actual.desc, &want, &why)) return Outcome::error(why);
    if (!isOrdering(op)) {
        bool equal = jsonEqual(actual.json, want, actual.angles);
        *holds = (op == CompareOp::Equal) == equal;
        return Outcome::success();
    }
    if (!actual.json.is_number() || !want.is_number()) {
        return Outcome::error(std::string(compareOpName(op)) + " compares numbers, not " +
                              jsonText(actual.json.is_number() ? want : actual.json));
    }
    int c = compareNumbers(actual.json, want, false);
    switch (op) {
        case CompareOp::Less:
            *holds = c < 0;
            break;
        case CompareOp::LessEqual:
            *holds = c <= 0;
            break;
        case CompareOp::Greater:
            *holds = c > 0;
            break;
        case CompareOp::GreaterEqual:
            *holds = c >= 0;
            break;
        default:
            *holds = false;
            break;
    }
    return Outcome::success();
}

Json tidyFloats(Json value) {
    if (value.is_number_float()) {
        double d = value.get<double>();
        float f = static_cast<float>(d);
        if (!std::isfinite(d) || static_cast<double>(f) != d) return value;
        char text[32];
        auto written = std::to_chars(text, text + sizeof text, f);
        double shortest = d;
        std::from_chars(text, written.ptr, shortest);
        return shortest;
    }
    if (value.is_array() || value.is_object()) {
        for (Json& element : value) element = tidyFloats(std::move(element));
    }
    return value;
}

}  // namespace rf
