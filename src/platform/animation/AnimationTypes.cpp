/*
 * Adds the animation components to a type registry, each under its own class name.
 */
#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animator.h"
#include "platform/animation/BoneAttachment.h"

namespace rf {

void registerAnimationTypes(TypeRegistry& registry) {
    registry.addComponent<Animator>("Animator");
    registry.addComponent<BoneAttachment>("BoneAttachment");
}

}  // namespace rf
