#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class SceneManager;
class PrefsStore;

// Where an engine service hooks into the frame (see Component.h for the whole order).
enum class FramePhase {
    AfterPhysicsStep,  // once per fixed step, after every onPhysicsStep: physics, contacts
    AfterFrame,        // after onFrame, routines and scheduled operations: navigation, animation
    BeforeRender,      // after onLateFrame
    EndOfFrame,        // after destruction and scene switches: preferences commit
    SceneChange,       // after a scene switch
    Count
};

// An engine service of one world (physics, navigation, ...): made on first use through
// World::service<S>(), which constructs it with the world, and destroyed with the world after
// every component has gone.
class WorldService {
public:
    virtual ~WorldService() = default;
};

// One loaded scene: its name, build index and root objects. Scene 0 holds the objects kept
// across loads.
struct SceneRecord {
    uint32_t id = 0;
    std::string name;
    int32_t buildIndex = -1;
    std::vector<ObjectId> roots;
};

// The object model: every object and component, their lifecycle, routines, scheduled
// operations and destruction. One world per running game (and per test).
class World {
public:
    static constexpr uint32_t kKeptScene = 0;

    World(const TypeRegistry& registry, Log& log, uint64_t seed = 0);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const TypeRegistry& registry() const { return registry_; }
    Log& log() const { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    PrefsStore& prefs() const;
    bool hasPrefs() const { return prefs_ != nullptr; }
    void setPrefs(PrefsStore* prefs) { prefs_ = prefs; }
    SceneManager& scenes() { return *scenes_; }
    const SceneManager& scenes() const { return *scenes_; }
    RoutineScheduler& routines() { return routines_; }

    template <class S>
    S& service() {
        if (S* s = findService<S>()) return *s;
        auto made = std::make_unique<S>(*this);
        S& ref = *made;
        worldServices_.emplace_back(typeid(S), std::move(made));
        return ref;
    }
    template <class S>
    S* findService() const {
        for (const auto& [type, s] : worldServices_) {
            if (type == typeid(S)) return static_cast<S*>(s.get());
        }
        return nullptr;
    }

    // --- objects --------------------------------------------------------------------------
    Object& createObject(std::string name, Object* parent = nullptr);
    Object* get(ObjectId id) const;
    Object* get(ObjectRef ref) const { return get(ref.id); }
    Component* get(ComponentId id) const;
    template <class T>
    T* get(Ref<T> ref) const;
    template <class T>
    Ref<T> refTo(const T& component) const {
        return {component.id()};
    }

    template <class T>
    T& addComponent(Object& object) {
        return static_cast<T&>(*addComponent(object, registry_.get<T>()));
    }
    Component* addComponent(Object& object, const TypeInfo& type);

    void setActive(Object& object, bool active);
    void setEnabled(Component& component, bool enabled);
    void setParent(Object& object, Object* parent, bool keepWorldPose);
    void keepAcrossLoads(Object& object);

    // Destroyed at the end of this frame, or after `delay` scaled seconds.
    void destroy(Object& object, float delay = 0.0f);
    void destroy(Component& component);
    // A live copy with children and components; references inside the copied hierarchy point
    // into the copy.
    Object& copy(const Object& original, Object* parent = nullptr);

    // --- search (the scene-wide ones skip inactive objects) --------------------------------
    // findFirst also skips whatever is marked for destruction (the component, its object or
    // one above it), so the one instance of a type is never a copy on its way out.
    template <class T>
    T* findFirst() const {
        return static_cast<T*>(findFirst(registry_.get<T>()));
    }
    template <class T>
    std::vector<T*> findAll() const;
    Component* findFirst(const TypeInfo& type) const;
    std::vector<Component*> findAll(const TypeInfo& type) const;
    Object* findByTag(std::string_view tag) const;
    std::vector<Object*> findAllByTag(std::string_view tag) const;
    Object* findByName(std::string_view name) const;
    // "Root/Child/Leaf" from a root of any loaded scene (inactive ones included when asked).
    Object* findByPath(std::string_view path, bool includeInactive = false) const;
    // Every live object in hierarchy order: scenes in load order, the kept scene last.
    void forEachObject(const std::function<void(Object&)>& visit, bool includeInactive) const;
    const std::vector<SceneRecord>& sceneRecords() const { return sceneRecords_; }
    std::string componentPath(const Component& c) const;  // "Root/Child:Type"

    // --- messages ---------------------------------------------------------------------------
    // Delivers a message: calls `operation` on every component of `object` that has it. A
    // required message nobody takes is logged as an error; an optional one is dropped. Returns
    // whether anyone took it.
    bool deliver(Object& object, std::string_view operation, std::span<const Json> args,
                 bool required);
    // Calls a registered operation on one component; false (and logged) when it has no such
    // operation or the arguments do not convert.
    bool call(Component& component, std::string_view operation, std::span<const Json> args,
              Json* result = nullptr);

    // --- scheduled operations ---------------------------------------------------------------
    bool schedule(Component& c, std::string_view operation, float delay, float repeatRate);
    void cancelScheduled(const Component& c, std::string_view operation);
    void cancelAllScheduled(const Component& c);
    bool isScheduled(const Component& c, std::string_view operation) const;
    bool isScheduled(const Component& c) const;

    // --- the frame ----------------------------------------------------------------------------
    void addService(FramePhase phase, std::function<void()> step);
    // Asks the main loop to stop after this frame (the game's quit button, a script's end).
    void requestQuit(int exitCode = 0) {
        quitRequested_ = true;
        exitCode_ = exitCode;
    }
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }
    void runFrame(double unscaledSeconds);
    // Destroys everything (with callbacks) in every scene, the kept one included. Only between
    // frames: from inside one it would free the caller under its feet.
    void clear();

    // --- for the scene loader ---------------------------------------------------------------
    // Staged objects exist and can be bound, but nothing sees them and no callback runs until
    // they are committed into a scene.
    Object& createStaged(std::string name, Object* parent);
    void commitStaged(std::span<const ObjectId> roots, uint32_t sceneId);
    void discardStaged(std::span<const ObjectId> roots);
    uint32_t addScene(std::string name, int32_t buildIndex);
    // Destroys every scene but the kept one, in order, with callbacks.
    void unloadScenesExceptKept();
    uint32_t activeSceneId() const { return activeScene_; }
    void setActiveScene(uint32_t id) { activeScene_ = id; }
    const SceneRecord* scene(uint32_t id) const;
    void runServices(FramePhase phase);

private:
    friend class Object;
    friend class Component;

    struct ObjectSlot {
        std::unique_ptr<Object> object;
        uint32_t generation = 0;
    };
    struct ComponentSlot {
        ComponentPtr component;
        uint32_t generation = 0;
    };
    enum CallbackList { kFrameList, kLateFrameList, kPhysicsList, kListCount };
    struct CallbackEntry {
        Component* component;
        void (*call)(Component&);
    };
    struct CallbackTable {
        std::vector<CallbackEntry> entries;
        bool dirty = false;
    };
    struct ScheduledCall {
        ComponentId component;
        const OperationInfo* operation;
        const TypeInfo* owner;
        double due;
        float repeatRate;
        uint64_t order;
    };
    struct TimedDestroy {
        ObjectId object;
        double due;
    };

    Object& newObject(std::string name);
    void attach(Object& object, Object* parent, uint32_t sceneId);
    void detach(Object& object);
    SceneRecord* sceneRecord(uint32_t id);
    void refreshActive(Object& object);
    bool flipActive(Object& root, std::vector<ObjectId>& changed);
    void runActivation(const std::vector<ObjectId>& changed, bool desired);
    void collectSubtree(Object& root, std::vector<ObjectId>& out) const;
    void activateComponent(Component& c);
    void becomeLive(Component& c);
    void becomeDead(Component& c);
    void joinLists(Component& c);
    void leaveLists(Component& c);
    void compact(CallbackList list);
    void runList(CallbackList list);
    void runFirstFrames();
    void runScheduled();
    void processDestroys();
    void destroyNow(Object& object);
    void destroyComponentNow(Component& c);
    void freeComponent(Component& c);
    void freeObject(Object& object);
    Component* findFirstIn(const Object& o, const TypeInfo& type) const;

    const TypeRegistry& registry_;
    Log& log_;
    // Declared before every pool that draws on it, so it outlives them.
    std::pmr::unsynchronized_pool_resource componentMemory_;
    Time time_;
    Random random_;
    PrefsStore* prefs_ = nullptr;
    std::unique_ptr<SceneManager> scenes_;
    RoutineScheduler routines_;

    std::vector<ObjectSlot> objects_;
    std::vector<uint32_t> freeObjects_;
    std::vector<ComponentSlot> components_;
    std::vector<uint32_t> freeComponents_;
    std::vector<SceneRecord> sceneRecords_;
    uint32_t nextSceneId_ = 1;
    uint32_t activeScene_ = kKeptScene;

    CallbackTable lists_[kListCount];
    std::vector<ComponentId> firstFrameQueue_;
    std::vector<ScheduledCall> scheduled_;
    std::vector<size_t> dueScratch_;
    uint64_t scheduleOrder_ = 0;
    bool scheduledDirty_ = false;
    std::vector<ObjectId> destroyQueue_;
    std::vector<ComponentId> componentDestroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    // A deque: a step may add steps (a service made on first use) while its phase runs.
    std::deque<std::function<void()>> services_[static_cast<int>(FramePhase::Count)];
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldService>>> worldServices_;
};

// --- templates ------------------------------------------------------------------------------

template <class T>
T* World::get(Ref<T> ref) const {
    Component* c = get(ref.id);
    return c && c->type().template is<T>() ? static_cast<T*>(c) : nullptr;
}

template <class T>
std::vector<T*> World::findAll() const {
    std::vector<T*> out;
    for (Component* c : findAll(registry_.get<T>())) out.push_back(static_cast<T*>(c));
    return out;
}

template <class T>
T* Object::get() const {
    for (ComponentId id : components_) {
        Component* c = world_->get(id);
        if (c && c->type().template is<T>()) return static_cast<T*>(c);
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::getAll() const {
    std::vector<T*> out;
    const TypeInfo& type = world_->registry().get<T>();
    for (ComponentId id : components_) {
        Component* c = world_->get(id);
        if (c && c->type().isA(type)) out.push_back(static_cast<T*>(c));
    }
    return out;
}

template <class T>
T* Object::getInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* self = get<T>()) return self;
    for (ObjectId id : children_) {
        Object* c = world_->get(id);
        if (!c) continue;
        if (T* found = c->getInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::getAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* c : getAll<T>()) out.push_back(c);
    for (ObjectId id : children_) {
        Object* child = world_->get(id);
        if (!child) continue;
        for (T* c : child->getAllInChildren<T>(includeInactive)) out.push_back(c);
    }
    return out;
}

template <class T>
T* Object::getInParent() const {
    for (const Object* o = this; o; o = o->parent()) {
        if (T* c = o->get<T>()) return c;
    }
    return nullptr;
}

template <class T>
T& Object::add() {
    return world_->addComponent<T>(*const_cast<Object*>(this));
}

}  // namespace rf
