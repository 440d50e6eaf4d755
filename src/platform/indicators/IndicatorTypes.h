/*
 * Declares the function that adds the indicator types to a registry.
 */
#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {

void registerIndicatorTypes(TypeRegistry& registry);

}  // namespace rf
