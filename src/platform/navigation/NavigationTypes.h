#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {

// Registers NavMesh and NavMeshAgent.
void registerNavigationTypes(TypeRegistry& registry);

}  // namespace rf
