#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {

// Registers the input components. There are none yet: scenes read the input through the
// InputSystem service. Kept so the platform registers every service the same way.
void registerInputTypes(TypeRegistry& registry);

}  // namespace rf
