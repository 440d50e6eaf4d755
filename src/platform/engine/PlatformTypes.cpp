#include "platform/engine/PlatformTypes.h"

#include "platform/animation/AnimationTypes.h"
#include "platform/navigation/NavigationTypes.h"

namespace rf {

void registerPlatformTypes(TypeRegistry& registry) {
    registerAnimationTypes(registry);
    registerNavigationTypes(registry);
}

}  // namespace rf
