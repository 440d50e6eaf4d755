/*
 * Recycles effect objects by keeping inactive copies in one bin per prototype, and runs the shared
 * particle emitters and the default decal. acquire takes a free copy or makes one, then places and
 * activates it; release sends it back. Timers and flights hold an id and a lease number rather
 * than a pointer, and update hands the copies back after the frame in which they fall due. Code
 * that makes objects reaches their parent through root(), which rebuilds the root, the holder and
 * the lists when the old root is gone.
 */
#include "platform/shooter/ObjectPool.h"

#include <algorithm>

#include "platform/render/MeshRenderer.h"

namespace rf {

void PooledObject::describe(TypeBuilder<PooledObject>& t) {
    t.state("prototype", &PooledObject::prototype);
    t.state("inUse", &PooledObject::inUse);
    t.state("lease", &PooledObject::lease);
}

ObjectPool::ObjectPool(World& world) : world_(world) {
    // Looked up once and kept. While it is null, makeCopy yields null and markerOf finds nothing,
    // so release destroys whatever it is given.
    markerType_ = world_.registry().find(typeid(PooledObject));
    if (!markerType_) world_.log().error("ObjectPool: PooledObject is not registered");
    world_.addService(FramePhase::AfterFrame, [this] { update(); });
}

// --- the root --------------------------------------------------------------------------------

bool ObjectPool::rootAlive() const {
    const Object* r = world_.get(root_);
    return r && !r->destroying();
}

Object& ObjectPool::root() {
    if (rootAlive()) return *world_.get(root_);
    // The old root went with its scene, and every copy with it.
    Object& made = world_.createObject("Object Pool");
    root_ = made.id();
    Object& hold = world_.createObject("Staging", &made);
    hold.setActive(false);
    holder_ = hold.id();
    // The decal and the emitters were children of the old root, so their ids are forgotten here
    // and both are made again on demand.
    decal_ = {};
    emitters_.clear();
    prune();
    return made;
}

Object& ObjectPool::holder() {
    // This may replace holder_, so the lookup below has to come after it.
    root();
    return *world_.get(holder_);
}

PooledObject* ObjectPool::markerOf(const Object& object) const {
    if (!markerType_) return nullptr;
    return static_cast<PooledObject*>(object.get(*markerType_));
}

void ObjectPool::prune() {
    auto dead = [this](ObjectId id) {
        const Object* o = world_.get(id);
        return !o || o->destroying();
    };
    std::erase_if(members_, dead);
    // Dead ids leave the free lists before the bins are judged, because a bin goes only when its
    // list is empty and its prototype no longer resolves.
    for (Bin& bin : bins_) std::erase_if(bin.free, dead);
    std::erase_if(bins_,
                  [this](const Bin& b) { return b.free.empty() && !world_.get(b.prototype); });
}

// --- copies ----------------------------------------------------------------------------------

ObjectPool::Bin& ObjectPool::binFor(ObjectId prototype) {
    for (Bin& bin : bins_) {
        if (bin.prototype == prototype) return bin;
    }
    bins_.push_back({prototype, {}});
    return bins_.back();
}

Object* ObjectPool::makeCopy(Object& prototype) {
    if (!markerType_) return nullptr;
    // Below the inactive holder nothing on the copy runs before it has been placed.
    Object& copy = world_.copy(prototype, &holder());
    // Switched off while still under the holder; otherwise the move to the active root below would
    // wake the copy before acquire has placed it.
    copy.setActive(false);
    auto* marker = static_cast<PooledObject*>(copy.add(*markerType_));
    marker->prototype = prototype.ref();
    copy.setParent(&root(), false);
    members_.push_back(copy.id());
    return &copy;
}

Object* ObjectPool::takeFree(Bin& bin) {
    // Ids of objects destroyed while they lay free are thrown away here until a live one turns up.
    while (!bin.free.empty()) {
        Object* o = world_.get(bin.free.back());
        bin.free.pop_back();
        if (o && !o->destroying()) return o;
    }
    return nullptr;
}

Object* ObjectPool::acquire(ObjectRef prototype, Vec3 position, Quat rotation) {
    Object* proto = world_.get(prototype);
    if (!proto || proto->destroying()) {
        world_.log().warning("ObjectPool: nothing to copy (the prototype is gone or unset)");
        return nullptr;
    }
    root();  // a root made afresh prunes the bins: take the bin after that
    Object* copy = takeFree(binFor(proto->id()));
    if (!copy) copy = makeCopy(*proto);
    if (!copy) return nullptr;
    PooledObject* marker = markerOf(*copy);
    marker->inUse = true;
    // A new number for each hand-out: if a timer was set under lease 3 and the copy came back
    // early and went out again as lease 4, that timer no longer matches and is dropped.
    ++marker->lease;
    Object& r = root();
    if (copy->parent() != &r) copy->setParent(&r, true);
    copy->setPosition(position);
    copy->setRotation(rotation);
    // Activated last, so that the copy wakes at its new pose and already marked as in use.
    copy->setActive(true);
    return copy;
}

void ObjectPool::release(Object& object) {
    if (object.destroying()) return;
    PooledObject* marker = markerOf(object);
    if (!marker) {
        world_.destroy(object);
        return;
    }
    // A second release of the same copy stops here, which keeps its id from entering the free list
    // twice and being handed to two callers.
    if (!marker->inUse) return;
    marker->inUse = false;
    // Keeping the world pose undoes the scale a parent (a crate that carried a hole) gave it.
    Object& r = root();
    if (object.parent() != &r) object.setParent(&r, true);
    object.setActive(false);
    const Object* proto = world_.get(marker->prototype);
    if (proto) binFor(proto->id()).free.push_back(object.id());
}

void ObjectPool::releaseAfter(Object& object, float seconds) {
    PooledObject* marker = markerOf(object);
    if (seconds <= 0.0f || !marker) {
        release(object);
        return;
    }
    timers_.push_back({object.id(), marker->lease, world_.time().time() + seconds});
}

void ObjectPool::fly(Object& object, Vec3 from, Vec3 to, float speed) {
    PooledObject* marker = markerOf(object);
    // Speed and distance fix the duration up front: 60 metres at 120 metres per second takes 0.5
    // seconds, so after 0.25 seconds update puts the copy halfway. A path under a millimetre has
    // no usable direction, and the copy is handed back at once.
    const float length = distance(from, to);
    if (!marker || speed <= 0.0f || length < 1e-3f) {
        release(object);
        return;
    }
    object.setPosition(from);
    object.setRotation(Quat::lookRotation(to - from));
    flights_.push_back(
        {object.id(), marker->lease, from, to, world_.time().time(), length / speed});
}

void ObjectPool::prewarm(ObjectRef prototype, int32_t count) {
    Object* proto = world_.get(prototype);
    if (!proto) return;
    root();  // a root made afresh prunes the bins: take the bin after that
    Bin& bin = binFor(proto->id());
    // Ids that no longer resolve would count towards the wanted number, so they go first. With 3
    // free copies left and a count of 5, two are made; a count at or below the present number
    // makes none.
    std::erase_if(bin.free, [this](ObjectId id) { return !world_.get(id); });
    const auto wanted = static_cast<size_t>(std::max(count, 0));
    while (bin.free.size() < wanted) {
        Object* copy = makeCopy(*proto);
        if (!copy) return;
        bin.free.push_back(copy->id());
    }
}

// The copy gets no marker and does not join members_, so neither size() nor the free lists count
// it.
Object& ObjectPool::stageCopy(const Object& prototype) {
    return world_.copy(prototype, &holder());
}

void ObjectPool::placeInScene(Object& staged, Vec3 position, Quat rotation) {
    staged.setPosition(position);
    staged.setRotation(rotation);
    staged.setActive(true);  // still asleep below the holder
    // Leaving the inactive holder is what wakes the copy, so this comes last; true keeps the world
    // pose just set.
    staged.setParent(nullptr, true);
}

void ObjectPool::collectBelow(const Object& object) {
    for (ObjectId id : object.childIds()) {
        const Object* child = world_.get(id);
        if (!child) continue;
        scratch_.push_back(id);
        collectBelow(*child);
    }
}

void ObjectPool::releaseAllBelow(Object& object) {
    scratch_.clear();
    // The ids are gathered before anything is released, because release moves copies to the root
    // and would change the child lists during the walk.
    collectBelow(object);
    for (ObjectId id : scratch_) {
        Object* o = world_.get(id);
        if (!o) continue;
        PooledObject* marker = markerOf(*o);
        if (marker && marker->inUse) release(*o);
    }
    scratch_.clear();
}

size_t ObjectPool::size() {
    prune();
    return members_.size();
}

size_t ObjectPool::freeCount(ObjectRef prototype) {
    prune();
    for (const Bin& bin : bins_) {
        if (bin.prototype == prototype.id) return bin.free.size();
    }
    return 0;
}

// --- timers and flights ----------------------------------------------------------------------

void ObjectPool::update() {
    if (timers_.empty() && flights_.empty()) return;
    const double now = world_.time().time();
    // Yields the object only while the hand-out that started the timer or flight still lasts;
    // otherwise the entry is dropped without touching the object.
    auto current = [this](ObjectId id, int32_t lease) -> Object* {
        Object* o = world_.get(id);
        if (!o || o->destroying()) return nullptr;
        PooledObject* marker = markerOf(*o);
        return marker && marker->inUse && marker->lease == lease ? o : nullptr;
    };
    // Flights run before timers: a copy that arrives now is released here, and a timer left on the
    // same lease then finds it not in use.
    std::erase_if(flights_, [&](const Flight& f) {
        Object* o = current(f.object, f.lease);
        if (!o) return true;
        const double t = (now - f.start) / f.duration;
        if (t >= 1.0) {
            o->setPosition(f.to);
            release(*o);
            return true;
        }
        o->setPosition(lerp(f.from, f.to, static_cast<float>(t)));
        return false;
    });
    std::erase_if(timers_, [&](const Timer& t) {
        Object* o = current(t.object, t.lease);
        if (!o) return true;
        if (now + 1e-9 < t.due) return false;
        release(*o);
        return true;
    });
}

// --- shared effects --------------------------------------------------------------------------

void ObjectPool::burst(ParticlePreset preset, Vec3 point, Vec3 direction) {
    const TypeInfo* particlesType = world_.registry().find(typeid(Particles));
    if (!particlesType) return;
    Object* emitter = nullptr;
    for (const Emitter& e : emitters_) {
        if (e.preset == preset) emitter = world_.get(e.object);
    }
    if (!emitter || emitter->destroying()) {
        emitter = &world_.createObject("Burst", &root());
        auto* made = static_cast<Particles*>(emitter->add(*particlesType));
        made->preset = preset;
        // Removes the record of a lost emitter, so that each preset keeps a single entry.
        std::erase_if(emitters_, [preset](const Emitter& e) { return e.preset == preset; });
        emitters_.push_back({preset, emitter->id()});
    }
    auto* particles = static_cast<Particles*>(emitter->get(*particlesType));
    if (!particles) return;
    emitter->setPosition(point);
    // A direction of almost no length cannot be turned into a rotation, so the emitter keeps the
    // one it had.
    if (lengthSquared(direction) > 1e-12f) emitter->setRotation(Quat::lookRotation(direction));
    particles->emit(-1);
}

ObjectRef ObjectPool::defaultDecal() {
    // Called before decal_ is read, since a rebuilt root clears that id.
    Object& r = root();
    if (Object* existing = world_.get(decal_); existing && !existing->destroying()) {
        return existing->ref();
    }
    Object& decal = world_.createObject("Bullet Hole", &r);
    // It serves as a prototype and stays hidden itself; acquire activates the copies made from it.
    decal.setActive(false);
    decal.setLocalScale({0.08f, 0.08f, 0.004f});
    if (const TypeInfo* meshType = world_.registry().find(typeid(MeshRenderer))) {
        auto* mesh = static_cast<MeshRenderer*>(decal.add(*meshType));
        mesh->mesh = "box";
        mesh->color = {0.06f, 0.05f, 0.05f, 1.0f};
        mesh->castShadows = false;
    }
    decal_ = decal.id();
    return decal.ref();
}

}  // namespace rf
