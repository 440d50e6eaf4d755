#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {

// Registers every component type of the engine's services and kits. The test range's own
// behaviours are not among them (testrange/TestRangeTypes.h): whoever plays that scene adds them.
void registerPlatformTypes(TypeRegistry& registry);

}  // namespace rf
