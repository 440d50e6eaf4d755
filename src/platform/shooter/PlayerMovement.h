#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class CharacterController;
class InputState;

// Walks, sprints, crouches and jumps the player's CharacterController from the player's
// InputState, in the frame of the player object's yaw (moveX sideways, moveY forward).
// Gravity always applies, so a dead (locked) player still settles on the ground; nothing else
// moves while the input is locked or the time scale is 0.
class PlayerMovement : public Component {
public:
    float walkSpeed = 4.0f;     // metres per second
    float sprintSpeed = 6.5f;   // while sprintHold and moving forward
    float crouchSpeed = 2.0f;   // while crouched
    float crouchHeight = 1.2f;  // the capsule's height crouched
    float crouchRate = 4.0f;    // metres of capsule height changed per second
    float jumpHeight = 1.1f;
    float gravity = -20.0f;
    float groundStick = 2.0f;          // metres per second pressed into the ground
    float groundAcceleration = 40.0f;  // metres per second squared towards the input speed
    float airControl = 0.1f;           // the share of it left in the air
    std::vector<std::string> footstepSounds;
    float strideLength = 1.8f;  // metres between footsteps: faster feet, quicker steps
    float footstepVolume = 0.6f;

    // --- state ---------------------------------------------------------------------------
    Vec3 velocity;
    bool grounded = false;
    float speed = 0.0f;         // across the ground, as moved last frame
    bool crouched = false;      // crouching, or not yet risen from it
    float eyeDrop = 0.0f;       // how far crouching lowers the eye now
    float landingSpeed = 0.0f;  // metres per second downwards at the last landing
    int32_t landings = 0;       // landings so far (the camera dips on each)
    int32_t footsteps = 0;      // footsteps so far

    void onFirstFrame();
    void onFrame();

    static void describe(TypeBuilder<PlayerMovement>& t);

private:
    CharacterController* controller() const;
    InputState* input() const;
    Vec3 wishVelocity(const InputState* in, bool sprinting) const;
    void steer(Vec3 wish, float dt);
    float fall(bool jump, float dt);  // returns the frame's vertical motion
    void updateCrouch(bool wanted, float dt);
    bool roomToStand() const;
    void afterMove(Vec3 planned, float dt, bool wasGrounded);
    void footstep(float dt);

    Ref<CharacterController> controller_;
    Ref<InputState> input_;
    float standHeight_ = 2.0f;
    float standCenterY_ = 0.0f;
    float height_ = 2.0f;
    float strideLeft_ = 0.0f;
    int32_t lastStep_ = -1;
    bool lastJump_ = false;
    bool ready_ = false;
};

}  // namespace rf
