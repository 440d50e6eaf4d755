#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {

// Registers NavMesh, NavMeshAgent and the NavPartition names scenes use.
void registerNavigationTypes(TypeRegistry& registry);

}  // namespace rf
