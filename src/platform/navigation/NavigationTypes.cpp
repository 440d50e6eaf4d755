/*
 * Makes the partition enum, the bake report and the two navigation components known to the type
 * registry, with enum names paired to the enumerators' own values.
 */
#include "platform/navigation/NavigationTypes.h"

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"

namespace rf {

void registerNavigationTypes(TypeRegistry& registry) {
    registry.addEnum<NavPartition>("NavPartition",
                                   {{"Watershed", 0}, {"Monotone", 1}, {"Layers", 2}});
    registry.addRecord<NavMeshBakeReport>("NavMeshBakeReport");
    registry.addComponent<NavMesh>("NavMesh");
    registry.addComponent<NavMeshAgent>("NavMeshAgent");
}

}  // namespace rf
