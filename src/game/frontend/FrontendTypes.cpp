/*
 * Registers the frontend's components with the type registry, each under a text name equal to its
 * class name.
 */
#include "game/GameTypes.h"
#include "game/frontend/AnimatorFade.h"
#include "game/frontend/ApplyNavmeshRunTime.h"
#include "game/frontend/Ball.h"
#include "game/frontend/CutSceneController.h"
#include "game/frontend/DragHandeler.h"
#include "game/frontend/GraphicsQualityPicker.h"
#include "game/frontend/HelicopterWingsRotation.h"
#include "game/frontend/LevelSlectionManager.h"
#include "game/frontend/LockedLevels.h"
#include "game/frontend/ManagerWeaponOrArmour.h"
#include "game/frontend/NPCPlayerMove.h"
#include "game/frontend/RemoveableScript.h"
#include "game/frontend/Rotate.h"
#include "game/frontend/Rotate1.h"
#include "game/frontend/RotateCameraOnTouch.h"
#include "game/frontend/SettingsPopUp.h"
#include "game/frontend/SimpleRotation.h"
#include "game/frontend/SoundController.h"
#include "game/frontend/UIManager.h"
#include "game/frontend/closedemo.h"
#include "game/frontend/destroyedTimer.h"
#include "game/frontend/firstcutsceen.h"
#include "game/frontend/loding.h"
#include "game/frontend/loding1.h"
#include "game/frontend/loding2.h"

namespace game {

// Keeps nothing itself; everything goes into the registry passed in. A new frontend component
// needs its header included above and a line here. The text name is separate from the C++ type, so
// renaming a class does not change the name it is registered under unless the string is edited
// too.
void registerFrontendTypes(rf::TypeRegistry& registry) {
    // Music, jingles and the switches that gate them.
    registry.addComponent<SoundController>("SoundController");
    registry.addComponent<GraphicsQualityPicker>("GraphicsQualityPicker");
    registry.addComponent<SettingsPopUp>("SettingsPopUp");
    // The main menu and the loading screens.
    registry.addComponent<UIManager>("UIManager");
    // The spelling is part of the registered name, so correcting it here alone would leave data
    // that uses the present name without a match.
    registry.addComponent<LevelSlectionManager>("LevelSlectionManager");
    registry.addComponent<LockedLevels>("LockedLevels");
    // This and the next two are separate types whose names differ only in the suffix, so each
    // string has to stay with its own class.
    registry.addComponent<loding>("loding");
    registry.addComponent<loding1>("loding1");
    registry.addComponent<loding2>("loding2");
    registry.addComponent<destroyedTimer>("destroyedTimer");
    registry.addComponent<closedemo>("closedemo");
    // The intro: the run to the helicopter, the flight, the jump and the slideshow.
    registry.addComponent<NPCPlayerMove>("NPCPlayerMove");
    registry.addComponent<CutSceneController>("CutSceneController");
    // CutSceneController also adds this component from code, to the jumper or the parachute when
    // the object has none.
    registry.addComponent<RemoveableScript>("RemoveableScript");
    registry.addComponent<HelicopterWingsRotation>("HelicopterWingsRotation");
    registry.addComponent<firstcutsceen>("firstcutsceen");
    registry.addComponent<AnimatorFade>("AnimatorFade");
    // FlightPath has no header of its own; it is declared beside AnimatorFade.
    registry.addComponent<FlightPath>("FlightPath");
    // Small scene behaviours and markers.
    registry.addComponent<Rotate>("Rotate");
    registry.addComponent<Rotate1>("Rotate1");
    registry.addComponent<SimpleRotation>("SimpleRotation");
    registry.addComponent<RotateCameraOnTouch>("RotateCameraOnTouch");
    registry.addComponent<DragHandeler>("DragHandeler");
    registry.addComponent<ManagerWeaponOrArmour>("ManagerWeaponOrArmour");
    registry.addComponent<ApplyNavmeshRunTime>("ApplyNavmeshRunTime");
    // The class is empty, yet it still needs its line here to be known by name.
    registry.addComponent<Ball>("Ball");
}

}  // namespace game
