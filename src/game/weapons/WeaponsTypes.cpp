#include "game/GameTypes.h"
#include "game/weapons/GunDataManager.h"
#include "game/weapons/InputControl.h"

namespace game {

void registerWeaponsTypes(rf::TypeRegistry& registry) {
    registry.addComponent<InputControl>("InputControl");
    registry.addComponent<GunDataManager>("GunDataManager");
}

}  // namespace game
