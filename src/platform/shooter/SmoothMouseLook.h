#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class InputState;
class Object;

// The first-person look: turns `body` (the player object) about the vertical axis and its own
// object (the camera) up and down, from the mouse or, with OnUI, from a touch look pad through
// UIVector. The view turns only while canAim is set, the time scale is above 0 and the frame
// has a duration; the turn is the input times sensitivityAmt times the time scale, within the
// yaw and pitch limits, eased by `smoothing`. Weapons and pain add kicks that spring back.
class SmoothMouseLook : public Component {
public:
    // --- what the game reaches -----------------------------------------------------------
    float sensitivity = 4.0f;     // configured
    float sensitivityAmt = 4.0f;  // working (what turns the view)
    Vec2 UIVector;                // look input from the touch pad
    bool canAim = true;           // the view turns only while set
    bool OnUI = false;            // read UIVector instead of the mouse
    float MouseX = 0.0f;          // the look input of this frame
    float MouseY = 0.0f;

    // --- the framework's own -------------------------------------------------------------
    ObjectRef body;              // turned about the vertical axis; none: this object yaws too
    float minimumYaw = -360.0f;  // degrees from the start; a span of 720 or more is free
    float maximumYaw = 360.0f;
    float minimumPitch = -80.0f;  // degrees, down negative
    float maximumPitch = 80.0f;
    float smoothing = 0.05f;  // seconds to close most of the gap; 0 turns at once
    bool invertY = false;
    float pointerScale = 0.1f;  // mouse pixels to look units
    float kickReturn = 8.0f;    // how fast kicks spring back, per second

    float yaw = 0.0f;    // state: degrees, where the view is heading
    float pitch = 0.0f;  // state: degrees, up positive
    float roll = 0.0f;   // state: degrees about the view axis (tilted over on death)

    void allowAiming(bool value) { canAim = value; }
    void setPointer(Vec2 value) { UIVector = {value.x / 10.0f, value.y / 10.0f}; }
    void setSens(float value) {
        sensitivity = value;
        sensitivityAmt = value;
    }
    // A sudden turn (recoil, pain) that springs back over time; degrees, up and right positive.
    void addKick(float pitchDegrees, float yawDegrees) {
        kickPitch_ += pitchDegrees;
        kickYaw_ += yawDegrees;
    }

    void onFirstFrame();
    void onLateFrame();

    static void describe(TypeBuilder<SmoothMouseLook>& t);

private:
    Object* bodyObject() const;
    InputState* input() const;
    void readLook();
    void turn(float dt);
    void apply();

    float targetYaw_ = 0.0f;
    float targetPitch_ = 0.0f;
    float startYaw_ = 0.0f;
    float kickPitch_ = 0.0f;
    float kickYaw_ = 0.0f;
    Ref<InputState> input_;
    bool started_ = false;
};

}  // namespace rf
