#include "game/GameTypes.h"
#include "game/frontend/ApplyNavmeshRunTime.h"
#include "game/frontend/Ball.h"
#include "game/frontend/DragHandeler.h"
#include "game/frontend/GraphicsQualityPicker.h"
#include "game/frontend/ManagerWeaponOrArmour.h"
#include "game/frontend/Rotate.h"
#include "game/frontend/Rotate1.h"
#include "game/frontend/RotateCameraOnTouch.h"
#include "game/frontend/SimpleRotation.h"
#include "game/frontend/SoundController.h"

namespace game {

void registerFrontendTypes(rf::TypeRegistry& registry) {
    (void)registry;
    // Music and jingles.
    registry.addComponent<SoundController>("SoundController");
    registry.addComponent<GraphicsQualityPicker>("GraphicsQualityPicker");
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
