/*
 * Signs a mesh component up with the world's Renderer while it is enabled, and gives its fields to
 * the type registry and its terrain settings to the mesh builder.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace rf {

void MeshRenderer::onEnable() {
    world().service<Renderer>().add(*this);
}

void MeshRenderer::onDisable() {
    // Looks the service up without requiring it: when no Renderer is found, there is no list to
    // leave.
    if (auto* r = world().findService<Renderer>()) r->remove(*this);
}

TerrainDesc MeshRenderer::terrainDesc() const {
    TerrainDesc d;
    d.size = terrainSize;
    d.height = terrainHeight;
    d.resolution = terrainResolution;
    // A negative seed wraps to a large unsigned one, -1 to 4294967295, so different seeds stay
    // different.
    d.seed = static_cast<uint32_t>(terrainSeed);
    return d;
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("color", &MeshRenderer::color)
        .field("texture", &MeshRenderer::texture)
        .field("textureTile", &MeshRenderer::textureTile, FieldLimits::range(0.0, 1000.0))
        .field("emissive", &MeshRenderer::emissive)
        .field("transparent", &MeshRenderer::transparent)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("terrainSize", &MeshRenderer::terrainSize)
        .field("terrainHeight", &MeshRenderer::terrainHeight)
        .field("terrainResolution", &MeshRenderer::terrainResolution)
        .field("terrainSeed", &MeshRenderer::terrainSeed)
        .field("terrainHeightmap", &MeshRenderer::terrainHeightmap)
        .field("terrainSplat", &MeshRenderer::terrainSplat);
}

}  // namespace rf
