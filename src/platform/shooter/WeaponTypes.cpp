/*
 * Enters the shooter components and the WeaponKind enum into the type registry, each under a name
 * spelled like its C++ type.
 */
#include "platform/shooter/ExplosiveObject.h"
#include "platform/shooter/Grenade.h"
#include "platform/shooter/Mine.h"
#include "platform/shooter/ObjectPool.h"
#include "platform/shooter/ShooterTypes.h"
#include "platform/shooter/Weapon.h"
#include "platform/shooter/WeaponPickup.h"
#include "platform/shooter/WeaponSwitcher.h"

namespace rf {

void registerWeaponTypes(TypeRegistry& registry) {
    // The numbers come from the enumerators themselves, so reordering WeaponKind keeps these names
    // in step. A new kind needs its own row here to be known by name.
    registry.addEnum<WeaponKind>("WeaponKind",
                                 {{"Hitscan", static_cast<int64_t>(WeaponKind::Hitscan)},
                                  {"Melee", static_cast<int64_t>(WeaponKind::Melee)},
                                  {"Thrown", static_cast<int64_t>(WeaponKind::Thrown)}});
    registry.addComponent<Weapon>("Weapon");
    registry.addComponent<WeaponSwitcher>("WeaponSwitcher");
    registry.addComponent<Grenade>("Grenade");
    registry.addComponent<ExplosiveObject>("ExplosiveObject");
    registry.addComponent<Mine>("Mine");
    registry.addComponent<GenericWeaponPickup>("GenericWeaponPickup");
    registry.addComponent<PooledObject>("PooledObject");
}

}  // namespace rf
