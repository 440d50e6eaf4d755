#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/World.h"

namespace rf {

// An object on the phone's side of the bridge. Empty when a call gave none; a released one
// reads as empty.
struct BridgeObject : Handle {};
// A class on the phone's side, found by its fully qualified name.
struct BridgeClass : Handle {};

// What crosses the bridge: nothing, a flag, a whole number, a number, a text or an object.
using BridgeValue = std::variant<std::monostate, bool, int32_t, double, std::string, BridgeObject>;

// One call the game made across the bridge: the class (of the object, for an instance call),
// the method ("new" for a construction) and the arguments as text (bridgeText).
struct BridgeCall {
    std::string className;
    std::string method;
    std::vector<std::string> args;
    bool isStatic = true;
};

// The phone's side of the game as the game reaches it: classes and their static fields by
// name, object creation, static and instance calls, the current activity. On the desktop the
// phone's side is stood in for: a handful of the phone's classes behave just enough for what
// the game does with them (a share sheet, an address opened through a view intent, both
// recorded; the address goes to the Device), classes added with addClass only record, and
// every call is recorded with its class, method and arguments. A class or method that is not
// there is logged as an error and the call gives nothing back; the caller goes on.
class Bridge : public WorldService {
public:
    static constexpr size_t kMaxRecordedCalls = 4096;
    static constexpr size_t kMaxLiveObjects = 1024;
    static constexpr size_t kMaxShares = 256;

    // The engine's own player class, whose static field holds the current activity.
    static constexpr const char* kPlayerClass = "rf.engine.GamePlayer";
    static constexpr const char* kActivityField = "currentActivity";
    static constexpr const char* kActivityClass = "rf.engine.GameActivity";
    static constexpr const char* kIntentClass = "android.content.Intent";
    static constexpr const char* kUriClass = "android.net.Uri";
    static constexpr const char* kActionSend = "android.intent.action.SEND";
    static constexpr const char* kActionView = "android.intent.action.VIEW";
    static constexpr const char* kActionChooser = "android.intent.action.CHOOSER";
    static constexpr const char* kExtraText = "android.intent.extra.TEXT";

    // What a desktop class does with a call; `self` is empty for a static call. Null unless a
    // class's own behaviour gives something back.
    using Behaviour =
        std::function<BridgeValue(Bridge& bridge, BridgeObject self, std::string_view method,
                                  std::span<const BridgeValue> args)>;
    struct ClassDefinition {
        std::string name;
        std::vector<std::pair<std::string, BridgeValue>> staticFields;
        std::vector<std::string> staticMethods;
        std::vector<std::string> methods;  // instance methods
        bool constructible = false;
        Behaviour behaviour;  // empty: calls are only recorded
    };

    // A share sheet the desktop side was asked to open.
    struct Share {
        std::string text;
        std::string title;
    };

    explicit Bridge(World& world);
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // --- the game's side -----------------------------------------------------------------
    BridgeClass findClass(std::string_view name);
    BridgeValue staticField(BridgeClass cls, std::string_view field);
    BridgeObject newObject(BridgeClass cls, std::span<const BridgeValue> args = {});
    BridgeValue callStatic(BridgeClass cls, std::string_view method,
                           std::span<const BridgeValue> args = {});
    BridgeValue call(BridgeObject object, std::string_view method,
                     std::span<const BridgeValue> args = {});
    // The engine's current activity, read as the phone's side has it: the player class's
    // static field.
    BridgeObject currentActivity();
    // Lets go of an object the game no longer needs; the activity stays.
    void release(BridgeObject object);
    void release(const BridgeValue& value);

    // --- the desktop's side --------------------------------------------------------------
    // Adds (or replaces) a class; one without behaviour records its calls and gives nothing.
    void addClass(ClassDefinition definition);
    // Takes a class away, as on a build of the phone's side that lacks it.
    void removeClass(std::string_view name);
    bool hasClass(std::string_view name) const;

    // An object's class name ("" when it is gone) and the values the desktop keeps on it.
    std::string className(BridgeObject object) const;
    void setProperty(BridgeObject object, std::string key, BridgeValue value);
    BridgeValue property(BridgeObject object, std::string_view key) const;
    BridgeObject makeObject(std::string_view className);

    // Every call recorded, oldest first (the last kMaxRecordedCalls); `sequence` counts every
    // call ever recorded, so a caller can look only at the ones after a mark.
    const std::vector<BridgeCall>& calls() const { return calls_; }
    uint64_t callSequence() const { return callSequence_; }
    // The calls recorded after the first `sequence` ever recorded.
    std::vector<const BridgeCall*> callsSince(uint64_t sequence) const;
    const std::vector<Share>& shares() const { return shares_; }
    size_t liveObjects() const;

    // A value as calls() records it: "null", true/false, the number, the text as it is, or
    // "@" and the object's class name.
    std::string text(const BridgeValue& value) const;

    World& world() const { return world_; }

private:
    struct ClassSlot {
        ClassDefinition definition;
        uint32_t generation = 0;  // 0: removed
    };
    struct ObjectSlot {
        uint32_t generation = 0;  // 0: free
        std::string className;
        std::vector<std::pair<std::string, BridgeValue>> properties;
        bool permanent = false;
    };

    const ClassSlot* classSlot(BridgeClass cls) const;
    const ObjectSlot* objectSlot(BridgeObject object) const;
    ObjectSlot* objectSlot(BridgeObject object);
    const ClassDefinition* definitionOf(std::string_view name) const;
    void record(std::string className, std::string method, std::span<const BridgeValue> args,
                bool isStatic);
    void addPhoneClasses();
    BridgeValue intentBehaviour(BridgeObject self, std::string_view method,
                                std::span<const BridgeValue> args);
    BridgeValue activityBehaviour(std::string_view method, std::span<const BridgeValue> args);
    void startActivity(BridgeObject intent);

    World& world_;
    std::vector<ClassSlot> classes_;
    std::vector<ObjectSlot> objects_;
    BridgeObject activity_;
    std::vector<BridgeCall> calls_;
    uint64_t callSequence_ = 0;
    std::vector<Share> shares_;
};

}  // namespace rf
