/*
 * Adds the template flow's components to the type registry under text names, each spelled like its
 * class, so a new component of this group needs its own line here.
 */
#include "game/GameTypes.h"
#include "game/template/HorseController.h"
#include "game/template/PlayerCollisionDetection.h"
#include "game/template/PlayerSelectionManger.h"
#include "game/template/Scriptlevelcomplete.h"
#include "game/template/ScrollSnapRect.h"
#include "game/template/SelectGun.h"
#include "game/template/StartPanel.h"
#include "game/template/WeaponSelection.h"
#include "game/template/buyGuns.h"

namespace game {

// The name is given apart from the template argument, so renaming a class leaves its registered
// name unchanged until the string is edited too.
void registerTemplateTypes(rf::TypeRegistry& registry) {
    // The start-panel flow and its shop.
    registry.addComponent<StartPanel>("StartPanel");
    registry.addComponent<PlayerSelectionManger>("PlayerSelectionManger");
    registry.addComponent<buyGuns>("buyGuns");
    registry.addComponent<SelectGun>("SelectGun");
    registry.addComponent<WeaponSelection>("WeaponSelection");
    registry.addComponent<ScrollSnapRect>("ScrollSnapRect");
    registry.addComponent<Scriptlevelcomplete>("Scriptlevelcomplete");
    // Walking and riding.
    registry.addComponent<HorseController>("HorseController");
    registry.addComponent<PlayerCollisionDetection>("PlayerCollisionDetection");
}

}  // namespace game
