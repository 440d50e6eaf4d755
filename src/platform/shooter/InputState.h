#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

// The player's input as the framework reads it every frame: flags and axes that some input
// component writes (keyboard and mouse, the touch controls, a bot, a script). The framework
// never writes them, except that the player body locks them all while it is dead.
//
// "Hold" flags act while set. "Press" flags act once when they turn from false to true (each
// reader keeps the last value it saw), so a button that sets a press flag on press and clears
// it on release acts once per press, and so does a writer that sets it for a single frame.
//
// An input component derives from this class and is put on the player object; the framework
// finds it there through the type registry (any registered type with InputState as its base).
class InputState : public Component {
public:
    bool fireHold = false;
    bool firePress = false;
    bool reloadPress = false;
    bool fireModePress = false;
    bool jumpHold = false;
    bool jumpPress = false;
    bool crouchHold = false;
    bool proneHold = false;
    bool sprintHold = false;
    bool zoomHold = false;  // aim down the sights, or the scope on a rifle that has one
    bool zoomPress = false;
    bool leanLeftHold = false;
    bool leanRightHold = false;
    bool useHold = false;
    bool usePress = false;
    bool usePressUp = false;
    bool toggleCameraHold = false;
    bool toggleCameraDown = false;
    bool grenadeHold = false;  // throws one grenade per press while the grenade weapon is owned
    bool deadzonePress = false;
    bool meleePress = false;
    bool flashlightPress = false;
    bool holsterPress = false;
    bool dropPress = false;
    bool bulletTimePress = false;  // slow motion while set
    bool moveHold = false;
    bool movePress = false;
    bool throwHold = false;
    bool helpPress = false;
    bool menuPress = false;
    bool pausePress = false;
    bool selectNextPress = false;
    bool selectPrevPress = false;
    bool selectGrenPress = false;
    bool selectWeap1Press = false;
    bool selectWeap2Press = false;
    bool selectWeap3Press = false;
    bool selectWeap4Press = false;
    bool selectWeap5Press = false;
    bool selectWeap6Press = false;
    bool selectWeap7Press = false;
    bool selectWeap8Press = false;
    bool selectWeap9Press = false;
    bool selectWeap0Press = false;
    float mouseWheel = 0.0f;

    float moveX = 0.0f;  // sideways, -1 left .. 1 right
    float moveY = 0.0f;  // -1 back .. 1 forward
    float lookX = 0.0f;
    float lookY = 0.0f;

    // Set by the player body while it is dead or restarting: movement, look and weapons
    // ignore every flag and axis.
    bool locked = false;

    // The flag "select weapon N" for N in 0..9 (selectWeap0Press for 0).
    bool selectWeaponPress(int slotKey) const;

    static void describe(TypeBuilder<InputState>& t);
};

// True once when `now` turns from false to true; `last` is the reader's memory of the flag.
inline bool risingEdge(bool now, bool& last) {
    const bool rose = now && !last;
    last = now;
    return rose;
}

// A touch button's state between two reads of an input component. The touch controls can press
// and release a button between two frames (a tap shorter than a frame); it still reads as down
// once, so the tap acts once.
class TouchHold {
public:
    void set(bool down) {
        held_ = down;
        tapped_ = tapped_ || down;
    }
    bool take() {
        const bool down = held_ || tapped_;
        tapped_ = false;
        return down;
    }

private:
    bool held_ = false;
    bool tapped_ = false;
};

}  // namespace rf
