/*
 * Animates the weapon in hand by formula, with no stored animation data. Each late frame the
 * weapon's shot counter and reload flag are compared with the values last seen to choose a clip,
 * pose() turns the clip's time into offsets, and applyPose() adds bob, sway and aiming before
 * moving the parts. Every position written is a rest position plus an offset, so nothing drifts
 * from frame to frame. This needs the rest positions to be read before the parts are first moved.
 */
#include "platform/shooter/ViewModel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/shooter/Weapon.h"

namespace rf {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kBreathSeconds = 3.6f;
constexpr float kBreathMetres = 0.0025f;
constexpr float kWalkSpeed = 4.0f;    // metres a second at which the bob is whole
constexpr float kBobEase = 6.0f;      // per second
constexpr float kSwayFollow = 10.0f;  // per second
constexpr float kAimSteady = 0.85f;   // of the bob and sway taken away on the sights

float smooth(float t) {
    t = clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

// 0 outside [a, b], rising smoothly to 1 across it.
float between(float t, float a, float b) {
    // Past b the result stays at 1, so a movement out and back is written as one rise times (1 - a
    // later rise). The floor on the width avoids dividing by zero when a equals b.
    return smooth((t - a) / std::max(b - a, 1e-4f));
}

// Degrees, 0 along +z and 90 along +x.
float yawOf(Vec3 forward) {
    return std::atan2(forward.x, forward.z) / kDegToRad;
}

// Rounding can push a unit vector's y just past 1, where asin would give NaN.
float pitchOf(Vec3 forward) {
    return std::asin(std::clamp(forward.y, -1.0f, 1.0f)) / kDegToRad;
}

// Takes the short way round: turning from 179 to -179 is a difference of -358, which becomes 2.
float wrapDegrees(float d) {
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

}  // namespace

const char* ViewModel::clipName(ViewClip which) {
    switch (which) {
        case ViewClip::Idle:
            return "idle";
        case ViewClip::Draw:
            return "draw";
        case ViewClip::Fire:
            return "fire";
        case ViewClip::Reload:
            return "reload";
        case ViewClip::Throw:
            return "throw";
    }
    return "idle";
}

// Idle has no end, hence 0. The other clips last at least 0.01 s, even when their configured time
// is 0.
float ViewModel::clipLength(ViewClip which) const {
    switch (which) {
        case ViewClip::Idle:
            return 0.0f;
        case ViewClip::Draw:
            return std::max(drawTime, 0.01f);
        case ViewClip::Fire:
            return std::max(fireTime, 0.01f);
        case ViewClip::Reload:
            return std::max(reloadLength_, 0.01f);
        case ViewClip::Throw:
            return std::max(throwTime, 0.01f);
    }
    return 0.0f;
}

// Depends only on its arguments and the tuning fields. Clips work on t, their progress from 0 to
// 1; Idle passes length 0 and uses the seconds directly.
ViewPose ViewModel::pose(ViewClip which, float seconds, float length) const {
    ViewPose p;
    const float t = length > 0.0f ? clamp01(seconds / length) : 0.0f;
    switch (which) {
        case ViewClip::Idle: {
            const float breath = std::sin(kTwoPi * seconds / kBreathSeconds);
            p.offset.y = kBreathMetres * breath;
            p.turn.x = 0.3f * breath;
            break;
        }
        case ViewClip::Draw: {
            // Starts fully lowered and tipped, and reaches the rest pose at t = 1.
            const float away = 1.0f - smooth(t);
            p.offset = {0.0f, -0.22f * away, -0.05f * away};
            p.turn = {-35.0f * away, 0.0f, 10.0f * away};
            break;
        }
        case ViewClip::Fire: {
            // A sharp kick that settles; the slide runs back in the first quarter, home after.
            const float kick = (1.0f - t) * (1.0f - t);
            // The kick is whole at t = 0 and a quarter at t = 0.5, so the jolt comes on the very
            // first frame.
            p.offset.z = -kickBack * kick;
            p.offset.y = 0.15f * kickBack * kick;
            p.turn.x = -kickPitch * kick;  // muzzle up
            // Linear to fully back at t = 0.25, then eased home by t = 0.75; at t = 0.5 it is
            // halfway.
            p.action = t < 0.25f ? t / 0.25f : 1.0f - smooth((t - 0.25f) / 0.5f);
            break;
        }
        case ViewClip::Reload: {
            // Tilt in; the magazine drops out and the hand goes to it; a fresh one comes up and
            // is seated; the action is pulled and let go; tilt back.
            const float tilt = between(t, 0.0f, 0.15f) * (1.0f - between(t, 0.85f, 1.0f));
            p.offset = {-0.03f * tilt, -0.05f * tilt, 0.0f};
            p.turn = {-10.0f * tilt, 8.0f * tilt, 28.0f * tilt};
            // The phases overlap on purpose of order: the magazine falls from 0.15 to 0.35, waits
            // until 0.4 and is seated at 0.65. In a 2 s reload it starts to drop at 0.3 s.
            p.magazine = between(t, 0.15f, 0.35f) * (1.0f - between(t, 0.4f, 0.65f));
            // The hand leaves before the magazine drops and lets go only once it is nearly seated,
            // then is home before the action finishes its pull.
            p.hand = between(t, 0.12f, 0.3f) * (1.0f - between(t, 0.62f, 0.75f));
            p.action = between(t, 0.7f, 0.78f) * (1.0f - between(t, 0.8f, 0.86f));
            break;
        }
        case ViewClip::Throw: {
            // Back, then over and forward; the hand comes up again empty, then drawn anew.
            const float back = between(t, 0.0f, 0.3f) * (1.0f - between(t, 0.3f, 0.45f));
            const float forward = between(t, 0.3f, 0.45f) * (1.0f - between(t, 0.45f, 0.7f));
            const float low = between(t, 0.45f, 0.6f) * (1.0f - between(t, 0.75f, 1.0f));
            p.offset = {0.02f * back, 0.08f * back - 0.3f * low, -0.12f * back + 0.18f * forward};
            p.turn = {30.0f * back - 40.0f * forward, 0.0f, -10.0f * back};
            // The hand empties as the forward swing peaks and refills at 0.75, while the model is
            // still at its lowest, so the new item appears out of the way.
            p.held = t < 0.45f || t > 0.75f;
            break;
        }
    }
    return p;
}

// Once the parts are bound (a scene binds them before the first enable; code may after).
void ViewModel::remember() {
    // Reading again after applyPose() has moved the parts would take a posed position for the
    // rest. Until the model resolves, each late frame tries again.
    if (remembered_) return;
    remembered_ = world().get(model) != nullptr;
    if (const Object* o = world().get(model)) {
        modelRest_ = o->localPosition();
        modelRestTurn_ = o->localRotation();
    }
    if (const Object* o = world().get(action)) actionRest_ = o->localPosition();
    if (const Object* o = world().get(magazine)) magazineRest_ = o->localPosition();
    if (const Object* o = world().get(supportHand)) handRest_ = o->localPosition();
}

// Copying the weapon's counters first keeps shots fired while this was disabled from playing now.
// Dropping the old eye position avoids a false burst of speed on the first frame.
void ViewModel::onEnable() {
    remember();
    haveEye_ = false;
    aimWeight = 0.0f;
    if (const Weapon* w = object().get<Weapon>()) {
        seenShots_ = w->shotsFired;
        wasReloading_ = w->reloading;
    }
    start(ViewClip::Draw);
}

// Restarting the clip already playing is allowed: each shot in rapid fire begins the kick anew.
void ViewModel::start(ViewClip which) {
    clip = which;
    clipTime = 0.0f;
}

// Several shots since the last look play one clip. Reloading is checked after firing, so it wins
// when both happen in one frame.
void ViewModel::watchWeapon(const Weapon& w) {
    if (w.shotsFired != seenShots_) {
        seenShots_ = w.shotsFired;
        start(w.kind == WeaponKind::Thrown ? ViewClip::Throw : ViewClip::Fire);
    }
    if (w.reloading && !wasReloading_) {
        // Latched here, so a later change of the weapon's reload time does not stretch a running
        // clip.
        reloadLength_ = w.reloadTime;
        start(ViewClip::Reload);
    }
    // Cuts the clip when the reload ends early, but leaves a clip that has since replaced it
    // alone.
    if (!w.reloading && wasReloading_ && clip == ViewClip::Reload) start(ViewClip::Idle);
    wasReloading_ = w.reloading;
}

void ViewModel::onLateFrame() {
    remember();
    const float dt = time().deltaTime();
    const Weapon* w = object().get<Weapon>();
    if (w) watchWeapon(*w);
    clipTime += dt;
    // Checked before posing, so a finished clip gives way to Idle in the same frame.
    if (clip != ViewClip::Idle && clipTime >= clipLength(clip)) start(ViewClip::Idle);

    const bool aiming = w && w->zoomed;
    // Moves linearly: with aimTime 0.2 and a 0.02 s frame the weight changes by 0.1. An aimTime of
    // 0 switches at once.
    const float step = aimTime > 0.0f ? dt / aimTime : 1.0f;
    aimWeight = std::clamp(aimWeight + (aiming ? step : -step), 0.0f, 1.0f);
    // The model stays visible until the sights are mostly up, and returns as soon as the zoom
    // ends.
    const bool scoped = w && w->scope && w->zoomed && aimWeight > 0.6f;
    if (Object* m = world().get(model)) {
        // Active should be the opposite of scoped, so equal values mean a switch is due.
        if (m->activeSelf() == scoped) m->setActive(!scoped);
    }
    hidden = scoped;
    // Idle breathes on the scene's clock, so it never jumps when another clip ends.
    const ViewPose p = clip == ViewClip::Idle
                           ? pose(ViewClip::Idle, static_cast<float>(time().time()), 0.0f)
                           : pose(clip, clipTime, clipLength(clip));
    applyPose(p, dt);
}

void ViewModel::applyPose(const ViewPose& p, float dt) {
    // The view's own movement, from the object this one hangs under (it follows the camera).
    Vec3 bob, swayTarget;
    // A zero-length frame is skipped because the rates below divide by dt.
    if (const Object* eye = object().parent(); eye && dt > 0.0f) {
        const Vec3 position = eye->position();
        const Vec3 forward = eye->forward();
        if (haveEye_) {
            Vec3 moved = position - lastEye_;
            // Height is ignored, so falling or jumping does not count as walking.
            moved.y = 0.0f;
            const float speed = length(moved) / dt;
            const float walking = std::min(speed / kWalkSpeed, 1.0f);
            // The cap keeps a long frame from overshooting its target; here it takes hold above
            // 1/6 s.
            bobWeight_ += (walking - bobWeight_) * std::min(1.0f, kBobEase * dt);
            // Phase advances with distance, not time, so the steps stop with the player. fmod
            // keeps the value small enough for float precision.
            bobPhase_ = std::fmod(bobPhase_ + length(moved) * bobRate * kTwoPi, kTwoPi);
            const float yawRate = wrapDegrees(yawOf(forward) - yawOf(lastForward_)) / dt;
            const float pitchRate = (pitchOf(forward) - pitchOf(lastForward_)) / dt;
            // The model lags opposite to the turn, and the clamp bounds it however fast the view
            // flicks.
            swayTarget = {std::clamp(-yawRate * swayAmount, -maxSway, maxSway),
                          std::clamp(-pitchRate * swayAmount, -maxSway, maxSway), 0.0f};
        }
        lastEye_ = position;
        lastForward_ = forward;
        haveEye_ = true;
    }
    sway_ += (swayTarget - sway_) * std::min(1.0f, kSwayFollow * dt);
    const float steady = 1.0f - kAimSteady * aimWeight;
    // The sideways swing runs once per cycle while the absolute cosine dips twice, once per side,
    // and never lifts the model above its rest.
    bob = {bobAmount * bobWeight_ * std::sin(bobPhase_),
           -bobAmount * bobWeight_ * std::fabs(std::cos(bobPhase_)), 0.0f};
    const float aim = smooth(aimWeight);

    if (Object* m = world().get(model)) {
        // At full aim 15% of bob and sway remains, while the clip's own offset stays whole.
        const Vec3 offset = p.offset + aimOffset * aim + (bob + sway_) * steady;
        m->setLocalPosition(modelRest_ + offset);
        // Aiming takes most of the roll and kick away: the sights stay on the centre.
        const Vec3 turn = p.turn * (1.0f - 0.6f * aim);
        m->setLocalRotation(modelRestTurn_ * Quat::fromEuler(turn));
    }
    if (Object* a = world().get(action))
        a->setLocalPosition(actionRest_ + Vec3{0.0f, 0.0f, -actionTravel * clamp01(p.action)});
    const Vec3 drop{0.0f, -magazineTravel * clamp01(p.magazine), 0.0f};
    if (Object* mag = world().get(magazine)) {
        mag->setLocalPosition(magazineRest_ + drop);
        if (mag->activeSelf() != p.held) mag->setActive(p.held);
    }
    if (Object* hand = world().get(supportHand)) {
        // The target is the magazine at 60% of its drop. Mixing the two rest positions requires
        // magazine and hand to share the same parent space.
        const Vec3 toMagazine = magazineRest_ + drop * 0.6f - handRest_;
        hand->setLocalPosition(handRest_ + toMagazine * clamp01(p.hand));
    }
}

// Tuning and part bindings go in as fields, values computed while running as state. The rest
// positions and last-seen counters are not registered.
void ViewModel::describe(TypeBuilder<ViewModel>& t) {
    t.field("model", &ViewModel::model)
        .field("action", &ViewModel::action)
        .field("magazine", &ViewModel::magazine)
        .field("supportHand", &ViewModel::supportHand)
        .field("aimOffset", &ViewModel::aimOffset)
        .field("actionTravel", &ViewModel::actionTravel)
        .field("magazineTravel", &ViewModel::magazineTravel)
        .field("kickBack", &ViewModel::kickBack)
        .field("kickPitch", &ViewModel::kickPitch)
        .field("fireTime", &ViewModel::fireTime)
        .field("drawTime", &ViewModel::drawTime)
        .field("throwTime", &ViewModel::throwTime)
        .field("aimTime", &ViewModel::aimTime)
        .field("bobAmount", &ViewModel::bobAmount)
        .field("bobRate", &ViewModel::bobRate)
        .field("swayAmount", &ViewModel::swayAmount)
        .field("maxSway", &ViewModel::maxSway)
        .state("clip", &ViewModel::clip)
        .state("clipTime", &ViewModel::clipTime)
        .state("aimWeight", &ViewModel::aimWeight)
        .state("hidden", &ViewModel::hidden);
}

}  // namespace rf
