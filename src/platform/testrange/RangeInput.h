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
// G throws a grenade, Q or the wheel selects the next weapon, 1-9 and 0 pick a slot, X drops,
// Z toggles the sights, T holds bullet time. The left mouse button fires, the right one held
// looks around (so the pointer stays free for the on-screen controls).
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

    void Fire(bool down) { touchFire_ = down; }
    void Jump(bool down) { touchJump_ = down; }
    void Zoom(bool down);
    void Grenade(bool down) { touchGrenade_ = down; }
    void NextWeapon(bool down) { touchNext_ = down; }
    void Use(bool down) { touchUse_ = down; }
    void Reload(bool down) { touchReload_ = down; }
    void Crouch(bool down) { touchCrouch_ = down; }
    void Drop(bool down) { touchDrop_ = down; }
    void BulletTime(bool down) { touchBulletTime_ = down; }

    void onFirstFrame();
    void onFrame();

    static void describe(TypeBuilder<RangeInput>& t);

private:
    void readMovement();
    void readButtons();
    void readLook();
    void showPrompt(bool canShow, const std::string& item);

    bool touchFire_ = false;
    bool touchJump_ = false;
    bool touchGrenade_ = false;
    bool touchNext_ = false;
    bool touchUse_ = false;
    bool touchReload_ = false;
    bool touchCrouch_ = false;
    bool touchDrop_ = false;
    bool touchBulletTime_ = false;
    bool zoomToggled_ = false;
};

}  // namespace rf
