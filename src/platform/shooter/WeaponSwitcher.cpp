/*
 * Holds the player's weapon slots and turns input into actions on them. Each frame onFrame() reads
 * button edges, eases the zoom, and then handles a selection or drop, or else a grenade throw and
 * the trigger of the weapon in hand. Selections pass through startSelect() to the selectWeapon()
 * routine, which swaps the visible weapon in bringUp() while `switching` holds back input.
 * selectTicket_ lets a newer selection outdate a routine that is still waiting. onFirstFrame() has
 * to come before play changes anything, since it records the resting field of view and the default
 * ammunition counts.
 */
#include "platform/shooter/WeaponSwitcher.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/shooter/HitScan.h"
#include "platform/shooter/InputState.h"
#include "platform/shooter/ObjectPool.h"
#include "platform/shooter/Weapon.h"
#include "platform/shooter/WeaponPickup.h"

namespace rf {

namespace {

// A selection whose routine was stopped before it ended (the component that ran it went away)
// is finished by the switcher once it has overrun by this much.
constexpr double kStalledSelection = 0.5;
// Where a dropped weapon's pickup appears, in front of the player.
constexpr float kDropDistance = 1.0f;

// Looking straight up or down leaves nothing after y is cleared; leavePickup() tests for a zero
// result and tries another heading.
Vec3 flatForward(const Object& object) {
    Vec3 f = object.forward();
    f.y = 0.0f;
    return normalize(f);
}

}  // namespace

// --- slots -------------------------------------------------------------------------------------

Weapon* WeaponSwitcher::weaponAt(int32_t slot) const {
    // Callers rely on this check: slotOf() may pass -1, and the number keys may name slots that do
    // not exist.
    if (slot < 0 || slot >= slotCount()) return nullptr;
    const Object* o = world().get(weapons[static_cast<size_t>(slot)]);
    return o ? o->get<Weapon>() : nullptr;
}

Weapon* WeaponSwitcher::grenade() const {
    const Object* o = world().get(grenadeWeapon);
    return o ? o->get<Weapon>() : nullptr;
}

void WeaponSwitcher::recountOwned() {
    int32_t count = 0;
    for (int32_t slot = 0; slot < slotCount(); ++slot) {
        const Weapon* w = weaponAt(slot);
        if (w && w->owned && w->countsTowardTotal) ++count;
    }
    ownedCount = count;
}

// Searches in steps of 1 or -1 and wraps at both ends. C++ keeps the sign in %, hence the added n:
// from slot 0 with step -1 and four slots, -1 % 4 is -1, and (-1 + 4) % 4 is 3. The last slot
// tried is `from` itself, so getting `from` back means no other weapon is owned; -1 means none is.
int32_t WeaponSwitcher::nextOwned(int32_t from, int32_t step) const {
    const int32_t n = slotCount();
    if (n == 0) return -1;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t slot = ((from + step * i) % n + n) % n;
        const Weapon* w = weaponAt(slot);
        if (w && w->owned) return slot;
    }
    return -1;
}

// --- the view ----------------------------------------------------------------------------------

Object& WeaponSwitcher::viewObject() const {
    // Starts at the switcher's own object and takes the nearest camera upward. Without one it
    // falls back to its own object, so there is a reference to return, while camera() then gives
    // null.
    for (Object* o = &object(); o; o = o->parent()) {
        if (registeredOn<Camera>(*o)) return *o;
    }
    return object();
}

Camera* WeaponSwitcher::camera() const {
    return registeredOn<Camera>(viewObject());
}

void WeaponSwitcher::registerHit() {
    ++hitMarkers;
    lastHitTime = static_cast<float>(time().time());
}

// --- input -------------------------------------------------------------------------------------

InputState* WeaponSwitcher::input() const {
    return world().get(input_);
}

void WeaponSwitcher::findInput(bool report) {
    const TypeInfo* type = world().registry().find(typeid(InputState));
    if (!type) return;
    // The player object holds it; without one named, the nearest object above that has one.
    const Object* owner = world().get(player);
    // With a player object named, only that object is searched, since the step expression ends the
    // loop after one pass.
    for (const Object* o = owner ? owner : &object(); o; o = owner ? nullptr : o->parent()) {
        if (Component* c = o->get(*type)) {
            input_ = {c->id()};
            return;
        }
    }
    // Reported from the first frame only; onFrame() repeats the search each frame while there is
    // no input and would flood the log.
    if (report) log().warning("WeaponSwitcher on " + object().path() + " finds no InputState");
}

// A missing input counts as all buttons up, so a button already held when the input appears reads
// as a fresh press.
void WeaponSwitcher::readEdges(const InputState* in, bool* rose) {
    auto take = [&](Edge edge, bool now) { rose[edge] = risingEdge(now, last_[edge]); };
    take(kNext, in && in->selectNextPress);
    take(kPrev, in && in->selectPrevPress);
    take(kDrop, in && in->dropPress);
    take(kGrenade, in && in->grenadeHold);
    take(kFireHold, in && in->fireHold);
    take(kFirePress, in && in->firePress);
    take(kReload, in && in->reloadPress);
    for (int key = 0; key < 10; ++key) {
        // Needs the ten slot edges to be consecutive values starting at kSlot0.
        take(static_cast<Edge>(kSlot0 + key), in && in->selectWeaponPress(key));
    }
}

// --- the frame ---------------------------------------------------------------------------------

void WeaponSwitcher::onFirstFrame() {
    findInput(true);
    // Taken before any zoom has moved the camera, because updateZoom() returns to this value.
    if (const Camera* cam = camera()) startFieldOfView_ = cam->fieldOfView;
    auto adopt = [this](Weapon* w) {
        if (!w) return;
        w->setSwitcher(this);
        w->rememberDefaults();
    };
    for (int32_t slot = 0; slot < slotCount(); ++slot) adopt(weaponAt(slot));
    adopt(grenade());
    // std::clamp needs its lower bound not to exceed the upper one, which would fail with no slots
    // (0 and -1).
    if (slotCount() > 0) currentSlot = std::clamp(currentSlot, 0, slotCount() - 1);
    bringUp(currentSlot);
    recountOwned();
}

void WeaponSwitcher::onFrame() {
    if (time().timeScale() <= 0.0f) return;
    // With a switchTime of 0.6 seconds, a selection still unfinished after 1.1 seconds is
    // completed here; otherwise `switching` would block input for good.
    if (switching && time().time() - switchStarted_ > switchTime + kStalledSelection) {
        bringUp(pendingSlot_);
        switching = false;
    }
    // The input component may come later than the switcher (added by the game at run time).
    if (!input()) findInput(false);
    const InputState* in = input();
    // Edges are taken every frame, so a press made while blocked does not act later.
    bool rose[kEdgeCount] = {};
    readEdges(in, rose);
    const bool blocked = !in || in->locked || switching;
    // Called while blocked too, with false, so the view eases back out during a switch or a lock.
    // `in` is read only when not blocked, which implies it is not null.
    updateZoom(!blocked && in->zoomHold);
    if (blocked) return;
    if (handleSelection(rose)) return;
    if (rose[kGrenade]) throwGrenade();
    Weapon* held = currentWeapon();
    // After the last weapon is dropped currentSlot still points at it, so ownership and visibility
    // are both checked before it gets any input.
    if (held && held->owned && held->object().activeInHierarchy()) feed(*held, *in, rose);
}

// Returns true when the press ends this frame's input, even if selectNext() or selectPrevious()
// found no other weapon. A number key for the current or an unowned slot is passed over, so a drop
// in the same frame still counts.
bool WeaponSwitcher::handleSelection(const bool* rose) {
    if (rose[kNext]) {
        selectNext();
        return true;
    }
    if (rose[kPrev]) {
        selectPrevious();
        return true;
    }
    for (int32_t key = 0; key < 10; ++key) {
        if (!rose[kSlot0 + key]) continue;
        const Weapon* w = weaponAt(key);
        if (w && w->owned && key != currentSlot) {
            startSelect(key);
            return true;
        }
    }
    if (rose[kDrop]) {
        dropWeapon(currentSlot);
        return true;
    }
    return false;
}

void WeaponSwitcher::feed(Weapon& weapon, const InputState& in, const bool* rose) {
    if (rose[kReload]) weapon.startReload();
    // An automatic weapon is triggered on every frame that fire is held, and the others only on
    // the frame a press begins.
    const bool trigger =
        weapon.automatic ? in.fireHold || rose[kFirePress] : rose[kFireHold] || rose[kFirePress];
    if (!trigger) return;
    // Only hitscan weapons can be dry, as the others do not fire from a magazine. With the reserve
    // empty as well, the call still goes on to fireOnce().
    const bool dry = weapon.kind == WeaponKind::Hitscan && weapon.magazine <= 0;
    if (dry && weapon.reserve > 0) {
        weapon.startReload();
        return;
    }
    weapon.fireOnce();
}

void WeaponSwitcher::updateZoom(bool wanted) {
    Weapon* held = currentWeapon();
    const bool zoom =
        wanted && held && held->owned && held->kind == WeaponKind::Hitscan && !held->reloading;
    if (held) held->zoomed = zoom;
    Camera* cam = camera();
    if (!cam || startFieldOfView_ <= 0.0f) return;
    const float target = zoom ? held->zoomFieldOfView : startFieldOfView_;
    // Real time: aiming in slow motion should not feel sluggish.
    const float ease = 1.0f - std::exp(-zoomSpeed * time().unscaledDeltaTime());
    float fov = cam->fieldOfView + (target - cam->fieldOfView) * ease;
    // Easing only approaches the target, so the last hundredth of a degree is snapped.
    if (std::fabs(target - fov) < 0.01f) fov = target;
    cam->fieldOfView = fov;
}

// --- selecting ---------------------------------------------------------------------------------

void WeaponSwitcher::selectNext() {
    const int32_t slot = nextOwned(currentSlot, 1);
    if (slot >= 0 && slot != currentSlot) startSelect(slot);
}

void WeaponSwitcher::selectPrevious() {
    const int32_t slot = nextOwned(currentSlot, -1);
    if (slot >= 0 && slot != currentSlot) startSelect(slot);
}

void WeaponSwitcher::selectSlot(int32_t slot) {
    if (slot < 0 || slot >= slotCount()) {
        log().warning("WeaponSwitcher: no slot " + std::to_string(slot));
        return;
    }
    const Weapon* held = weaponAt(slot);
    // Being the current slot is not enough to skip the work: a switch may be under way to another
    // slot, or the weapon may have been hidden when it was dropped and is now owned again.
    if (slot == currentSlot && !switching && held && held->object().activeInHierarchy()) return;
    startSelect(slot);
}

void WeaponSwitcher::startSelect(int32_t slot) {
    if (object().activeInHierarchy()) {
        startRoutine(selectWeapon(slot, false, false));
        return;
    }
    // No routine runs on an inactive object: swap at once.
    ++selectTicket_;
    bringUp(slot);
    switching = false;
}

// Leaves at most one weapon object showing; a slot without a weapon hides them all. The chosen
// object is skipped when hiding, so bringing up the weapon already in hand does not switch it off
// and on again.
void WeaponSwitcher::bringUp(int32_t slot) {
    currentSlot = slot;
    const Weapon* chosen = weaponAt(slot);
    const Object* shown = chosen ? &chosen->object() : nullptr;
    auto hide = [&](ObjectRef ref) {
        Object* o = world().get(ref);
        if (o && o != shown && o->activeSelf()) o->setActive(false);
    };
    for (ObjectRef ref : weapons) hide(ref);
    hide(grenadeWeapon);
    if (Weapon* w = weaponAt(slot)) {
        w->setSwitcher(this);
        w->object().setActive(true);
    }
}

// Static, and given an id instead of a pointer, because the switcher may be gone by the time a
// waiting routine asks. Null means the routine must end without touching anything.
WeaponSwitcher* WeaponSwitcher::stillSelecting(World& world, ComponentId self, uint32_t ticket) {
    auto* s = dynamic_cast<WeaponSwitcher*>(world.get(self));
    if (!s || s->destroying() || s->selectTicket_ != ticket) return nullptr;
    return s;
}

Routine WeaponSwitcher::selectWeapon(int32_t slot, bool offHandThrow, bool endOffHandThrow) {
    // The routine may run on another component and outlive this one: after every wait it
    // looks the switcher up again, and gives way when a newer selection has started.
    World& w = world();
    const ComponentId self = id();
    // From here on each older routine fails stillSelecting() after its wait and leaves `switching`
    // to this one.
    const uint32_t ticket = ++selectTicket_;
    switching = true;
    pendingSlot_ = slot;
    switchStarted_ = time().time();
    // For a switchTime of 0.6 the old weapon stays up for 0.3 seconds, then the new one is shown
    // for 0.3 before input returns. An off-hand throw skips the first half. Zero or less swaps
    // without waiting.
    const double half = std::max(0.0f, switchTime) * 0.5;
    if (offHandThrow) {
        throwGrenadeNow();  // the weapon in hand stays up
    } else if (!endOffHandThrow) {
        if (Weapon* held = currentWeapon()) {
            held->cancelReload();
            held->zoomed = false;
        }
        if (half > 0.0) co_await seconds(half);
    }
    WeaponSwitcher* me = stillSelecting(w, self, ticket);
    if (!me) co_return;
    me->bringUp(slot);
    if (half > 0.0) co_await seconds(half);
    me = stillSelecting(w, self, ticket);
    if (!me) co_return;
    me->switching = false;
}

// --- grenades ----------------------------------------------------------------------------------

void WeaponSwitcher::throwGrenade() {
    const Weapon* g = grenade();
    // canFire() is asked before the routine starts, since even a throw that came to nothing would
    // block input for half of switchTime.
    if (!g || !g->owned || g->reserve <= 0 || !g->canFire()) return;
    if (!object().activeInHierarchy()) return;
    // Passes the current slot, so bringUp() keeps the same weapon in hand after the throw.
    startRoutine(selectWeapon(currentSlot, true, false));
}

void WeaponSwitcher::throwGrenadeNow() {
    Weapon* g = grenade();
    if (!g || !g->owned || g->reserve <= 0) return;
    g->setSwitcher(this);
    g->fireOnce();
}

// --- dropping ----------------------------------------------------------------------------------

void WeaponSwitcher::leavePickup(const Weapon& weapon) {
    const Object* prototype = world().get(weapon.pickupPrototype);
    if (!prototype) return;
    const Object* owner = world().get(player);
    if (!owner) owner = &object();
    Vec3 ahead = flatForward(*owner);
    if (ahead == Vec3{}) ahead = flatForward(viewObject());
    if (ahead == Vec3{}) ahead = {0, 0, 1};
    ObjectPool& pool = world().service<ObjectPool>();
    Object& drop = pool.stageCopy(*prototype);
    // The counts go in before the copy is placed in the scene. A weapon dropped with 7 loaded and
    // 40 in reserve hands back exactly those when picked up.
    if (auto* pickup = registeredOn<GenericWeaponPickup>(drop)) {
        pickup->weaponNumber = weapon.weaponNumber;
        pickup->magazine = weapon.magazine;
        pickup->reserve = weapon.reserve;
    }
    pool.placeInScene(drop, owner->position() + ahead * kDropDistance, prototype->rotation());
    lastDropped = drop.ref();
}

void WeaponSwitcher::dropWeapon(int32_t slot) {
    Weapon* w = weaponAt(slot);
    if (!w || !w->owned || !w->droppable) return;
    // Has to come before the flags are cleared: dropWillDuplicate decides whether a pickup is left
    // at all.
    if (!w->dropWillDuplicate) leavePickup(*w);
    w->owned = false;
    w->dropWillDuplicate = false;
    recountOwned();
    // Dropping a weapon that is not in hand leaves the current one up.
    if (slot != currentSlot) return;
    // `owned` is already false, so the search cannot return the dropped weapon.
    const int32_t next = nextOwned(slot, 1);
    if (next >= 0 && next != slot) {
        startSelect(next);
    } else {
        w->object().setActive(false);  // nothing left to hold
    }
}

// --- registration ------------------------------------------------------------------------------

void WeaponSwitcher::describe(TypeBuilder<WeaponSwitcher>& t) {
    t.field("weapons", &WeaponSwitcher::weapons);
    t.field("currentSlot", &WeaponSwitcher::currentSlot);
    t.field("maxOwned", &WeaponSwitcher::maxOwned);
    t.field("grenadeWeapon", &WeaponSwitcher::grenadeWeapon);
    t.field("player", &WeaponSwitcher::player);
    t.field("playerCapsule", &WeaponSwitcher::playerCapsule);
    t.field("switchTime", &WeaponSwitcher::switchTime);
    t.field("zoomSpeed", &WeaponSwitcher::zoomSpeed);
    t.state("ownedCount", &WeaponSwitcher::ownedCount);
    t.state("switching", &WeaponSwitcher::switching);
    t.state("hitMarkers", &WeaponSwitcher::hitMarkers);
    t.state("lastHitTime", &WeaponSwitcher::lastHitTime);
    t.state("lastDropped", &WeaponSwitcher::lastDropped);
    t.op("selectNext", &WeaponSwitcher::selectNext);
    t.op("selectPrevious", &WeaponSwitcher::selectPrevious);
    t.op("selectSlot", &WeaponSwitcher::selectSlot);
    t.op("dropWeapon", &WeaponSwitcher::dropWeapon);
    t.op("recountOwned", &WeaponSwitcher::recountOwned);
    t.op("throwGrenade", &WeaponSwitcher::throwGrenade);
}

}  // namespace rf
