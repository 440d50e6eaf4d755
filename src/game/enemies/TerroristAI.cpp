/*
 * Drives one enemy from its first frame to its removal: each frame it first fires with the
 * permission the previous frame left in CanFire, then picks one branch: stand because the level is
 * decided, do nothing when dead, hold still, patrol, or fight. The step methods measure the path
 * left, then call the do... actions, which blend StateID, turn the model and start or stop the
 * navigation agent. Hits and alerts come in from outside through ApplyDamage and setAlert, and
 * both change the state the next frame reads. Scene references are looked up anew at each use, so
 * a lost agent, animator or sound costs only its own effect.
 */
#include "game/enemies/TerroristAI.h"

#include <algorithm>
#include <string>

#include "game/enemies/PlayerDetector.h"
#include "game/enemies/TerroristShots.h"
#include "game/level/GameplayController.h"
#include "game/progress/GameManager.h"
#include "game/progress/PersistedKeys.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/indicators/OffscreenIndicators.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/shooter/PlayerBody.h"

namespace game {

namespace {

// Distances to the end of the agent's path below this count as "there": the terrorist stays
// at a waypoint, or starts a firing spell at its spot.
constexpr float kNearDistance = 7.0f;
// Used twice by getRandomPoint: as the spread of the random point around the player and as the
// search radius given to the navigation query.
constexpr float kFiringSpotRadius = 5.0f;
constexpr float kPastThePlayer = 1.0f;  // metres
constexpr float kShotRange = 100.0f;
constexpr float kAimAbovePlayer = 0.5f;
constexpr float kBrakeAcceleration = 100.0f;
constexpr float kMoveAcceleration = 8.0f;
// A hit reaction past this fraction of its clip holds the terrorist still.
constexpr float kHoldFromNormalizedTime = 0.9f;
constexpr float kRewardSeconds = 1.0f;
// Keep this longer than kRewardSeconds: the routine that hides the reward popup is started by this
// component, whose object is destroyed after this delay.
constexpr float kRemoveSeconds = 2.0f;
constexpr int32_t kWalkableAreaMask = 1;
constexpr int32_t kMarkerStyle = 0;
// Reactions are numbered from 1, so the animator needs triggers and states named Hitted_1 to
// Hitted_3.
constexpr int kHitReactions = 3;
// These four values are blend positions on one scale, not just labels: StateID passes through the
// values in between while it rises.
constexpr float kIdleState = 0.0f;
constexpr float kWalkState = 1.0f;
constexpr float kRunState = 2.0f;
constexpr float kShootState = 3.0f;
constexpr const char* kPlayerTag = "Player";

// Built once: the animator looks parameters and states up by name every frame.
const std::string& stateIdParameter() {
    static const std::string name = "State_ID";
    return name;
}
const std::string& deadState() {
    static const std::string name = "Dead";
    return name;
}

// Compares squared lengths, so 1e-10 means points closer than 0.00001 count as the same. Exact
// equality would let rounding trigger new path requests.
bool differs(rf::Vec3 a, rf::Vec3 b) {
    return rf::lengthSquared(a - b) >= 1e-10f;
}

}  // namespace

// One flag shared by all terrorists; it says that a death happened, not which one or how many.
bool TerroristAI::giveReward = false;

// --- first frame -------------------------------------------------------------------------------

void TerroristAI::onFirstFrame() {
    if (GameplayController* found = world().findFirst<GameplayController>()) {
        gameplayController = world().refTo(*found);
    }
    if (const rf::Object* parent = world().get(wayPoints)) {
        for (rf::ObjectId child : parent->childIds()) totalWaypoints.push_back({child});
    }
    // Positions entered by hand in _totalWaypoints survive when wayPoints yields no children;
    // otherwise the children replace them completely.
    if (!totalWaypoints.empty()) {
        _totalWaypoints.clear();
        // Positions are copied as values, so moving a waypoint object later does not change the
        // route.
        for (rf::ObjectRef point : totalWaypoints) {
            if (const rf::Object* o = world().get(point)) _totalWaypoints.push_back(o->position());
        }
    }
    if (rf::AudioSource* own = object().get<rf::AudioSource>()) Audios = world().refTo(*own);
    // Has to follow the waypoint and audio lookups above, because it reports on their results.
    checkSceneData();
    world().service<TerroristShots>().enlist(*this);
    // A terrorist with this flag starts the level alerted. The call comes after Audios is set,
    // since setAlert plays its dialogue through it.
    if (canAlertOther) setAlert();
    if (rf::OffscreenIndicators* display = rf::OffscreenIndicators::find(world())) {
        display->registerTarget(object().ref(), kMarkerStyle);
    }
}

// The alerted behaviour counts too: a terrorist that starts IDLE still needs waypoints if it is to
// fight by WAYPOINTS, which is the default.
bool TerroristAI::needsWaypoints() const {
    return _StartBehave == StartBehave::WALKER || _AlertBehave == AlertBehave::WAYPOINTS;
}

void TerroristAI::reportMissing(const char* field, const char* consequence) {
    log().error("TerroristAI on \"" + object().path() + "\": " + field +
                " is not set (or its object is gone); " + consequence);
}

// Scene mistakes are told once, here; the per-frame step then quietly works around them.
void TerroristAI::checkSceneData() {
    if (!navAgent()) reportMissing("agent", "the terrorist cannot move");
    if (!bodyAnimator()) reportMissing("animator", "the terrorist shows no animation");
    if (!world().get(muzzle)) reportMissing("muzzle", "the terrorist cannot fire");
    if (!world().get(model)) reportMissing("model", "the terrorist's body does not turn");
    if (needsWaypoints() && _totalWaypoints.empty()) {
        log().error("TerroristAI on \"" + object().path() +
                    "\": no waypoints (wayPoints is unset or has no children), so a " +
                    (_StartBehave == StartBehave::WALKER ? "WALKER" : "WAYPOINTS") +
                    " terrorist has nowhere to go; it stands where it is instead");
    }
    if (audios() && AlertDialogues.empty()) {
        log().error("TerroristAI on \"" + object().path() +
                    "\": AlertDialogues is empty; the alert plays no dialogue");
    }
}

// --- lookups -------------------------------------------------------------------------------------

rf::NavMeshAgent* TerroristAI::navAgent() const {
    // The handle is resolved on every call and the pointer is not kept across frames, so each
    // caller tests for null.
    return world().get(agent);
}

rf::Animator* TerroristAI::bodyAnimator() const {
    return world().get(animator);
}

rf::AudioSource* TerroristAI::audios() const {
    return world().get(Audios);
}

// A player whose object is gone reads as no player: the alerted step searches again.
rf::Object* TerroristAI::player() const {
    return world().get(PlayerTarget);
}

// Leaves PlayerTarget untouched when no player body exists yet; the caller can simply try again on
// a later frame.
bool TerroristAI::findPlayer() {
    const rf::PlayerBody* body = world().findFirst<rf::PlayerBody>();
    if (!body) return false;
    PlayerTarget = body->object().ref();
    return true;
}

// Without an agent the distance is 0, which reads as having arrived: a walker then idles and a
// WAYPOINTS fighter shoots from where it stands.
float TerroristAI::remainingDistance() const {
    const rf::NavMeshAgent* a = navAgent();
    return a ? a->remainingDistance() : 0.0f;
}

// followerStep calls this every frame of a chase; the comparison avoids asking for a new path
// while the player stands still.
void TerroristAI::setDestinationIfDiffers(rf::Vec3 point) {
    rf::NavMeshAgent* a = navAgent();
    if (a && differs(a->destination(), point)) a->setDestination(point);
}

void TerroristAI::playOnce(const std::string& clip) {
    rf::AudioSource* source = audios();
    if (source && !clip.empty()) source->playOneShot(clip);
}

// --- alert, hits and death -------------------------------------------------------------------

void TerroristAI::setAlert() {
    // Alerting happens once. Later hits and alerts end here, so the dialogue is not repeated and
    // the firing spot is not picked again.
    if (isAlerted) return;
    if (audios() && !AlertDialogues.empty()) {
        // The upper bound of range is exclusive: with 3 dialogues the index is 0, 1 or 2.
        const int count = static_cast<int>(AlertDialogues.size());
        playOnce(AlertDialogues[static_cast<size_t>(random().range(0, count))]);
    }
    isAlerted = true;
    retireSightTriggers();
    // If no player is found now, onFrame keeps searching and picks the first firing spot itself. A
    // WAYPOINTS terrorist keeps its present destination here.
    if (player() || !findPlayer()) return;
    if (_AlertBehave == AlertBehave::FOLLOWER) pickFiringSpot();
}

// A sight trigger has nothing left to tell an alerted terrorist, and a big trigger volume
// overlapping its neighbours costs the physics step a narrow-phase test per pair every step.
void TerroristAI::retireSightTriggers() {
    for (PlayerDetector* sight : object().getAllInChildren<PlayerDetector>()) {
        if (rf::Collider* volume = sight->object().get<rf::Collider>()) volume->setEnabled(false);
    }
}

void TerroristAI::ApplyDamage(float _dmg, rf::Vec3 _dir, std::string _hittedOn) {
    (void)_hittedOn;
    // Hits on a body waiting for removal are dropped, so OnDead runs once per terrorist and the
    // kill is counted once.
    if (isDead) return;
    Health -= _dmg;
    // Exactly 0 is already dead. With the default Health of 100, a head hit of 120 leaves -20 and
    // ends here at once.
    if (Health <= 0.0f) {
        OnDead(_dir);
        isDead = true;
    }
    if (!isAlerted) setAlert();
    // The name is kept because holding() compares it with the animator's current state; trigger
    // and state must therefore share the same name. The + 1 makes the exclusive upper bound
    // include 3.
    hit = "Hitted_" + std::to_string(random().range(1, kHitReactions + 1));
    if (rf::Animator* a = bodyAnimator()) a->setTrigger(hit);
}

void TerroristAI::OnDead(rf::Vec3 dir) {
    (void)dir;
    if (rf::OffscreenIndicators* display = rf::OffscreenIndicators::find(world())) {
        display->unregisterTarget(object().ref());
    }
    if (GameManager* manager = GameManager::live(world())) manager->updateTerroristKills();
    // The routine runs on beside the steps below and hides the popup after kRewardSeconds.
    startRoutine(rewardOnEnimiDead());
    giveReward = true;
    layDown();
    if (rf::Animator* a = bodyAnimator()) a->play(deadState());
    // The delay leaves the body visible in its death pose; until it ends, onFrame still runs and
    // relies on isDead.
    world().destroy(object(), kRemoveSeconds);
    ++deadCount;
    keys::write(prefs(), keys::DeadEnimies, deadCount);
}

rf::Routine TerroristAI::rewardOnEnimiDead() {
    // The controller pointer is used only before the wait. What crosses the wait is the popup's
    // reference, which is looked up again afterwards because the object may be gone by then.
    const GameplayController* controller = world().get(gameplayController);
    const rf::ObjectRef popup = controller ? controller->enimiDeadReward : rf::ObjectRef{};
    if (rf::Object* shown = world().get(popup)) shown->setActive(true);
    co_await rf::seconds(kRewardSeconds);
    if (rf::Object* shown = world().get(popup)) shown->setActive(false);
}

// A failed sample keeps the destination there is: the terrorist is never sent to whatever a
// failed query leaves behind.
rf::Vec3 TerroristAI::getRandomPoint(float radius) {
    // Fallback for a missing player or a failed sample: the present destination, or the
    // terrorist's own position when it has no agent.
    const rf::NavMeshAgent* a = navAgent();
    const rf::Vec3 current = a ? a->destination() : object().position();
    const rf::Object* target = player();
    if (!target) return current;
    // The offset is taken from a full sphere, so the point may hang above or below the ground; the
    // navigation query then looks for a walkable point near it. With radius 5, a draw of (0.5,
    // 0.2, 0) gives an offset of (2.5, 1, 0).
    const rf::Vec3 around = random().insideUnitSphere() * radius + target->position();
    const rf::NavSample sample =
        world().service<rf::NavigationWorld>().samplePosition(around, radius, kWalkableAreaMask);
    return sample.found ? sample.point : current;
}

void TerroristAI::pickFiringSpot() {
    tempPose = getRandomPoint(kFiringSpotRadius);
    rf::NavMeshAgent* a = navAgent();
    if (!a) return;
    a->setDestination(tempPose);
    // The agent may report a destination other than the one asked for, so it is asked once more.
    // If they still differ, followerStep notices while the terrorist is running and picks another
    // spot.
    if (differs(a->destination(), tempPose)) a->setDestination(tempPose);
}

// --- the frame ---------------------------------------------------------------------------------

void TerroristAI::onFrame() {
    // Runs ahead of the checks below, so it acts on the CanFire and player position as they stand
    // before this frame's step. shotRay() does its own tests for dead and frozen. A hit reaction
    // that holds the terrorist does not stop its fire.
    fire();
    if (levelDecided()) {
        standDecided();
        return;
    }
    if (isDead) return;
    // Tested before the animator is fed, so State_ID keeps its last value during a hold.
    if (holding()) {
        holdStill();
        return;
    }
    // Passes on the StateID of the previous step; the blend made further down shows one frame
    // later.
    if (rf::Animator* a = bodyAnimator()) a->setFloat(stateIdParameter(), StateID);
    if (!isAlerted) {
        unalertedStep();
        return;
    }
    if (!player()) {
        // The search repeats each frame until a player turns up. Here a firing spot is picked for
        // both alert behaviours, and the fighting step starts on the next frame.
        if (findPlayer()) pickFiringSpot();
        return;
    }
    switch (_AlertBehave) {
        case AlertBehave::WAYPOINTS:
            waypointsStep();
            return;
        case AlertBehave::FOLLOWER:
            followerStep();
            return;
    }
}

std::optional<rf::ShotRay> TerroristAI::shotRay() const {
    if (isDead || !CanFire || CanFreez) return std::nullopt;
    const rf::Object* target = player();
    const rf::Object* flash = world().get(muzzle);
    if (!target || !flash) return std::nullopt;
    const rf::Vec3 origin = flash->position();
    const rf::Vec3 aim = target->position() + rf::Vec3{0.0f, kAimAbovePlayer, 0.0f};
    // Nothing past the player can make a shot count, and a ray that stops there tests far fewer
    // colliders on the way.
    const float reach = std::min(kShotRange, rf::length(aim - origin) + kPastThePlayer);
    // The muzzle is well in front of the body: from a terrorist standing at a wall it sits in
    // the wall or beyond it, so the shot is looked along from the body's axis first.
    const rf::Vec3 axis = object().position();
    // Starting the look-along at the muzzle's height keeps that first stretch level. As for reach,
    // an aim point 20 away gives 21, and from 99 on it stays at 100.
    return rf::ShotRay{
        {axis.x, origin.y, axis.z}, origin, aim - origin, reach, rf::kAllLayers, object().id()};
}

// Shots count only while the shot's ray reaches the player; a blocked ray keeps the gathered
// time and the flash as they were.
void TerroristAI::fire() {
    const std::optional<rf::ShotRay> shot = shotRay();
    if (!shot) return;
    rf::Object* target = player();
    rf::Object* flash = world().get(muzzle);
    const auto ray = world().service<TerroristShots>().trace(*this, *shot);
    // Recorded before the tag test, so OnHit also describes a wall that blocked the shot, and is
    // reset when nothing was met.
    OnHit = ray ? RayHit{true, ray->point, ray->distance, {ray->object}} : RayHit{};
    if (!ray) return;
    const rf::Object* struck = world().get(ray->object);
    if (!struck || !struck->compareTag(kPlayerTag)) return;

    // Time gathers only while the ray meets the player. With FireRate 0.3 and frames of 0.125 s,
    // the counter reads 0.125 and 0.25, then 0.375 fires; it restarts from 0 and the surplus 0.075
    // is dropped.
    _fireRateCounter += time().deltaTime();
    if (_fireRateCounter < FireRate) {
        flash->setActive(false);
        return;
    }
    _fireRateCounter = 0.0f;
    playOnce(FireSound);
    // The flash stays lit until the next frame that gathers time without reaching FireRate
    // switches it off.
    flash->setActive(true);
    if (rf::PlayerBody* body = target->get<rf::PlayerBody>()) {
        body->takeDamage(PlayerDamageApply, {}, false);
    }
}

bool TerroristAI::levelDecided() const {
    // Without a live manager the level counts as undecided and the terrorists carry on.
    const GameManager* manager = GameManager::live(world());
    return manager && manager->decided();
}

void TerroristAI::standDecided() {
    // Set directly instead of through setAlert, so no dialogue plays and no player is searched
    // for. Clearing CanFire stops fire() from the next frame on.
    isAlerted = true;
    CanFire = false;
    doIdle();
    if (rf::NavMeshAgent* a = navAgent()) a->setDestination(object().position());
}

// Holds for an outside freeze, or for the tail of the latest hit reaction: a 2 s clip holds from
// 1.8 s until the animator leaves that state. Before the first hit the name is empty and nothing
// holds.
bool TerroristAI::holding() const {
    if (CanFreez) return true;
    rf::Animator* a = bodyAnimator();
    if (!a || hit.empty()) return false;
    return a->currentStateName(0) == hit &&
           a->currentStateNormalizedTime(0) > kHoldFromNormalizedTime;
}

void TerroristAI::holdStill() {
    // Only the agent stops. StateID, CanFire and the timers keep their values, so the interrupted
    // step resumes where it was.
    brake();
}

void TerroristAI::unalertedStep() {
    switch (_StartBehave) {
        case StartBehave::WALKER:
            // The stay timer runs only within kNearDistance of the path's end. After StayTime a
            // new waypoint is set, and walking starts on the next frame if the new path is at
            // least 7 long; otherwise another stay begins.
            if (remainingDistance() >= kNearDistance) {
                doWalk();
                return;
            }
            stayTimer += time().deltaTime();
            if (stayTimer >= StayTime) {
                stayTimer = 0.0f;
                goToNextWaypoint();
            }
            doIdle();
            return;
        case StartBehave::IDLE:
            doIdle();
            return;
    }
}

void TerroristAI::waypointsStep() {
    if (remainingDistance() >= kNearDistance) {
        doRun();
        CanFire = false;
        return;
    }
    shootTimer += time().deltaTime();
    // With ShootTime 3 and frames of 0.5 s, five frames shoot and the sixth reaches 3.0, resets
    // the timer and sends the terrorist on. CanFire is left on then and is cleared by the running
    // branch of the next step.
    if (shootTimer < ShootTime) {
        doShoot(true);
        return;
    }
    shootTimer = 0.0f;
    goToNextWaypoint();
}

void TerroristAI::followerStep() {
    // The pointer is used untested: onFrame calls this step only after player() returned an
    // object.
    const rf::Vec3 target = player()->position();
    const float d = rf::distance(target, object().position());
    // Out of range, the destination is the player and no longer tempPose. The shoot timer is not
    // reset, so a firing spell broken off by a chase goes on with the time already gathered.
    if (d >= ShootingDistance) {
        doRun();
        CanFire = false;
        setDestinationIfDiffers(target);
        return;
    }
    if (remainingDistance() >= kNearDistance) {
        doRun();
        CanFire = false;
        rf::NavMeshAgent* a = navAgent();
        // True after a chase, whose destination was the player: a fresh spot around the player
        // replaces it. While the agent is already heading for tempPose, nothing changes.
        if (a && differs(a->destination(), tempPose)) {
            tempPose = getRandomPoint(kFiringSpotRadius);
            a->setDestination(tempPose);
        }
        return;
    }
    shootTimer += time().deltaTime();
    if (shootTimer < ShootTime) {
        doShoot(true);
        return;
    }
    shootTimer = 0.0f;
    pickFiringSpot();
}

// Without a waypoint the index stays and so does the destination: the terrorist stands.
void TerroristAI::goToNextWaypoint() {
    const int32_t count = static_cast<int32_t>(_totalWaypoints.size());
    if (count == 0) return;
    if (isRandom) {
        // May draw the present index again; the destination then stays the same and the terrorist
        // spends another spell there.
        indexOfPosition = random().range(0, count);
    } else {
        // Advances before use, so from the initial 0 a circuit of 3 points is visited as 1, 2, 0.
        // The range check also catches an index that no longer fits the list.
        ++indexOfPosition;
        if (indexOfPosition >= count || indexOfPosition < 0) indexOfPosition = 0;
    }
    setDestinationIfDiffers(_totalWaypoints[static_cast<size_t>(indexOfPosition)]);
}

// --- movement actions --------------------------------------------------------------------------

// Rises smoothly toward the target, drops to it at once.
void TerroristAI::blendStateTowards(float target) {
    const float step = rf::clamp01(time().deltaTime() * speedOfchange);
    // The upper clamp makes the drop immediate: going from 3 to 2 with step 0.2 gives 2.8, which
    // is cut to 2. Rising from 0 to 2 gives 0.4. The target must not be negative, or the clamp
    // bounds would cross.
    StateID = std::clamp(rf::lerp(StateID, target, step), 0.0f, target);
}

void TerroristAI::turnModelTowards(rf::Vec3 direction) {
    rf::Object* body = world().get(model);
    // No heading to turn to (standing agent, player straight above): keep the one there is.
    if (!body || rf::lengthSquared(direction) < 1e-8f) return;
    // Turns at twice the blend rate: at speedOfchange 2 a frame of 0.1 s covers 0.4 of the
    // remaining angle. The clamp keeps a long frame from turning past the heading.
    const float step = rf::clamp01(time().deltaTime() * speedOfchange * 2.0f);
    body->setRotation(rf::slerp(body->rotation(), rf::Quat::lookRotation(direction), step));
}

// The navigation agent takes no velocity from outside, so the stop is a hard brake instead.
void TerroristAI::brake() {
    rf::NavMeshAgent* a = navAgent();
    // Speed 0 is the mark for "already braked", which setOff clears. Both methods depend on it, so
    // changing the agent's speed elsewhere can leave it stopped or moving against the mark.
    if (!a || a->speed == 0.0f) return;
    a->speed = 0.0f;
    a->acceleration = kBrakeAcceleration;
    a->setStopped(true);
}

// A body in its death pose goes nowhere: its agent stops where it fell and leaves the crowd,
// so it neither runs on along its last path nor is shoved aside by the living.
void TerroristAI::layDown() {
    rf::NavMeshAgent* a = navAgent();
    if (!a) return;
    // Brake while the agent is still enabled, then take it out.
    brake();
    a->setEnabled(false);
}

void TerroristAI::setOff(float speed) {
    rf::NavMeshAgent* a = navAgent();
    // An agent already at this speed is left alone, including its acceleration and stopped flag. A
    // braked agent asked for speed 0 therefore stays stopped.
    if (!a || a->speed == speed) return;
    a->speed = speed;
    a->acceleration = kMoveAcceleration;
    a->setStopped(false);
}

void TerroristAI::doIdle() {
    // With target 0 both clamp bounds are 0, so StateID falls to idle in a single frame.
    blendStateTowards(kIdleState);
    brake();
}

void TerroristAI::doWalk() {
    blendStateTowards(kWalkState);
    setOff(walkSpeed);
    // Faces the direction the agent wants to go; when that is zero, the model keeps its heading.
    if (const rf::NavMeshAgent* a = navAgent()) turnModelTowards(a->desiredVelocity());
}

void TerroristAI::doRun() {
    blendStateTowards(kRunState);
    setOff(runSpeed);
    if (const rf::NavMeshAgent* a = navAgent()) turnModelTowards(a->desiredVelocity());
}

void TerroristAI::doShoot(bool canShoot) {
    // Firing is allowed at once, while StateID may still be rising toward the shooting pose.
    CanFire = canShoot;
    if (!canShoot) return;
    blendStateTowards(kShootState);
    if (const rf::Object* target = player()) {
        rf::Vec3 toPlayer = target->position() - object().position();
        // Dropping the height difference keeps the model upright when the player stands higher or
        // lower.
        toPlayer.y = 0.0f;
        turnModelTowards(toPlayer);
    }
    brake();
}

// --- registration ------------------------------------------------------------------------------

void TerroristAI::RayHit::describe(rf::TypeBuilder<RayHit>& t) {
    t.field("hit", &RayHit::hit);
    t.field("point", &RayHit::point);
    t.field("distance", &RayHit::distance);
    t.field("object", &RayHit::object);
}

// Running values such as timers and isDead go through state(), while settings and scene references
// such as FireRate and agent go through field().
void TerroristAI::describe(rf::TypeBuilder<TerroristAI>& t) {
    using T = TerroristAI;
    t.field("agent", &T::agent);
    t.field("model", &T::model);
    t.field("gunModel", &T::gunModel);
    t.field("muzzle", &T::muzzle);
    t.field("BulletEffect", &T::BulletEffect);
    t.field("animator", &T::animator);
    t.field("wayPoints", &T::wayPoints);
    t.state("totalWaypoints", &T::totalWaypoints);
    t.field("_totalWaypoints", &T::_totalWaypoints);
    t.field("CanFreez", &T::CanFreez);
    t.field("_StartBehave", &T::_StartBehave);
    t.field("_AlertBehave", &T::_AlertBehave);
    t.field("isAlerted", &T::isAlerted);
    t.field("canAlertOther", &T::canAlertOther);
    t.field("StayTime", &T::StayTime);
    t.field("ShootingDistance", &T::ShootingDistance);
    t.field("ShootTime", &T::ShootTime);
    t.field("FireRate", &T::FireRate);
    t.field("ReloadTime", &T::ReloadTime);
    t.state("_fireRateCounter", &T::_fireRateCounter);
    t.state("_reloadCounter", &T::_reloadCounter);
    t.field("Health", &T::Health);
    t.state("isDead", &T::isDead);
    t.state("PlayerTarget", &T::PlayerTarget);
    t.state("StateID", &T::StateID);
    t.field("speedOfchange", &T::speedOfchange);
    t.field("walkSpeed", &T::walkSpeed);
    t.field("runSpeed", &T::runSpeed);
    t.state("gameplayController", &T::gameplayController);
    t.state("deadCount", &T::deadCount);
    t.field("PlayerDamageApply", &T::PlayerDamageApply);
    t.state("CanFire", &T::CanFire);
    t.state("OnHit", &T::OnHit);
    t.field("FireSound", &T::FireSound);
    t.field("AlertDialogues", &T::AlertDialogues);
    t.state("Audios", &T::Audios);
    t.field("dir1", &T::dir1);
    t.field("pointFinder", &T::pointFinder);
    t.field("DeadBody", &T::DeadBody);
    t.field("hitForce", &T::hitForce);
    // giveReward is static, so its address is a plain pointer and not a pointer to member; it
    // needs this separate call.
    t.classField("giveReward", &T::giveReward);
    t.field("isRandom", &T::isRandom);
    t.state("indexOfPosition", &T::indexOfPosition);
    t.state("shootTimer", &T::shootTimer);
    t.state("stayTimer", &T::stayTimer);
    t.state("hit", &T::hit);
    t.state("tempPose", &T::tempPose);
    t.op("setFreez", &T::setFreez);
    t.op("getAlert", &T::getAlert);
    t.op("canAlertOthers", &T::canAlertOthers);
    t.op("setAlert", &T::setAlert);
    t.op("ApplyDamage", &T::ApplyDamage);
    t.op("getRandomPoint", &T::getRandomPoint);
    t.op("doReload", &T::doReload);
}

}  // namespace game
