#pragma once

#include "platform/core/TypeRegistry.h"

namespace game {

// Registers every component, record and enum of the game with the type registry.
void registerTypes(rf::TypeRegistry& registry);

}  // namespace game
