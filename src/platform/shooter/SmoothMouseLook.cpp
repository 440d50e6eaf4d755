/*
 * Turns look input into the rotation of the player's body and camera. Each late frame runs three
 * steps in order: readLook moves the target angles, turn eases the actual angles towards them and
 * fades the kicks, and apply writes the rotations. Kicks are kept apart from yaw and pitch and
 * added only when the rotation is written, so they fade without disturbing the aim. onFirstFrame
 * must have run first, since it takes the starting angles from the scene and finds the InputState.
 */
#include "platform/shooter/SmoothMouseLook.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/shooter/InputState.h"
#include "platform/shooter/PlayerCamera.h"

namespace rf {

namespace {

constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kRight{1, 0, 0};
constexpr Vec3 kForward{0, 0, 1};
constexpr float kFreeYawSpan = 720.0f;
constexpr float kMaxViewPitch = 89.9f;  // past straight up the view would flip over
// "Most of the gap" in `smoothing` seconds: e^-3, so 95 % of it.
constexpr float kSmoothingRate = 3.0f;

// Brings an angle into the range above -180 up to and including 180: 350 becomes -10, and -180
// becomes 180. The pitch limits need this signed form.
float signedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

// The exponential makes the result independent of how time is cut into frames: two half steps
// close as much as one whole step. With smoothing 0.05 and a frame of 1/60 s the exponent is -1,
// so 63 % of the gap closes.
float approach(float current, float target, float smoothing, float dt) {
    if (smoothing <= 0.0f) return target;
    return current + (target - current) * (1.0f - std::exp(-kSmoothingRate * dt / smoothing));
}

}  // namespace

// A body that is this very object counts as none. Otherwise apply would set the heading on it and
// then overwrite that with the tilt.
Object* SmoothMouseLook::bodyObject() const {
    Object* b = world().get(body);
    return b == &object() ? nullptr : b;
}

InputState* SmoothMouseLook::input() const {
    return world().get(input_);
}

void SmoothMouseLook::onFirstFrame() {
    Object* b = bodyObject();
    const Vec3 own = object().localEulerAngles();
    startYaw_ = signedAngle(b ? b->eulerAngles().y : own.y);
    yaw = targetYaw_ = startYaw_;
    // Rotation about X is positive downwards and pitch positive upwards, hence the minus: a stored
    // 350 degrees is -10, which gives a pitch of 10 up.
    pitch = targetPitch_ = std::clamp(-signedAngle(own.x), minimumPitch, maximumPitch);

    // The input component sits on the player: the body, or whatever carries this camera.
    const Object& holder = b ? *b : object();
    // The nearest InputState wins, searching from the holder up through its parents. With none
    // found, the mouse and UIVector still work and no lock applies.
    InputState* in = findRegistered<InputState>(holder);
    for (const Object* o = holder.parent(); !in && o; o = o->parent()) {
        in = findRegistered<InputState>(*o);
    }
    if (in) input_ = {in->id()};
    started_ = true;
}

void SmoothMouseLook::onLateFrame() {
    if (!started_) return;
    const Time& clock = time();
    // While the game is paused the targets, the easing and the kicks all stand still, and this
    // frame's input reads as zero.
    if (clock.timeScale() <= 0.0f || clock.smoothDeltaTime() <= 0.0f) {
        MouseX = MouseY = 0.0f;
        return;
    }
    readLook();
    turn(clock.deltaTime());
    apply();
}

void SmoothMouseLook::readLook() {
    const InputState* in = input();
    if (!canAim || (in && in->locked)) {
        MouseX = MouseY = 0.0f;
        // Whatever the smoothing still owed is dropped: the view stays where it is.
        targetYaw_ = yaw;
        targetPitch_ = pitch;
        return;
    }
    Vec2 look = UIVector;
    if (!OnUI) {
        // With the default settings a mouse move of 20 pixels is 2 look units, and times 4 that
        // turns the target by 8 degrees, or by 4 at half time scale.
        look = world().service<InputSystem>().mouseDelta() * pointerScale;
        if (in) look += Vec2{in->lookX, in->lookY};
    }
    MouseX = look.x;
    MouseY = look.y;

    const float scale = time().timeScale();
    targetYaw_ += MouseX * sensitivityAmt * scale;
    targetPitch_ += (invertY ? -MouseY : MouseY) * sensitivityAmt * scale;
    targetPitch_ = std::clamp(targetPitch_, minimumPitch, maximumPitch);
    // The default limits span exactly 720 degrees, so they count as free turning. Narrower limits
    // are measured from the yaw at the start, not from the world's axes.
    if (maximumYaw - minimumYaw < kFreeYawSpan) {
        targetYaw_ = std::clamp(targetYaw_, startYaw_ + minimumYaw, startYaw_ + maximumYaw);
    } else if (std::fabs(targetYaw_) > 360.0f) {
        // Free turning: keep the numbers small so a long game loses no precision.
        const float wrap = targetYaw_ > 0.0f ? 360.0f : -360.0f;
        // Target and current yaw shift together, so the gap between them is unchanged: 365 and 362
        // become 5 and 2. Shifting only the target would spin the view a full turn back.
        targetYaw_ -= wrap;
        yaw -= wrap;
    }
}

void SmoothMouseLook::turn(float dt) {
    // Aim eases on real time: slow motion slows the world, not the player's hand.
    const float realDt = time().unscaledDeltaTime();
    yaw = approach(yaw, targetYaw_, smoothing, realDt);
    pitch = approach(pitch, targetPitch_, smoothing, realDt);
    // Kicks fade on scaled time, unlike the aim. At the default 8 per second a frame of 1/60 s
    // keeps about 88 % of the kick. The max stops a negative kickReturn from making kicks grow.
    const float keep = std::exp(-std::max(kickReturn, 0.0f) * dt);
    kickPitch_ *= keep;
    kickYaw_ *= keep;
}

void SmoothMouseLook::apply() {
    // The limit applies to the sum and leaves pitch itself alone: 80 plus a kick of 15 shows as
    // 89.9, and the view settles back to 80.
    const float viewPitch = std::clamp(pitch + kickPitch_, -kMaxViewPitch, kMaxViewPitch);
    const Quat heading = Quat::angleAxis(yaw + kickYaw_, kUp);
    // Positive rotation about +X tips the view down; pitch is up positive.
    const Quat tilt = Quat::angleAxis(-viewPitch, kRight) * Quat::angleAxis(roll, kForward);
    if (Object* b = bodyObject()) {
        b->setRotation(heading);
        object().setLocalRotation(tilt);
    } else {
        // With no separate body one object carries both turns. The tilt is applied first and the
        // heading after it, so yaw stays about the vertical axis however far the view is pitched.
        object().setLocalRotation(heading * tilt);
    }
}

void SmoothMouseLook::describe(TypeBuilder<SmoothMouseLook>& t) {
    t.field("sensitivity", &SmoothMouseLook::sensitivity)
        .field("sensitivityAmt", &SmoothMouseLook::sensitivityAmt)
        .field("canAim", &SmoothMouseLook::canAim)
        .field("OnUI", &SmoothMouseLook::OnUI)
        .field("body", &SmoothMouseLook::body)
        .field("minimumYaw", &SmoothMouseLook::minimumYaw)
        .field("maximumYaw", &SmoothMouseLook::maximumYaw)
        .field("minimumPitch", &SmoothMouseLook::minimumPitch)
        .field("maximumPitch", &SmoothMouseLook::maximumPitch)
        .field("smoothing", &SmoothMouseLook::smoothing)
        .field("invertY", &SmoothMouseLook::invertY)
        .field("pointerScale", &SmoothMouseLook::pointerScale)
        .field("kickReturn", &SmoothMouseLook::kickReturn);
    // yaw and pitch are results: onFirstFrame overwrites them, and while looking is allowed they
    // are pulled towards private targets that are not registered here.
    t.state("UIVector", &SmoothMouseLook::UIVector)
        .state("MouseX", &SmoothMouseLook::MouseX)
        .state("MouseY", &SmoothMouseLook::MouseY)
        .state("yaw", &SmoothMouseLook::yaw)
        .state("pitch", &SmoothMouseLook::pitch)
        .state("roll", &SmoothMouseLook::roll);
    t.op("allowAiming", &SmoothMouseLook::allowAiming)
        .op("setPointer", &SmoothMouseLook::setPointer)
        .op("setSens", &SmoothMouseLook::setSens)
        .op("addKick", &SmoothMouseLook::addKick);
}

}  // namespace rf
