/*
 * Declares the call that adds the touch components to a registry.
 */
#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {

void registerTouchTypes(TypeRegistry& registry);

}  // namespace rf
