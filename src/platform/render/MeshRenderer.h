#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshData.h"

namespace rf {

struct GpuMesh;

// Draws a mesh at its object's pose with one material. `mesh` is a built-in shape ("box",
// "sphere", "capsule", "cylinder", "plane"), "terrain" (from the terrain fields), or a glTF
// file under <assets>/models/ ("crate.gltf"). `texture` is a PNG under <assets>/textures/
// (empty for none); the colour tints it. `emissive` adds the surface's own colour on top of
// the light it gets (0 none, 1 as bright as full light). Transparent surfaces blend by the
// colour's and texture's alpha and are drawn after everything solid, far to near.
class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    Color color;
    std::string texture;
    float emissive = 0.0f;
    bool transparent = false;
    bool castShadows = true;
    // Terrain only.
    float terrainSize = 100.0f;
    float terrainHeight = 8.0f;
    int32_t terrainResolution = 64;
    int32_t terrainSeed = 0;
    std::string terrainHeightmap;  // PNG under <assets>/textures/; empty for noise

    void onEnable();
    void onDisable();
    static void describe(TypeBuilder<MeshRenderer>& t);

    TerrainDesc terrainDesc() const;

private:
    friend class Renderer;

    // What the renderer last resolved this component's fields to, so an unchanged mesh costs
    // a few compares per frame.
    struct Resolved {
        std::string mesh;
        TerrainDesc terrain;
        std::string heightmap;
        uint64_t meshDevice = 0;
        const GpuMesh* gpuMesh = nullptr;
        std::string texture;
        uint64_t textureDevice = 0;
        uint32_t textureName = 0;
    };
    Resolved resolved_;
};

}  // namespace rf
