/*
 * Adds the Animator component to the given registry under its class name.
 */
#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animator.h"

namespace rf {

void registerAnimationTypes(TypeRegistry& registry) {
    registry.addComponent<Animator>("Animator");
}

}  // namespace rf
