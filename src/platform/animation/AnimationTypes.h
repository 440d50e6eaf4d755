#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {

// Registers the animation components (Animator, BoneAttachment).
void registerAnimationTypes(TypeRegistry& registry);

}  // namespace rf
