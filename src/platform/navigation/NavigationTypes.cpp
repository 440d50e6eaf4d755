#include "platform/navigation/NavigationTypes.h"

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"

namespace rf {

void registerNavigationTypes(TypeRegistry& registry) {
    registry.addRecord<NavMeshBakeReport>("NavMeshBakeReport");
    registry.addComponent<NavMesh>("NavMesh");
    registry.addComponent<NavMeshAgent>("NavMeshAgent");
}

}  // namespace rf
