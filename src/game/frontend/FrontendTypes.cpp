#include "game/GameTypes.h"
#include "game/frontend/ApplyNavmeshRunTime.h"
#include "game/frontend/Ball.h"
#include "game/frontend/DragHandeler.h"
#include "game/frontend/GraphicsQualityPicker.h"
#include "game/frontend/ManagerWeaponOrArmour.h"
#include "game/frontend/Rotate.h"
#include "game/frontend/Rotate1.h"
#include "game/frontend/RotateCameraOnTouch.h"
#include "game/frontend/SettingsPopUp.h"
#include "game/frontend/SimpleRotation.h"
#include "game/frontend/SoundController.h"
#include "game/frontend/UIManager.h"
#include "game/frontend/closedemo.h"
#include "game/frontend/destroyedTimer.h"
#include "game/frontend/loding.h"
#include "game/frontend/loding1.h"
#include "game/frontend/loding2.h"

namespace game {

void registerFrontendTypes(rf::TypeRegistry& registry) {
    // Music, jingles and the switches that gate them.
    registry.addComponent<SoundController>("SoundController");
    registry.addComponent<GraphicsQualityPicker>("GraphicsQualityPicker");
    registry.addComponent<SettingsPopUp>("SettingsPopUp");
    // The main menu and the loading screens.
    registry.addComponent<UIManager>("UIManager");
    registry.addComponent<loding>("loding");
    registry.addComponent<loding1>("loding1");
    registry.addComponent<loding2>("loding2");
    registry.addComponent<destroyedTimer>("destroyedTimer");
    registry.addComponent<closedemo>("closedemo");
    // Small scene behaviours and markers.
    registry.addComponent<Rotate>("Rotate");
    registry.addComponent<Rotate1>("Rotate1");
    registry.addComponent<SimpleRotation>("SimpleRotation");
    registry.addComponent<RotateCameraOnTouch>("RotateCameraOnTouch");
    registry.addComponent<DragHandeler>("DragHandeler");
    registry.addComponent<ManagerWeaponOrArmour>("ManagerWeaponOrArmour");
    registry.addComponent<ApplyNavmeshRunTime>("ApplyNavmeshRunTime");
    registry.addComponent<Ball>("Ball");
}

}  // namespace game
