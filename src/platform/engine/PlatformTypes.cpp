#include "platform/engine/PlatformTypes.h"

#include "platform/animation/AnimationTypes.h"

namespace rf {

void registerPlatformTypes(TypeRegistry& registry) {
    registerAnimationTypes(registry);
}

}  // namespace rf
