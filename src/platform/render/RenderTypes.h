#pragma once

#include "platform/core/TypeRegistry.h"

namespace rf {

// Camera, Light, RenderSettings, MeshRenderer, Particles, CharacterModel and their enums.
void registerRenderTypes(TypeRegistry& registry);

}  // namespace rf
