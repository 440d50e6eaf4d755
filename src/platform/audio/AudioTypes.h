#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {

// Registers the audio components (AudioSource, AudioListener).
void registerAudioTypes(TypeRegistry& registry);

}  // namespace rf
