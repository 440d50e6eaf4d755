#pragma once

#include <string>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/shooter/InputState.h"

namespace rf {
class PlayerBody;
class TouchJoystick;
class Text;
}  // namespace rf

namespace game {

// The player's input in the level: the on-screen touch controls written into the framework's
// input state (the flags come from rf::InputState), the bullet time of the slow-motion period
// that follows the last kill (the game manager times it) and the pick-up prompt the player
// body drives.
class InputControl : public rf::InputState {
public:
    rf::Ref<rf::PlayerBody> FPSPlayerComponent;
    bool leftHold = false;
    bool rightHold = false;
    bool forwardHold = false;
    bool backHold = false;
    float moveXButton = 0.0f;
    float moveYButton = 0.0f;
    float deadzone = 0.25f;
    rf::Vec2 moveInput;
    rf::Vec2 lookInput;
    bool padDpadLeftHold = false;
    bool padDpadRightHold = false;
    bool padDpadUpHold = false;
    bool padDpadDownHold = false;
    bool padDpadLeftPress = false;
    bool padDpadRightPress = false;
    bool padDpadUpPress = false;
    bool padDpadDownPress = false;
    bool pdpLstate = false;
    bool pdpRstate = false;
    bool pdpUstate = false;
    bool pdpDstate = false;
    rf::Ref<rf::TouchJoystick> Joystick;
    bool canSlowMotion = false;
    float slowMotionTime = 0.0f;
    bool canFire = false;
    bool canJump = false;
    bool canZoom = false;
    rf::ObjectRef ItemPickUpObj;
    rf::Ref<rf::Text> ItemInfoTxt;

    void Fire_UI(bool fire);
    void Jump_UI(bool jump);
    void Zoom_UI(bool zoom);
    void ThrowGrenades(bool value);
    void SwitchWeapon(bool value);
    void PickWeapon(bool value);
    void ShowPickUpControls(bool canShow, const std::string& itemInfo);
    void enableJoystick(bool enable);
    // Starts the slow motion after the last kill; the game manager runs it.
    void allowSlomoEffetct(bool allow, float forTime);
    // From the game manager's slow motion: bullet time on until `endsAt` (real seconds since
    // start), then off.
    void slowMotionStarted(bool endsByItself, float endsAt);
    void slowMotionEnded();
    float AccelerateInput(float input);

    void onFirstFrame();
    void onFrame();

    static void describe(rf::TypeBuilder<InputControl>& t);

private:
    rf::TouchHold fireButton_;
    rf::TouchHold jumpButton_;
    rf::TouchHold grenadeButton_;
    rf::TouchHold switchButton_;
    rf::TouchHold pickUpButton_;
};

}  // namespace game
