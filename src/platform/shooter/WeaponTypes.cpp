#include "platform/shooter/ShooterTypes.h"

namespace rf {

void registerWeaponTypes(TypeRegistry& registry) {
    (void)registry;
}

}  // namespace rf
