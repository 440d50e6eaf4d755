/*
 * Imitates the phone's class and object calls with tables of slots. A caller finds a class, makes
 * or receives objects and calls methods by name; each accepted call is recorded as text and passed
 * to the behaviour of its class, which may set properties or make more objects. Handles pair an
 * index with a generation, so one that outlives its slot finds nothing. Bad names and handles are
 * logged and answered with an empty value. Intents are built up as properties, and startActivity
 * finally reads them to share a text or open an address.
 */
#include "platform/sdk/Bridge.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/input/Device.h"

namespace rf {

namespace {

constexpr size_t kMaxLoggedText = 200;

// A text as it can go into the log: line breaks and other control characters shown escaped,
// long ones cut.
std::string loggable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char c : text.substr(0, kMaxLoggedText)) {
        // char may be signed, and then bytes above 0x7f would be negative and pass for control
        // characters. As unsigned they are copied unchanged, which leaves UTF-8 text readable.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (u < 0x20 || u == 0x7f) {
            // Two hex digits, high half first: a tab, 0x09, is written as \x09.
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xf];
        } else {
            out += c;
        }
    }
    if (text.size() > kMaxLoggedText) out += "...";
    return out;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Null unless the value holds a string. The pointer leads into v, so callers keep the value in a
// named local while they use it.
const std::string* textOf(const BridgeValue& v) {
    return std::get_if<std::string>(&v);
}

}  // namespace

Bridge::Bridge(World& world) : world_(world) {
    addPhoneClasses();
}

// --- look-ups --------------------------------------------------------------------------------

const Bridge::ClassDefinition* Bridge::definitionOf(std::string_view name) const {
    for (const ClassSlot& slot : classes_) {
        // Generation 0 marks a free slot; it stays in the list so that the indices of other
        // classes don't move.
        if (slot.generation != 0 && slot.definition.name == name) return &slot.definition;
    }
    return nullptr;
}

const Bridge::ClassSlot* Bridge::classSlot(BridgeClass cls) const {
    if (cls.empty() || cls.index >= classes_.size()) return nullptr;
    const ClassSlot& slot = classes_[cls.index];
    // Removing a class zeroes the generation and reuse gives a new one, so an old handle can't
    // reach the class that took over its slot.
    return slot.generation == cls.generation ? &slot : nullptr;
}

const Bridge::ObjectSlot* Bridge::objectSlot(BridgeObject object) const {
    if (object.empty() || object.index >= objects_.size()) return nullptr;
    const ObjectSlot& slot = objects_[object.index];
    return slot.generation == object.generation ? &slot : nullptr;
}

Bridge::ObjectSlot* Bridge::objectSlot(BridgeObject object) {
    return const_cast<ObjectSlot*>(std::as_const(*this).objectSlot(object));
}

// Logs an error when the class is missing; hasClass asks the same question quietly. The handle
// goes stale once the class is removed or replaced, and must then be looked up again.
BridgeClass Bridge::findClass(std::string_view name) {
    for (uint32_t i = 0; i < classes_.size(); ++i) {
        const ClassSlot& slot = classes_[i];
        if (slot.generation != 0 && slot.definition.name == name) {
            BridgeClass found;
            found.index = i;
            found.generation = slot.generation;
            return found;
        }
    }
    world_.log().error("bridge: no class \"" + loggable(name) + "\"");
    return {};
}

bool Bridge::hasClass(std::string_view name) const {
    return definitionOf(name) != nullptr;
}

BridgeValue Bridge::staticField(BridgeClass cls, std::string_view field) {
    const ClassSlot* slot = classSlot(cls);
    if (!slot) {
        world_.log().error("bridge: static field \"" + loggable(field) + "\" of no class");
        return {};
    }
    for (const auto& [name, value] : slot->definition.staticFields) {
        if (name == field) return value;
    }
    world_.log().error("bridge: " + slot->definition.name + " has no static field \"" +
                       loggable(field) + "\"");
    return {};
}

BridgeObject Bridge::currentActivity() {
    // This is the object addPhoneClasses marks permanent, so a caller that releases it as it does
    // others does no harm.
    return std::get<BridgeObject>(staticField(findClass(kPlayerClass), kActivityField));
}

// --- calls -----------------------------------------------------------------------------------

void Bridge::record(std::string className, std::string method, std::span<const BridgeValue> args,
                    bool isStatic) {
    BridgeCall call{std::move(className), std::move(method), {}, isStatic};
    // Arguments are kept as text taken now, so releasing or changing an object later doesn't alter
    // the record.
    for (const BridgeValue& a : args) call.args.push_back(text(a));
    // Drops the oldest call when full, while callSequence_ counts on; callsSince works out from
    // the two which calls are left.
    if (calls_.size() >= kMaxRecordedCalls) calls_.erase(calls_.begin());
    calls_.push_back(std::move(call));
    ++callSequence_;
}

BridgeObject Bridge::newObject(BridgeClass cls, std::span<const BridgeValue> args) {
    const ClassSlot* slot = classSlot(cls);
    if (!slot) {
        world_.log().error("bridge: new object of no class");
        return {};
    }
    // Applies to callers only: a behaviour can still create such objects through makeObject, as
    // the parse method does.
    if (!slot->definition.constructible) {
        world_.log().error("bridge: " + slot->definition.name + " has no constructor");
        return {};
    }
    const std::string name = slot->definition.name;
    // Recorded before the object is made, so a construction refused by the limit on live objects
    // shows up too.
    record(name, "new", args, true);
    return makeObject(name);
}

BridgeValue Bridge::callStatic(BridgeClass cls, std::string_view method,
                               std::span<const BridgeValue> args) {
    const ClassSlot* slot = classSlot(cls);
    if (!slot) {
        world_.log().error("bridge: static method \"" + loggable(method) + "\" of no class");
        return {};
    }
    if (!contains(slot->definition.staticMethods, method)) {
        world_.log().error("bridge: " + slot->definition.name + " has no static method \"" +
                           loggable(method) + "\"");
        return {};
    }
    // Copied: a behaviour may add classes and so move the slots.
    const Behaviour behaviour = slot->definition.behaviour;
    record(slot->definition.name, std::string(method), args, true);
    // There is no object behind a static call, so the behaviour gets an empty handle. A class
    // without a behaviour accepts its listed methods and answers with an empty value.
    return behaviour ? behaviour(*this, {}, method, args) : BridgeValue{};
}

BridgeValue Bridge::call(BridgeObject object, std::string_view method,
                         std::span<const BridgeValue> args) {
    const ObjectSlot* slot = objectSlot(object);
    if (!slot) {
        world_.log().error("bridge: method \"" + loggable(method) + "\" called on no object");
        return {};
    }
    // An object knows its class by name, not by slot. If the class is replaced, its live objects
    // use the new definition; if it is removed, their calls end in the error below.
    const ClassDefinition* definition = definitionOf(slot->className);
    if (!definition || !contains(definition->methods, method)) {
        world_.log().error("bridge: " + slot->className + " has no method \"" + loggable(method) +
                           "\"");
        return {};
    }
    const Behaviour behaviour = definition->behaviour;
    record(slot->className, std::string(method), args, false);
    return behaviour ? behaviour(*this, object, method, args) : BridgeValue{};
}

void Bridge::release(BridgeObject object) {
    ObjectSlot* slot = objectSlot(object);
    // A second release is ignored, because the first one made the handle stale. The reset that
    // follows frees the slot for makeObject and drops the properties with it.
    if (!slot || slot->permanent) return;
    *slot = ObjectSlot{};
}

void Bridge::release(const BridgeValue& value) {
    if (const auto* object = std::get_if<BridgeObject>(&value)) release(*object);
}

// --- objects ---------------------------------------------------------------------------------

BridgeObject Bridge::makeObject(std::string_view className) {
    // Permanent objects count towards the limit too. It exposes callers that forget to release,
    // and the empty handle returned makes later calls on it log errors.
    if (liveObjects() >= kMaxLiveObjects) {
        world_.log().error("bridge: " + std::to_string(kMaxLiveObjects) +
                           " objects held and none released; no new " + std::string(className));
        return {};
    }
    uint32_t index = 0;
    while (index < objects_.size() && objects_[index].generation != 0) ++index;
    if (index == objects_.size()) objects_.emplace_back();
    // Taken only after the list has grown, as growing can move the slots and leave an earlier
    // reference dangling.
    ObjectSlot& slot = objects_[index];
    slot.generation = nextGeneration();
    slot.className = className;
    BridgeObject made;
    made.index = index;
    made.generation = slot.generation;
    return made;
}

size_t Bridge::liveObjects() const {
    // The generation serves as the condition: any value but 0 counts as live.
    return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(),
                                             [](const ObjectSlot& s) { return s.generation; }));
}

std::string Bridge::className(BridgeObject object) const {
    const ObjectSlot* slot = objectSlot(object);
    return slot ? slot->className : std::string();
}

void Bridge::setProperty(BridgeObject object, std::string key, BridgeValue value) {
    ObjectSlot* slot = objectSlot(object);
    // A stale or empty handle is ignored without a log line, so behaviours can pass on a handle
    // makeObject refused to fill.
    if (!slot) return;
    for (auto& [name, held] : slot->properties) {
        if (name == key) {
            held = std::move(value);
            return;
        }
    }
    slot->properties.emplace_back(std::move(key), std::move(value));
}

BridgeValue Bridge::property(BridgeObject object, std::string_view key) const {
    const ObjectSlot* slot = objectSlot(object);
    if (!slot) return {};
    for (const auto& [name, held] : slot->properties) {
        if (name == key) return held;
    }
    return {};
}

std::string Bridge::text(const BridgeValue& value) const {
    struct Visit {
        const Bridge& bridge;
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            // to_chars writes the shortest form that reads back as the same double, such as 0.5,
            // at most 24 characters, so the buffer is large enough.
            char buffer[32];
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
            return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
        }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(BridgeObject o) const {
            // className is empty for a released object, which therefore reads as null like an
            // empty value.
            const std::string name = bridge.className(o);
            return name.empty() ? "null" : "@" + name;
        }
    };
    return std::visit(Visit{*this}, value);
}

std::vector<const BridgeCall*> Bridge::callsSince(uint64_t sequence) const {
    std::vector<const BridgeCall*> out;
    // The number of the oldest call kept: with 10 recorded and 4 kept it is 6, so a sequence of 8
    // returns the last two. The pointers lead into calls_, so use them before another call is
    // recorded.
    const uint64_t first = callSequence_ - calls_.size();
    for (size_t i = 0; i < calls_.size(); ++i) {
        if (first + i >= sequence) out.push_back(&calls_[i]);
    }
    return out;
}

// --- classes ---------------------------------------------------------------------------------

void Bridge::addClass(ClassDefinition definition) {
    // Keeps names unique, as look-ups stop at the first match. It has to come before the move
    // below, which takes the name out of definition.
    removeClass(definition.name);
    ClassSlot slot{std::move(definition), nextGeneration()};
    for (ClassSlot& free : classes_) {
        if (free.generation == 0) {
            free = std::move(slot);
            return;
        }
    }
    classes_.push_back(std::move(slot));
}

void Bridge::removeClass(std::string_view name) {
    for (ClassSlot& slot : classes_) {
        // Emptied, not erased: handles hold indices, and erasing would shift the slots behind it.
        if (slot.generation != 0 && slot.definition.name == name) slot = ClassSlot{};
    }
}

// The few classes of the phone the game uses, as far as the game uses them.
void Bridge::addPhoneClasses() {
    // The braces hold, in order, the name, static fields, static methods, object methods, whether
    // callers may construct it, and the behaviour. A method missing from its list is refused
    // before the behaviour is asked.
    addClass({kIntentClass,
              {{"ACTION_SEND", std::string(kActionSend)},
               {"ACTION_VIEW", std::string(kActionView)},
               {"EXTRA_TEXT", std::string(kExtraText)}},
              {"createChooser"},
              {"setAction", "putExtra", "setType", "setData"},
              true,
              [](Bridge& b, BridgeObject self, std::string_view m, std::span<const BridgeValue> a) {
                  return b.intentBehaviour(self, m, a);
              }});
    addClass({kUriClass,
              {},
              {"parse"},
              {},
              false,
              [](Bridge& b, BridgeObject, std::string_view, std::span<const BridgeValue> a) {
                  BridgeObject uri = b.makeObject(kUriClass);
                  if (!a.empty()) b.setProperty(uri, "uri", a[0]);
                  return BridgeValue{uri};
              }});
    addClass({kActivityClass,
              {},
              {},
              {"startActivity"},
              false,
              [](Bridge& b, BridgeObject, std::string_view m, std::span<const BridgeValue> a) {
                  return b.activityBehaviour(m, a);
              }});
    // Made before the player class is added, because that class stores this handle as the value of
    // its static field.
    activity_ = makeObject(kActivityClass);
    objects_[activity_.index].permanent = true;
    addClass({kPlayerClass, {{kActivityField, activity_}}, {}, {}, false, {}});
}

BridgeValue Bridge::intentBehaviour(BridgeObject self, std::string_view method,
                                    std::span<const BridgeValue> args) {
    if (method == "createChooser") {
        BridgeObject chooser = makeObject(kIntentClass);
        setProperty(chooser, "action", std::string(kActionChooser));
        if (!args.empty()) {
            // The chooser keeps what the intent said, so the caller may let go of it.
            const auto* inner = std::get_if<BridgeObject>(&args[0]);
            // Looked up after the chooser is made, since makeObject can grow objects_ and move the
            // slots. An argument that is no live object leaves the chooser with nothing inside,
            // and startActivity then finds no text to share.
            const ObjectSlot* innerSlot = inner ? objectSlot(*inner) : nullptr;
            if (innerSlot) {
                for (const auto& [key, value] : innerSlot->properties)
                    setProperty(chooser, "inner." + key, value);
            }
        }
        if (args.size() > 1) setProperty(chooser, "title", args[1]);
        return chooser;
    }
    if (args.empty()) return {};
    // The setters return self, so calls can be chained on one handle. With no arguments the method
    // changes nothing and returns an empty value.
    if (method == "setAction") setProperty(self, "action", args[0]);
    if (method == "setType") setProperty(self, "type", args[0]);
    if (method == "setData") {
        const auto* uri = std::get_if<BridgeObject>(&args[0]);
        // Stores the address itself, not the handle, so the caller may release the uri object
        // before the intent is started.
        setProperty(self, "data", uri ? property(*uri, "uri") : BridgeValue{});
    }
    if (method == "putExtra" && args.size() > 1) {
        // The prefix keeps extras apart from fields such as action and type, so an extra named
        // "type" can't overwrite the real one. A key that isn't a string is ignored.
        if (const std::string* key = textOf(args[0])) setProperty(self, "extra:" + *key, args[1]);
    }
    return self;
}

BridgeValue Bridge::activityBehaviour(std::string_view method, std::span<const BridgeValue> args) {
    if (method == "startActivity" && !args.empty()) {
        if (const auto* intent = std::get_if<BridgeObject>(&args[0])) startActivity(*intent);
    }
    return {};
}

// The desktop's answer to the two intents the game sends: a share sheet for a chooser over a
// plain-text send, the address handed to the Device for a view.
void Bridge::startActivity(BridgeObject intent) {
    // property returns a copy, and what points into it, so the copy needs a name that lasts to the
    // end of the function.
    const BridgeValue action = property(intent, "action");
    const std::string* what = textOf(action);
    if (what && *what == kActionChooser) {
        const BridgeValue innerAction = property(intent, "inner.action");
        // Two prefixes meet here: putExtra stored the text under "extra:" plus its key, and
        // createChooser copied it with "inner." in front.
        const BridgeValue innerText = property(intent, std::string("inner.extra:") + kExtraText);
        const std::string* sendAction = textOf(innerAction);
        const std::string* shared = textOf(innerText);
        if (sendAction && *sendAction == kActionSend && shared) {
            const BridgeValue title = property(intent, "title");
            const std::string* titleText = textOf(title);
            // Only the latest kMaxShares shares are kept; the oldest makes room.
            if (shares_.size() >= kMaxShares) shares_.erase(shares_.begin());
            shares_.push_back({*shared, titleText ? *titleText : std::string()});
            world_.log().info("bridge: share sheet \"" + loggable(titleText ? *titleText : "") +
                              "\": " + loggable(*shared));
            return;
        }
    }
    if (what && *what == kActionView) {
        const BridgeValue data = property(intent, "data");
        if (const std::string* address = textOf(data)) {
            world_.service<Device>().openUrl(*address);
            return;
        }
    }
    // Also reached by a chooser without a text send inside and by a view whose data is no string.
    // An intent without an action is logged with an empty name.
    world_.log().warning("bridge: no activity takes the intent \"" +
                         loggable(what ? *what : std::string()) + "\"");
}

}  // namespace rf
