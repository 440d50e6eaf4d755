/*
 * Resolves a target and a member path to a place in the live world, then reads, sets or dumps it.
 * Each Members method builds a Walker for one call: start finds the target, walk advances a Place
 * one step at a time, and value, assign or dumpWhole acts on the last one. References and
 * looked-up records are followed on the way when a name is asked of them. Places hold raw pointers
 * and closures into the world and the Walker, so they must be used within that call and not kept.
 */
#include "platform/scenario/MemberPath.h"

#include <functional>
#include <span>

#include "platform/core/JsonText.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/scenario/MemberPathInternal.h"
#include "platform/scenario/WorldRefs.h"

namespace rf {

using namespace member_internal;

namespace {

// --- places ----------------------------------------------------------------------------------

using Getter = std::function<Json()>;
using Setter = std::function<Outcome(const Json&)>;

// Where a walk has got to: an object, a component, a record instance, a registered value at
// an address, or a value computed by getter/setter (built-in members, vector parts).
struct Place {
    // The kind tells which fields below are set: Component fills object as well, Record uses
    // record and address, Value uses desc and address, Computed uses get and perhaps set. Check
    // the kind before following a pointer, as the others stay null.
    enum class Kind { Object, Component, Record, Value, Computed, Time, Scene };
    Kind kind = Kind::Computed;
    Object* object = nullptr;
    Component* component = nullptr;
    const TypeInfo* record = nullptr;
    const TypeDesc* desc = nullptr;
    void* address = nullptr;
    bool readOnly = false;  // reached through a looked-up record, which is shared data
    Getter get;
    // Empty means the value cannot be set; assign turns that into the "read-only" error.
    Setter set;
    std::string axes;  // names of a vector's parts
    bool angles = false;
    std::string where;  // the member path walked so far
};

// A letter's position here is the index of that part in the value's JSON array: "g" in "rgba" is
// part 1. Kinds without parts give an empty string, which the walk takes as "has no parts".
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

template <class Def>
std::string namesOf(std::span<const Def> defs) {
    std::string out;
    for (const Def& d : defs) out += (out.empty() ? "" : ", ") + std::string(d.name);
    return out;
}

// Lists the type's own fields first, then those of each base in turn. The text begins with a space
// because callers append it straight to their message.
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
    // Fills in the owning object too, so that Members::find can hand out both from one place.
    static Place componentPlace(Component& c) {
        Place p;
        p.kind = Place::Kind::Component;
        p.component = &c;
        p.object = &c.object();
        return p;
    }
    // The address must point at an instance of desc's type, since later reads and writes go
    // through it unchecked. readOnly is passed in by the caller because the type itself does not
    // tell how the value was reached.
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
    // Handed to readValue and writeValue by address, and so another reason why closures made by
    // getterOf and setterOf must not outlive the Walker.
    WorldRefs refs_;
};

// Expects out to be freshly constructed, since Time and Scene set only the kind. A target missing
// from the world is Failed, as the game may simply not be in that state; a spec that was never
// filled in is an Error.
Outcome Walker::start(const TargetSpec& target, Place* out) const {
    switch (target.kind) {
        case TargetSpec::Kind::FirstOfType: {
            // target.type is not null for the two component kinds, because parseTarget only sets
            // those kinds after the type was found.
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

// With an empty path the result is the target itself. On failure out may hold a half-built place,
// so callers must look at the Outcome first.
Outcome Walker::walk(const TargetSpec& target, const MemberPath& path, Place* out) const {
    Outcome r = start(target, out);
    std::string where;
    for (const MemberPath::Step& step : path.steps) {
        // Tested at the top so that one check covers both start and the previous step; the outcome
        // of the last step is returned after the loop.
        if (!r.ok()) return r;
        // A new Place for each step keeps a setter, axes or flag of the previous place from
        // leaking into this one.
        Place next;
        if (step.isIndex) {
            where += "[" + std::to_string(step.index) + "]";
            r = index(*out, step.index, where, &next);
        } else {
            where += (where.empty() ? "" : ".") + step.name;
            r = member(*out, step.name, where, &next);
        }
        // Set after the step, because member and index may replace the whole place. Until then,
        // messages can tell the new path in where from the path already reached in from.where: for
        // "a[2].b" these are "a[2].b" and "a[2]".
        next.where = where;
        *out = std::move(next);
    }
    return r;
}

// Chooses the lookup by what the walk stands on. Names not handled by a kind's own table or fields
// fall through to the parts of a vector at the end.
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
                // A local reference is captured instead of this, so the closure depends on the
                // world but not on the Walker.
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
            // References are followed without any syntax of their own: "ref.name" asks the object,
            // component or record that ref leads to.
            if (kind == ValueKind::ObjectRef || kind == ValueKind::ComponentRef ||
                kind == ValueKind::RecordLookup) {
                Place target;
                Outcome r = deref(from, &target);
                if (!r.ok()) return r;
                // Recurses one level only, since deref gives an Object, Component or Record place
                // and never another Value.
                return member(target, name, where, out);
            }
            break;
        }
        case Place::Kind::Computed:
            break;
    }
    // Only a single letter can name a part: with axes "xyz", "y" gives part 1 while "xy" is no
    // member. The length test also keeps name[0] from being read for a longer name or an empty
    // one.
    size_t part =
        from.axes.size() == 0 || name.size() != 1 ? std::string::npos : from.axes.find(name[0]);
    if (part != std::string::npos) return axis(from, part, where, out);
    // desc is set only for Value places, so its kind may be read for the message only after this
    // test.
    std::string what = from.kind == Place::Kind::Value ? valueKindName(from.desc->kind) : "value";
    return Outcome::error(where + ": " + from.where + " (" + what + ") has no members");
}

// Looks the name up in the built-in table and wraps the entry's functions in closures. They hold
// the object's id, not its address, and look it up again at each use.
Outcome Walker::objectMember(Object& o, const std::string& name, const std::string& where,
                             Place* out) const {
    for (const ObjectMemberDef& d : kObjectMembers) {
        if (name != d.name) continue;
        World& w = world_;
        ObjectId id = o.id();
        out->kind = Place::Kind::Computed;
        out->get = [&w, id, get = d.get] {
            Object* live = w.get(id);
            // A vanished object reads as null JSON, since a getter has no way to report a failure;
            // the setter below does report it.
            return live ? get(*live) : Json();
        };
        if (d.set) {
            out->set = [&w, id, set = d.set](const Json& v) {
                Object* live = w.get(id);
                return live ? set(w, *live, v) : Outcome::failed("the object is gone");
            };
        }
        // Assigned to a std::string, so a table entry without parts needs an empty string here and
        // not a null pointer.
        out->axes = d.axes;
        out->angles = d.angles;
        return Outcome::success();
    }
    return Outcome::error(where + ": object \"" + o.path() + "\" has no member \"" + name +
                          "\" (it has " + namesOf(kObjectMembers) + ")");
}

// Registered fields come first, so a component that registers its own "enabled" hides the built-in
// one.
Outcome Walker::componentMember(Component& c, const std::string& name, const std::string& where,
                                Place* out) const {
    const TypeInfo* owner = nullptr;
    // The field may be declared by a base type. owner is that type, and the address has to be
    // taken from its instance within c, not from c itself.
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
            // setAs converts the JSON to bool before the lambda runs, so a value of the wrong type
            // returns an error and leaves the component as it was.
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

// Serves both records stored inline and looked-up ones. The readOnly flag is handed on to the
// field, so it holds however deep the walk goes into nested records.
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

// Follows a reference held in a Value place. Empty, dangling or unmatched references are Failed
// because they depend on the state of the game; an unregistered type or a value that is no
// reference is an Error.
Outcome Walker::deref(const Place& from, Place* out) const {
    switch (from.desc->kind) {
        case ValueKind::ObjectRef: {
            // The casts in these cases rely on desc->kind describing what is really stored at the
            // address.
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
            // Travels on through recordMember and index. It ends where an object or component
            // reference inside the record is followed, since that leads to a new place in the live
            // world.
            out->readOnly = true;
            return Outcome::success();
        }
        default:
            return Outcome::error(from.where + " is not a reference");
    }
}

// Handles arrays and the parts of vectors. References are not followed for an index, so "ref[0]"
// is reported as not being an array.
Outcome Walker::index(const Place& from, size_t i, const std::string& where, Place* out) const {
    if (from.kind == Place::Kind::Value && from.desc->kind == ValueKind::Array) {
        size_t size = from.desc->size(from.address);
        // An array's length can change during play, so a bad index is Failed: with 3 elements,
        // index 3 fails. The number of parts in a vector is fixed by its type, so there a bad
        // index is an Error.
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
        // With axes "xyz", "[1]" and ".y" end at the same part.
        return axis(from, i, where, out);
    }
    return Outcome::error(where + ": " + from.where + " is not an array");
}

// Builds a part out of the getter and setter of the whole value. The part gets no axes of its own,
// so asking a part for a further member or index is an error.
Outcome Walker::axis(const Place& from, size_t i, const std::string&, Place* out) const {
    Getter get = getterOf(from);
    Setter set = setterOf(from);
    out->kind = Place::Kind::Computed;
    // Carried over so that one part of an Euler rotation is still compared around the full circle.
    out->angles = from.angles;
    out->get = [get, i] {
        Json v = get();
        // A null or shorter array, as when the object is gone, makes the part read as null instead
        // of indexing past the end.
        return v.is_array() && i < v.size() ? v[i] : Json();
    };
    // A whole that cannot be set leaves the part's setter empty, which makes the part read-only
    // too.
    if (set) {
        out->set = [get, set, i](const Json& part) {
            if (!part.is_number())
                return Outcome::error("expected a number, got " + jsonText(part));
            // Reads the whole value, changes one part and writes it all back, so the other parts
            // keep their current values: setting part 1 of [1,2,3] to 5 writes [1,5,3].
            Json v = get();
            v[i] = part;
            return set(v);
        };
    }
    return Outcome::success();
}

// Needs a Computed or Value place, as desc is dereferenced for anything else. The closure captures
// this and a raw address, so it is valid only while the Walker lives and the value stays where it
// is.
Getter Walker::getterOf(const Place& p) const {
    if (p.kind == Place::Kind::Computed) return p.get;
    const TypeDesc* desc = p.desc;
    void* address = p.address;
    return [this, desc, address] { return tidyFloats(writeValue(reg_, *desc, address, &refs_)); };
}

Setter Walker::setterOf(const Place& p) const {
    if (p.kind == Place::Kind::Computed) return p.set;
    // An empty setter is the signal for "read-only", both for assign and for axis.
    if (p.readOnly) return {};
    const TypeDesc* desc = p.desc;
    void* address = p.address;
    return [this, desc, address](const Json& v) {
        std::string why;
        if (!readValue(reg_, *desc, address, v, &why, &refs_)) return Outcome::error(why);
        return Outcome::success();
    };
}

// Kinds other than Value and Computed give null JSON, so Members::read rejects them beforehand.
// Only Value places pass on a type, which is what lets compareValues match enums by name or
// number.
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
    // Tested before setterOf, whose empty setter would only give the plain "read-only" message. A
    // single part of such a vector is a Computed place and does get the plain one.
    if (p.kind == Place::Kind::Value && p.readOnly) {
        r = Outcome::error("read-only: it is reached through a looked-up record");
    } else if (p.kind == Place::Kind::Value || p.kind == Place::Kind::Computed) {
        Setter set = setterOf(p);
        r = set ? set(v) : Outcome::error("read-only");
    } else {
        r = Outcome::error("only members can be set");
    }
    // Puts the member path in front of the message, as setters do not know it: "a.x: expected a
    // number, got ...". The path is empty when the target itself was to be set.
    if (!r.ok() && !p.where.empty()) r.message = p.where + ": " + r.message;
    return r;
}

// Unlike value, this accepts whole targets. It starts from an empty object, so a component without
// fields dumps as {} and not as null.
OrderedJson Walker::dumpWhole(const Place& p) const {
    OrderedJson out = OrderedJson::object();
    switch (p.kind) {
        case Place::Kind::Object: {
            for (const ObjectMemberDef& d : kObjectMembers) out[d.name] = d.get(*p.object);
            OrderedJson types = OrderedJson::array();
            for (ComponentId id : p.object->componentIds()) {
                // An id that no longer resolves to a component is skipped, so the list holds only
                // live ones.
                if (Component* c = world_.get(id)) types.push_back(c->type().name);
            }
            out["components"] = std::move(types);
            break;
        }
        case Place::Kind::Component:
            // Covers registered fields only; the built-in "enabled" can be read by name but is not
            // in the dump.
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
        // Value and Computed places end up here. A walk never ends on a Record place, because
        // member uses up what deref returns within the same step.
        default:
            out = value(p).json;
            break;
    }
    return out;
}

}  // namespace

// --- members ---------------------------------------------------------------------------------

Outcome Members::find(const TargetSpec& target, Object** object, Component** component) const {
    // Only start is run, as no member path is involved. object and component are written on
    // success alone.
    Walker walker(world_);
    Place p;
    Outcome r = walker.start(target, &p);
    if (!r.ok()) return r;
    // @Time and @Scene resolve without trouble but have no object to hand out.
    if (p.kind != Place::Kind::Object && p.kind != Place::Kind::Component)
        return Outcome::error(target.text + " is not an object or component");
    *object = p.object;
    *component = p.component;
    return r;
}

// An empty path ends on the target itself, which has no single value, and is reported as an error.
// The value is taken while the Walker still exists, because getters may point into it.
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

// Needs no test of the place's kind, since assign refuses whatever is not a member.
Outcome Members::write(const TargetSpec& target, const MemberPath& path, const Json& value) const {
    Walker walker(world_);
    Place p;
    Outcome r = walker.walk(target, path, &p);
    if (!r.ok()) return r;
    return walker.assign(p, value);
}

// out is left untouched when the walk does not succeed.
Outcome Members::dump(const TargetSpec& target, const MemberPath& path, OrderedJson* out) const {
    Walker walker(world_);
    Place p;
    Outcome r = walker.walk(target, path, &p);
    if (r.ok()) *out = walker.dumpWhole(p);
    return r;
}

}  // namespace rf
