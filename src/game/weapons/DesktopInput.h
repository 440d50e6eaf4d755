#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {
class InputSystem;
class SmoothMouseLook;
class TouchPad;
}  // namespace rf

namespace game {

class GameplayController;
class InputControl;

// Plays a level with keyboard and mouse on a desktop by pressing the same buttons the touch
// controls press: every key and mouse button calls the InputControl operation its on-screen
// twin calls, on press and on release only, so a finger on a touch button and a key never undo
// each other. The direction keys drive InputControl's direction-button flags, and only while
// the joystick is on: a level that switches the joystick off keeps the player still.
//
// Keys: WASD or the arrows move, space jumps, G throws a grenade, Q or the wheel switches
// weapon, E picks up, Z toggles the sights, Escape pauses and resumes. The left mouse button
// fires unless it went down on a control (the look pad is open screen: firing there also
// drags the view); a short right click toggles the sights, a held one looks around.
//
// The look goes through the look controller's allowAiming/setPointer hooks, the way the touch
// look pad's bridge (DragHandeler) feeds it. That bridge writes them in its onFrame every frame
// (aiming off while the pad is idle), so the mouse writes them in onLateFrame, after every
// onFrame; the look controller reads them in its own onLateFrame, and late frames run in
// activation order, so this component sits on the player object, above the camera that
// carries the look controller. While the pad is dragged the mouse leaves the look alone.
// Put before InputControl on the player, the keys reach InputControl's step in the same frame.
class DesktopInput : public rf::Component {
public:
    rf::Ref<InputControl> input;  // empty: the one on this object
    rf::Ref<rf::SmoothMouseLook> look;
    rf::Ref<rf::TouchPad> lookPad;
    rf::Ref<GameplayController> controller;  // empty: the scene's, looked up at the key press
    float mouseSensitivity = 1.0f;           // look pad units per pixel of mouse travel
    float zoomTapSeconds = 0.3f;  // a right click this short (real time) toggles the sights...
    float zoomTapPixels = 8.0f;   // ...if the mouse moved no further than this meanwhile

    bool mouseLooking = false;  // state: the right button is turning the view

    void onFirstFrame();
    void onFrame();
    void onLateFrame();
    void onDisable();

    static void describe(rf::TypeBuilder<DesktopInput>& t);

    // What the keys and buttons hold down; each is sent to InputControl when it changes.
    enum class Action : uint8_t { Left, Right, Forward, Back, Fire, Jump, Grenade, Switch, PickUp };
    static constexpr size_t kActionCount = 9;

private:
    InputControl* target();
    void readActions(rf::InputSystem& in, InputControl& control);
    void readZoom(rf::InputSystem& in, InputControl& control);
    void readPause(const rf::InputSystem& in);
    bool fireAllowedAt(rf::InputSystem& in);
    bool movementAllowed(InputControl& control);
    void releaseLook(rf::SmoothMouseLook& view);

    std::array<bool, kActionCount> held_{};
    bool mouseFire_ = false;       // the left button went down on open screen and is still down
    bool wheelLastFrame_ = false;  // a wheel notch switched last frame: let go for one frame
    double rightDownAt_ = 0.0;
    float rightTravel_ = 0.0f;
    bool reportedInput_ = false;
    bool reportedController_ = false;
};

}  // namespace game
