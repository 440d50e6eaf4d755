#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {

// The behaviours of the engine's test range scene. The engine does not register them; the
// executable does, beside the game's types, since its build list holds the range.
void registerTestRangeTypes(TypeRegistry& registry);

}  // namespace rf
