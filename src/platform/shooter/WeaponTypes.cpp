/*
 * Binds the shooter's weapon, explosive, pickup, pooling and view model classes to the string
 * names the type registry knows them by. The two enums get a table of names as well, and each is
 * added ahead of the component whose subject it shares.
 */
#include "platform/shooter/ExplosiveObject.h"
#include "platform/shooter/Grenade.h"
#include "platform/shooter/Mine.h"
#include "platform/shooter/ObjectPool.h"
#include "platform/shooter/ShooterTypes.h"
#include "platform/shooter/ViewModel.h"
#include "platform/shooter/Weapon.h"
#include "platform/shooter/WeaponPickup.h"
#include "platform/shooter/WeaponSwitcher.h"

namespace rf {

void registerWeaponTypes(TypeRegistry& registry) {
    // Each name is paired with its enumerator by an explicit cast, so reordering the enum keeps
    // the pairs right. A new enumerator has no name in the registry until it gets an entry here.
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
    // As with WeaponKind, a new clip needs its own pair in this table.
    registry.addEnum<ViewClip>("ViewClip", {{"Idle", static_cast<int64_t>(ViewClip::Idle)},
                                            {"Draw", static_cast<int64_t>(ViewClip::Draw)},
                                            {"Fire", static_cast<int64_t>(ViewClip::Fire)},
                                            {"Reload", static_cast<int64_t>(ViewClip::Reload)},
                                            {"Throw", static_cast<int64_t>(ViewClip::Throw)}});
    registry.addComponent<ViewModel>("ViewModel");
}

}  // namespace rf
