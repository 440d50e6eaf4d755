#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {

// Registers every component type the engine layer itself provides.
void registerPlatformTypes(TypeRegistry& registry);

}  // namespace rf
