/*
 * Fills a type registry by passing it to the register function of each engine module in turn. It
 * keeps no state of its own; a further module's component types join the set by adding its header
 * and its call to this list.
 */
#include "platform/engine/PlatformTypes.h"

#include "platform/animation/AnimationTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/indicators/IndicatorTypes.h"
#include "platform/input/InputTypes.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/shooter/ShooterTypes.h"
#include "platform/touch/TouchTypes.h"
#include "platform/ui/UiTypes.h"

namespace rf {

void registerPlatformTypes(TypeRegistry& registry) {
    registerAnimationTypes(registry);
    registerAudioTypes(registry);
    registerInputTypes(registry);
    registerPhysicsTypes(registry);
    registerNavigationTypes(registry);
    registerRenderTypes(registry);
    registerShooterTypes(registry);
    registerTouchTypes(registry);
    registerIndicatorTypes(registry);
    registerUiTypes(registry);
}

}  // namespace rf
