/*
 * Enters the weapon components and the store's record into the type registry, under names spelled
 * exactly like their C++ types, so that a single call to registerWeaponsTypes makes the whole
 * group known to that registry.
 */
#include "game/GameTypes.h"
#include "game/weapons/DesktopInput.h"
#include "game/weapons/GunDataManager.h"
#include "game/weapons/InputControl.h"
#include "game/weapons/Purchaseables.h"
#include "game/weapons/StoreUIManager.h"
#include "game/weapons/WeaponPickup.h"

namespace game {

void registerWeaponsTypes(rf::TypeRegistry& registry) {
    registry.addComponent<InputControl>("InputControl");
    registry.addComponent<GunDataManager>("GunDataManager");
    registry.addComponent<DesktopInput>("DesktopInput");
    registry.addComponent<WeaponPickup>("WeaponPickup");
    // The store that sells them.
    registry.addRecord<Purchaseables>("Purchaseables");
    registry.addComponent<StoreUIManager>("StoreUIManager");
}

}  // namespace game
