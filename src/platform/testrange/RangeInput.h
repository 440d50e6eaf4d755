#pragma once

#include <string>

#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"
#include "platform/shooter/InputState.h"

namespace rf {

class TouchJoystick;
class TouchPad;
class SmoothMouseLook;
class Text;

// The test range's player input: keyboard and mouse on a desktop, the touch controls on a
// phone, both at once. Touch buttons call its operations (Fire(true) on press, Fire(false) on
// release, ...); keys and mouse buttons are read every frame and merged with them.
//
// Keys: WASD or arrows move, left shift sprints, space jumps, C crouches, R reloads, E uses,
// G throws a grenade, Q or the wheel selects the next weapon, 1-9 and 0 pick slots 0-9, X drops,
// Z toggles the sights, T holds bullet time (the jump and bullet-time keys are the scene's to
// choose). The left mouse button fires, the right one held looks around (so the pointer stays
// free for the on-screen controls).
class RangeInput : public InputState {
public:
    Ref<TouchJoystick> joystick;
    Ref<TouchPad> lookPad;
    Ref<SmoothMouseLook> look;
    Ref<Text> promptText;  // "Pick up <item>"
    ObjectRef pickUpButton;
    float deadzone = 0.15f;
    float sprintPush = 0.8f;  // joystick forward beyond this sprints
    std::string jumpKey = "space";
    std::string bulletTimeKey = "t";

    void Fire(bool down) { touchFire_.set(down); }
    void Jump(bool down) { touchJump_.set(down); }
    void Zoom(bool down);
    void Grenade(bool down) { touchGrenade_.set(down); }
    void NextWeapon(bool down) { touchNext_.set(down); }
    void Use(bool down) { touchUse_.set(down); }
    void Reload(bool down) { touchReload_.set(down); }
    void Crouch(bool down) { touchCrouch_.set(down); }
    void Drop(bool down) { touchDrop_.set(down); }
    void BulletTime(bool down) { touchBulletTime_.set(down); }

    void onFirstFrame();
    void onFrame();

    static void describe(TypeBuilder<RangeInput>& t);

private:
    void readMovement();
    void readButtons();
    void readLook();
    void showPrompt(bool canShow, const std::string& item);

    TouchHold touchFire_;
    TouchHold touchJump_;
    TouchHold touchGrenade_;
    TouchHold touchNext_;
    TouchHold touchUse_;
    TouchHold touchReload_;
    TouchHold touchCrouch_;
    TouchHold touchDrop_;
    TouchHold touchBulletTime_;
    bool zoomToggled_ = false;
};

}  // namespace rf
