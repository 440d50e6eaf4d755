#include "game/autoplay/AutoPlayBot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "game/enemies/TerroristAI.h"
#include "game/level/GameplayController.h"
#include "game/level/LevelObjective.h"
#include "game/progress/GameManager.h"
#include "game/progress/Level.h"
#include "game/weapons/InputControl.h"
#include "game/weapons/WeaponPickup.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/shooter/AmmoPickup.h"
#include "platform/shooter/HealthPickup.h"
#include "platform/shooter/PlayerBody.h"
#include "platform/shooter/ShooterLayers.h"
#include "platform/shooter/SmoothMouseLook.h"
#include "platform/shooter/Weapon.h"
#include "platform/shooter/WeaponSwitcher.h"
#include "platform/ui/Button.h"

namespace game {

namespace {

// What else feeds the player's input in a level; the bot switches them off while it plays so
// that nothing fights it over the same flags and hooks.
constexpr std::string_view kOtherFeeders[] = {"DragHandeler", "DesktopInput"};

constexpr float kCornerReached = 0.8f;  // metres from a path corner that count as there
constexpr float kWalkCone = 35.0f;      // degrees of heading error it still walks with
constexpr float kSemiAutoTap = 0.12f;   // seconds a trigger is held per shot of a pistol
constexpr float kButtonTap = 0.1f;      // seconds any other button is held per press
constexpr float kLookLevel = -2.0f;     // degrees it looks down while walking
constexpr float kRefreshTime = 1.0f;    // seconds between looks round for what is in the level
constexpr float kRepathMove = 3.0f;     // metres a goal moves before the path is planned again
constexpr float kStuckTime = 1.5f;      // seconds of walking without getting anywhere
constexpr float kStuckDistance = 0.5f;  // metres that count as getting somewhere
constexpr float kTouching = 1e-3f;      // metres from its chest at which a terrorist is in sight
constexpr float kUnstickTime = 0.6f;    // seconds it jumps and steps aside when stuck
constexpr float kUseReach = 1.6f;       // metres from a pickup at which it stops and uses it
constexpr float kUseCone = 6.0f;        // degrees off the pickup it may press use at
constexpr float kUseGiveUp = 2.0f;      // seconds of trying to use a pickup that stays
constexpr float kErrandGiveUp = 25.0f;  // seconds of walking to a pickup it never reaches
constexpr float kSwitchPause = 0.8f;    // seconds between presses of the switch button
constexpr float kGroundSearch = 4.0f;   // metres around a point searched for the mesh
constexpr float kFiringCloser = 0.4f;   // a terrorist shooting ranks as this much nearer
constexpr float kAnswerFarther = 2.0f;  // and is shot back at from this much farther off
constexpr float kCriticalShare = 0.5f;  // of healthWanted: below it, it breaks off to heal
// When the way to a terrorist ends below it (on a roof), the bot goes this far short of it,
// toward itself, to shoot up at it.
constexpr float kStandOff[] = {8.0f, 14.0f, 20.0f};
// The ways round it tried, in degrees from its own side, nearest first.
constexpr float kStandOffTurns[] = {0.0f, 45.0f, -45.0f, 90.0f, -90.0f, 135.0f, -135.0f, 180.0f};
constexpr float kStandClear = 1.0f;  // metres short of its aim point a line up to it may end

float wrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a - 180.0f;
}

float yawOf(rf::Vec3 d) {
    return std::atan2(d.x, d.z) * rf::kRadToDeg;
}

float pitchOf(rf::Vec3 d) {
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    return std::atan2(d.y, flat) * rf::kRadToDeg;
}

float flatDistance(rf::Vec3 a, rf::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

bool isInside(const rf::Object* object, const rf::Object& root) {
    for (; object; object = object->parent())
        if (object == &root) return true;
    return false;
}

bool contains(const std::vector<rf::ObjectRef>& refs, rf::ObjectRef ref) {
    return std::find(refs.begin(), refs.end(), ref) != refs.end();
}

}  // namespace

bool AutoPlayBot::engaged = false;

void AutoPlayBot::onFirstFrame() {
    if (rf::SmoothMouseLook* look = object().getInChildren<rf::SmoothMouseLook>()) {
        look_ = world().refTo(*look);
        camera_ = look->object().ref();
        if (const rf::Camera* camera = look->object().get<rf::Camera>())
            baseFieldOfView_ = camera->fieldOfView;
    }
    reaction_ = random().range(reactionMin, reactionMax);
}

void AutoPlayBot::takeOver() {
    tookOver_ = true;
    for (std::string_view name : kOtherFeeders) {
        const rf::TypeInfo* type = world().registry().find(name);
        if (!type) continue;
        for (rf::Component* feeder : world().findAll(*type)) feeder->setEnabled(false);
    }
    if (rf::SmoothMouseLook* look = world().get(look_)) look->OnUI = true;
    // Like a player, it reads the objective and taps its button before it plays.
    for (LevelObjective* panel : world().findAll<LevelObjective>()) {
        if (!panel->object().activeInHierarchy()) continue;
        if (rf::Button* close = world().get(panel->CloseBtn)) close->press();
    }
}

void AutoPlayBot::onFrame() {
    if (!engaged) return;
    InputControl* input = object().get<InputControl>();
    rf::SmoothMouseLook* look = world().get(look_);
    const rf::Object* eye = world().get(camera_);
    if (!input || !look || !eye) return;
    if (!tookOver_) takeOver();
    countShots();
    release(*input);
    noteKill();
    if (!playing()) {
        stop(*input);
        return;
    }
    playTime += time().deltaTime();
    if (now() >= nextRefresh_) refreshLists();
    noteHurt();
    if (trace && now() >= nextTrace_) writeTrace();
    eyeHeight_ = eye->position().y - object().position().y;
    play(*input, *look, eye->position());
}

// The failed panel can come a moment before the referee's state does (the health bar empties
// first): either way the level is over.
bool AutoPlayBot::playing() {
    const GameManager* manager = GameManager::live(world());
    const GameplayController* controller = world().findFirst<GameplayController>();
    finished = (manager && manager->decided()) || (controller && controller->resultShown());
    return manager && !finished && manager->gameState == GameState::Gameplay &&
           time().timeScale() > 0.0f;
}

void AutoPlayBot::play(InputControl& input, rf::SmoothMouseLook& look, rf::Vec3 eye) {
    const bool sniper = sniperLevel();
    TerroristAI* seen = findVisibleTarget(eye, sniper ? sniperRange : sightRange);
    seenFor_ = seen ? seenFor_ + time().deltaTime() : 0.0f;
    switchIfDry(input);
    // Badly hurt, or with nothing left to fire, it breaks off for a first-aid kit or rounds.
    if (!sniper && (hurtBadly() || outOfRounds())) {
        chooseErrand(object().position(), hurtBadly() ? Need::Health : Need::Rounds);
        if (runErrand(input, look)) return;
    }
    // One shooting at it is answered from farther off; others it closes in on first.
    const float reach = seen && seen->CanFire ? fireRange * kAnswerFarther : fireRange;
    if (seen && (sniper || rf::length(aimPoint(*seen) - eye) <= reach)) {
        engage(input, look, *seen);
        return;
    }
    wantZoom(input, false);
    reloadIfEmpty(input);
    if (sniper) {
        watchFromVantage(input, look, eye);
        return;
    }
    // Unless it is in a fight, a pickup on the way comes first; then the nearest terrorist, or
    // the one seen too far off for a shot.
    if (!seen || !seen->isAlerted) {
        chooseErrand(object().position(), Need::Anything);
        if (runErrand(input, look)) return;
    }
    TerroristAI* goal = seen ? seen : nearestAlive(object().position());
    if (!goal) {
        stop(input);
        return;
    }
    walkTo(input, look, goal->object().position());
}

// The rifle never leaves the vantage point: it faces the nearest and waits for a shot.
void AutoPlayBot::watchFromVantage(InputControl& input, rf::SmoothMouseLook& look, rf::Vec3 eye) {
    input.forwardHold = false;
    moving = false;
    if (const TerroristAI* nearest = nearestAlive(eye)) {
        const rf::Vec3 toward = aimPoint(*nearest) - eye;
        turnToward(look, {yawOf(toward), pitchOf(toward)}, step());
    }
}

void AutoPlayBot::stop(InputControl& input) {
    pullTrigger(input, false);
    input.forwardHold = false;
    input.leftHold = input.rightHold = false;
    moving = false;
    if (rf::SmoothMouseLook* look = world().get(look_)) {
        look->allowAiming(false);
        look->setPointer({});
    }
}

// --- what is in the level --------------------------------------------------------------------

// Looked up once a second: the terrorists and the pickups of a level do not come and go often,
// and the search walks every component of their types.
void AutoPlayBot::refreshLists() {
    nextRefresh_ = now() + kRefreshTime;
    terrorists_.clear();
    for (TerroristAI* t : world().findAll<TerroristAI>()) {
        if (!t->isDead && t->object().activeInHierarchy()) terrorists_.push_back(world().refTo(*t));
    }
    pickups_.clear();
    auto add = [this](const rf::Component& c, PickupKind kind, int32_t weaponNumber) {
        if (c.object().activeInHierarchy() && !c.object().destroying())
            pickups_.push_back({c.object().ref(), kind, weaponNumber});
    };
    for (const rf::AmmoPickup* p : world().findAll<rf::AmmoPickup>()) add(*p, PickupKind::Ammo, -1);
    for (const rf::HealthPickup* p : world().findAll<rf::HealthPickup>())
        add(*p, PickupKind::Health, -1);
    for (const WeaponPickup* p : world().findAll<WeaponPickup>())
        add(*p, PickupKind::Gun, p->weaponNumber);
}

void AutoPlayBot::noteHurt() {
    const rf::PlayerBody* player = body();
    if (!player) return;
    if (lastHitPoints_ >= 0.0f && player->hitPoints < lastHitPoints_)
        hurtUntil_ = now() + hurtAwareness;
    lastHitPoints_ = player->hitPoints;
}

void AutoPlayBot::noteKill() {
    const rf::Object* o = world().get(target);
    const TerroristAI* t = o ? o->get<TerroristAI>() : nullptr;
    if (!t || !t->isDead || countedKill_ == target) return;
    countedKill_ = target;
    ++kills;
}

void AutoPlayBot::writeTrace() {
    nextTrace_ = now() + 1.0f;
    auto at = [](rf::Vec3 p) {
        return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + "," +
               std::to_string(static_cast<int>(std::lround(p.z))) + ")";
    };
    const rf::PlayerBody* player = body();
    const rf::Object* aimed = world().get(target);
    const rf::Object* going = world().get(errand);
    std::string line = "bot: t " + std::to_string(static_cast<int>(playTime)) + " hp " +
                       std::to_string(player ? static_cast<int>(player->hitPoints) : -1) + " at " +
                       at(object().position()) + " target " + (aimed ? aimed->name() : "-") +
                       " errand " + (going ? going->name() : "-") + " shots " +
                       std::to_string(shotsFired) + " |";
    for (const rf::Ref<TerroristAI>& ref : terrorists_) {
        const TerroristAI* t = world().get(ref);
        if (!t) continue;
        line += " " + t->object().name() + at(t->object().position()) +
                (t->isDead      ? "dead"
                 : t->CanFire   ? "FIRE"
                 : t->isAlerted ? "alert"
                                : "calm");
    }
    log().info(line);
}

// --- finding a target -------------------------------------------------------------------------

TerroristAI* AutoPlayBot::findVisibleTarget(rf::Vec3 eye, float range) {
    TerroristAI* current = nullptr;
    if (rf::Object* o = world().get(target)) current = o->get<TerroristAI>();
    // One it is already fighting it keeps track of, wherever it moves.
    const bool currentValid = current && !current->isDead && canSee(eye, *current);
    if (now() < nextSearch_ && currentValid) return current;
    nextSearch_ = now() + searchTime;

    // The nearest, but one that is shooting at it counts as much nearer: that is the one a
    // player turns to first.
    auto threat = [&](const TerroristAI& t, float distance) {
        return t.CanFire ? distance * kFiringCloser : distance;
    };
    TerroristAI* best = currentValid ? current : nullptr;
    float bestRank = best ? threat(*best, rf::length(aimPoint(*best) - eye)) : range;
    // Every terrorist in range and in view is looked for at once, in one batch of rays; the
    // ranking below then only reads what each ray found.
    sighted_.clear();
    sightRays_.clear();
    for (const rf::Ref<TerroristAI>& ref : terrorists_) {
        TerroristAI* t = world().get(ref);
        if (!t || t->isDead || t == best) continue;
        const rf::Vec3 at = aimPoint(*t);
        if (rf::length(at - eye) >= range || !inView(eye, at)) continue;
        sighted_.push_back(t);
        sightRays_.push_back(sightRay(eye, *t));
    }
    sightHits_.resize(sightRays_.size());
    world().service<rf::PhysicsWorld>().raycastBatch(sightRays_, sightHits_);
    for (size_t i = 0; i < sighted_.size(); ++i) {
        TerroristAI* t = sighted_[i];
        const float d = rf::length(aimPoint(*t) - eye);
        if (threat(*t, d) >= bestRank || !sees(sightRays_[i], sightHits_[i], *t)) continue;
        best = t;
        bestRank = threat(*t, d);
    }
    if (!best) {
        target = {};
        return nullptr;
    }
    if (best != current) {
        target = best->object().ref();
        seenFor_ = 0.0f;
        reaction_ = random().range(reactionMin, reactionMax);
    }
    return best;
}

TerroristAI* AutoPlayBot::nearestAlive(rf::Vec3 from) const {
    TerroristAI* best = nullptr;
    float bestDistance = 0.0f;
    for (const rf::Ref<TerroristAI>& ref : terrorists_) {
        TerroristAI* t = world().get(ref);
        if (!t || t->isDead) continue;
        const float d = rf::length(t->object().position() - from);
        if (!best || d < bestDistance) {
            best = t;
            bestDistance = d;
        }
    }
    return best;
}

rf::Vec3 AutoPlayBot::aimPoint(const TerroristAI& terrorist) const {
    return terrorist.object().position() + rf::Vec3{0.0f, aimHeight, 0.0f};
}

// In sight when the first thing a shot toward its chest meets is part of it.
bool AutoPlayBot::canSee(rf::Vec3 eye, const TerroristAI& terrorist) const {
    const rf::RayQuery ray = sightRay(eye, terrorist);
    const auto hit = world().service<rf::PhysicsWorld>().raycast(
        ray.origin, ray.direction, ray.maxDistance, ray.layerMask, ray.triggers);
    return sees(ray, hit, terrorist);
}

rf::RayQuery AutoPlayBot::sightRay(rf::Vec3 eye, const TerroristAI& terrorist) const {
    const rf::Vec3 toward = aimPoint(terrorist) - eye;
    const float distance = rf::length(toward);
    // Right on top of it there is nothing to cast: the empty ray stands for "seen".
    if (distance < kTouching) return {eye, {}, 0.0f, rf::kShotMask};
    return {eye, toward * (1.0f / distance), distance + 0.5f, rf::kShotMask};
}

bool AutoPlayBot::sees(const rf::RayQuery& ray, const std::optional<rf::RaycastHit>& hit,
                       const TerroristAI& terrorist) const {
    if (!(ray.maxDistance > 0.0f)) return true;
    return hit && isInside(world().get(hit->object), terrorist.object());
}

// A player notices what is in front of them; right after a hit they look all round.
bool AutoPlayBot::inView(rf::Vec3 eye, rf::Vec3 point) const {
    if (now() < hurtUntil_) return true;
    return std::fabs(wrapDegrees(yawOf(point - eye) - viewAim().yaw)) <= viewCone;
}

// --- fighting ---------------------------------------------------------------------------------

void AutoPlayBot::engage(InputControl& input, rf::SmoothMouseLook& look,
                         const TerroristAI& terrorist) {
    input.forwardHold = false;
    input.leftHold = input.rightHold = false;
    moving = false;
    const rf::Vec3 eye = world().get(camera_)->position();
    const rf::Vec3 toward = aimPoint(terrorist) - eye;
    wantZoom(input, rf::length(toward) > zoomBeyond);
    if (seenFor_ < reaction_) {
        pullTrigger(input, false);
        turnToward(look, viewAim(), 0.0f);
        return;
    }
    // Looking through the sights or the scope steadies the hand as much as it magnifies.
    const float zoom = magnification();
    if (now() >= nextAimDraw_) {
        nextAimDraw_ = now() + aimRedraw;
        aimOffset_ = random().insideUnitCircle() * aimSpread;
    }
    const Aim wanted{yawOf(toward) + aimOffset_.x / zoom, pitchOf(toward) + aimOffset_.y / zoom};
    turnToward(look, wanted, step());
    const Aim after = viewAim();
    const float error = std::hypot(wrapDegrees(wanted.yaw - after.yaw), wanted.pitch - after.pitch);
    const rf::Weapon* weapon = weaponInHand();
    // On a sniper level the rifle is what counts: nothing is fired before it is in hand.
    const bool ready = weapon && !weapon->reloading && (weapon->scope || !sniperLevel());
    pullTrigger(input, ready && error <= fireCone / zoom);
}

// Out of a fight an empty magazine is reloaded before it is needed: the trigger of a dry gun
// reloads it.
void AutoPlayBot::reloadIfEmpty(InputControl& input) {
    const rf::Weapon* weapon = weaponInHand();
    pullTrigger(input, weapon && weapon->kind == rf::WeaponKind::Hitscan && !weapon->reloading &&
                           weapon->magazine == 0 && weapon->reserve > 0);
}

bool AutoPlayBot::hasRounds(const rf::Weapon& weapon) {
    return weapon.owned && weapon.kind == rf::WeaponKind::Hitscan &&
           weapon.magazine + weapon.reserve > 0;
}

// A gun with nothing left is put away for one that has rounds, one press of the switch button
// (it goes to the next owned gun) at a time.
void AutoPlayBot::switchIfDry(InputControl& input) {
    const rf::Weapon* weapon = weaponInHand();
    const rf::WeaponSwitcher* s = switcher();
    if (!weapon || !s || hasRounds(*weapon) || now() < nextSwitch_) return;
    for (int32_t slot = 0; slot < s->slotCount(); ++slot) {
        const rf::Weapon* other = s->weaponAt(slot);
        if (other && other != weapon && hasRounds(*other)) {
            nextSwitch_ = now() + kSwitchPause;
            tap(input, &InputControl::SwitchWeapon, switchReleaseAt_);
            return;
        }
    }
}

bool AutoPlayBot::outOfRounds() const {
    const rf::WeaponSwitcher* s = switcher();
    if (!s) return false;
    for (int32_t slot = 0; slot < s->slotCount(); ++slot) {
        const rf::Weapon* w = s->weaponAt(slot);
        if (w && hasRounds(*w)) return false;
    }
    return true;
}

// --- pickups ----------------------------------------------------------------------------------

bool AutoPlayBot::wants(const Pickup& pickup) const {
    if (contains(skipped_, pickup.object)) return false;
    switch (pickup.kind) {
        case PickupKind::Health: {
            const rf::PlayerBody* player = body();
            return player && player->hitPoints < healthWanted;
        }
        case PickupKind::Ammo: {
            // Rounds for the gun in hand; running low is when two magazines are all it has.
            const rf::Weapon* w = weaponInHand();
            return w && w->owned && w->kind == rf::WeaponKind::Hitscan &&
                   w->reserve < w->reserveMax && w->magazine + w->reserve < 2 * w->magazineSize;
        }
        case PickupKind::Gun: {
            const rf::WeaponSwitcher* s = switcher();
            if (!s) return false;
            for (int32_t slot = 0; slot < s->slotCount(); ++slot) {
                const rf::Weapon* w = s->weaponAt(slot);
                if (w && w->weaponNumber == pickup.weaponNumber)
                    return !w->owned || w->reserve < w->reserveMax / 2;
            }
            return false;
        }
    }
    return false;
}

bool AutoPlayBot::hurtBadly() const {
    const rf::PlayerBody* player = body();
    return player && player->hitPoints < healthWanted * kCriticalShare;
}

void AutoPlayBot::chooseErrand(rf::Vec3 from, Need need) {
    auto fits = [&](const Pickup& p) {
        if (need == Need::Health && p.kind != PickupKind::Health) return false;
        if (need == Need::Rounds && p.kind == PickupKind::Health) return false;
        return wants(p);
    };
    if (const rf::Object* current = world().get(errand); current && !current->destroying()) {
        for (const Pickup& p : pickups_)
            if (p.object == errand && fits(p)) return;
    }
    errand = {};
    // What it cannot fight on without is fetched from anywhere in the level.
    float best = need == Need::Anything ? pickupDetour : std::numeric_limits<float>::max();
    for (const Pickup& p : pickups_) {
        const rf::Object* o = world().get(p.object);
        if (!o || o->destroying() || !fits(p)) continue;
        const float d = rf::length(o->position() - from);
        if (d >= best) continue;
        best = d;
        errand = p.object;
    }
    if (!errand.empty()) {
        errandSince_ = now();
        nearErrandSince_ = -1.0f;
    }
}

// Walks to the pickup, looks down at it and presses use; one that will not be taken (full, or
// out of reach) is given up.
bool AutoPlayBot::runErrand(InputControl& input, rf::SmoothMouseLook& look) {
    const rf::Object* pickup = world().get(errand);
    if (!pickup || pickup->destroying()) {
        errand = {};
        return false;
    }
    const rf::Vec3 at = pickup->position();
    if (flatDistance(at, object().position()) > kUseReach) {
        if (now() - errandSince_ > kErrandGiveUp) {
            skipped_.push_back(errand);
            errand = {};
            return false;
        }
        walkTo(input, look, at);
        return true;
    }
    input.forwardHold = false;
    moving = false;
    if (nearErrandSince_ < 0.0f) nearErrandSince_ = now();
    if (now() - nearErrandSince_ > kUseGiveUp) {
        skipped_.push_back(errand);
        errand = {};
        return false;
    }
    const rf::Vec3 toward = at - world().get(camera_)->position();
    const Aim wanted{yawOf(toward), pitchOf(toward)};
    turnToward(look, wanted, step());
    const Aim view = viewAim();
    if (std::hypot(wrapDegrees(wanted.yaw - view.yaw), wanted.pitch - view.pitch) <= kUseCone)
        tap(input, &InputControl::PickWeapon, useReleaseAt_);
    return true;
}

// --- walking ----------------------------------------------------------------------------------

void AutoPlayBot::walkTo(InputControl& input, rf::SmoothMouseLook& look, rf::Vec3 goal) {
    const rf::Vec3 from = object().position();
    if (now() >= nextPath_ || rf::length(goal - pathGoal_) > kRepathMove) planPath(from, goal);
    while (pathCorner_ < path_.size() && flatDistance(path_[pathCorner_], from) < kCornerReached)
        ++pathCorner_;
    // Short of a goal it cannot reach, it waits where the way ends, facing it: walking on would
    // take it under the roof the goal stands on, where neither can shoot the other.
    if (standingOff_ && pathCorner_ >= path_.size()) {
        turnToward(look, {yawOf(goal - from), kLookLevel}, step());
        moving = false;
        input.forwardHold = false;
        keepGoing(input, from);
        return;
    }
    const rf::Vec3 corner = pathCorner_ < path_.size() ? path_[pathCorner_] : goal;
    const float wantedYaw = yawOf(corner - from);
    turnToward(look, {wantedYaw, kLookLevel}, step());
    moving = std::fabs(wrapDegrees(wantedYaw - viewAim().yaw)) < kWalkCone;
    input.forwardHold = moving;
    keepGoing(input, from);
}

// The way there over the mesh; when there is none (the goal stands on a roof), the way to the
// ground a little short of it, from where it can be shot at: the nearest such place with a
// clear line up to it (on its own side first, then round it), else the nearest at all.
void AutoPlayBot::planPath(rf::Vec3 from, rf::Vec3 goal) {
    nextPath_ = now() + repathTime;
    pathGoal_ = goal;
    standingOff_ = false;
    rf::NavigationWorld& nav = world().service<rf::NavigationWorld>();
    path_ = nav.calculatePath(from, goal);
    const float backYaw = yawOf(rf::Vec3{from.x - goal.x, 0.0f, from.z - goal.z});
    if (path_.empty() && flatDistance(from, goal) > 1e-3f) {
        std::vector<rf::Vec3> fallback;
        for (float distance : kStandOff) {
            for (float turn : kStandOffTurns) {
                const float yaw = (backYaw + turn) * rf::kDegToRad;
                const rf::Vec3 ground{goal.x + std::sin(yaw) * distance, from.y,
                                      goal.z + std::cos(yaw) * distance};
                const rf::NavSample sample = nav.samplePosition(ground, kGroundSearch);
                if (!sample.found) continue;
                const bool clear = clearLine(sample.point + rf::Vec3{0.0f, eyeHeight_, 0.0f}, goal);
                if (!clear && !fallback.empty()) continue;
                std::vector<rf::Vec3> way = nav.calculatePath(from, sample.point);
                if (way.empty()) continue;
                if (clear) {
                    path_ = std::move(way);
                    break;
                }
                fallback = std::move(way);
            }
            if (!path_.empty()) break;
        }
        if (path_.empty()) path_ = std::move(fallback);
        standingOff_ = !path_.empty();
    }
    if (path_.empty()) path_.assign(1, goal);
    pathCorner_ = path_.size() > 1 ? 1 : 0;
}

// Whether a shot from `eye` at a terrorist standing at `feet` meets nothing on the way but
// what stands within a stride of it (the terrorist itself).
bool AutoPlayBot::clearLine(rf::Vec3 eye, rf::Vec3 feet) const {
    const rf::Vec3 toward = feet + rf::Vec3{0.0f, aimHeight, 0.0f} - eye;
    const float distance = rf::length(toward);
    if (distance < kStandClear) return true;
    const auto hit = world().service<rf::PhysicsWorld>().raycast(eye, toward * (1.0f / distance),
                                                                 distance, rf::kShotMask);
    return !hit || hit->distance >= distance - kStandClear;
}

// Walking into a wall or a crate gets it nowhere: it jumps and steps aside, then plans again.
void AutoPlayBot::keepGoing(InputControl& input, rf::Vec3 from) {
    if (now() < unstickUntil_) {
        input.forwardHold = true;
        return;
    }
    input.leftHold = input.rightHold = false;
    if (!moving) {
        progressFrom_ = from;
        progressSince_ = now();
        return;
    }
    if (now() - progressSince_ < kStuckTime) return;
    if (flatDistance(from, progressFrom_) < kStuckDistance) {
        unstickUntil_ = now() + kUnstickTime;
        if (random().value() < 0.5f)
            input.leftHold = true;
        else
            input.rightHold = true;
        tap(input, &InputControl::Jump_UI, jumpReleaseAt_);
        nextPath_ = 0.0f;
    }
    progressFrom_ = from;
    progressSince_ = now();
}

// --- hands ------------------------------------------------------------------------------------

// Turns through the look's pointer hooks, the way the touch pad does: one pointer unit turns the
// view by sensitivityAmt x time scale / 10 degrees in a frame.
void AutoPlayBot::turnToward(rf::SmoothMouseLook& look, Aim wanted, float maxStep) {
    const Aim current = viewAim();
    const float dy = std::clamp(wrapDegrees(wanted.yaw - current.yaw), -maxStep, maxStep);
    const float dp = std::clamp(wanted.pitch - current.pitch, -maxStep, maxStep);
    const float perUnit = look.sensitivityAmt * time().timeScale() / 10.0f;
    look.allowAiming(true);
    if (perUnit <= 0.0f) {
        look.setPointer({});
        return;
    }
    const float vertical = look.invertY ? -dp : dp;
    look.setPointer({dy / perUnit, vertical / perUnit});
}

void AutoPlayBot::pullTrigger(InputControl& input, bool wanted) {
    const rf::Weapon* weapon = weaponInHand();
    if (wanted && weapon && !weapon->automatic) {
        // A pistol fires once per press: tap the button.
        triggerHeldFor_ += time().deltaTime();
        if (triggerHeldFor_ > 2.0f * kSemiAutoTap) triggerHeldFor_ = 0.0f;
        wanted = triggerHeldFor_ < kSemiAutoTap;
    }
    if (input.canFire != wanted) input.Fire_UI(wanted);
}

// A short press of a button; release() lets it go.
void AutoPlayBot::tap(InputControl& input, void (InputControl::*button)(bool), float& releaseAt) {
    if (releaseAt >= 0.0f) return;
    (input.*button)(true);
    releaseAt = now() + kButtonTap;
}

void AutoPlayBot::release(InputControl& input) {
    auto letGo = [&](void (InputControl::*button)(bool), float& releaseAt) {
        if (releaseAt < 0.0f || now() < releaseAt) return;
        (input.*button)(false);
        releaseAt = -1.0f;
    };
    letGo(&InputControl::SwitchWeapon, switchReleaseAt_);
    letGo(&InputControl::PickWeapon, useReleaseAt_);
    letGo(&InputControl::Jump_UI, jumpReleaseAt_);
}

void AutoPlayBot::wantZoom(InputControl& input, bool wanted) {
    if (input.zoomHold != wanted) input.Zoom_UI(wanted);
}

void AutoPlayBot::countShots() {
    rf::Weapon* weapon = weaponInHand();
    if (!weapon) return;
    const rf::ObjectRef ref = weapon->object().ref();
    if (ref != lastWeapon_) {
        lastWeapon_ = ref;
        lastWeaponShots_ = weapon->shotsFired;
        return;
    }
    shotsFired += weapon->shotsFired - lastWeaponShots_;
    lastWeaponShots_ = weapon->shotsFired;
}

// --- reading the player -----------------------------------------------------------------------

AutoPlayBot::Aim AutoPlayBot::viewAim() const {
    const rf::Object* eye = world().get(camera_);
    if (!eye) return {};
    const rf::Vec3 f = eye->forward();
    return {yawOf(f), pitchOf(f)};
}

// How much the view is magnified now (1 unzoomed), from the camera's field of view.
float AutoPlayBot::magnification() const {
    const rf::Object* eye = world().get(camera_);
    const rf::Camera* camera = eye ? eye->get<rf::Camera>() : nullptr;
    if (!camera || baseFieldOfView_ <= 0.0f || camera->fieldOfView <= 0.0f) return 1.0f;
    return std::max(1.0f, baseFieldOfView_ / camera->fieldOfView);
}

// The most the view may turn this frame: a magnified view is turned more carefully.
float AutoPlayBot::step() const {
    return turnRate / std::sqrt(magnification()) * time().deltaTime();
}

rf::WeaponSwitcher* AutoPlayBot::switcher() const {
    return object().getInChildren<rf::WeaponSwitcher>();
}

rf::Weapon* AutoPlayBot::weaponInHand() const {
    rf::WeaponSwitcher* s = switcher();
    return s ? s->currentWeapon() : nullptr;
}

rf::PlayerBody* AutoPlayBot::body() const {
    return object().get<rf::PlayerBody>();
}

bool AutoPlayBot::sniperLevel() const {
    const GameManager* manager = GameManager::live(world());
    const Level* level = manager ? manager->currentLevel() : nullptr;
    return level && level->isSniperLevel;
}

float AutoPlayBot::now() const {
    return static_cast<float>(time().time());
}

void AutoPlayBot::describe(rf::TypeBuilder<AutoPlayBot>& t) {
    using B = AutoPlayBot;
    t.classField("engaged", &B::engaged)
        .field("reactionMin", &B::reactionMin)
        .field("reactionMax", &B::reactionMax)
        .field("turnRate", &B::turnRate)
        .field("aimSpread", &B::aimSpread)
        .field("aimRedraw", &B::aimRedraw)
        .field("fireCone", &B::fireCone)
        .field("aimHeight", &B::aimHeight)
        .field("viewCone", &B::viewCone)
        .field("hurtAwareness", &B::hurtAwareness)
        .field("sightRange", &B::sightRange)
        .field("sniperRange", &B::sniperRange)
        .field("fireRange", &B::fireRange)
        .field("zoomBeyond", &B::zoomBeyond)
        .field("healthWanted", &B::healthWanted)
        .field("pickupDetour", &B::pickupDetour)
        .field("repathTime", &B::repathTime)
        .field("searchTime", &B::searchTime)
        .field("trace", &B::trace)
        .state("target", &B::target)
        .state("errand", &B::errand)
        .state("shotsFired", &B::shotsFired)
        .state("kills", &B::kills)
        .state("playTime", &B::playTime)
        .state("finished", &B::finished)
        .state("moving", &B::moving);
}

}  // namespace game
