/*
 * Places the camera object each frame from its rest position plus bob, landing dip, crouch drop
 * and tremble, or along the fall to the ground after death. The offsets are worked out in
 * onLateFrame from what PlayerMovement holds: its speed, eyeDrop and count of landings. Rotation
 * is never written here: kicks and the death roll are passed to SmoothMouseLook. rememberStart
 * must run before the first offset, since the living offsets and the end of the fall are measured
 * from restPosition_.
 */
#include "platform/shooter/PlayerCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/shooter/PlayerMovement.h"
#include "platform/shooter/SmoothMouseLook.h"
#include "platform/shooter/WeaponSwitcher.h"

namespace rf {

namespace {

constexpr float kTwoPi = 2.0f * kPi;
constexpr float kDipFollow = 25.0f;   // how fast the eye follows the landing dip, per second
constexpr float kStillShare = 0.2f;   // below this share of walking speed the head is still
constexpr float kSoftLanding = 2.0f;  // m/s: slower landings (a step down) dip nothing

// Eases in and out, flat at both ends: 0.25 gives 0.156, 0.5 gives 0.5, and anything past 1 stays
// at 1.
float smoothStep(float t) {
    const float k = clamp01(t);
    return k * k * (3.0f - 2.0f * k);
}

// Depth first: the object itself, then the whole branch of each child before the next child, so
// the first switcher in hierarchy order is found.
WeaponSwitcher* switcherBelow(const Object& object) {
    if (auto* found = findRegistered<WeaponSwitcher>(object)) return found;
    for (ObjectId id : object.childIds()) {
        const Object* child = object.world().get(id);
        if (!child) continue;
        if (WeaponSwitcher* found = switcherBelow(*child)) return found;
    }
    return nullptr;
}

}  // namespace

PlayerCamera* PlayerCamera::findMain(World& world) {
    const TypeInfo* type = world.registry().find(typeid(PlayerCamera));
    if (!type) return nullptr;
    for (Component* c : world.findAll(*type)) {
        if (c->isActiveAndEnabled()) return static_cast<PlayerCamera*>(c);
    }
    return nullptr;
}

WeaponSwitcher* PlayerCamera::switcher() const {
    return world().get(weaponSwitcher);
}

Camera* PlayerCamera::camera() const {
    return findRegistered<Camera>(object());
}

SmoothMouseLook* PlayerCamera::look() const {
    return findRegistered<SmoothMouseLook>(object());
}

PlayerMovement* PlayerCamera::movement() const {
    // Starts at the parent, so a PlayerMovement on the camera object itself would not be seen.
    for (const Object* o = object().parent(); o; o = o->parent()) {
        if (auto* m = findRegistered<PlayerMovement>(*o)) return m;
    }
    return nullptr;
}

void PlayerCamera::rememberStart() {
    restPosition_ = object().localPosition();
    if (const Camera* c = camera()) baseFieldOfView = c->fieldOfView;
}

void PlayerCamera::kick(float pitchDegrees, float yawDegrees) {
    if (SmoothMouseLook* l = look()) l->addKick(pitchDegrees, yawDegrees);
}

void PlayerCamera::shake(float strength) {
    // The stronger of the two is kept, not their sum, so a row of small blasts cannot build up
    // into a large one.
    shake_ = std::max(shake_, clamp01(strength));
}

void PlayerCamera::startDeathDrop(float seconds) {
    fallen = true;
    dropTime_ = 0.0f;
    dropDuration_ = std::max(seconds, 0.0f);
    // The fall starts from where the eye is now, with bob, dip or crouch included, so the view
    // does not jump in its first frame.
    dropFrom_ = object().localPosition();
}

void PlayerCamera::onCreate() {
    rememberStart();
}

void PlayerCamera::onFirstFrame() {
    // Again: code that builds the player may set the camera up after adding this component.
    rememberStart();
    if (weaponSwitcher.empty()) {
        if (WeaponSwitcher* s = switcherBelow(object())) weaponSwitcher = {s->id()};
    }
    // Landings counted before this point are taken as seen; otherwise the first frame would show a
    // dip for them.
    if (const PlayerMovement* m = movement()) seenLandings_ = m->landings;
}

void PlayerCamera::onLateFrame() {
    const float dt = time().deltaTime();
    if (dt <= 0.0f) return;
    // Worked out even when fallen, where it is not added, so that a shake still runs out after
    // death.
    const Vec3 tremble = shakeOffset(dt);
    object().setLocalPosition(fallen ? deathPosition(dt)
                                     : restPosition_ + livingOffset(dt) + tremble);
}

Vec3 PlayerCamera::livingOffset(float dt) {
    const PlayerMovement* m = movement();
    if (!m) return {};
    const float walk = std::max(m->walkSpeed, 0.1f);
    // 1 at walking speed. Sprinting gives more and so quickens the steps, while the height of the
    // bob stays the same.
    const float pace = m->speed / walk;
    const bool walking = m->grounded && pace > kStillShare;

    // The weight fades the bob out where its phase stopped, so the head sinks back to rest instead
    // of snapping there.
    bobWeight_ = moveTowards(bobWeight_, walking ? 1.0f : 0.0f, dt / std::max(bobEaseTime, 1e-3f));
    // A whole turn of the phase is two steps: the head rises and falls once a step and sways
    // once each way over the two.
    if (walking) bobPhase_ = std::fmod(bobPhase_ + kPi * bobFrequency * pace * dt, kTwoPi);
    const float bob = bobAmplitude * bobWeight_;

    // PlayerMovement only counts its landings; comparing with the last count seen makes each new
    // one set the dip once.
    if (m->landings != seenLandings_) {
        seenLandings_ = m->landings;
        const float hard = std::max(m->landingSpeed - kSoftLanding, 0.0f);
        // Landing at 6 m/s is 4 above a soft landing, and at 0.03 m for each gives a dip of 0.12
        // m.
        dipTarget_ = std::min(maxLandingDip, landingDip * hard);
    }
    // The target fades while the eye chases it, which makes a quick drop and a slower return. The
    // min below keeps a frame longer than 0.04 s from overshooting.
    dipTarget_ *= std::exp(-std::max(landingRecover, 0.0f) * dt);
    dip_ += (dipTarget_ - dip_) * std::min(1.0f, kDipFollow * dt);

    // The doubled phase gives two rises for each sway from side to side, and the sway is half as
    // wide.
    return {0.5f * bob * std::sin(bobPhase_), bob * std::sin(2.0f * bobPhase_) - m->eyeDrop - dip_,
            0.0f};
}

Vec3 PlayerCamera::shakeOffset(float dt) {
    // Two quick waves out of step, so the tremble has no clear direction.
    shakeClock_ = std::fmod(shakeClock_ + dt, 100.0f);
    // Squared, so the tremble dies away softly: at half strength only a quarter of shakeAmount is
    // left, 0.0175 m of 0.07.
    const float tremble = shakeAmount * shake_ * shake_;
    shake_ = std::max(0.0f, shake_ - dt / std::max(shakeTime, 1e-3f));
    return {tremble * std::sin(shakeClock_ * 47.0f), tremble * std::sin(shakeClock_ * 61.0f + 1.3f),
            0.0f};
}

Vec3 PlayerCamera::deathPosition(float dt) {
    dropTime_ += dt;
    // Stays at 1 once the time is up, which holds the eye on the ground; a duration of zero puts
    // it there at once.
    const float k = dropDuration_ > 0.0f ? smoothStep(dropTime_ / dropDuration_) : 1.0f;
    if (SmoothMouseLook* l = look()) l->roll = deathRoll * k;
    const Vec3 to{restPosition_.x, groundLevel() + deathEyeHeight, restPosition_.z};
    return lerp(dropFrom_, to, k);
}

float PlayerCamera::groundLevel() const {
    const Object* body = object().parent();
    if (!body) return 0.0f;
    const auto* capsule = findRegistered<CharacterController>(*body);
    if (!capsule) return 0.0f;
    // The bottom of the capsule: a centre at 1 and a height of 2 give 0. Crouching moves both so
    // that this stays the same, so dying crouched ends at the same level.
    return capsule->center.y - 0.5f * capsule->height;
}

void PlayerCamera::describe(TypeBuilder<PlayerCamera>& t) {
    t.field("bobAmplitude", &PlayerCamera::bobAmplitude)
        .field("bobFrequency", &PlayerCamera::bobFrequency)
        .field("bobEaseTime", &PlayerCamera::bobEaseTime)
        .field("landingDip", &PlayerCamera::landingDip)
        .field("maxLandingDip", &PlayerCamera::maxLandingDip)
        .field("landingRecover", &PlayerCamera::landingRecover)
        .field("deathEyeHeight", &PlayerCamera::deathEyeHeight)
        .field("deathRoll", &PlayerCamera::deathRoll)
        .field("shakeAmount", &PlayerCamera::shakeAmount)
        .field("shakeTime", &PlayerCamera::shakeTime)
        .field("weaponSwitcher", &PlayerCamera::weaponSwitcher);
    t.state("baseFieldOfView", &PlayerCamera::baseFieldOfView)
        .state("fallen", &PlayerCamera::fallen);
    t.op("kick", &PlayerCamera::kick)
        .op("startDeathDrop", &PlayerCamera::startDeathDrop)
        .op("shake", &PlayerCamera::shake);
}

}  // namespace rf
