/*
 * Tells the type registry about the render enums, with a name for each value, and about the render
 * components, each under its class name.
 */
#include "platform/render/RenderTypes.h"

#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Particles.h"
#include "platform/render/RenderSettings.h"

namespace rf {

void registerRenderTypes(TypeRegistry& registry) {
    // The numbers here are written by hand and must stay in step with the enum declarations:
    // FogMode, for one, declares Linear first, so it is 0, and Exponential is 1. A value inserted
    // in the middle of an enum shifts those after it.
    registry.addEnum<LightType>("LightType", {{"Directional", 0}, {"Point", 1}});
    registry.addEnum<FogMode>("FogMode", {{"Linear", 0}, {"Exponential", 1}});
    registry.addEnum<ParticlePreset>("ParticlePreset", {{"MuzzleFlash", 0},
                                                        {"Impact", 1},
                                                        {"Blood", 2},
                                                        {"Explosion", 3},
                                                        {"Smoke", 4},
                                                        {"Debris", 5},
                                                        {"Shell", 6},
                                                        {"Fire", 7}});
    registry.addComponent<Camera>("Camera");
    registry.addComponent<Light>("Light");
    registry.addComponent<RenderSettings>("RenderSettings");
    registry.addComponent<MeshRenderer>("MeshRenderer");
    registry.addComponent<Particles>("Particles");
    registry.addComponent<CharacterModel>("CharacterModel");
}

}  // namespace rf
