#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {

// The behaviours of the engine's test range scene.
void registerTestRangeTypes(TypeRegistry& registry);

}  // namespace rf
