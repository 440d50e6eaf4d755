#include "game/GameTypes.h"
#include "game/frontend/ApplyNavmeshRunTime.h"
#include "game/frontend/Ball.h"
#include "game/frontend/DragHandeler.h"
#include "game/frontend/ManagerWeaponOrArmour.h"
#include "game/frontend/Rotate.h"
#include "game/frontend/Rotate1.h"
#include "game/frontend/RotateCameraOnTouch.h"
#include "game/frontend/SettingsPopUp.h"
#include "game/frontend/SimpleRotation.h"
#include "game/frontend/SoundController.h"

namespace game {

void registerFrontendTypes(rf::TypeRegistry& registry) {
    // Music, jingles and the switches that gate them.
    registry.addComponent<SoundController>("SoundController");
    registry.addComponent<SettingsPopUp>("SettingsPopUp");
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
