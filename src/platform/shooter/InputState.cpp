/*
 * Maps a weapon slot number to its flag and registers the input fields by name, so that callers
 * can reach plain members by number or by text. Nothing here changes a flag or remembers an
 * earlier value: input components write the fields, and readers find the moment of a press
 * themselves with risingEdge. Both functions name the members by hand, so a flag added to the
 * class needs its own line in describe.
 */
#include "platform/shooter/InputState.h"

namespace rf {

// Returns the flag's present level, not the moment it was pressed: while selectWeap3Press stays
// set for three frames, slotKey 3 gives true in all three. A caller that wants one action per
// press passes the result through risingEdge with a separate memory for each slot, since a shared
// one would mix up their edges.
bool InputState::selectWeaponPress(int slotKey) const {
    switch (slotKey) {
        case 0:
            return selectWeap0Press;
        case 1:
            return selectWeap1Press;
        case 2:
            return selectWeap2Press;
        case 3:
            return selectWeap3Press;
        case 4:
            return selectWeap4Press;
        case 5:
            return selectWeap5Press;
        case 6:
            return selectWeap6Press;
        case 7:
            return selectWeap7Press;
        case 8:
            return selectWeap8Press;
        case 9:
            return selectWeap9Press;
        // A number outside 0 to 9, such as -1 or 10, reads as not pressed, so callers need no
        // range check.
        default:
            return false;
    }
}

// The strings are independent of the C++ names: renaming a member leaves its registered name as it
// was, while changing a string changes the name that lookups must use.
void InputState::describe(TypeBuilder<InputState>& t) {
    t.state("fireHold", &InputState::fireHold);
    t.state("firePress", &InputState::firePress);
    t.state("reloadPress", &InputState::reloadPress);
    t.state("fireModePress", &InputState::fireModePress);
    t.state("jumpHold", &InputState::jumpHold);
    t.state("jumpPress", &InputState::jumpPress);
    t.state("crouchHold", &InputState::crouchHold);
    t.state("proneHold", &InputState::proneHold);
    t.state("sprintHold", &InputState::sprintHold);
    t.state("zoomHold", &InputState::zoomHold);
    t.state("zoomPress", &InputState::zoomPress);
    t.state("leanLeftHold", &InputState::leanLeftHold);
    t.state("leanRightHold", &InputState::leanRightHold);
    t.state("useHold", &InputState::useHold);
    t.state("usePress", &InputState::usePress);
    t.state("usePressUp", &InputState::usePressUp);
    t.state("toggleCameraHold", &InputState::toggleCameraHold);
    t.state("toggleCameraDown", &InputState::toggleCameraDown);
    t.state("grenadeHold", &InputState::grenadeHold);
    t.state("deadzonePress", &InputState::deadzonePress);
    t.state("meleePress", &InputState::meleePress);
    t.state("flashlightPress", &InputState::flashlightPress);
    t.state("holsterPress", &InputState::holsterPress);
    t.state("dropPress", &InputState::dropPress);
    t.state("bulletTimePress", &InputState::bulletTimePress);
    t.state("moveHold", &InputState::moveHold);
    t.state("movePress", &InputState::movePress);
    t.state("throwHold", &InputState::throwHold);
    t.state("helpPress", &InputState::helpPress);
    t.state("menuPress", &InputState::menuPress);
    t.state("pausePress", &InputState::pausePress);
    t.state("selectNextPress", &InputState::selectNextPress);
    t.state("selectPrevPress", &InputState::selectPrevPress);
    t.state("selectGrenPress", &InputState::selectGrenPress);
    t.state("selectWeap1Press", &InputState::selectWeap1Press);
    t.state("selectWeap2Press", &InputState::selectWeap2Press);
    t.state("selectWeap3Press", &InputState::selectWeap3Press);
    t.state("selectWeap4Press", &InputState::selectWeap4Press);
    t.state("selectWeap5Press", &InputState::selectWeap5Press);
    t.state("selectWeap6Press", &InputState::selectWeap6Press);
    t.state("selectWeap7Press", &InputState::selectWeap7Press);
    t.state("selectWeap8Press", &InputState::selectWeap8Press);
    t.state("selectWeap9Press", &InputState::selectWeap9Press);
    t.state("selectWeap0Press", &InputState::selectWeap0Press);
    t.state("mouseWheel", &InputState::mouseWheel);
    t.state("moveX", &InputState::moveX);
    t.state("moveY", &InputState::moveY);
    t.state("lookX", &InputState::lookX);
    t.state("lookY", &InputState::lookY);
    t.state("locked", &InputState::locked);
}

}  // namespace rf
