#include "platform/engine/PlatformTypes.h"

#include "platform/animation/AnimationTypes.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/testrange/TestRangeTypes.h"

namespace rf {

void registerPlatformTypes(TypeRegistry& registry) {
    registerAnimationTypes(registry);
    registerPhysicsTypes(registry);
    registerNavigationTypes(registry);
    registerTestRangeTypes(registry);
}

}  // namespace rf
