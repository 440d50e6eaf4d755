/*
 * Owns the objects, components and scene records of one world and drives them through each frame.
 * Objects and components sit in slots and refer to each other by id, an index plus a generation,
 * which get() turns into a pointer or null. Changes of activity pass through flipActive(), which
 * sets flags, and then runActivation(), which runs the hooks; a component that goes live waits for
 * its first frame before it joins the callback lists. Calls to destroy() only queue or schedule
 * the work, and processDestroys() carries it out near the end of the frame.
 */
#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/SceneManager.h"

namespace rf {

World::World(const TypeRegistry& registry, Log& log, uint64_t seed)
    : registry_(registry),
      log_(log),
      random_(seed),
      scenes_(std::make_unique<SceneManager>(*this)),
      routines_(*this) {
    // The kept scene must stay the first record: unloading skips it, and clear() reaches it as
    // sceneRecords_[0].
    sceneRecords_.push_back({kKeptScene, "KeptAcrossLoads", -1, {}});
    // Objects made before any scene is loaded (tests, tools) go into an empty scene that the
    // first load replaces.
    activeScene_ = addScene("Untitled", -1);
}

World::~World() {
    // Hooks such as onDisable and onDestroy run in here, so the scene manager and the services
    // must still exist.
    clear();
    // Loads still in flight hold staged objects: free them while the pools they live in exist.
    scenes_.reset();
    // Services go after every component that used them, newest first.
    while (!worldServices_.empty()) worldServices_.pop_back();
}

PrefsStore& World::prefs() const {
    assert(prefs_ && "no preferences store attached to this world");
    return *prefs_;
}

// --- slots -----------------------------------------------------------------------------------

Object& World::newObject(std::string name) {
    // Freed slots are reused before the table grows, the latest one first. The slot then gets a
    // new generation, which get() compares with the one in the id.
    uint32_t index;
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = static_cast<uint32_t>(objects_.size());
        objects_.emplace_back();
    }
    ObjectSlot& slot = objects_[index];
    slot.generation = nextGeneration();
    slot.object = std::make_unique<Object>();
    Object& o = *slot.object;
    o.world_ = this;
    o.id_.index = index;
    o.id_.generation = slot.generation;
    o.name_ = std::move(name);
    return o;
}

// Ids may outlive what they name. An index past the table or a generation that differs from the
// slot's gives null, so callers look an id up again after running hooks instead of holding on to a
// pointer.
Object* World::get(ObjectId id) const {
    if (id.empty() || id.index >= objects_.size()) return nullptr;
    const ObjectSlot& slot = objects_[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

Component* World::get(ComponentId id) const {
    if (id.empty() || id.index >= components_.size()) return nullptr;
    const ComponentSlot& slot = components_[id.index];
    return slot.generation == id.generation ? slot.component.get() : nullptr;
}

void World::freeComponent(Component& c) {
    // Copied out first, because c no longer exists after the reset below.
    uint32_t index = c.id_.index;
    components_[index].generation = 0;
    components_[index].component.reset();
    freeComponents_.push_back(index);
}

void World::freeObject(Object& o) {
    uint32_t index = o.id_.index;
    objects_[index].generation = 0;
    objects_[index].object.reset();
    freeObjects_.push_back(index);
}

// --- scenes and hierarchy --------------------------------------------------------------------

uint32_t World::addScene(std::string name, int32_t buildIndex) {
    uint32_t id = nextSceneId_++;
    sceneRecords_.push_back({id, std::move(name), buildIndex, {}});
    return id;
}

SceneRecord* World::sceneRecord(uint32_t id) {
    for (SceneRecord& s : sceneRecords_) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

const SceneRecord* World::scene(uint32_t id) const {
    for (const SceneRecord& s : sceneRecords_) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

// Links o under parent, or into a scene's root list when there is none. It does not undo an
// earlier link, so an object that already has a place must go through detach() first. With a
// parent, the parent's scene wins over sceneId; a staged root is put in no list until
// commitStaged().
void World::attach(Object& o, Object* parent, uint32_t sceneId) {
    o.forgetWorldTransform();  // it sits under another transform now
    if (parent) {
        parent->children_.push_back(o.id_);
        o.parent_ = parent->id_;
        sceneId = parent->sceneId_;
    } else {
        o.parent_ = {};
        if (!o.staged_) {
            SceneRecord* s = sceneRecord(sceneId);
            // The requested scene may be gone by now; the active one takes the object instead.
            if (!s) s = sceneRecord(activeScene_);
            sceneId = s->id;
            s->roots.push_back(o.id_);
        }
    }
    // Every object carries its own scene id, so a move between scenes has to rewrite the whole
    // subtree, o included.
    if (o.sceneId_ != sceneId) {
        std::vector<ObjectId> all;
        collectSubtree(o, all);
        for (ObjectId id : all) get(id)->sceneId_ = sceneId;
    }
}

// Takes o out of its parent's children or its scene's roots, but leaves sceneId_ as it was.
// attach() compares against that old value to decide whether the subtree needs a new scene id.
void World::detach(Object& o) {
    auto erase = [&](std::vector<ObjectId>& v) {
        auto it = std::find(v.begin(), v.end(), o.id_);
        if (it != v.end()) v.erase(it);
    };
    if (Object* p = get(o.parent_)) {
        erase(p->children_);
    } else if (SceneRecord* s = sceneRecord(o.sceneId_)) {
        erase(s->roots);
    }
    o.parent_ = {};
    o.forgetWorldTransform();
}

Object& World::createObject(std::string name, Object* parent) {
    Object& o = newObject(std::move(name));
    attach(o, parent, activeScene_);
    refreshActive(o);
    return o;
}

// Staged objects are linked to their parent but to no scene, and flipActive() treats them as
// inactive. They end in commitStaged(), which brings them to life, or in discardStaged().
Object& World::createStaged(std::string name, Object* parent) {
    Object& o = newObject(std::move(name));
    o.staged_ = true;
    if (parent) {
        parent->children_.push_back(o.id_);
        o.parent_ = parent->id_;
    }
    return o;
}

// sceneId must name a scene on record. Roots that no longer exist are skipped.
void World::commitStaged(std::span<const ObjectId> roots, uint32_t sceneId) {
    std::vector<ObjectId> all;
    for (ObjectId id : roots) {
        if (Object* o = get(id)) collectSubtree(*o, all);
    }
    for (ObjectId id : all) {
        Object* o = get(id);
        o->staged_ = false;
        o->sceneId_ = sceneId;
    }
    SceneRecord* s = sceneRecord(sceneId);
    for (ObjectId id : roots) {
        if (get(id)) s->roots.push_back(id);
    }
    // Everything exists, is bound and is active before the first creation callback runs, so
    // a callback's searches see the whole scene; then they run in hierarchy order.
    std::vector<ObjectId> changed;
    for (ObjectId id : roots) {
        if (Object* o = get(id)) flipActive(*o, changed);
    }
    runActivation(changed, true);
}

// Frees staged subtrees without running any hook. The list has parents before children, so walking
// it backwards frees the children first.
void World::discardStaged(std::span<const ObjectId> roots) {
    std::vector<ObjectId> all;
    for (ObjectId id : roots) {
        if (Object* o = get(id)) collectSubtree(*o, all);
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Object* o = get(*it);
        for (ComponentId cid : o->components_) {
            if (Component* c = get(cid)) freeComponent(*c);
        }
        freeObject(*o);
    }
}

// Appends root and then its descendants, each parent ahead of its children. Callers rely on this:
// forwards it is the order for hooks, backwards the order for freeing.
void World::collectSubtree(Object& root, std::vector<ObjectId>& out) const {
    out.push_back(root.id_);
    for (ObjectId id : root.children_) {
        if (Object* c = get(id)) collectSubtree(*c, out);
    }
}

void World::setParent(Object& o, Object* parent, bool keepWorldPose) {
    if (parent == o.parent()) return;
    // Walks up from the new parent; meeting o on the way means the link would close a loop, and
    // the walks over parents and children would never end.
    for (Object* p = parent; p; p = p->parent()) {
        if (p == &o) {
            log_.error("cannot parent \"" + o.path() + "\" under its own descendant \"" +
                       parent->path() + "\"");
            return;
        }
    }
    // The world pose has to be read before detach() and attach(), since afterwards it would be
    // worked out under the new parent.
    Vec3 pos = o.position();
    Quat rot = o.rotation();
    Vec3 scale = o.lossyScale();
    uint32_t scene = o.sceneId_;
    detach(o);
    attach(o, parent, parent ? parent->sceneId_ : (scene == kKeptScene ? kKeptScene : scene));
    if (keepWorldPose) {
        o.setPosition(pos);
        o.setRotation(rot);
        Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        // Divides the old world scale by the new parent's, axis by axis: 6 under a parent scaled
        // by 2 becomes 3. Where the parent's scale is 0 the old value is kept, which avoids the
        // division.
        o.setLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    // The new parent may be active where the old one was not, or the reverse. Hooks run only now,
    // with links and pose settled.
    refreshActive(o);
}

// Only roots are listed in a scene, so a call on a child moves the whole tree it belongs to.
void World::keepAcrossLoads(Object& o) {
    Object* root = &o;
    while (Object* p = root->parent()) root = p;
    if (root->sceneId_ == kKeptScene) return;
    detach(*root);
    attach(*root, nullptr, kKeptScene);
    std::vector<ObjectId> all;
    collectSubtree(*root, all);
    for (ObjectId id : all) get(id)->sceneId_ = kKeptScene;
}

// --- activation and lifecycle ----------------------------------------------------------------

void World::setActive(Object& o, bool active) {
    // activeSelf_ is the object's own setting. Under an inactive parent it is only stored, and
    // counts once the parent becomes active.
    if (o.activeSelf_ == active) return;
    o.activeSelf_ = active;
    refreshActive(o);
}

void World::refreshActive(Object& root) {
    std::vector<ObjectId> changed;
    bool desired = flipActive(root, changed);
    runActivation(changed, desired);
}

// Sets activeInHierarchy through the subtree and lists, in hierarchy order, the objects whose
// flag changed. Returns the root's new state.
bool World::flipActive(Object& root, std::vector<ObjectId>& changed) {
    const Object* parent = root.parent();
    bool desired = root.activeSelf_ && !root.staged_ && (!parent || parent->activeInHierarchy_);
    // The flags below root follow from root's state and their own settings, so an unchanged root
    // means nothing below it changes.
    if (desired == root.activeInHierarchy_) return desired;
    std::vector<std::pair<ObjectId, bool>> stack{{root.id_, desired}};
    while (!stack.empty()) {
        auto [id, parentState] = stack.back();
        stack.pop_back();
        Object* o = get(id);
        if (!o) continue;
        bool state = o == &root ? desired : (o->activeSelf_ && parentState);
        // The walk stops at an object whose state stays the same. When root goes inactive, a child
        // switched off by itself is already inactive, and so is all that lies under it. The
        // objects listed therefore all share root's new state, which is why runActivation() needs
        // just one flag for them.
        if (state == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = state;
        changed.push_back(id);
        // Pushed in reverse so that the first child is popped first, which gives hierarchy order.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            stack.push_back({*it, state});
    }
    return desired;
}

// Flags are flipped before any callback, so callbacks see a consistent hierarchy.
void World::runActivation(const std::vector<ObjectId>& changed, bool desired) {
    std::vector<ComponentId> comps;
    for (ObjectId id : changed) {
        Object* o = get(id);
        if (!o || o->activeInHierarchy_ != desired) continue;  // changed again by a callback
        // Works on a copy, since a hook may add components to this object. For the same reason
        // each id is looked up again and the object's state is tested before every component.
        comps = o->components_;
        for (ComponentId cid : comps) {
            Component* c = get(cid);
            if (!c || c->destroying_ || o->activeInHierarchy_ != desired) continue;
            if (desired) {
                activateComponent(*c);
            } else {
                becomeDead(*c);
                // Deactivating the object also stops the routines of its components, even of
                // disabled ones. Disabling a single component through setEnabled() leaves its
                // routines running.
                routines_.stopOwnedBy(*c);
            }
        }
    }
}

// onCreate runs once, when the object is first active, even if the component is disabled. created_
// is set before the hook so that a nested call cannot run it again.
void World::activateComponent(Component& c) {
    if (!c.created_) {
        c.created_ = true;
        if (c.type_->hooks.onCreate) c.type_->hooks.onCreate(c);
    }
    Object* o = get(c.object_);
    // onCreate may have switched the object or component off, asked for its destruction, or
    // already made it live through setEnabled(), so everything is tested after the hook.
    if (o && o->activeInHierarchy_ && c.enabled_ && !c.live_ && !c.destroying_) becomeLive(c);
}

void World::becomeLive(Component& c) {
    c.live_ = true;
    if (c.type_->hooks.onEnable) c.type_->hooks.onEnable(c);
    if (!c.live_) return;  // disabled itself in onEnable
    if (!c.started_) {
        // A component switched off and on again before its first frame is still in the queue;
        // queued_ keeps it from entering twice.
        if (!c.queued_) {
            c.queued_ = true;
            firstFrameQueue_.push_back(c.id_);
        }
    } else {
        joinLists(c);
    }
}

// live_ is cleared and the lists are left before onDisable runs, so a nested call returns at once
// and onDisable runs once per live period.
void World::becomeDead(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    leaveLists(c);
    if (c.type_->hooks.onDisable) c.type_->hooks.onDisable(c);
}

void World::setEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    Object* o = get(c.object_);
    // On an inactive object only the flag is stored; activateComponent() reads it when the object
    // becomes active.
    if (!o || !o->activeInHierarchy_ || c.destroying_) return;
    if (enabled) {
        activateComponent(c);
    } else {
        becomeDead(c);
    }
}

void World::joinLists(Component& c) {
    void (*calls[kListCount])(Component&) = {c.type_->hooks.onFrame, c.type_->hooks.onLateFrame,
                                             c.type_->hooks.onPhysicsStep};
    for (int k = 0; k < kListCount; ++k) {
        // A component enters only the lists it has a hook for, and at most once in each;
        // listIndex_ is negative while it is out of a list.
        if (!calls[k] || c.listIndex_[k] >= 0) continue;
        c.listIndex_[k] = static_cast<int32_t>(lists_[k].entries.size());
        lists_[k].entries.push_back({&c, calls[k]});
    }
}

// Blanks the entries instead of erasing them. runList() may be walking the same table by index,
// and an erase would shift the rest so that it skipped one. compact() closes the gaps before the
// next pass.
void World::leaveLists(Component& c) {
    for (int k = 0; k < kListCount; ++k) {
        int32_t index = c.listIndex_[k];
        if (index < 0) continue;
        lists_[k].entries[static_cast<size_t>(index)].component = nullptr;
        lists_[k].dirty = true;
        c.listIndex_[k] = -1;
    }
}

// Closes the gaps in place and keeps the order. With entries A, blank, C, the entry C moves from 2
// to 1 and its listIndex_ must follow, or leaveLists() would later blank the wrong one.
void World::compact(CallbackList list) {
    CallbackTable& t = lists_[list];
    if (!t.dirty) return;
    size_t out = 0;
    for (size_t i = 0; i < t.entries.size(); ++i) {
        CallbackEntry e = t.entries[i];
        if (!e.component) continue;
        e.component->listIndex_[list] = static_cast<int32_t>(out);
        t.entries[out++] = e;
    }
    t.entries.resize(out);
    t.dirty = false;
}

void World::runList(CallbackList list) {
    compact(list);
    CallbackTable& t = lists_[list];
    // Components joining during the pass wait for the next one.
    const size_t n = t.entries.size();
    for (size_t i = 0; i < n; ++i) {
        // Copied and tested at its turn: an earlier callback may have blanked this entry, or grown
        // the table and moved its storage. A component that leaves and rejoins gets a new entry at
        // the end and waits for the next pass.
        CallbackEntry e = t.entries[i];
        if (e.component) e.call(*e.component);
    }
}

// Runs onFirstFrame for the queued components. The queue is swapped out before each round, so
// hooks can add to it, and the rounds go on until it stays empty: what a first frame creates gets
// its own in the same call.
void World::runFirstFrames() {
    std::vector<ComponentId> batch;
    while (!firstFrameQueue_.empty()) {
        batch.swap(firstFrameQueue_);
        for (ComponentId id : batch) {
            Component* c = get(id);
            if (!c) continue;
            c->queued_ = false;
            // A component that is not live keeps started_ false, and becomeLive() queues it again
            // later.
            if (!c->live_ || c->started_) continue;
            c->started_ = true;
            if (c->type_->hooks.onFirstFrame) c->type_->hooks.onFirstFrame(*c);
            // The hook may have disabled the component; as it now counts as started, becomeLive()
            // puts it in the lists when it is enabled again.
            if (c->live_) joinLists(*c);
        }
        batch.clear();
    }
}

Component* World::addComponent(Object& o, const TypeInfo& type) {
    assert(type.isComponent && type.create);
    uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = static_cast<uint32_t>(components_.size());
        components_.emplace_back();
    }
    ComponentSlot& slot = components_[index];
    slot.generation = nextGeneration();
    slot.component = type.create(componentMemory_);
    Component& c = *slot.component;
    c.world_ = this;
    c.time_ = &time_;
    c.type_ = &type;
    c.id_.index = index;
    c.id_.generation = slot.generation;
    c.object_ = o.id_;
    o.components_.push_back(c.id_);
    // Must come last: hooks can run in here, and they need the type, the id and the owner in
    // place. On an inactive object the component waits for runActivation().
    if (o.activeInHierarchy_) activateComponent(c);
    return &c;
}

// --- destruction -----------------------------------------------------------------------------

void World::destroy(Object& o, float delay) {
    // A delayed destroy notes only the id and the due time: at time 10 with a delay of 2 it falls
    // due at 12. The object is not marked and works on until then.
    if (delay > 0.0f) {
        timedDestroys_.push_back({o.id_, time_.time() + delay});
        return;
    }
    if (o.destroying_) return;
    o.destroying_ = true;
    destroyQueue_.push_back(o.id_);
}

// The mark makes a second request do nothing and keeps activateComponent() from making c live. The
// component itself stays in place until processDestroys().
void World::destroy(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    componentDestroyQueue_.push_back(c.id_);
}

void World::processDestroys() {
    if (!timedDestroys_.empty()) {
        double now = time_.time();
        std::vector<ObjectId> due;
        std::erase_if(timedDestroys_, [&](const TimedDestroy& t) {
            // The small margin lets a due time that rounding has put just above now still count as
            // reached.
            if (t.due > now + 1e-9) return false;
            due.push_back(t.object);
            return true;
        });
        for (ObjectId id : due) {
            if (Object* o = get(id)) destroy(*o);
        }
    }
    std::vector<ComponentId> comps;
    std::vector<ObjectId> objs;
    // Hooks run by the destruction may queue more, so this repeats until both queues are empty. An
    // object and its component can be in the same batch; the component goes first, and get() no
    // longer finds it afterwards, so its onDestroy runs once.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        comps.swap(componentDestroyQueue_);
        objs.swap(destroyQueue_);
        for (ComponentId id : comps) {
            if (Component* c = get(id)) destroyComponentNow(*c);
        }
        for (ObjectId id : objs) {
            if (Object* o = get(id)) destroyNow(*o);
        }
        comps.clear();
        objs.clear();
    }
}

void World::destroyComponentNow(Component& c) {
    c.destroying_ = true;
    becomeDead(c);
    // A component whose object was never active had no onCreate, and so gets no onDestroy.
    if (c.created_ && c.type_->hooks.onDestroy) c.type_->hooks.onDestroy(c);
    routines_.stopOwnedBy(c);
    cancelAllScheduled(c);
    if (Object* o = get(c.object_)) std::erase(o->components_, c.id_);
    freeComponent(c);
}

// Destroys a subtree at once, in separate passes: mark, disable, run onDestroy, unlink, free.
// Nothing is freed before the last pass, so the hooks can still look up the other objects and
// components of the subtree.
void World::destroyNow(Object& root) {
    std::vector<ObjectId> subtree;
    collectSubtree(root, subtree);
    // Marked before any hook runs, so that an immediate destroy() on one of these objects does not
    // queue it again.
    for (ObjectId id : subtree) get(id)->destroying_ = true;
    // Disable first, then destroy, both in hierarchy order.
    for (ObjectId id : subtree) {
        Object* o = get(id);
        if (!o) continue;
        std::vector<ComponentId> comps = o->components_;
        for (ComponentId cid : comps) {
            if (Component* c = get(cid)) {
                c->destroying_ = true;
                becomeDead(*c);
            }
        }
    }
    for (ObjectId id : subtree) {
        Object* o = get(id);
        if (!o) continue;
        std::vector<ComponentId> comps = o->components_;
        for (ComponentId cid : comps) {
            Component* c = get(cid);
            if (!c) continue;
            if (c->created_ && c->type_->hooks.onDestroy) c->type_->hooks.onDestroy(*c);
            routines_.stopOwnedBy(*c);
            cancelAllScheduled(*c);
        }
    }
    // Only root needs unlinking, as the links below it go with the objects. It waits until the
    // hooks are done, so they still see root in its place.
    if (Object* r = get(root.id_)) detach(*r);
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        Object* o = get(*it);
        if (!o) continue;
        for (ComponentId cid : o->components_) {
            if (Component* c = get(cid)) freeComponent(*c);
        }
        freeObject(*o);
    }
}

void World::unloadScenesExceptKept() {
    // The ids are copied because records are erased in the loop and hooks may add scenes.
    std::vector<uint32_t> ids;
    for (const SceneRecord& s : sceneRecords_) {
        if (s.id != kKeptScene) ids.push_back(s.id);
    }
    for (uint32_t id : ids) {
        // Roots may change while callbacks run: take them one at a time.
        while (true) {
            // Looked up again each time round, since a hook that adds a scene can move the records
            // in memory.
            SceneRecord* s = sceneRecord(id);
            if (!s || s->roots.empty()) break;
            ObjectId first = s->roots.front();
            Object* o = get(first);
            if (!o) {
                s->roots.erase(s->roots.begin());
                continue;
            }
            destroyNow(*o);
        }
        std::erase_if(sceneRecords_, [&](const SceneRecord& s) { return s.id == id; });
    }
    // The former active scene is gone; the kept scene stands in until another is made active.
    activeScene_ = kKeptScene;
}

// Empties the world but leaves it usable: the kept scene goes after the others, then whatever the
// hooks queued, and a new empty scene takes over. Service steps stay registered.
void World::clear() {
    assert(!inFrame_ && "World::clear() runs between frames only");
    unloadScenesExceptKept();
    while (!sceneRecords_.empty() && !sceneRecords_[0].roots.empty()) {
        Object* o = get(sceneRecords_[0].roots.front());
        if (!o) {
            sceneRecords_[0].roots.erase(sceneRecords_[0].roots.begin());
            continue;
        }
        destroyNow(*o);
    }
    processDestroys();
    routines_.clear();
    scheduled_.clear();
    timedDestroys_.clear();
    firstFrameQueue_.clear();
    activeScene_ = addScene("Untitled", -1);
}

// --- the frame -------------------------------------------------------------------------------

void World::addService(FramePhase phase, std::function<void()> step) {
    services_[static_cast<int>(phase)].push_back(std::move(step));
}

void World::runServices(FramePhase phase) {
    // By index: a service made during this phase adds its own steps to the list.
    auto& steps = services_[static_cast<int>(phase)];
    for (size_t i = 0; i < steps.size(); ++i) steps[i]();
}

// Runs one frame, and the order matters. First frames come before the lists, so a component made
// live later in the frame starts in the next one. Destruction follows the end-of-frame routines,
// so what they destroy goes in the same frame.
void World::runFrame(double unscaledSeconds) {
    assert(!inFrame_ && "runFrame called from inside a frame");
    inFrame_ = true;
    time_.beginFrame(unscaledSeconds);
    runFirstFrames();
    // A frame can hold no physics step or several, and the physics list and its services run once
    // for each.
    int steps = time_.takeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        time_.setInFixedStep(true);
        time_.advanceFixedTime();
        runList(kPhysicsList);
        runServices(FramePhase::AfterPhysicsStep);
        time_.setInFixedStep(false);
    }
    runList(kFrameList);
    routines_.resumeDue();
    runScheduled();
    runServices(FramePhase::AfterFrame);
    runList(kLateFrameList);
    runServices(FramePhase::BeforeRender);
    routines_.resumeEndOfFrame();
    processDestroys();
    scenes_->endOfFrame();
    // Clears what was queued during the scene manager's turn, so the last services do not meet it.
    processDestroys();
    runServices(FramePhase::EndOfFrame);
    inFrame_ = false;
}

}  // namespace rf
