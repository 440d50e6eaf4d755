/*
 * Moves the player's CharacterController from the input component: walking, sprinting, crouching,
 * jumping and falling, with footsteps on top. In onFrame the crouch is settled first, since it
 * decides the top speed and whether sprinting is allowed; steer and fall then turn the wish and
 * gravity into one planned move. After the controller has moved, afterMove corrects the velocity
 * by what was blocked and counts landings, and footstep uses the speed it found. PlayerCamera
 * reads speed, eyeDrop and the landing values from here, so they must hold this frame's result
 * when onFrame ends.
 */
#include "platform/shooter/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/shooter/InputState.h"
#include "platform/shooter/PlayerCamera.h"
#include "platform/shooter/ShooterLayers.h"

namespace rf {

namespace {

constexpr Vec3 kUp{0, 1, 0};
constexpr float kStepSpeed = 0.5f;  // slower than this across the ground makes no footsteps

Vec3 flat(Vec3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

CharacterController* PlayerMovement::controller() const {
    return world().get(controller_);
}

// Looked up again while missing: game code may add its input component after the first frame.
InputState* PlayerMovement::input() const {
    if (InputState* in = world().get(input_)) return in;
    return findRegistered<InputState>(object());
}

void PlayerMovement::onFirstFrame() {
    const CharacterController* c = findRegistered<CharacterController>(object());
    if (!c) {
        log().warning(object().path() +
                      ": PlayerMovement needs a CharacterController; it stays put");
        return;
    }
    controller_ = {c->id()};
    // The standing size is read once from the controller; crouching is measured against it and
    // standing up returns to it.
    standHeight_ = height_ = c->height;
    standCenterY_ = c->center.y;
    strideLeft_ = 0.5f * strideLength;
    if (const InputState* in = findRegistered<InputState>(object())) {
        input_ = {in->id()};
    } else {
        log().warning(object().path() +
                      ": PlayerMovement has no input component; only gravity moves it");
    }
    // Reached only with a controller; until then onFrame does nothing. A missing input component
    // does not prevent it.
    ready_ = true;
}

void PlayerMovement::onFrame() {
    CharacterController* c = ready_ ? controller() : nullptr;
    const float dt = time().deltaTime();
    // Besides skipping a paused frame, this keeps afterMove from dividing by zero.
    if (!c || !c->isActiveAndEnabled() || dt <= 0.0f) return;

    const InputState* in = input();
    const bool locked = !in || in->locked;
    // Followed while locked as well, so a jump key held through the lock does not fire when the
    // lock ends.
    const bool jumpPressed = risingEdge(in && in->jumpPress, lastJump_);
    updateCrouch(!locked && in->crouchHold, dt);
    const bool sprinting = !locked && in->sprintHold && in->moveY > 0.0f && !crouched;

    grounded = c->isGrounded;
    const bool wasGrounded = grounded;
    steer(locked ? Vec3{} : wishVelocity(in, sprinting), dt);
    // steer alone would only slow the player down at groundAcceleration; a locked player stops at
    // once. Gravity still acts through fall.
    if (locked) velocity.x = velocity.z = 0.0f;
    const float rise = fall(jumpPressed && !locked, dt);

    const Vec3 planned{velocity.x * dt, rise, velocity.z * dt};
    c->move(planned);
    afterMove(planned, dt, wasGrounded);
    footstep(dt);
}

Vec3 PlayerMovement::wishVelocity(const InputState* in, bool sprinting) const {
    Vec2 stick{in->moveX, in->moveY};
    const float len = length(stick);
    // Only a stick longer than 1 is shortened: (1, 1) becomes (0.71, 0.71), so diagonals are no
    // faster, while a half-pushed stick still walks slowly.
    if (len > 1.0f) stick = stick / len;
    Vec3 forward = normalize(flat(object().forward()));
    // Looking straight up or down leaves nothing of forward on the ground plane; the right axis
    // still gives the heading.
    if (forward == Vec3{}) forward = normalize(cross(object().right(), kUp));
    const Vec3 right{forward.z, 0.0f, -forward.x};
    const float top = crouched ? crouchSpeed : (sprinting ? sprintSpeed : walkSpeed);
    return (right * stick.x + forward * stick.y) * top;
}

void PlayerMovement::steer(Vec3 wish, float dt) {
    // In the air only the airControl share of the acceleration is left, for braking as well as for
    // turning.
    const float accel = groundAcceleration * (grounded ? 1.0f : std::clamp(airControl, 0.0f, 1.0f));
    const Vec3 across = moveTowards(flat(velocity), wish, accel * dt);
    velocity.x = across.x;
    velocity.z = across.z;
}

// Sets velocity.y and returns the height to move this frame. A jump asked for in the air has no
// effect, as the take-off speed is given only when grounded.
float PlayerMovement::fall(bool jump, float dt) {
    if (grounded && !jump) {
        // Pressed into the ground so the controller follows it down slopes and steps.
        velocity.y = -std::max(groundStick, 0.0f);
        return velocity.y * dt;
    }
    if (grounded) {
        // The speed that just reaches jumpHeight: with gravity -10 and a height of 1.25, the root
        // of 25, so 5 m/s.
        velocity.y = std::sqrt(2.0f * std::max(-gravity, 0.0f) * std::max(jumpHeight, 0.0f));
    }
    // The mean of the frame's start and end speeds: exact under constant gravity, so a jump
    // peaks at jumpHeight whatever the frame rate.
    const float start = velocity.y;
    velocity.y += gravity * dt;
    return 0.5f * (start + velocity.y) * dt;
}

void PlayerMovement::afterMove(Vec3 planned, float dt, bool wasGrounded) {
    const CharacterController* c = controller();
    grounded = c && c->isGrounded;
    // What a wall took is taken from the run, a ceiling stops the jump. What the controller
    // merely owes (a move too short at a high frame rate) is no obstacle: it follows.
    const Vec3 blocked = c ? c->blocked : Vec3{};
    // A planned 0.1 m in 0.02 s is 5 m/s; if a wall took 0.06 m of it, 3 m/s come off and 2 are
    // left.
    velocity.x -= blocked.x / dt;
    velocity.z -= blocked.z / dt;
    speed = length(flat(planned - blocked)) / dt;
    // More than half of the rise must be lost before it counts as a ceiling, so a slight scrape
    // does not end the jump.
    if (planned.y > 0.0f && blocked.y > 0.5f * planned.y) velocity.y = std::min(velocity.y, 0.0f);
    if (grounded && !wasGrounded) {
        // velocity.y still holds the speed of the fall here; fall replaces it with the ground
        // press only in the next frame.
        landingSpeed = std::max(-velocity.y, 0.0f);
        ++landings;
    }
}

void PlayerMovement::updateCrouch(bool wanted, float dt) {
    CharacterController* c = controller();
    // A capsule cannot be lower than its two round ends, hence at least twice the radius.
    const float low = std::clamp(crouchHeight, 2.0f * c->radius, standHeight_);
    float target = wanted ? low : standHeight_;
    // Under a low ceiling the player keeps the present height, and `crouched` stays true, which
    // also keeps crouch speed and rules out sprinting. The test is repeated each frame until there
    // is room.
    if (!wanted && height_ < standHeight_ && !roomToStand()) target = height_;
    height_ = moveTowards(height_, target, std::max(crouchRate, 0.0f) * dt);
    crouched = wanted || height_ < standHeight_;
    eyeDrop = standHeight_ - height_;
    if (c->height == height_) return;
    // The feet stay where they are: the capsule shrinks from the top.
    c->height = height_;
    // Half the drop, as the centre lies midway: from height 2 and centre 1 down to height 1.2, the
    // centre goes to 0.6 and the bottom stays at 0.
    c->center.y = standCenterY_ - 0.5f * eyeDrop;
}

bool PlayerMovement::roomToStand() const {
    const CharacterController* c = controller();
    // Slightly thinner than the capsule, so a wall the player leans against is not taken for a
    // ceiling.
    const float radius = 0.95f * c->radius;
    // The middle of the capsule's upper round end, from where the sphere sweeps up through the
    // height still missing.
    const Vec3 top =
        object().position() + Vec3{0.0f, c->center.y + 0.5f * height_ - c->radius, 0.0f};
    const float rise = standHeight_ - height_ + c->skinWidth;
    // Leaves out the player's own layer, so the cast does not hit the player's capsule; anything
    // else on that layer is ignored too.
    const uint32_t mask = ~layerBit(object().layer());
    return !world().service<PhysicsWorld>().sphereCast(top, radius, kUp, rise, mask);
}

void PlayerMovement::footstep(float dt) {
    if (!grounded || speed < kStepSpeed) {
        strideLeft_ = 0.5f * strideLength;  // the first step comes soon after starting off
        return;
    }
    strideLeft_ -= speed * dt;
    if (strideLeft_ > 0.0f) return;
    // Added to the remainder, not set: 0.1 m too far with a stride of 2 leaves 1.9, so steps keep
    // their spacing at any frame rate. The minimum keeps a stride of zero from sounding at every
    // frame.
    strideLeft_ += std::max(strideLength, 0.1f);
    ++footsteps;
    if (footstepSounds.empty()) return;

    const int32_t n = static_cast<int32_t>(footstepSounds.size());
    int32_t pick = 0;
    if (n > 1) {  // never the same clip twice in a row
        // Draws from one clip fewer and skips over the last one: with 4 clips and 1 played last, a
        // draw of 0, 1 or 2 becomes 0, 2 or 3, each equally likely.
        pick = random().range(0, lastStep_ >= 0 ? n - 1 : n);
        if (lastStep_ >= 0 && pick >= lastStep_) ++pick;
    }
    lastStep_ = pick;
    const std::string& clip = footstepSounds[static_cast<size_t>(pick)];
    if (AudioSource* source = findRegistered<AudioSource>(object())) {
        source->playOneShot(clip, footstepVolume);
    } else {
        world().service<AudioSystem>().playClipAtPoint(clip, object().position(), footstepVolume);
    }
}

void PlayerMovement::describe(TypeBuilder<PlayerMovement>& t) {
    t.field("walkSpeed", &PlayerMovement::walkSpeed)
        .field("sprintSpeed", &PlayerMovement::sprintSpeed)
        .field("crouchSpeed", &PlayerMovement::crouchSpeed)
        .field("crouchHeight", &PlayerMovement::crouchHeight)
        .field("crouchRate", &PlayerMovement::crouchRate)
        .field("jumpHeight", &PlayerMovement::jumpHeight)
        .field("gravity", &PlayerMovement::gravity)
        .field("groundStick", &PlayerMovement::groundStick)
        .field("groundAcceleration", &PlayerMovement::groundAcceleration)
        .field("airControl", &PlayerMovement::airControl)
        .field("footstepSounds", &PlayerMovement::footstepSounds)
        .field("strideLength", &PlayerMovement::strideLength)
        .field("footstepVolume", &PlayerMovement::footstepVolume);
    // Results of the movement, kept apart from the settings above: onFrame and the methods it
    // calls write them again as the player moves.
    t.state("velocity", &PlayerMovement::velocity)
        .state("grounded", &PlayerMovement::grounded)
        .state("speed", &PlayerMovement::speed)
        .state("crouched", &PlayerMovement::crouched)
        .state("eyeDrop", &PlayerMovement::eyeDrop)
        .state("landingSpeed", &PlayerMovement::landingSpeed)
        .state("landings", &PlayerMovement::landings)
        .state("footsteps", &PlayerMovement::footsteps);
}

}  // namespace rf
