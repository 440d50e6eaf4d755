#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {

void registerShooterTypes(TypeRegistry& registry);
// The two halves, each in its own file.
void registerPlayerTypes(TypeRegistry& registry);  // PlayerTypes.cpp
void registerWeaponTypes(TypeRegistry& registry);  // WeaponTypes.cpp

}  // namespace rf
